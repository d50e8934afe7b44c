/*
 * Draws a calibration scale bar: a framed box with corner 1 at m_points[0]. The box holds a bar as
 * long as the calibration's scale length in image pixels, split into five alternating coloured and
 * white segments, and a caption with the length, unit and magnification. The box size comes from
 * the calibration and the font, so painting, placing and finishing all recompute corner 2 from
 * corner 1. The corner is kept in m_posX and m_posY and, through BecomeDefault, passed to the
 * container's default property. Settings travel in a fixed field order; reading always resets
 * follow and anchor to 1 and 7.
 */
#include "gobjects/shapes/CQvGObjectScaleMarker.h"

#include "gobjects/CQvGObjectContainer.h"
#include "gobjects/CQvGObjectPropertyTotal.h"
#include "gobjects/geometry/GeoDrawing.h"
#include "gobjects/ui/CObjScaleMarkerPage.h"

#include "calibkeeper/CCalibKeeper.h"
#include "gdi/CBrush.h"
#include "gdi/CDC.h"
#include "gdi/CFont.h"
#include "gdi/CPen.h"
#include "gdi/CRgn.h"
#include "stream/LeStream.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr int kMargin = 20;
constexpr int kSegments = 5;
// Farther out than any image: a stored position beyond it is a damaged record.
constexpr int32_t kMaxPosition = 10000000;
// A bar longer than this many pixels comes from a calibration nobody can show; it is drawn at this length.
constexpr double kMaxBarPixels = 1000000.0;

int Trunc(double v)
{
    // Truncates toward zero: 2.7 gives 2 and -2.7 gives -2.
    return static_cast<int>(std::trunc(v));
}

// Window pixel of an image coordinate, truncated as the marker maps its box.
int MapTrunc(double v, int origin, float ratio)
{
    // For example, origin 10, ratio 1.5 and v = 7 give 20.5, which truncates to 20.
    return Trunc(origin + static_cast<double>(ratio) * v);
}

}  // namespace

CQvGObjectScaleMarker::CQvGObjectScaleMarker()
{
    m_shape = SHAPE_SCALE_MARKER;
}

void CQvGObjectScaleMarker::RemoveAll()
{
    RemoveNestedObjs();
    delete this;
}

CQvGObjectScaleMarker& CQvGObjectScaleMarker::operator=(const CQvGObjectScaleMarker& other)
{
    // Copies the text base first, then every marker field; any new field must be added here as
    // well.
    CQvGObjectText::operator=(other);
    m_float10 = other.m_float10;
    m_orientation = other.m_orientation;
    m_barColour = other.m_barColour;
    m_int2 = other.m_int2;
    m_followFlag = other.m_followFlag;
    m_anchor = other.m_anchor;
    m_int20 = other.m_int20;
    m_posX = other.m_posX;
    m_posY = other.m_posY;
    m_captionUnit = other.m_captionUnit;
    m_finishUI = other.m_finishUI;
    return *this;
}

int CQvGObjectScaleMarker::GetBarPixels() const
{
    const CCalibKeeper* calib = m_container ? m_container->GetCalibKeeper() : nullptr;
    if (!calib)
        return 0;
    const double u = calib->GetUnitsPerPixel();
    if (!(u > 0.0) || !std::isfinite(u))
        return 0;
    // For example, a scale length of 100 at 0.5 units per pixel gives a 200-pixel bar. Any result
    // that is not positive, including one from a missing calibration, means no bar.
    const double bar = static_cast<double>(calib->GetScaleLength()) / u;
    if (!(bar > 0.0))
        return 0;
    return Trunc(std::min(bar, kMaxBarPixels));
}

int CQvGObjectScaleMarker::CaptionHeight() const
{
    // A font height of -20 gives 20 * 1.2 + 17 = 41 pixels across the bar.
    return Trunc(std::abs(static_cast<double>(m_property.GetFont().lfHeight)) * 1.2 + 17.0);
}

CRect CQvGObjectScaleMarker::GetScaleRect()
{
    const int x = Trunc(m_points[0].x);
    const int y = Trunc(m_points[0].y);
    // The 40 adds a 20-pixel margin at each end; DrawShape starts the bar 20 * ratio in from the
    // box edge.
    const int length = GetBarPixels() + 40;
    const int across = CaptionHeight();
    // A nonzero orientation lays the box out horizontally, with the long side along x.
    if (m_orientation)
        return CRect(x, y, x + length, y + across);
    return CRect(x, y, x + across, y + length);
}

std::string CQvGObjectScaleMarker::FormatLength(double value)
{
    char text[128];
    // A NaN also takes this branch, because the comparison is false.
    if (!(value < 1.0)) {
        std::snprintf(text, sizeof text, "%.f", value);
        return text;
    }
    // The zeros right after the decimal point decide how many decimals show the first significant digit. They
    // are counted on more decimals than "%f" prints, so that a length too small for eight decimals is told apart.
    char probe[128];
    // Example: 0.05 prints as 0.050000000000, which has 1 zero after the point, so "%.2f" gives
    // 0.05.
    std::snprintf(probe, sizeof probe, "%.12f", std::fabs(value));
    int zeros = 0;
    if (const char* point = std::strchr(probe, '.'))
        for (const char* c = point + 1; *c == '0'; ++c)
            ++zeros;
    // Past 7 leading zeros, the value prints with the six decimals of "%f".
    if (zeros > 7)
        std::snprintf(text, sizeof text, "%f", value);
    else
        std::snprintf(text, sizeof text, "%.*f", zeros + 1, value);
    return text;
}

int CQvGObjectScaleMarker::GetShownCaptionUnit() const
{
    const CCalibKeeper* calib = m_container ? m_container->GetCalibKeeper() : nullptr;
    if (!calib)
        return m_captionUnit;
    // Pixels and lengths do not convert into each other: a length caption on an uncalibrated image, or a pixel
    // caption (every new marker's) on a calibrated one, would print the bar in a unit it was not measured in.
    if (calib->GetUnit() == UNIT_PIXEL || m_captionUnit == UNIT_PIXEL)
        return calib->GetUnit();
    return m_captionUnit;
}

std::string CQvGObjectScaleMarker::GetCaption() const
{
    const CCalibKeeper* calib = m_container ? m_container->GetCalibKeeper() : nullptr;
    if (!calib)
        return {};
    const int unit = GetShownCaptionUnit();
    double value = calib->GetScaleLength();
    if (unit != calib->GetUnit()) {
        // Converts from the truncated bar length so the caption matches the drawn bar; only the
        // calibration's own unit uses the exact scale length.
        value = GetBarPixels() * calib->GetUnitsPerPixel();
        CCalibKeeper::ChangeUnit(calib->GetUnit(), unit, value);
    }
    std::string caption = FormatLength(value) + CCalibKeeper::GetSymbolString(unit);
    // -1 or 0 is "no magnification", not a magnification to print.
    if (calib->GetMagnification() > 0.0) {
        char magnification[64];
        // "%.f" prints the magnification rounded to a whole number, after two spaces and an x.
        std::snprintf(magnification, sizeof magnification, "%.f", calib->GetMagnification());
        caption += std::string("  x") + magnification;
    }
    return caption;
}

void CQvGObjectScaleMarker::RememberPosition()
{
    // Truncation matches GetScaleRect, so the remembered corner is the one drawn.
    m_posX = Trunc(m_points[0].x);
    m_posY = Trunc(m_points[0].y);
}

void CQvGObjectScaleMarker::BecomeDefault()
{
    RememberPosition();
    if (m_container)
        m_container->SetDefaultProperty(this, SHAPE_SCALE_MARKER);
}

void CQvGObjectScaleMarker::DrawShape(CDC* dc, const CPoint* origin, const float* ratio, int flag)
{
    const CRect scale = GetScaleRect();
    // Painting also resets corner 2 and the remembered position, so a rectangle left stale by a
    // move or a calibration change is corrected on the next paint.
    m_points[1] = _RPOINT{static_cast<double>(scale.right), static_cast<double>(scale.bottom)};
    RememberPosition();

    const float r = *ratio;
    CRect box(MapTrunc(scale.left, origin->x, r), MapTrunc(scale.top, origin->y, r),
              MapTrunc(scale.right, origin->x, r), MapTrunc(scale.bottom, origin->y, r));
    // The frame is drawn in the pen and brush the caller selected; the bar colour is used only
    // after this.
    dc->Rectangle(box.left, box.top, box.right, box.bottom);

    CPen pen;
    pen.CreatePen(PS_SOLID, 1, m_barColour);
    CPen* oldPen = dc->SelectObject(&pen);
    // Inside the 2-pixel inset, the bar is 7 pixels thick and as long as the bar in image pixels,
    // both scaled by the zoom ratio.
    box.DeflateRect(2, 2);
    const int thickness = Trunc(7.0 * r);
    const int length = Trunc(r * GetBarPixels());
    const std::string caption = GetCaption();
    if (m_orientation) {
        // A flag of 1 skips the caption, leaving only the frame and the bar.
        if (flag != 1) {
            CRect into = box;
            dc->DrawText(caption, into, DT_CENTER);
        }
        // The bar sits 3 pixels above the box's bottom edge and starts 20 * ratio in from its left
        // edge.
        const int bottom = box.bottom - 3;
        const int left = Trunc(20.0 * r + box.left);
        DrawBar(dc, CRect(left, bottom - thickness, left + length, bottom), true);
    } else {
        LOGFONTA logFont = m_property.GetFont();
        logFont.lfHeight = ScaleFontHeight(logFont.lfHeight, ratio);
        logFont.lfStrikeOut = 0;
        // An escapement of -900 tenths of a degree turns the caption 90 degrees clockwise.
        logFont.lfEscapement = -900;
        CFont font;
        font.CreateFontIndirect(&logFont);
        CFont* oldFont = dc->SelectObject(&font);
        CRect extent(0, 0, 0, 0);
        dc->DrawText(caption, extent, DT_CALCRECT | DT_NOCLIP);
        // The turned text's measured width runs along the box height: a height of 300 and a width
        // of 120 put the top 90 pixels down.
        const int top = box.top + (box.Height() - extent.Width()) / 2;
        CRect at(box.right, top, box.right + extent.Width(), top + extent.Height());
        dc->DrawText(caption, at, DT_NOCLIP);
        dc->SelectObject(oldFont);
        const int left = box.left + 3;
        // The bar sits 3 pixels in from the left and starts 20 * ratio below the top.
        const int top2 = box.top + Trunc(20.0 * r);
        DrawBar(dc, CRect(left, top2, left + thickness, top2 + length), false);
    }
    dc->SelectObject(oldPen);
}

void CQvGObjectScaleMarker::DrawBar(CDC* dc, CRect bar, bool horizontal)
{
    // A zero-length bar, as without calibration, draws nothing.
    if (bar.IsRectEmpty())
        return;
    dc->FillSolidRect(&bar, m_barColour);
    const int length = horizontal ? bar.Width() : bar.Height();
    // Five equal segments, with the last taking the remainder: a length of 103 gives 0-20, 20-40,
    // 40-60, 60-80 and 80-103.
    const int segment = length / kSegments;
    for (int i = 0; i < kSegments; ++i) {
        CRect part = bar;
        const int from = i * segment;
        const int to = i == kSegments - 1 ? length : (i + 1) * segment;
        if (horizontal) {
            part.left = bar.left + from;
            part.right = bar.left + to;
        } else {
            part.top = bar.top + from;
            part.bottom = bar.top + to;
        }
        // Segments 0, 2 and 4 are in the bar colour, and 1 and 3 are white.
        dc->FillSolidRect(&part, i % 2 == 0 ? m_barColour : kWhite);
    }
    DrawRectangleOutline(dc, bar.left, bar.top, bar.right, bar.bottom, m_barColour, 1);
}

void CQvGObjectScaleMarker::DrawMouseMoving(CDC* dc, const CPoint* origin, const float* ratio, int /*flag*/)
{
    const CRect scale = GetScaleRect();
    const CRect box(MapTrunc(scale.left, origin->x, *ratio), MapTrunc(scale.top, origin->y, *ratio),
                    MapTrunc(scale.right, origin->x, *ratio), MapTrunc(scale.bottom, origin->y, *ratio));
    CBrush brush;
    brush.CreateSolidBrush(m_property.GetFillColor());
    // While dragging, only the box fill shows, in the property's fill colour.
    dc->FillRect(&box, &brush);
}

void CQvGObjectScaleMarker::DrawSelection(CDC* dc, const CPoint* origin, const float* ratio)
{
    const CRect scale = GetScaleRect();
    const int l = MapTrunc(scale.left, origin->x, *ratio);
    const int t = MapTrunc(scale.top, origin->y, *ratio);
    const int r = MapTrunc(scale.right, origin->x, *ratio);
    const int b = MapTrunc(scale.bottom, origin->y, *ratio);
    const int mx = (l + r) / 2;
    const int my = (t + b) / 2;
    // Eight grips: the four corners and the four edge midpoints, clockwise from top-left.
    const CPoint grips[] = {{l, t}, {mx, t}, {r, t}, {r, my}, {r, b}, {mx, b}, {l, b}, {l, my}};
    for (const CPoint& p : grips)
        DrawGrip(dc, p);
}

int CQvGObjectScaleMarker::GetHitTestRgn(CRgn& rgn)
{
    CRect box = GetScaleRect();
    // The hit region is in image pixels, 2 pixels larger than the box on each side.
    box.InflateRect(2, 2);
    rgn.CreateRectRgnIndirect(&box);
    return 1;
}

void CQvGObjectScaleMarker::PlaceAtRememberedPosition()
{
    // Corner 2 goes with it: the rectangle's finish orders the corners, and a corner left where the mouse was
    // would take corner 1's place.
    m_points[0] = _RPOINT{static_cast<double>(m_posX), static_cast<double>(m_posY)};
    const CRect scale = GetScaleRect();
    m_points[1] = _RPOINT{static_cast<double>(scale.right), static_cast<double>(scale.bottom)};
}

void CQvGObjectScaleMarker::Finish()
{
    // Finishing through the text base runs the property sheet, and a cancelled sheet deletes the
    // marker.
    PlaceAtRememberedPosition();
    CQvGObjectText::Finish();
}

void CQvGObjectScaleMarker::ExternFinish()
{
    PlaceAtRememberedPosition();
    // Skips the text's property sheet: the marker is only placed and ordered as a rectangle.
    CQvGObjectRect::Finish();
}

void CQvGObjectScaleMarker::MoveTo(CSize delta)
{
    CQvGObjectRect::MoveTo(delta);
    if (m_followFlag)
        BecomeDefault();
}

int CQvGObjectScaleMarker::SpecificNoProperty(QWidget* /*parent*/)
{
    if (m_followFlag)
        RememberPosition();
    if (!m_container)
        return 1;
    // Corner 1 is in image pixels, like the canvas size: the window's zoom has no part in it.
    const CSize canvas = m_container->GetCanvasSize();
    const int length = GetBarPixels() + 40;
    const int across = CaptionHeight();
    int x = 0;
    int y = 0;
    if (m_orientation) {
        // Bottom-right, 20 pixels from the edges: a 1000 x 800 canvas with a 240 x 41 horizontal
        // box gives corner 1 at (740, 739).
        x = canvas.cx - length - kMargin;
        y = canvas.cy - across - kMargin;
    } else {
        x = canvas.cx - across - kMargin;
        y = canvas.cy - length - kMargin;
    }
    m_points[0] = _RPOINT{static_cast<double>(x), static_cast<double>(y)};
    BecomeDefault();
    return 1;
}

void CQvGObjectScaleMarker::PlaceAtAnchor()
{
    // Without a container the canvas counts as 0 by 0, so right and bottom anchors give negative
    // positions.
    const CSize canvas = m_container ? m_container->GetCanvasSize() : CSize(0, 0);
    const int W = canvas.cx;
    const int H = canvas.cy;
    const CRect scale = GetScaleRect();
    const int w = scale.Width();
    const int h = scale.Height();
    CPoint at;
    // Anchors 0 to 8 run across a three-by-three grid row by row; 7, and any unknown value, falls
    // to bottom-right.
    switch (m_anchor) {
    case 0: at = CPoint(kMargin, kMargin); break;
    case 1: at = CPoint(W / 2 - w / 2, kMargin); break;
    case 2: at = CPoint(W - w - kMargin, kMargin); break;
    case 3: at = CPoint(kMargin, H / 2 - h / 2); break;
    case 4: at = CPoint(W - w - kMargin, H / 2 - h / 2); break;
    case 5: at = CPoint(kMargin, H - h - kMargin); break;
    case 6: at = CPoint(W / 2 - w / 2, H - h - kMargin); break;
    case 8: at = CPoint(W / 2 - w / 2, H / 2 - h / 2); break;
    default: at = CPoint(W - w - kMargin, H - h - kMargin); break;
    }
    m_points[0] = _RPOINT{static_cast<double>(at.x), static_cast<double>(at.y)};
    m_points[1] = _RPOINT{static_cast<double>(at.x + w), static_cast<double>(at.y + h)};
}

int CQvGObjectScaleMarker::SpecificProperty(QWidget* parent)
{
    RememberPosition();
    // The page runs only when m_finishUI is set; a cancel returns 0 and leaves the marker
    // unplaced.
    if (m_finishUI) {
        // The text's own sizing does not apply: the calibration gives the size.
        CObjScaleMarkerPage page(this);
        if (!RunPropertySheet(parent, &page))
            return 0;
    }
    // The anchor decides the final position, replacing the one remembered just before.
    PlaceAtAnchor();
    BecomeDefault();
    return 1;
}

void CQvGObjectScaleMarker::LoadShapeDefaults(const CQvGObjectPropertyTotal& defaults)
{
    m_orientation = defaults.GetScaleMarkerInt1920();
    m_barColour = static_cast<COLORREF>(defaults.GetScaleMarkerInt1904());
    m_float10 = defaults.GetScaleMarkerFloat1912();
    m_captionUnit = defaults.GetScaleMarkerInt1916();
    m_int2 = defaults.GetScaleMarkerInt1908();
    // A new marker follows its moves and sits in the bottom-right corner whatever the set holds: the set only
    // remembers where the last marker went, and a fresh set's 0 there would send every marker to the top left.
    m_followFlag = 1;
    m_anchor = 7;
    m_int20 = defaults.GetScaleMarkerInt1924(2);
    m_posX = defaults.GetScaleMarkerInt1924(3);
    m_posY = defaults.GetScaleMarkerInt1924(4);
}

void CQvGObjectScaleMarker::StoreShapeDefaults(CQvGObjectPropertyTotal& defaults) const
{
    defaults.SetScaleMarkerInt1920(m_orientation);
    defaults.SetScaleMarkerInt1904(static_cast<int32_t>(m_barColour));
    defaults.SetScaleMarkerFloat1912(m_float10);
    defaults.SetScaleMarkerInt1916(m_captionUnit);
    defaults.SetScaleMarkerInt1908(m_int2);
    defaults.SetScaleMarkerInt1924(0, m_followFlag);
    defaults.SetScaleMarkerInt1924(1, m_anchor);
    defaults.SetScaleMarkerInt1924(2, m_int20);
    defaults.SetScaleMarkerInt1924(3, m_posX);
    defaults.SetScaleMarkerInt1924(4, m_posY);
}

void CQvGObjectScaleMarker::WriteShapeFields(LeWriter& out)
{
    // Files always carry the follow flag set and the bottom-right anchor; saving leaves the marker itself as it is.
    constexpr int32_t kStoredFollowFlag = 1;
    constexpr int32_t kStoredAnchor = 7;
    // The field order is the float, then orientation, colour, m_int2, follow, anchor, m_int20, x,
    // y and unit; ReadShapeFields expects exactly this order.
    out.Float(m_float10);
    out.Int32(m_orientation);
    out.Int32(static_cast<int32_t>(m_barColour));
    out.Int32(m_int2);
    out.Int32(kStoredFollowFlag);
    out.Int32(kStoredAnchor);
    out.Int32(m_int20);
    out.Int32(m_posX);
    out.Int32(m_posY);
    out.Int32(m_captionUnit);
}

int CQvGObjectScaleMarker::ReadShapeFields(LeReader& in, float version)
{
    if (!CQvGObjectText::ReadShapeFields(in, version))
        return 0;
    const float f = in.Float();
    int32_t v[9];
    // v[3] and v[4] hold the stored follow flag and anchor, which reading ignores.
    in.Int32s(v, 9);
    if (!in.ok())
        return 0;
    // A unit the calibration keeper does not know, or a position beyond any image, is a damaged record.
    if (v[8] < 0 || v[8] > 7 || std::abs(static_cast<int64_t>(v[6])) > kMaxPosition ||
        std::abs(static_cast<int64_t>(v[7])) > kMaxPosition) {
        in.Fail();
        return 0;
    }
    // Fields change only after every check passes, so a rejected record leaves the marker's own
    // fields as they were.
    m_float10 = f;
    m_orientation = v[0];
    m_barColour = static_cast<COLORREF>(v[1]);
    m_int2 = v[2];
    m_int20 = v[5];
    m_posX = v[6];
    m_posY = v[7];
    m_captionUnit = v[8];
    m_followFlag = 1;
    m_anchor = 7;
    return 1;
}
