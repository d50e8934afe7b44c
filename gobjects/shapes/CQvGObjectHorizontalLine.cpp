/*
 * Measures a horizontal line from two points, each marked by a guide drawn across the full canvas
 * width and joined by a segment. Handles move only vertically, and the cursor over an end is the
 * north-south sizing arrow. The reported height or length is the vertical distance scaled by units
 * per pixel. Drawing, hit region and bounding box read the canvas width from the container, and
 * use 0 when there is none.
 */
#include "gobjects/shapes/CQvGObjectHorizontalLine.h"

#include "gobjects/CQvGObjectContainer.h"
#include "gobjects/Edition.h"
#include "gobjects/FiguronCursors.h"
#include "gobjects/geometry/GeoHitRegion.h"
#include "gobjects/private/SegmentDrawing.h"

#include "gdi/CDC.h"
#include "gdi/GdiDefs.h"
#include "types/Rounding.h"

#include <cmath>

namespace {

// The start, centre and end positions, offered beside the distance and handed to the line base in
// GetCalData.
constexpr int32_t kPositions = CAL_POSITION_START | CAL_POSITION_CENTER | CAL_POSITION_END;

_RPOINT Whole(const _RPOINT& p)
{
    // Both coordinates go through TruncHalfUp, so the hit bands below are built on whole image
    // pixels.
    return _RPOINT{static_cast<double>(TruncHalfUp(p.x)), static_cast<double>(TruncHalfUp(p.y))};
}

}  // namespace

CQvGObjectHorizontalLine::CQvGObjectHorizontalLine()
{
    m_shape = SHAPE_HLINE;
}

void CQvGObjectHorizontalLine::RemoveAll()
{
    RemoveNestedObjs();
    // The object deletes itself, so the caller must not use the pointer afterwards.
    delete this;
}

void CQvGObjectHorizontalLine::DrawShape(CDC* dc, const CPoint* origin, const float* ratio, int flag)
{
    FeedRealtimeResultBox(flag);

    // Whatever size a caller gave the canvas, the last pixel is counted in doubles.
    const double width = m_container ? m_container->GetCanvasSize().cx : 0;
    const int left = MapToWindow(0.0, origin->x, *ratio);
    // The right end is column width - 1, the canvas's last pixel: on a 640-wide canvas the guides
    // run from 0 to 639.
    const int right = MapToWindow(width - 1, origin->x, *ratio);
    for (int i = 0; i < 2; ++i) {
        const int y = MapToWindow(m_points[i].y, origin->y, *ratio);
        dc->MoveTo(left, y);
        dc->LineTo(right, y);
    }
    // The segment between the points is drawn last, over both guides, with its end pixel included.
    DrawSegmentWithEndPixel(dc, MapToWindow(m_points[0], *origin, *ratio), MapToWindow(m_points[1], *origin, *ratio));
}

void CQvGObjectHorizontalLine::MoveHandle(int handle, CSize delta)
{
    // The horizontal part of the drag is dropped, so a delta of (5, -3) moves the handle by (0,
    // -3).
    CQvGObjectLine::MoveHandle(handle, CSize(0, delta.cy));
}

int CQvGObjectHorizontalLine::GetHitTestRgn(CRgn& rgn)
{
    // Only the first guide follows the zoom; the second guide and the segment keep a lengthening of 3 image pixels.
    constexpr double kFixedReach = 3.0;
    const double width = m_container ? m_container->GetCanvasSize().cx : 0;
    const _RPOINT a = Whole(m_points[0]);
    const _RPOINT b = Whole(m_points[1]);
    const CPoint imageOrigin(0, 0);
    CreateLineHitRgn(rgn, a, b, kFixedReach, imageOrigin, 1.0);
    const struct
    {
        double y;
        double reach;
    } guides[] = {{a.y, static_cast<double>(GetZoomTolerance())}, {b.y, kFixedReach}};
    for (const auto& g : guides) {
        CRgn guide;
        CreateLineHitRgn(guide, _RPOINT{0.0, g.y}, _RPOINT{width, g.y}, g.reach, imageOrigin, 1.0);
        rgn.CombineRgn(&rgn, &guide, RGN_OR);
    }
    return 1;
}

CRect CQvGObjectHorizontalLine::GetMBR()
{
    const double width = m_container ? m_container->GetCanvasSize().cx : 0;
    // Spans the whole canvas width and the rows of the two guides.
    CRect box(0, TruncHalfUp(m_points[0].y), RoundHalfAway(width), TruncHalfUp(m_points[1].y));
    box.NormalizeRect();
    // Saturated, for a canvas or a point at the end of int.
    return CRect(RoundHalfAway(box.left - 4.0), RoundHalfAway(box.top - 4.0), RoundHalfAway(box.right + 4.0),
                 RoundHalfAway(box.bottom + 4.0));
}

UINT CQvGObjectHorizontalLine::GetCursorShape(CRect rect)
{
    // Whatever cursor the line base gives over an end becomes the north-south sizing arrow.
    return CQvGObjectLine::GetCursorShape(rect) == kNoCursor ? kNoCursor : IDC_SIZENS;
}

void CQvGObjectHorizontalLine::SetCalType()
{
    m_calType = (g_OEMProduct == kEditionHeightWidth ? CAL_HEIGHT : CAL_LENGTH) | kPositions;
    m_defaultData.kind = m_dispType;
}

int CQvGObjectHorizontalLine::GetCalData(tagCAL_DATA& data, int subItem)
{
    if (data.kind == CAL_LENGTH || (data.kind == CAL_HEIGHT && g_OEMProduct == kEditionHeightWidth)) {
        // Only the vertical distance counts: y 10 and 40 at 0.5 units per pixel give 15.
        data.value1 = GetUnitsPerPixel() * std::abs(m_points[0].y - m_points[1].y);
        return 1;
    }
    // Kinds sharing a bit with the positions go to the line base, and any other kind yields 0.
    return (data.kind & kPositions) ? CQvGObjectLine::GetCalData(data, subItem) : 0;
}
