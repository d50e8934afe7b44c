/*
 * Measures perpendicular distances. Points 0 and 1 span a base line. Each later point is joined to
 * its foot on that line, and the point-to-foot distance in calibrated units is shown as a text at
 * the middle of that segment. Points are appended one click at a time; while adding, the last
 * stored point follows the mouse, so it is left out of counts and is dropped by Finish. Deleting a
 * sub item shifts the later points down, so sub item n is always point n + 2.
 */
#include "gobjects/shapes/CQvGObjectPerpendicular.h"

#include "gobjects/geometry/GeoConversions.h"
#include "gobjects/CQvGObjectContainer.h"
#include "gobjects/geometry/GeoFunctions.h"
#include "gobjects/geometry/GeoHitRegion.h"
#include "gobjects/private/PixelCross.h"

#include "calibkeeper/CCalibKeeper.h"
#include "gdi/CDC.h"
#include "gdi/GdiDefs.h"
#include "strings/Format.h"
#include "types/Rounding.h"
#include "types/WinUser.h"

#include <algorithm>
#include <cmath>

namespace {

// More digits than a double holds make no sense and a huge precision would build a huge string.
constexpr int kMaxDecimals = 20;

}  // namespace

CQvGObjectPerpendicular::CQvGObjectPerpendicular()
{
    m_shape = SHAPE_PERPENDICULAR;
    // The array size is only capacity, filled with origin points; m_pointCount tells how many
    // entries are in use, as the loops and DeleteSubPerpen rely on.
    m_points.assign(kCapacityStep, _RPOINT{0.0, 0.0});
}

void CQvGObjectPerpendicular::RemoveAll()
{
    RemoveNestedObjs();
    // The object deletes itself, so a caller must not touch it after RemoveAll returns.
    delete this;
}

int CQvGObjectPerpendicular::GetPointCount() const
{
    // While adding, the mouse-following last point does not count: 4 stored points report 3. An
    // empty object reports 0, not -1.
    return m_state == GS_ADDING && m_pointCount > 0 ? m_pointCount - 1 : m_pointCount;
}

_RPOINT CQvGObjectPerpendicular::Foot(int j) const
{
    _RPOINT foot;
    // The foot lies on the line through points 0 and 1, so both must be placed before any further
    // point is measured or drawn.
    GetPerpendicularPoint(m_points[0], m_points[1], m_points[j], foot);
    return foot;
}

int CQvGObjectPerpendicular::WindowMiddle(double a, double b, int origin, float ratio)
{
    // Maps the midpoint of a and b to the window, with +1 * 0.5 rounding half up before
    // truncation. For example, a = 10, b = 20, ratio 2 and origin 5 give (60 + 1) * 0.5 + 5 =
    // 35.5, so the result is 35 once ClampWindowPosition lets the value through.
    return static_cast<int>(ClampWindowPosition((static_cast<double>(ratio) * (a + b) + 1.0) * 0.5 + origin));
}

// --- Painting ---

void CQvGObjectPerpendicular::DrawShape(CDC* dc, const CPoint* origin, const float* ratio, int flag)
{
    // Nothing is drawn before the first click.
    if (m_pointCount <= 0)
        return;
    dc->MoveTo(MapToWindow(m_points[0], *origin, *ratio));
    dc->LineTo(MapToWindow(m_points[1], *origin, *ratio));

    // The texts look like the value label that the base never paints for this shape.
    CFont font;
    CFont* oldFont = nullptr;
    int oldBkMode = 0;
    COLORREF oldTextColour = 0;
    // Without a label object, the texts use the font and colour already selected in the device
    // context, and nothing is restored afterwards.
    const CQvGObject* label = GetLabelObject();
    if (label) {
        LOGFONTA logFont = label->GetProperty().GetFont();
        // The font height follows the zoom ratio, so the texts grow and shrink with the image.
        logFont.lfHeight = ScaleFontHeight(logFont.lfHeight, ratio);
        logFont.lfStrikeOut = 0;
        font.CreateFontIndirect(&logFont);
        oldFont = dc->SelectObject(&font);
        oldTextColour = dc->SetTextColor(label->GetProperty().GetTextColor());
        oldBkMode = dc->SetBkMode(TRANSPARENT);
    }

    // Leaves out the mouse-following point and caps the count at the array size, so point j is
    // never read past the array.
    const int count = std::min(GetPointCount(), static_cast<int>(m_points.size()));
    for (int j = 2; j < count; ++j) {
        DrawFurtherPoint(dc, j, *origin, *ratio);
        CPoint centre;
        // A rubber-band paint draws the lines and crosses but no texts; point j's text is sub item
        // j - 2.
        if (flag != kPaintRubberBand && TextCentre(j, *origin, *ratio, centre))
            DrawSubItemText(dc, j - 2, centre);
    }

    if (label) {
        dc->SetBkMode(oldBkMode);
        dc->SetTextColor(oldTextColour);
        dc->SelectObject(oldFont);
    }
}

void CQvGObjectPerpendicular::DrawFurtherPoint(CDC* dc, int j, const CPoint& origin, float ratio)
{
    const CPoint point = MapToWindow(m_points[j], origin, ratio);
    dc->MoveTo(MapToWindow(Foot(j), origin, ratio));
    dc->LineTo(point);
    DrawPixelCross(dc, point, ratio);
}

bool CQvGObjectPerpendicular::TextCentre(int j, const CPoint& origin, float ratio, CPoint& centre)
{
    const _RPOINT foot = Foot(j);
    centre = CPoint(WindowMiddle(foot.x, m_points[j].x, origin.x, ratio),
                    WindowMiddle(foot.y, m_points[j].y, origin.y, ratio));
    return true;
}

void CQvGObjectPerpendicular::DrawSubItemText(CDC* dc, int subItem, CPoint centre)
{
    // Without a container, the name is hidden, the value and the unit mark are shown, and the unit
    // is pixels.
    const int showName = m_container ? m_container->GetDisplayName() : 0;
    const int showData = m_container ? m_container->GetDisplayData() : 1;
    const int showMark = m_container ? m_container->GetDisplayMark() : 1;
    const CCalibKeeper* calib = m_container ? m_container->GetCalibKeeper() : nullptr;
    const int unit = calib ? calib->GetUnit() : UNIT_PIXEL;

    // The box is measured on the name with the sub index and the value, and centred; the owner's own name is
    // then drawn in it, as its value label would draw it. Each shown line starts at the box's left edge, so that
    // with the name hidden the value stands at the top-left corner of the two-line box.
    if (!showName && !showData)
        return;
    const std::string& name = m_property.GetName();
    const std::string value = showData ? GetDataString(subItem) : std::string();
    CRect box(0, 0, 10, 10);
    // The box is measured on "name-index" over the value, for example "P-0" over "12.5", even
    // though the drawn name leaves out the index.
    dc->DrawText(Format("%s-%d\n", name.c_str(), subItem) + value, box, DT_CALCRECT | DT_NOCLIP);
    const int width = box.Width();
    const int height = box.Height();
    box = CRect(centre.x - width / 2, centre.y - height / 2, centre.x - width / 2 + width,
                centre.y - height / 2 + height);

    CRect nameBox = box;
    if (showName) {
        dc->DrawText(name, nameBox, DT_CALCRECT);
        dc->DrawText(name, nameBox, DT_LEFT);
    }
    if (showData) {
        CRect valueBox = box;
        if (showName)
            valueBox.top = nameBox.bottom + 2;
        dc->DrawText(value, valueBox, DT_CALCRECT | DT_CENTER);
        dc->DrawText(value, valueBox, DT_CENTER);
        // The unit symbol sits 2 pixels right of the value, level with its top.
        if (showMark)
            CCalibKeeper::DrawSymbol(dc, CPoint(valueBox.right + 2, valueBox.top), unit, 0, 0, 1);
    }
}

// --- Handles and moves ---

int CQvGObjectPerpendicular::GetHandle(CRect rect)
{
    m_curSubItem = -1;
    if (m_state == GS_ADDING && m_pointCount > 0) {
        // While adding, the grabbed handle is the point that follows the mouse, so the next move
        // drags it.
        m_selectedHandle = m_pointCount - 1;
    } else {
        // A base-line end gives sub item -2 or -1, which SubItemValue and DeleteSubPerpen reject.
        m_selectedHandle = FindCountedPoint(rect);
        if (m_selectedHandle >= 0)
            m_curSubItem = m_selectedHandle - 2;
    }
    return m_selectedHandle;
}

void CQvGObjectPerpendicular::MoveHandle(int handle, CSize delta)
{
    MoveCountedPoint(handle, delta);
}

void CQvGObjectPerpendicular::MoveTo(CSize delta)
{
    // Moves only the counted points; the unused capacity stays where it is.
    MoveWhole(delta, m_pointCount);
}

UINT CQvGObjectPerpendicular::GetCursorShape(CRect rect)
{
    return FindCountedPoint(rect) >= 0 ? IDC_SIZEALL : kNoCursor;
}

// --- Creation ---

int CQvGObjectPerpendicular::AddPoint(CPoint point)
{
    // Each click appends a point, and the array grows in steps of kCapacityStep.
    return AppendCountedPoint(point, kCapacityStep);
}

void CQvGObjectPerpendicular::Finish()
{
    m_state = GS_FINISHED;
    // The last point is the one that followed the mouse; an object finished before any click has none to drop.
    if (m_pointCount > 0)
        --m_pointCount;
    GetMBR();
    // The label goes between points 0 and 1, so it is added only once the base line is complete.
    if (m_pointCount >= 2)
        AddLabelBetweenFirstPoints();
    HideRealtimeResultBox();
}

// --- Regions ---

int CQvGObjectPerpendicular::GetHitTestRgn(CRgn& rgn)
{
    if (m_pointCount <= 0)
        return 0;
    const int reach = GetZoomTolerance();
    // The base line is hit within the zoom tolerance. Each further point adds a square 2 * reach +
    // 1 pixels wide: reach 3 at (10, 10) covers 7 to 13 on each axis.
    CreateLineHitRgn(rgn, m_points[0], m_points[1], reach, CPoint(0, 0), 1.0);
    for (int j = 2; j < m_pointCount; ++j) {
        const CPoint p = Rounded(m_points[j]);
        CRgn square;
        square.CreateRectRgn(p.x - reach, p.y - reach, p.x + reach + 1, p.y + reach + 1);
        rgn.CombineRgn(&rgn, &square, RGN_OR);
    }
    return 1;
}

CRect CQvGObjectPerpendicular::GetMBR()
{
    return PointsBox(m_pointCount);
}

// --- Values and sub items ---

void CQvGObjectPerpendicular::SetCalType()
{
    m_calType = CAL_LENGTH;
    m_defaultData.kind = m_dispType;
}

int CQvGObjectPerpendicular::GetCalData(tagCAL_DATA& data, int /*subItem*/)
{
    // The base line's length in calibrated units: from (0, 0) to (30, 40) with 0.5 units per
    // pixel, the result is 25.
    const double s = GetUnitsPerPixel();
    data.value1 = std::sqrt(std::pow(s * (m_points[0].x - m_points[1].x), 2) +
                            std::pow(s * (m_points[0].y - m_points[1].y), 2));
    return 1;
}

bool CQvGObjectPerpendicular::SubItemValue(int subItem, double& value)
{
    const int j = subItem + 2;
    // Only further points have values; the mouse-following point has none while adding.
    if (subItem < 0 || j >= GetPointCount())
        return false;
    const _RPOINT foot = Foot(j);
    value = GetUnitsPerPixel() * GetDistance(m_points[j].x, m_points[j].y, foot.x, foot.y);
    return true;
}

std::string CQvGObjectPerpendicular::GetDataString(int subItem)
{
    double value = 0.0;
    if (!SubItemValue(subItem, value))
        return {};
    // Three decimals without a container; any stored precision is clamped to 0 to 20.
    const int decimals = std::clamp(m_container ? m_container->GetDecimalPointRange() : 3, 0, kMaxDecimals);
    return FormatFixed(value, decimals);
}

int CQvGObjectPerpendicular::DeleteSubPerpen(int subItem)
{
    m_curSubItem = -1;
    // Only feet go: a negative index (what a grabbed base-line end reports) would take the base line apart.
    const int j = subItem + 2;
    if (subItem >= 0 && j < m_pointCount) {
        // With 5 points and sub item 0, points 3 and 4 move to 2 and 3, the count becomes 4, and
        // slot 4 is reset to the origin.
        std::copy(m_points.begin() + j + 1, m_points.begin() + m_pointCount, m_points.begin() + j);
        --m_pointCount;
        m_points[m_pointCount] = _RPOINT{0.0, 0.0};
    }
    // Returns 1 once no further point is left, meaning only the base line (or less) remains.
    return m_pointCount <= 2 ? 1 : 0;
}
