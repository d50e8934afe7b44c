// Painting: the background in a few rectangles, the cells that meet the clip box, the grid lines, and the two
// paths to the window (an off-screen image, or the window's own surface).
#include "gridctrl/GridCtrl.h"

#include "gdi/CDC.h"
#include "gdi/CPen.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace gridctrl {

void CGridCtrl::EraseBackground(CDC& dc, const QRect& clip) const
{
    // A few rectangles instead of one fill per cell: the grid's background, the corner, both heading strips and the
    // cells, each only where it meets the clip box.
    const QPoint edge = VisibleCellsEdge(GetVisibleNonFixedCellRange());
    const int fixedW = GetFixedColumnWidth(), fixedH = GetFixedRowHeight();
    const auto fill = [&dc, &clip](int left, int top, int right, int bottom, COLORREF colour) {
        const QRect area = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) & clip;
        if (!area.isEmpty())
            dc.FillSolidRect(area.left(), area.top(), area.width(), area.height(), colour);
    };
    fill(0, 0, viewport()->width(), viewport()->height(), GetGridBkColor());
    fill(0, 0, fixedW, fixedH, GetDefaultCell(true, true).GetBackColor());
    fill(0, fixedH, fixedW, edge.y(), GetDefaultCell(false, true).GetBackColor());
    fill(fixedW, 0, edge.x(), fixedH, GetDefaultCell(true, false).GetBackColor());
    fill(fixedW, fixedH, edge.x(), edge.y(), GetDefaultCell(false, false).GetBackColor());
}

void CGridCtrl::Render(QImage& image) const
{
    CDC dc(image);
    OnDraw(dc, image.rect());
}

void CGridCtrl::OnDraw(CDC& dc, const QRect& clip) const
{
    if (!m_allowDraw || clip.isEmpty())
        return;
    const CGridCellRange visible = GetVisibleNonFixedCellRange();
    const int fixedW = GetFixedColumnWidth(), fixedH = GetFixedRowHeight();
    const bool anyRows = visible.minRow >= 0 && visible.maxRow >= visible.minRow;
    const bool anyColumns = visible.minCol >= 0 && visible.maxCol >= visible.minCol;
    const QPoint edge = VisibleCellsEdge(visible);
    const int right = edge.x(), bottom = edge.y();
    EraseBackground(dc, clip);
    if (GetVirtualMode())
        const_cast<CGridCtrl*>(this)->OnCacheHint(visible);

    // Rows and columns walked with running edges; cells wholly outside the clip box are skipped and the walk stops
    // at the first row or column beyond it.
    const auto drawRange = [&](int firstRow, int lastRow, int top, int firstColumn, int lastColumn, int left) {
        int y = top;
        for (int r = firstRow; r <= lastRow && y <= clip.bottom(); ++r) {
            const int h = GetRowHeight(r);
            int x = left;
            for (int c = firstColumn; c <= lastColumn && x <= clip.right() && h > 0; ++c) {
                const int w = GetColumnWidth(c);
                if (w > 0 && y + h > clip.top() && x + w > clip.left())
                    if (const CGridCellBase* cell = GetCell(r, c))
                        cell->Draw(dc, r, c, RECT{x, y, x + w - 1, y + h - 1}, false);
                x += w;
            }
            y += h;
        }
    };
    drawRange(0, GetFixedRowCount() - 1, 0, 0, GetFixedColumnCount() - 1, 0);
    if (anyRows)
        drawRange(visible.minRow, visible.maxRow, fixedH, 0, GetFixedColumnCount() - 1, 0);
    if (anyColumns)
        drawRange(0, GetFixedRowCount() - 1, 0, visible.minCol, visible.maxCol, fixedW);
    if (anyRows && anyColumns)
        drawRange(visible.minRow, visible.maxRow, fixedH, visible.minCol, visible.maxCol, fixedW);

    // Grid lines on the last pixel of each visible non-fixed row and column.
    CPen pen(PS_SOLID, 0, GetGridLineColor());
    CPen* oldPen = dc.SelectObject(&pen);
    if ((GetGridLines() & GVL_VERT) && anyColumns)
        for (int c = visible.minCol, x = fixedW; c <= visible.maxCol; ++c) {
            x += GetColumnWidth(c);
            dc.MoveTo(x - 1, fixedH);
            dc.LineTo(x - 1, bottom);
        }
    if ((GetGridLines() & GVL_HORZ) && anyRows)
        for (int r = visible.minRow, y = fixedH; r <= visible.maxRow; ++r) {
            y += GetRowHeight(r);
            dc.MoveTo(fixedW, y - 1);
            dc.LineTo(right, y - 1);
        }
    dc.SelectObject(oldPen);
    // The line that follows a divider being dragged, two pixels wide.
    if (m_sizingLine >= 0) {
        const QRect line = (m_mouseMode == MouseMode::SizingColumn
                                ? QRect(m_sizingLine - 1, 0, 2, viewport()->height())
                                : QRect(0, m_sizingLine - 1, viewport()->width(), 2)) &
                           clip;
        const RECT area{line.left(), line.top(), line.right() + 1, line.bottom() + 1};
        if (!line.isEmpty())
            dc.InvertRect(&area);
    }
    if (GetVirtualMode())
        const_cast<CGridCtrl*>(this)->OnCacheHint({});
}

void CGridCtrl::paintEvent(QPaintEvent* event)
{
    if (!m_allowDraw)
        return;
    const QRect clip = event->rect() & viewport()->rect();
    if (clip.isEmpty())
        return;
    if (m_doubleBuffer) {
        // A fresh off-screen image: the window shows the clip box only once it is wholly painted.
        QImage image(viewport()->size(), QImage::Format_RGB32);
        {
            CDC dc(image);
            OnDraw(dc, clip);
        }
        QPainter(viewport()).drawImage(clip, image, clip);
        return;
    }
    // Straight onto the window's own surface, kept between paints, cell by cell as they are drawn.
    if (m_surface.size() != viewport()->size())
        m_surface = QImage(viewport()->size(), QImage::Format_RGB32);
    {
        CDC dc(m_surface);
        OnDraw(dc, clip);
    }
    QPainter(viewport()).drawImage(clip, m_surface, clip);
}

}  // namespace gridctrl
