// The circle the automatic circle and arc fit to their edge points: through three points exactly; through more,
// the algebraic least-squares circle (the normal equations solved with CKvMatrix), refined geometrically so that
// the sum of the squared distances of the points from the circle is least: the algebraic circle of a short arc is
// biased small. Stateless; safe on any thread.
#pragma once

#include "types/VistrelExport.h"
#include "types/WinGeometry.h"

#include <vector>

// Centre and radius of the circle of `points`. false (outputs untouched) only where there is no circle: fewer
// than 3 points, points all equal, three points that make no circle, points on one straight line, or a result
// that is not finite. A circle of any size is a circle: a gently curved edge gives a large one. Never throws.
VISTREL_EXPORT bool FitEdgeCircle(const std::vector<_RPOINT>& points, _RPOINT& centre, double& radius);

// The standard uncertainty of the radius of the circle fitted to `points`: the points' scatter about it, taken at
// the upper end of what so many points allow (one chance in twenty of more), no less than `leastScatter` (and as
// that alone for three points), carried through the fit. Short arcs leave the radius loosely held, however well
// the points lie on the circle. Infinite where the points do not hold it at all.
VISTREL_EXPORT double RadiusUncertainty(const std::vector<_RPOINT>& points, const _RPOINT& centre, double radius,
                                        double leastScatter);

// How many of the points lie within `tolerance` of the circle.
VISTREL_EXPORT int CountNearCircle(const std::vector<_RPOINT>& points, const _RPOINT& centre, double radius,
                                   double tolerance);

// How many degrees of the circle about `centre` the points within `tolerance` of radius cover: 360 less the widest
// gap between their directions, plus `stepDegrees` (each point stands for the profile it was found on, which
// reaches half a profile step either side of it), at most 360; 0 for fewer than two such points.
VISTREL_EXPORT double CoveredDegrees(const std::vector<_RPOINT>& points, const _RPOINT& centre, double radius,
                                     double tolerance, double stepDegrees);
