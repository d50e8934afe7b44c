/*
 * Snaps a circle drawn by the two ends of a diameter to a round edge in the active picture, and
 * reports its measures. Finish turns points 0 and 1 into the drawn circle, lays radial profiles
 * from it inwards with FindAutoEdge and hands the edge points to the inherited FitCircleToEdge. An
 * accepted fit is stored back as a vertical diameter, so drawing, hit testing and measuring all
 * rebuild the circle from the same two points with GetCircleFromDiameter. Finish marks the object
 * failed first, and only an accepted fit marks it finished.
 */
#include "gobjects/shapes/CQvGObjectAutoCircle.h"

#include "gobjects/geometry/EdgeCircleFit.h"
#include "gobjects/geometry/GeoConversions.h"
#include "gobjects/geometry/GeoFitting.h"
#include "gobjects/geometry/GeoFunctions.h"
#include "gobjects/private/RoundShapes.h"

#include "gdi/CDC.h"
#include "gdi/CRgn.h"
#include "gdi/GdiDefs.h"
#include "qvimage/CQvImage.h"
#include "types/Rounding.h"

#include <cmath>
#include <numbers>

namespace {

// The window box of the circle about c with radius r, both corners included.
CRect WindowCircleBox(const _RPOINT& c, double r, const CPoint& origin, float ratio)
{
    // The image box runs from centre minus r to centre plus r on both axes before mapping: centre
    // (50, 50) and r 20 give (30, 30) to (70, 70).
    return CRect(CQvGObject::MapToWindow(_RPOINT{c.x - r, c.y - r}, origin, ratio),
                 CQvGObject::MapToWindow(_RPOINT{c.x + r, c.y + r}, origin, ratio));
}

}  // namespace

CQvGObjectAutoCircle::CQvGObjectAutoCircle()
{
    m_shape = SHAPE_AUTO_CIRCLE;
    // The profiles begin right on the drawn rim, so samples beyond their ends must count towards
    // each profile's contrast.
    m_profile.SetContrastPastEnds(kRimContrastSamples);
}

void CQvGObjectAutoCircle::RemoveAll()
{
    RemoveNestedObjs();
    delete this;
}

int CQvGObjectAutoCircle::FindAutoEdge(const CGreyPixels& work, std::vector<_RPOINT>& edges, _RPOINT centre, double r1,
                                       double r2, int outsideIn)
{
    const double mean = (r1 + r2) / 2.0;
    // A zero mean radius would divide by zero, so no profile is laid and 0 is returned.
    if (mean == 0.0)
        return 0;
    // The step is the angle that puts profiles kProfileSpacing apart on the mean radius: radii 20
    // and 50 give a mean of 35 and, at a spacing of 5, about 0.143 radians, or 44 profiles round
    // the turn.
    const float step = static_cast<float>(kProfileSpacing / mean);
    std::vector<CEdgeProfile::Segment> segments;
    // Profiles go round from angle 0 in order, and the closed weighing relies on that order to
    // join the run that ends on the last profile with the one on the first.
    for (float theta = 0.0f; theta <= 2.0 * std::numbers::pi; theta += step) {
        // GetPolarPoint's sums for both radii, with the cosine and sine taken once.
        const double c = std::cos(static_cast<double>(theta));
        const double s = std::sin(static_cast<double>(theta));
        const _RPOINT inner{centre.x + r1 * c, centre.y + r1 * s};
        const _RPOINT outer{centre.x + r2 * c, centre.y + r2 * s};
        // With outsideIn set, as Finish passes it, each profile runs from the drawn circle towards
        // the centre, so its first edge is the one nearest the drawn rim.
        segments.push_back(outsideIn ? CEdgeProfile::Segment{outer, inner} : CEdgeProfile::Segment{inner, outer});
    }
    return FindEdges(work, segments, edges);
}

void CQvGObjectAutoCircle::Finish()
{
    HideRealtimeResultBox();
    // Only the diameter's two points are kept, and the state is set to failed first so that each
    // early return leaves the object failed.
    m_pointCount = 2;
    m_state = GS_FAILED;
    _RPOINT drawnCentre{};
    double drawnRadius = 0.0;
    CGreyPixels work;
    if (!GetCircleFromDiameter(m_points[0], m_points[1], drawnCentre, drawnRadius) || !MakeWorkImage(work))
        return;
    std::vector<_RPOINT> edges;
    // A drawn radius of 50 is scanned from 20 to 50; a drawn radius of 20 is scanned from 1 to 20.
    const double inner = drawnRadius > kScanDepth ? drawnRadius - kScanDepth : 1.0;
    FindAutoEdge(work, edges, drawnCentre, inner, drawnRadius, 1);
    // This is FindAutoEdge's step in degrees: a mean radius of 35 and a spacing of 5 give about
    // 8.2 degrees.
    const double stepDegrees = kProfileSpacing / ((inner + drawnRadius) / 2.0) * 180.0 / std::numbers::pi;
    _RPOINT centre{};
    double radius = 0.0;
    // The scan is closed, since its profiles go all the way round, and the coverage asked for is
    // MinCoveredDegrees of a full turn.
    if (!FitCircleToEdge(edges, MinCoveredDegrees(360.0), stepDegrees, true, centre, radius))
        return;
    // The fitted circle is stored as its topmost and bottommost points, which
    // GetCircleFromDiameter turns back into the same centre and radius.
    m_points[0] = {centre.x, centre.y - radius};
    m_points[1] = {centre.x, centre.y + radius};
    m_state = GS_FINISHED;
    GetMBR();
    AddLabelBetweenFirstPoints();
}

int CQvGObjectAutoCircle::GetHandle(CRect rect)
{
    int handle = -1;
    // While the circle is being created, the handle is the point being placed; otherwise point 1
    // is tested before point 0, so point 1 wins when both grips lie in the rectangle.
    if (m_state == GS_ADDING && m_pointCount > 0)
        handle = m_pointCount - 1;
    else if (m_pointCount > 1 && rect.PtInRect(Rounded(m_points[1])))
        handle = 1;
    else if (m_pointCount > 0 && rect.PtInRect(Rounded(m_points[0])))
        handle = 0;
    m_selectedHandle = handle;
    return handle;
}

void CQvGObjectAutoCircle::DrawShape(CDC* dc, const CPoint* origin, const float* ratio, int flag)
{
    FeedRealtimeResultBox(flag);
    _RPOINT centre{};
    double radius = 0.0;
    GetCircleFromDiameter(m_points[0], m_points[1], centre, radius);
    // In the pen and brush Draw selected, as the plain circle.
    DrawEllipseInBox(dc, WindowCircleBox(centre, radius, *origin, *ratio), false);
    // While it is being added, the inner scan circle is drawn and nothing more; a finished circle
    // gets a radius to its rightmost point instead.
    if (m_state == GS_ADDING) {
        // The inner end of the scan, where the scan will be: image pixels, whatever the zoom.
        if (radius > kScanDepth)
            DrawEllipseInBox(dc, WindowCircleBox(centre, radius - kScanDepth, *origin, *ratio), false);
        return;
    }
    dc->MoveTo(MapToWindow(centre, *origin, *ratio));
    dc->LineTo(MapToWindow(_RPOINT{centre.x + radius, centre.y}, *origin, *ratio));
}

int CQvGObjectAutoCircle::GetHitTestRgn(CRgn& rgn)
{
    _RPOINT centre{};
    double radius = 0.0;
    GetCircleFromDiameter(m_points[0], m_points[1], centre, radius);
    // Each corner of the image box is rounded half up before the ring is built around it, with the
    // zoom tolerance on each side.
    const CRect box(TruncHalfUp(centre.x - radius), TruncHalfUp(centre.y - radius), TruncHalfUp(centre.x + radius),
                    TruncHalfUp(centre.y + radius));
    CreateEllipticRingRgn(rgn, box, GetZoomTolerance());
    AddGripSquare(rgn, Rounded(m_points[0]));
    AddGripSquare(rgn, Rounded(m_points[1]));
    return 1;
}

void CQvGObjectAutoCircle::SetCalType()
{
    m_calType = kQuantities;
    m_defaultData.kind = m_dispType;
}

int CQvGObjectAutoCircle::GetCalData(tagCAL_DATA& data, int /*subItem*/)
{
    _RPOINT centre{};
    double radius = 0.0;
    GetCircleFromDiameter(m_points[0], m_points[1], centre, radius);
    // r is in calibrated units, so the length, diameter and area scale with it, while the
    // circular-mil case is given the area in pixels.
    const double r = GetUnitsPerPixel() * radius;
    using std::numbers::pi;
    switch (data.kind) {
    case CAL_LENGTH: data.value1 = pi * 2.0 * r; return 1;
    case CAL_MAX_RADIUS:
    case CAL_MIN_RADIUS: data.value1 = r; return 1;
    case CAL_DIAMETER: data.value1 = 2.0 * r; return 1;
    case CAL_AREA: data.value1 = pi * r * r; return 1;
    case CAL_CIRCULAR_MIL: data.value1 = CircularMilsOfArea(*this, pi * radius * radius); return 1;
    // The centre is reported in image pixels, without the units-per-pixel scale.
    case CAL_POSITION_CENTER:
        data.value1 = centre.x;
        data.value2 = centre.y;
        return 1;
    default: return 0;
    }
}
