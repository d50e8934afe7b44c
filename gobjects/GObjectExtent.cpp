/*
 * Decides whether a finished measurement object ended up without an extent. That is when all of
 * its points coincide, or, for the rect, circle and ellipse shapes, when the first two points
 * share an x or a y. Annotations, point-like shapes, automatic shapes, and shapes numbered above
 * SHAPE_3POINT_CIRCLE except the curvature are never judged.
 */
#include "gobjects/private/GObjectExtent.h"

#include "gobjects/CQvGObject.h"

#include <algorithm>

namespace {

bool JudgedByExtent(int shape)
{
    switch (shape) {
    case SHAPE_POINT:
    case SHAPE_TARGET:
    case SHAPE_Z_INDICATOR:
    case SHAPE_AUTO_LINE:
    case SHAPE_AUTO_CIRCLE:
    case SHAPE_AUTO_ARC:
    case SHAPE_AUTO_ANGLE: return false;
    default: return shape <= SHAPE_3POINT_CIRCLE || shape == SHAPE_CURVATURE;
    }
}

bool DrawnAsBox(int shape)
{
    return shape == SHAPE_RECT || shape == SHAPE_CIRCLE || shape == SHAPE_CIRCLE_FROM_CENTER || shape == SHAPE_ELLIPSE;
}

}  // namespace

bool FinishedWithoutExtent(CQvGObject& obj)
{
    if (obj.GetState() != GS_FINISHED || obj.IsAnnotation() || !JudgedByExtent(obj.GetObjShape()))
        return false;
    const _RPOINT* points = obj.GetPoint();
    // Only points that are both counted and stored are read. A count larger than the slots
    // therefore never reaches past the array.
    const int count = std::min(obj.GetPointCount(), obj.GetPointSlots());
    if (!points || count < 1)
        return true;
    if (DrawnAsBox(obj.GetObjShape()))
        return count < 2 || points[0].x == points[1].x || points[0].y == points[1].y;
    return std::all_of(points + 1, points + count, [&](const _RPOINT& p) { return p == points[0]; });
}
