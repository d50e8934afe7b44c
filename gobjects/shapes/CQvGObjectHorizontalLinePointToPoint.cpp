/*
 * Measures a horizontal distance as a point-to-point dimension drawn with ticks. Its cursor over
 * an end is the west-east sizing arrow. The reported width or length is the horizontal distance
 * scaled by units per pixel, and position kinds are left to the line base.
 */
#include "gobjects/shapes/CQvGObjectHorizontalLinePointToPoint.h"

#include "gobjects/private/DimensionTicks.h"
#include "gobjects/Edition.h"
#include "gobjects/FiguronCursors.h"

#include "gdi/GdiDefs.h"
#include "types/Rounding.h"

#include <cmath>

namespace {

constexpr int32_t kPositions = CAL_POSITION_START | CAL_POSITION_CENTER | CAL_POSITION_END;

}  // namespace

CQvGObjectHorizontalLinePointToPoint::CQvGObjectHorizontalLinePointToPoint()
{
    m_shape = SHAPE_HLINE_POINT_TO_POINT;
}

void CQvGObjectHorizontalLinePointToPoint::RemoveAll()
{
    RemoveNestedObjs();
    delete this;
}

void CQvGObjectHorizontalLinePointToPoint::DrawShape(CDC* dc, const CPoint* origin, const float* ratio, int flag)
{
    FeedRealtimeResultBox(flag);
    // Both points are passed unrounded, and the flag true matches the one the hit region uses.
    DrawDimensionTicks(dc, m_points[0], m_points[1], true, *origin, *ratio);
}

int CQvGObjectHorizontalLinePointToPoint::GetHitTestRgn(CRgn& rgn)
{
    // Only the first tick follows the zoom; the second tick and the line keep a lengthening of 3 image pixels.
    constexpr double kFixedReach = 3.0;
    CreateDimensionTicksRgn(rgn, m_points[0], m_points[1], true, GetZoomTolerance(), kFixedReach);
    return 1;
}

CRect CQvGObjectHorizontalLinePointToPoint::GetMBR()
{
    // Unlike the guide-based horizontal line, this box covers only the two rounded points, then
    // grows by 4 on every side.
    CRect box(TruncHalfUp(m_points[0].x), TruncHalfUp(m_points[0].y), TruncHalfUp(m_points[1].x),
              TruncHalfUp(m_points[1].y));
    box.NormalizeRect();
    box.InflateRect(4);
    return box;
}

UINT CQvGObjectHorizontalLinePointToPoint::GetCursorShape(CRect rect)
{
    // Any cursor the line base gives over an end becomes the west-east sizing arrow.
    return CQvGObjectLine::GetCursorShape(rect) == kNoCursor ? kNoCursor : IDC_SIZEWE;
}

void CQvGObjectHorizontalLinePointToPoint::SetCalType()
{
    // In the height-width edition the distance is reported as width, elsewhere as length.
    m_calType = (g_OEMProduct == kEditionHeightWidth ? CAL_WIDTH : CAL_LENGTH) | kPositions;
    m_defaultData.kind = m_dispType;
}

int CQvGObjectHorizontalLinePointToPoint::GetCalData(tagCAL_DATA& data, int subItem)
{
    if (data.kind == CAL_LENGTH || (data.kind == CAL_WIDTH && g_OEMProduct == kEditionHeightWidth)) {
        // Only the horizontal distance counts: x 20 and 80 at 0.1 units per pixel give 6.
        data.value1 = GetUnitsPerPixel() * std::abs(m_points[0].x - m_points[1].x);
        return 1;
    }
    return (data.kind & kPositions) ? CQvGObjectLine::GetCalData(data, subItem) : 0;
}
