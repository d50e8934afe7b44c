/*
 * Draws, picks and measures a two-point straight line, and serves as the base whose handle, cursor
 * and measurement helpers the horizontal lines reuse. Points are added one at a time during
 * creation. Finish fixes the count at two and attaches a label between the points. Drawing maps
 * image points to the window through origin and ratio. Hit regions are built in image pixels, with
 * a band along the segment and, when a line end is shown, bands along bars standing across each
 * end.
 */
#include "gobjects/shapes/CQvGObjectLine.h"

#include "gobjects/geometry/GeoConversions.h"
#include "gobjects/geometry/GeoDrawing.h"
#include "gobjects/geometry/GeoFunctions.h"
#include "gobjects/geometry/GeoHitRegion.h"

#include "gdi/CDC.h"
#include "gdi/GdiDefs.h"
#include "types/Rounding.h"
#include "types/WinUser.h"

#include <algorithm>
#include <cmath>

namespace {

// The stored line-end type; a value no line end has (a damaged record) is drawn as a plain end.
ARROW_TYPE StoredArrowType(int type)
{
    // Any out-of-range value falls back to ARROW_NONE, so a damaged record never reaches
    // DrawLineEnd.
    return type >= ARROW_NONE && type <= ARROW_NOTCHED ? static_cast<ARROW_TYPE>(type) : ARROW_NONE;
}

}  // namespace

CQvGObjectLine::CQvGObjectLine()
{
    m_shape = SHAPE_LINE;
    // Three slots are allocated although only points 0 and 1 are ever read here.
    m_points.assign(3, _RPOINT{0.0, 0.0});
}

void CQvGObjectLine::RemoveAll()
{
    RemoveNestedObjs();
    delete this;
}

void CQvGObjectLine::DrawShape(CDC* dc, const CPoint* origin, const float* ratio, int flag)
{
    FeedRealtimeResultBox(flag);

    const CPoint start = MapToWindow(m_points[0], *origin, *ratio);
    const CPoint end = MapToWindow(m_points[1], *origin, *ratio);
    dc->MoveTo(start);
    dc->LineTo(end);

    // LineTo leaves the end pixel out. A thin visible pen gets it painted; while rubber-banding it is painted
    // with the same raster operation as the line, so that drawing twice still erases without leaving a dot.
    LOGPEN pen{};
    // Without a current pen the zeroed LOGPEN is used, whose style and width decide the check
    // below.
    if (dc->GetCurrentPen())
        dc->GetCurrentPen()->GetLogPen(&pen);
    if (pen.lopnStyle != PS_NULL && pen.lopnWidth.x <= 1) {
        if (dc->GetROP2() == R2_COPYPEN) {
            dc->SetPixel(end, pen.lopnColor);
        } else {
            dc->MoveTo(end);
            // LineTo excludes its last pixel, so the one-pixel step paints exactly the end pixel
            // with the current ROP.
            dc->LineTo(end.x + 1, end.y);
        }
    }

    // The line ends are placed from the unrounded mapped coordinates, clamped, rather than from
    // the integer points above.
    const double sx = ClampWindowPosition(origin->x + *ratio * m_points[0].x);
    const double sy = ClampWindowPosition(origin->y + *ratio * m_points[0].y);
    const double ex = ClampWindowPosition(origin->x + *ratio * m_points[1].x);
    const double ey = ClampWindowPosition(origin->y + *ratio * m_points[1].y);
    // A measurement being rubber-banded always gets bars at both ends, whatever the property
    // shows.
    if (!IsAnnotation() && flag == kPaintRubberBand) {
        DrawLineEnd(dc, ARROW_BAR, sx, sy, ex, ey);
        DrawLineEnd(dc, ARROW_BAR, ex, ey, sx, sy);
        return;
    }
    if (m_property.IsShowLArrow())
        DrawLineEnd(dc, StoredArrowType(m_property.GetLArrowType()), sx, sy, ex, ey);
    if (m_property.IsShowRArrow())
        DrawLineEnd(dc, StoredArrowType(m_property.GetRArrowType()), ex, ey, sx, sy);
}

int CQvGObjectLine::GetHandle(CRect rect)
{
    int handle = -1;
    // During creation the end point follows the mouse, so handle 1 is chosen without testing the
    // rectangle.
    if (m_state == GS_ADDING && m_pointCount > 0) {
        handle = 1;
    } else {
        // Only points 0 and 1 are tested, and no more than have been added; point 0 wins when both
        // are inside.
        for (int i = 0; i < std::min(m_pointCount, 2); ++i) {
            if (rect.PtInRect(Rounded(m_points[i]))) {
                handle = i;
                break;
            }
        }
    }
    m_selectedHandle = handle;
    return handle;
}

void CQvGObjectLine::MoveHandle(int handle, CSize delta)
{
    // An out-of-range handle, including -1 from GetHandle, leaves the points unchanged.
    if (handle < 0 || handle >= static_cast<int>(m_points.size()))
        return;
    m_points[handle].x += delta.cx;
    m_points[handle].y += delta.cy;
}

void CQvGObjectLine::MoveTo(CSize delta)
{
    // Derived lines restrict their handles, never a whole move.
    MoveWhole(delta, 2);
}

int CQvGObjectLine::AddPoint(CPoint point)
{
    // Points beyond two are not stored, as AddPointUpTo caps the count at 2.
    return AddPointUpTo(point, 2);
}

void CQvGObjectLine::Finish()
{
    m_state = GS_FINISHED;
    m_pointCount = 2;
    // GetMBR is called for its side effects, and its result is discarded.
    GetMBR();
    AddLabelBetweenFirstPoints();
    HideRealtimeResultBox();
}

int CQvGObjectLine::GetHitTestRgn(CRgn& rgn)
{
    const double reach = GetZoomTolerance();
    const CPoint imageOrigin(0, 0);
    if (!m_property.IsShowLArrow() && !m_property.IsShowRArrow()) {
        CreateLineHitRgn(rgn, m_points[0], m_points[1], reach, imageOrigin, 1.0);
        return 1;
    }

    _RPOINT ends[2] = {m_points[0], m_points[1]};
    // The ends are pushed out by 3 before the bars are placed, so the bars stand just beyond the
    // drawn segment.
    MakeHitPolygon(ends, 3.0);
    const double direction = GetLineAngle360(ends[0].x, ends[0].y, ends[1].x, ends[1].y);
    CreateLineHitRgn(rgn, ends[0], ends[1], reach, imageOrigin, 1.0);
    for (const _RPOINT& end : ends) {
        // The bar starts vertical, kEndBarHalf on each side of the end, and is rotated by the
        // line's angle so that it stands across the line.
        _RPOINT bar[2] = {{end.x, end.y - kEndBarHalf}, {end.x, end.y + kEndBarHalf}};
        RotatePoints(direction, end.x, end.y, bar, 2);
        CRgn barBand;
        CreateLineHitRgn(barBand, bar[0], bar[1], reach, imageOrigin, 1.0);
        rgn.CombineRgn(&rgn, &barBand, RGN_OR);
    }
    return 1;
}

CRect CQvGObjectLine::GetHitBounds()
{
    // Shapes derived from the line build regions of their own.
    if (m_points.size() < 2 || (m_shape != SHAPE_LINE && m_shape != SHAPE_ANNO_LINE))
        return CRect();
    // The region's bars stand at the ends pushed out by 3; every band reaches the tolerance beyond its ends and
    // 3 pixels to each side; one more for rounding.
    CRect box = GetMBR();
    // With a zoom tolerance of 3 the box grows by 10 on every side beyond the MBR.
    box.InflateRect(GetZoomTolerance() + 3 + 3 + 1);
    return box;
}

CRect CQvGObjectLine::GetMBR()
{
    CRect box(Rounded(m_points[0]), Rounded(m_points[1]));
    box.NormalizeRect();
    // The growth of 36 keeps the end bars, 72 pixels long, inside the box.
    box.InflateRect(kEndBarHalf);
    return box;
}

UINT CQvGObjectLine::GetCursorShape(CRect rect)
{
    return SizingCursorOverPoints(rect, 2);
}

UINT CQvGObjectLine::SizingCursorOverPoints(CRect rect, int count) const
{
    // The limit is the smallest of the requested count, the points added and the slots available,
    // so unfilled slots are never tested.
    for (int i = 0; i < std::min({count, m_pointCount, GetPointSlots()}); ++i) {
        if (rect.PtInRect(Rounded(m_points[i])))
            return IDC_SIZEALL;
    }
    return kNoCursor;
}

void CQvGObjectLine::SetCalType()
{
    m_calType = kLineQuantities;
    m_defaultData.kind = m_dispType;
}

int CQvGObjectLine::GetCalData(tagCAL_DATA& data, int /*subItem*/)
{
    const _RPOINT& s = m_points[0];
    const _RPOINT& e = m_points[1];
    switch (data.kind) {
    case CAL_LENGTH: {
        const double u = GetUnitsPerPixel();
        // Each axis is scaled before squaring: a difference of 3 by 4 at 2 units per pixel gives
        // 10.
        data.value1 = std::sqrt(std::pow(u * (s.x - e.x), 2) + std::pow(u * (s.y - e.y), 2));
        return 1;
    }
    case CAL_X_ANGLE: data.value1 = GetLineAngle360(s.x, s.y, e.x, e.y); return 1;
    // The Y angle is the X angle minus 90, so 30 degrees gives -60.
    case CAL_Y_ANGLE: data.value1 = GetLineAngle360(s.x, s.y, e.x, e.y) - 90.0; return 1;
    case CAL_POSITION_START:
        data.value1 = s.x;
        data.value2 = s.y;
        return 1;
    case CAL_POSITION_CENTER:
        // The centre is the plain midpoint in image pixels, unscaled like the start and end.
        data.value1 = (s.x + e.x) * 0.5;
        data.value2 = (s.y + e.y) * 0.5;
        return 1;
    case CAL_POSITION_END:
        data.value1 = e.x;
        data.value2 = e.y;
        return 1;
    default: return 0;
    }
}
