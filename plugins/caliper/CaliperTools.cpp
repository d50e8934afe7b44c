/*
 * Builds the drawable caliper tools and the pixel paths they measure along. LineSamples and
 * EllipseSamples turn a segment or a bounding box into image points. Each tool keeps its handle
 * points, a state that moves from empty through first point to complete, and a hit region that
 * UpdateRegion rebuilds after every geometry change. The owner supplies the image size, whether
 * handles are clamped, the cursor position for previews, and new tools. When a line or circle
 * completes, or a tag gets its geometry, it creates a child label that carries its name and style.
 */
#include "caliper/CaliperTools.h"

#include "caliper/CaliperToolList.h"
#include "caliper/ContourTracer.h"
#include "gdi/CBrush.h"
#include "gdi/CDC.h"
#include "gdi/CFont.h"
#include "gdi/CMeasureDC.h"
#include "gdi/CPen.h"
#include "gdi/CRgn.h"
#include "gdi/GdiDefs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace caliper {

namespace {

constexpr double kDownwards = 4.71238898038469;

// v + 0.5 truncated towards zero.
int Nearest(double v)
{
    // Truncation makes this differ from rounding below zero: -1.7 gives -1, not -2.
    return static_cast<int>(v + 0.5);
}

}  // namespace

std::vector<CPoint> LineSamples(CPoint p0, CPoint p1)
{
    std::vector<CPoint> samples;
    const int dx = p1.x - p0.x;
    const int dy = p1.y - p0.y;
    // A vertical segment steps one row at a time and includes both ends; dy of 0 yields the single
    // point p0.
    if (dx == 0) {
        const int step = dy >= 0 ? 1 : -1;
        for (int y = p0.y;; y += step) {
            samples.emplace_back(p0.x, y);
            if (y == p1.y)
                break;
        }
        return samples;
    }
    // Here g is the slope, m the intercept and s the inverse length. Stepping the major axis by
    // dx·s or dy·s moves one unit along the segment each time. Example: (0,0) to (4,0) gives step
    // 1 and five samples, x = 0..4.
    const double g = static_cast<double>(dy) / dx;
    const double m = p0.y - p0.x * g;
    const double s = 1.0 / std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    if (std::abs(dy) < std::abs(dx)) {
        const double step = dx * s;
        for (double t = p0.x; dx > 0 ? t <= p1.x : t >= p1.x; t += step)
            samples.emplace_back(Nearest(t), Nearest(m + g * t));
    } else {
        const double step = dy * s;
        // This branch has |dy| ≥ |dx| > 0, so g is non-zero and its inverse is finite.
        const double r = 1.0 / g;
        for (double w = p0.y; dy > 0 ? w <= p1.y : w >= p1.y; w += step)
            samples.emplace_back(Nearest(r * (w - m)), Nearest(w));
    }
    return samples;
}

std::vector<CPoint> EllipseSamples(const CRect& box, int width, int height)
{
    // A box under two pixels wide or tall has a zero half-size and yields no samples.
    if ((box.right - box.left) / 2 <= 0 || (box.bottom - box.top) / 2 < 1)
        return {};
    // The outline is found on a bitmap of the box's part of the image: the same pixels a bitmap of the whole image
    // would hold there, at a fraction of the cost per mouse move.
    const int left = std::max(box.left, 0);
    const int top = std::max(box.top, 0);
    const int right = std::min(box.right, width);
    const int bottom = std::min(box.bottom, height);
    if (left >= right || top >= bottom)
        return {};
    // The bitmap starts black, and the ellipse is drawn white and filled in bitmap coordinates,
    // shifted by the clipped origin.
    QImage bitmap(right - left, bottom - top, QImage::Format_RGB32);
    bitmap.fill(0);
    {
        CDC dc(bitmap);
        CPen white(PS_SOLID, 1, RGB(255, 255, 255));
        CBrush fill(RGB(255, 255, 255));
        CPen* oldPen = dc.SelectObject(&white);
        CBrush* oldBrush = dc.SelectObject(&fill);
        dc.Ellipse(box.left - left, box.top - top, box.right - left, box.bottom - top);
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
    }
    const QRgb white = qRgb(255, 255, 255);
    const auto isWhite = [&](int px, int py) {
        return (reinterpret_cast<const QRgb*>(bitmap.constScanLine(py))[px] & 0xFFFFFF) == (white & 0xFFFFFF);
    };
    // Rows are scanned from the top. t is the first white column found, startRow its row, and o
    // the first non-white column met after it.
    int startRow = -1;
    int t = -1;
    int o = -1;
    const int scanRight = std::min(box.right - 1, right) - left;
    for (int py = 0; py < bitmap.height() && o < 0; ++py) {
        for (int px = 0; px < scanRight && o < 0; ++px) {
            if (t < 0) {
                if (isWhite(px, py)) {
                    t = px;
                    startRow = py;
                }
            } else if (!isWhite(px, py)) {
                o = px;
            }
        }
    }
    if (t < 0)
        return {};
    if (o < 0)
        o = t;
    // Tracing starts midway between t and o: t = 10 and o = 16 start at column 13. The traced
    // points are in bitmap coordinates, so each is shifted back by the clip origin.
    std::vector<CPoint> points = CContourTracer(bitmap).Trace(white, t + (o - t) / 2, startRow);
    for (CPoint& p : points)
        p.Offset(left, top);
    return points;
}

}  // namespace caliper

using namespace caliper;

LOGFONTA CToolStyle::DefaultFont()
{
    LOGFONTA font{};
    font.lfHeight = -12;
    font.lfWeight = 400;
    font.lfPitchAndFamily = 32;
    std::strcpy(font.lfFaceName, "Tahoma");
    return font;
}

// ---- CCaliperTool

int CCaliperTool::AddPoint(int x, int y)
{
    // A complete tool refuses further points and returns -1. Otherwise the point count decides the
    // state: two or more points make the tool complete.
    if (IsComplete())
        return -1;
    m_points.emplace_back(x, y);
    m_state = static_cast<int>(m_points.size()) >= 2 ? kComplete : kFirstPoint;
    return static_cast<int>(m_points.size());
}

void CCaliperTool::MoveHandle(int index, int x, int y)
{
    if (index < 0 || index >= static_cast<int>(m_points.size()))
        return;
    // A handle stays on the image, so the samples it makes are pixels of it.
    if (m_owner.Clamps()) {
        // The max with 0 keeps the clamp range valid when the image has zero width or height.
        x = std::clamp(x, 0, std::max(m_owner.ImageWidth() - 1, 0));
        y = std::clamp(y, 0, std::max(m_owner.ImageHeight() - 1, 0));
    }
    m_points[static_cast<size_t>(index)] = CPoint(x, y);
    UpdateRegion();
}

// Shrinks delta so that every point stays inside 0..width-1 and 0..height-1, and returns 1 only
// when nothing had to change. Example: a point at x = 2 with delta.cx = -5 limits delta.cx to -2.
// Each later point is tested against the already reduced delta.
int CCaliperTool::ClampMove(CSize& delta) const
{
    int untouched = 1;
    const int maxX = m_owner.ImageWidth() - 1;
    const int maxY = m_owner.ImageHeight() - 1;
    for (const CPoint& p : m_points) {
        if (p.x + delta.cx < 0) {
            delta.cx = -p.x;
            untouched = 0;
        } else if (p.x + delta.cx > maxX) {
            delta.cx = maxX - p.x;
            untouched = 0;
        }
        if (p.y + delta.cy < 0) {
            delta.cy = -p.y;
            untouched = 0;
        } else if (p.y + delta.cy > maxY) {
            delta.cy = maxY - p.y;
            untouched = 0;
        }
    }
    return untouched;
}

void CCaliperTool::Move(int dx, int dy)
{
    // No limits are applied here; the label is moved by the same amount, so it keeps its place
    // relative to the tool.
    for (CPoint& p : m_points)
        p.Offset(dx, dy);
    UpdateRegion();
    if (m_label)
        m_label->Move(dx, dy);
}

int CCaliperTool::HitRect(const CRect& rect)
{
    // Handles are tested from last to first, so where two overlap the later one is grabbed.
    // m_grabbed keeps its index, or -1 when only the region is hit.
    for (int i = static_cast<int>(m_points.size()) - 1; i >= 0; --i) {
        const CPoint p = m_points[static_cast<size_t>(i)];
        if (p.x >= rect.left && p.x < rect.right && p.y >= rect.top && p.y < rect.bottom) {
            m_grabbed = i;
            return 1;
        }
    }
    m_grabbed = -1;
    return m_region.intersects(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top)) ? 1 : 0;
}

void CCaliperTool::CreateLabel()
{
    // The label copies the tool's style and name and is placed at the centre of the region's
    // bounding box. If the owner creates nothing, the tool simply has no label.
    CCaliperTool* label = m_owner.Create(kLabelKind);
    if (!label)
        return;
    label->SetParent(this);
    label->Style() = m_style;
    label->SetName(m_name);
    m_label = label;
    const QRect box = m_region.boundingRect();
    label->AddPoint(box.x() + box.width() / 2, box.y() + box.height() / 2);
}

void CCaliperTool::Draw(CDC& dc)
{
    DrawHandles(dc);
    DrawLabel(dc);
}

void CCaliperTool::DrawHandles(CDC& dc) const
{
    if (!m_selected)
        return;
    // Each handle is a filled square of side 2·half + 1 centred on its point, drawn only while the
    // tool is selected.
    const int half = CCaliperToolList::kHandleSize + m_style.penWidth;
    for (const CPoint& p : m_points)
        dc.FillSolidRect(p.x - half, p.y - half, 2 * half + 1, 2 * half + 1, m_style.pen);
}

void CCaliperTool::DrawLabel(CDC& dc) const
{
    if (m_label && m_style.showLabel)
        m_label->Draw(dc);
}

double CCaliperTool::Direction(int, int) const
{
    // -1 marks a tool without a direction.
    return -1.0;
}

void CCaliperTool::SetRectangleHandles(CPoint a, CPoint b)
{
    // Both corners are normalised first. Handles then run clockwise from the top-left: corners at
    // 0, 2, 4 and 6, edge midpoints at 1, 3, 5 and 7. Example: (10,20) and (0,0) put handle 1 at
    // (5,0) and handle 7 at (0,10).
    const int left = std::min(a.x, b.x);
    const int right = std::max(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int bottom = std::max(a.y, b.y);
    const int midX = left + (right - left) / 2;
    const int midY = top + (bottom - top) / 2;
    m_points = {{left, top},     {midX, top},    {right, top}, {right, midY},
                {right, bottom}, {midX, bottom}, {left, bottom}, {left, midY}};
}

CRect CCaliperTool::HandleRectangle() const
{
    if (m_points.size() < 8)
        return CRect();
    // Handles 0 and 4 are opposite corners; with fewer than eight points the rectangle is empty.
    return CRect(m_points[0].x, m_points[0].y, m_points[4].x, m_points[4].y);
}

// ---- CCaliperLineTool

int CCaliperLineTool::AddPoint(int x, int y)
{
    const int count = CCaliperTool::AddPoint(x, y);
    // Region and label are built only when the second point completes the line.
    if (count == 2) {
        UpdateRegion();
        CreateLabel();
    }
    return count;
}

void CCaliperLineTool::UpdateRegion()
{
    if (m_points.size() < 2) {
        m_region = QRegion();
        return;
    }
    const CPoint a = m_points[0];
    const CPoint b = m_points[1];
    // The segment is widened by one pixel across its minor axis, so the polygon covers the line's
    // own pixels.
    const bool flat = std::abs(b.x - a.x) >= std::abs(b.y - a.y);
    const CSize shift = flat ? CSize(0, 1) : CSize(1, 0);
    const POINT corners[4] = {a, b, b + shift, a + shift};
    CRgn region;
    region.CreatePolygonRgn(corners, 4, ALTERNATE);
    m_region = region.Region();
    // A region of no pixels (a line along its own shift) still takes the segment's pixels.
    if (m_region.isEmpty())
        m_region = QRegion(QRect(QPoint(std::min(a.x, b.x), std::min(a.y, b.y)),
                                 QPoint(std::max(a.x, b.x), std::max(a.y, b.y))));
}

void CCaliperLineTool::Draw(CDC& dc)
{
    if (m_points.empty())
        return;
    const CPoint from = m_points[0];
    // While only the first point exists, the line is previewed up to the cursor.
    const CPoint to = m_state == kFirstPoint ? m_owner.CurrentPosition() : m_points[1];
    CPen pen(PS_SOLID, m_style.penWidth, m_style.pen);
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(from.x, from.y);
    dc.LineTo(to.x, to.y);
    // GDI's LineTo stops short of its end point, so that pixel is set on its own.
    dc.SetPixel(to.x, to.y, m_style.pen);
    dc.SelectObject(old);
    CCaliperTool::Draw(dc);
}

double CCaliperLineTool::Direction(int, int) const
{
    if (m_points.size() < 2)
        return -1.0;
    const CPoint a = m_points[0];
    const CPoint b = m_points[1];
    // Screen y grows downwards, so the y difference is taken as a.y - b.y to make upward angles
    // positive. Example: a (0,10) and b (10,0) give atan2(10,10), a quarter of pi.
    if (a.x == b.x)
        return a.y >= b.y ? std::numbers::pi / 2 : kDownwards;
    return std::atan2(static_cast<double>(a.y - b.y), static_cast<double>(b.x - a.x));
}

std::vector<CPoint> CCaliperLineTool::Samples() const
{
    if (!IsComplete() || m_points.size() < 2)
        return {};
    return LineSamples(m_points[0], m_points[1]);
}

// ---- CCaliperCircleTool

int CCaliperCircleTool::AddPoint(int x, int y)
{
    if (IsComplete())
        return -1;
    // The first click stores the anchor. The second spans the box from the anchor to the click,
    // which yields eight handles, completes the tool and adds its region and label.
    if (m_state == kEmpty) {
        m_points = {CPoint(x, y)};
        m_state = kFirstPoint;
        return 1;
    }
    SetRectangleHandles(m_points[0], CPoint(x, y));
    m_state = kComplete;
    UpdateRegion();
    CreateLabel();
    return static_cast<int>(m_points.size());
}

void CCaliperCircleTool::UpdateRegion()
{
    const CRect box = HandleRectangle();
    CRgn region;
    // A filled circle is hit anywhere inside it. An outline is hit within the box grown by 5
    // pixels minus the ellipse shrunk by 5, so the interior is not hit. The inclusive QRect
    // corners at right + 4 and bottom + 4 end 5 pixels out.
    if (m_style.filled) {
        region.CreateEllipticRgn(box.left, box.top, box.right, box.bottom);
        m_region = region.Region();
        return;
    }
    CRgn inner;
    inner.CreateEllipticRgn(box.left + 5, box.top + 5, box.right - 5, box.bottom - 5);
    m_region = QRegion(QRect(QPoint(box.left - 5, box.top - 5), QPoint(box.right + 4, box.bottom + 4)))
                   .subtracted(inner.Region());
}

void CCaliperCircleTool::MoveHandle(int index, int x, int y)
{
    if (index < 0 || index >= 8 || m_points.size() < 8)
        return;
    if (m_owner.Clamps()) {
        x = std::clamp(x, 0, std::max(m_owner.ImageWidth() - 1, 0));
        y = std::clamp(y, 0, std::max(m_owner.ImageHeight() - 1, 0));
    }
    CRect box = HandleRectangle();
    // Corner handles move two edges and midpoint handles move one. Example: handle 3 dragged to x
    // = 50 changes only the right edge. Dragging past the opposite edge swaps the edges, because
    // SetRectangleHandles normalises them.
    if (index == 0 || index == 6 || index == 7)
        box.left = x;
    if (index == 2 || index == 3 || index == 4)
        box.right = x;
    if (index == 0 || index == 1 || index == 2)
        box.top = y;
    if (index == 4 || index == 5 || index == 6)
        box.bottom = y;
    SetRectangleHandles(CPoint(box.left, box.top), CPoint(box.right, box.bottom));
    UpdateRegion();
}

void CCaliperCircleTool::Draw(CDC& dc)
{
    if (m_points.empty())
        return;
    CRect box;
    if (m_state == kFirstPoint) {
        const CPoint a = m_points[0];
        const CPoint b = m_owner.CurrentPosition();
        box = CRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    } else {
        box = HandleRectangle();
    }
    // A box under two pixels wide or tall is not drawn, the same limit EllipseSamples applies.
    if ((box.right - box.left) / 2 != 0 && (box.bottom - box.top) / 2 != 0) {
        CPen pen(PS_SOLID, m_style.penWidth, m_style.pen);
        CBrush fill(m_style.fill);
        CPen* oldPen = dc.SelectObject(&pen);
        // NULL_BRUSH leaves the inside unpainted when the style is not filled.
        CGdiObject* oldBrush = m_style.filled ? dc.SelectObject(static_cast<CGdiObject*>(&fill))
                                              : dc.SelectStockObject(NULL_BRUSH);
        dc.Ellipse(box.left, box.top, box.right, box.bottom);
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
    }
    CCaliperTool::Draw(dc);
}

double CCaliperCircleTool::Direction(int x, int y) const
{
    const CRect box = HandleRectangle();
    // The angle runs from the box centre to (x,y) with y flipped. Example: box (0,0,10,10) and
    // point (10,5) give atan2(0,5) = 0.
    const double cx = (box.left + box.right) / 2.0;
    const double cy = (box.top + box.bottom) / 2.0;
    if (x == cx)
        return cy >= y ? std::numbers::pi / 2 : kDownwards;
    return std::atan2(cy - y, x - cx);
}

std::vector<CPoint> CCaliperCircleTool::Samples() const
{
    if (!IsComplete())
        return {};
    return EllipseSamples(HandleRectangle(), m_owner.ImageWidth(), m_owner.ImageHeight());
}

// ---- CCaliperLabel

int CCaliperLabel::AddPoint(int x, int y)
{
    // The name is measured with DT_CALCRECT in the label's font, and the box is centred on (x,y).
    // Example: text 40 by 14 at (100,50) spans (80,43) to (120,57). The label completes on every
    // call.
    CMeasureDC& dc = CMeasureDC::ThisThread();
    CFont font;
    font.CreateFontIndirect(&m_style.font);
    CFont* old = dc.SelectObject(&font);
    CRect box(0, 0, 0, 0);
    dc.DrawText(Name(), box, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_CALCRECT);
    dc.SelectObject(old);
    const int w = box.right - box.left;
    const int h = box.bottom - box.top;
    SetRectangleHandles(CPoint(x - w / 2, y - h / 2), CPoint(x - w / 2 + w, y - h / 2 + h));
    m_state = kComplete;
    UpdateRegion();
    return static_cast<int>(m_points.size());
}

void CCaliperLabel::UpdateRegion()
{
    const CRect box = HandleRectangle();
    // The hit area is the text box grown by 5 pixels on every side.
    m_region = QRegion(QRect(QPoint(box.left - 5, box.top - 5), QPoint(box.right + 4, box.bottom + 4)));
}

void CCaliperLabel::MoveTo(int x, int y)
{
    if (!IsComplete())
        return;
    // Resetting the state lets AddPoint measure the name again and centre the box on the new
    // point.
    m_state = kEmpty;
    AddPoint(x, y);
}

void CCaliperLabel::Draw(CDC& dc)
{
    if (!IsComplete())
        return;
    CFont font;
    font.CreateFontIndirect(&m_style.font);
    CFont* old = dc.SelectObject(&font);
    // Font, background mode and text colour are restored in reverse order after drawing, leaving
    // the DC as it was found.
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc.SetTextColor(m_style.labelText);
    CRect box = HandleRectangle();
    dc.DrawText(Name(), box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    dc.SetTextColor(oldColour);
    dc.SetBkMode(oldMode);
    dc.SelectObject(old);
    // Only handles are drawn, because a label has no label of its own.
    DrawHandles(dc);
}

// ---- CCaliperTag

void CCaliperTag::SetGeometry(int x, int y, double angle, int length)
{
    // The angle is brought into -pi..pi first.
    while (angle > std::numbers::pi)
        angle -= 2 * std::numbers::pi;
    while (angle < -std::numbers::pi)
        angle += 2 * std::numbers::pi;
    // The end point lies length pixels along the angle, with y subtracted because screen y grows
    // downwards. Example: (5,5), angle 0 and length 20 give (25,5).
    m_points = {CPoint(x, y), CPoint(static_cast<int>(x + length * std::cos(angle)),
                                     static_cast<int>(y - length * std::sin(angle)))};
    m_state = kComplete;
    UpdateRegion();
    CreateLabel();
}

void CCaliperTag::CreateLabel()
{
    CCaliperTool* label = m_owner.Create(kLabelKind);
    if (!label)
        return;
    label->SetParent(this);
    label->Style() = m_style;
    label->SetName(Name());
    SetLabel(label);
    // Unlike the base CreateLabel, the tag's label is centred on the tag's far end.
    label->AddPoint(m_points[1].x, m_points[1].y);
}

void CCaliperTag::Draw(CDC& dc)
{
    if (m_points.size() < 2)
        return;
    const CPoint a = m_points[0];
    const CPoint b = m_points[1];
    CPen pen(PS_SOLID, m_style.penWidth, m_style.pen);
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(a.x, a.y);
    // Only the first half of the segment is drawn: (0,0) to (20,0) draws up to (10,0), leaving the
    // far end to the label.
    dc.LineTo((a.x + b.x) / 2, (a.y + b.y) / 2);
    dc.SelectObject(old);
    CCaliperTool::Draw(dc);
}
