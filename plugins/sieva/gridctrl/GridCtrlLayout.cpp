// Where cells lie: origins and rectangles, the top-left scrolled cell, scrolling by whole rows and columns,
// fitting sizes to the client area, and repainting what changed.
#include "gridctrl/GridCtrl.h"

#include "gdi/CDC.h"
#include "gdi/CPen.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>

namespace gridctrl {

void CGridCtrl::Refresh()
{
    viewport()->update();
}

// Fixed columns sum widths from column 0. Other columns start after the whole fixed band and sum
// from the top-left scrolled column, so the result is in viewport pixels. A column scrolled off to
// the left gives -1, while one past the right edge still gets an x beyond the viewport. Example:
// fixed band 30 wide, top-left column 3, columns 40 wide: column 5 starts at 30 + 40 + 40 = 110.
int CGridCtrl::ColumnLeft(int column) const
{
    int x = 0;
    if (column < GetFixedColumnCount()) {
        for (int c = 0; c < column; ++c)
            x += GetColumnWidth(c);
        return x;
    }
    const CGridCellId topLeft = GetTopLeftNonFixedCell();
    if (column < topLeft.col)
        return -1;
    x = GetFixedColumnWidth();
    for (int c = topLeft.col; c < column; ++c)
        x += GetColumnWidth(c);
    return x;
}

// The same walk as ColumnLeft, over rows: fixed rows from row 0, the others from the fixed band
// down starting at the top-left row, and -1 for a row scrolled off above.
int CGridCtrl::RowTop(int row) const
{
    int y = 0;
    if (row < GetFixedRowCount()) {
        for (int r = 0; r < row; ++r)
            y += GetRowHeight(r);
        return y;
    }
    const CGridCellId topLeft = GetTopLeftNonFixedCell();
    if (row < topLeft.row)
        return -1;
    y = GetFixedRowHeight();
    for (int r = topLeft.row; r < row; ++r)
        y += GetRowHeight(r);
    return y;
}

CGridCellId CGridCtrl::GetTopLeftNonFixedCell() const
{
    // Scroll positions are pixels; the view starts at the first cell whose running sum reaches the position. Worked
    // out once per position and layout: geometry asks for it for every cell.
    const int key[3] = {horizontalScrollBar()->value(), verticalScrollBar()->value(), m_layoutGeneration};
    // The cache key is both scroll values and m_layoutGeneration. A size change that leaves all
    // three as they were gets back the cell from before.
    if (std::equal(key, key + 3, m_topLeftKey))
        return m_topLeft;
    std::copy(key, key + 3, m_topLeftKey);
    CGridCellId& cell = m_topLeft;
    cell = {GetFixedRowCount(), GetFixedColumnCount()};
    int sum = 0;
    // Sums run from the first non-fixed column and stop at the last column, so the top-left never
    // passes it. Example: one fixed column, widths 50, scroll 120: sums 50, 100, 150 leave column
    // 4, whose start (150) is the first to reach 120. Column 3, partly under the position, is
    // skipped.
    for (const int position = horizontalScrollBar()->value(); sum < position && cell.col < GetColumnCount() - 1;)
        sum += GetColumnWidth(cell.col++);
    sum = 0;
    for (const int position = verticalScrollBar()->value(); sum < position && cell.row < GetRowCount() - 1;)
        sum += GetRowHeight(cell.row++);
    return cell;
}

// Adds sizes from the fixed band on, starting at the top-left cell, until the far edge reaches the
// client size, so the last row or column counted may be only partly shown. Example: fixed rows 20
// high, client 100, rows 30 high from row 1: bottoms 50, 80, 110 give rows 1 to 3. With no
// non-fixed rows the maximum ends one below the minimum. The optional rect covers the fixed band
// and these cells, cut to the client area.
CGridCellRange CGridCtrl::GetVisibleNonFixedCellRange(QRect* rect) const
{
    const CGridCellId topLeft = GetTopLeftNonFixedCell();
    const QSize client = viewport()->size();
    int bottom = GetFixedRowHeight(), row = topLeft.row;
    for (; bottom < client.height() && row < GetRowCount(); ++row)
        bottom += GetRowHeight(row);
    int right = GetFixedColumnWidth(), column = topLeft.col;
    for (; right < client.width() && column < GetColumnCount(); ++column)
        right += GetColumnWidth(column);
    if (rect)
        *rect = QRect(0, 0, std::min(right, client.width()), std::min(bottom, client.height()));
    return {topLeft.row, topLeft.col, std::min(row, GetRowCount()) - 1, std::min(column, GetColumnCount()) - 1};
}

// Gives the pixel point just past the last visible cell, to the right and below, cut to the
// viewport. A range with a negative minimum adds nothing beyond the fixed band.
QPoint CGridCtrl::VisibleCellsEdge(const CGridCellRange& visible) const
{
    int right = GetFixedColumnWidth(), bottom = GetFixedRowHeight();
    for (int c = visible.minCol; visible.minCol >= 0 && c <= visible.maxCol; ++c)
        right += GetColumnWidth(c);
    for (int r = visible.minRow; visible.minRow >= 0 && r <= visible.maxRow; ++r)
        bottom += GetRowHeight(r);
    return {std::min(right, viewport()->width()), std::min(bottom, viewport()->height())};
}

// Drops the last row and column when they run past the viewport, always keeping at least one of
// each. QRect's bottom is top + height - 1: a row at 80 that is 20 high ends at 99 inside a
// 100-high viewport and stays; at 21 high it ends at 100 and is dropped.
CGridCellRange CGridCtrl::GetUnobstructedNonFixedCellRange() const
{
    CGridCellRange range = GetVisibleNonFixedCellRange();
    if (!IsValid(range))
        return range;
    QRect rect;
    if (range.maxRow > range.minRow && GetCellRect(range.maxRow, range.minCol, rect) &&
        rect.bottom() >= viewport()->height())
        --range.maxRow;
    if (range.maxCol > range.minCol && GetCellRect(range.minRow, range.maxCol, rect) &&
        rect.right() >= viewport()->width())
        --range.maxCol;
    return range;
}

// The rect is in viewport pixels. It is false for invalid cells and for non-fixed ones scrolled
// off above or to the left. Cells past the right or bottom edge still get a rect, lying outside
// the viewport.
bool CGridCtrl::GetCellRect(int row, int column, QRect& rect) const
{
    if (!IsValid(row, column))
        return false;
    const int x = ColumnLeft(column), y = RowTop(row);
    if (x < 0 || y < 0)
        return false;
    rect = QRect(x, y, GetColumnWidth(column), GetRowHeight(row));
    return true;
}

bool CGridCtrl::GetCellOrigin(int row, int column, QPoint& origin) const
{
    if (!IsValid(row, column))
        return false;
    const int x = ColumnLeft(column), y = RowTop(row);
    if (x < 0 || y < 0)
        return false;
    origin = QPoint(x, y);
    return true;
}

bool CGridCtrl::GetCellRangeRect(const CGridCellRange& range, QRect& rect) const
{
    if (!IsValid(range))
        return false;
    // From the first cell of the range in view to the far edge of its last cell.
    const CGridCellId topLeft = GetTopLeftNonFixedCell();
    // A fixed start stays as it is. A non-fixed one before the top-left is moved up to the
    // top-left, and if that passes the range's end, nothing of the range is in view.
    const int firstRow = range.minRow < GetFixedRowCount() ? range.minRow : std::max(range.minRow, topLeft.row);
    const int firstColumn = range.minCol < GetFixedColumnCount() ? range.minCol : std::max(range.minCol, topLeft.col);
    QPoint origin;
    if (firstRow > range.maxRow || firstColumn > range.maxCol || !GetCellOrigin(firstRow, firstColumn, origin))
        return false;
    int right = origin.x(), bottom = origin.y();
    for (int c = firstColumn; c <= range.maxCol; ++c)
        right += GetColumnWidth(c);
    for (int r = firstRow; r <= range.maxRow; ++r)
        bottom += GetRowHeight(r);
    rect = QRect(origin, QPoint(right - 1, bottom - 1));
    return true;
}

// Does nothing while drawing is switched off. The update area is grown by one pixel to the right
// and below, past the cell's inclusive right and bottom edges.
void CGridCtrl::InvalidateCell(int row, int column)
{
    QRect rect;
    if (m_allowDraw && IsCellVisible(row, column) && GetCellRect(row, column, rect))
        viewport()->update(rect.adjusted(0, 0, 1, 1));
}

void CGridCtrl::InvalidateCellRange(const CGridCellRange& range)
{
    if (!m_allowDraw || !IsValid(range))
        return;
    // The fixed rows and columns in the range stay where they are; the rest only as far as it is in view.
    CGridCellRange shown = GetVisibleNonFixedCellRange();
    shown.minRow = 0;
    shown.minCol = 0;
    const CGridCellRange visible = range.Intersect(shown);
    QRect rect;
    // An intersection with nothing in it (minimum past maximum) repaints nothing.
    if (visible.minRow <= visible.maxRow && visible.minCol <= visible.maxCol && GetCellRangeRect(visible, rect))
        viewport()->update(rect.adjusted(0, 0, 1, 1));
}

// Without a device context, the cell's area is repainted at once through the viewport. With one,
// the cell draws itself straight onto it and, if non-fixed, also gets its grid lines. Nothing
// happens while drawing is off or for a cell that isn't visible.
void CGridCtrl::RedrawCell(int row, int column, CDC* dc)
{
    QRect rect;
    if (!m_allowDraw || !IsCellVisible(row, column) || !GetCellRect(row, column, rect))
        return;
    if (!dc) {
        viewport()->repaint(rect.adjusted(0, 0, 1, 1));
        return;
    }
    const CGridCellBase* cell = GetCell(row, column);
    if (!cell)
        return;
    cell->Draw(*dc, row, column, RECT{rect.left(), rect.top(), rect.right(), rect.bottom()}, true);
    if (IsCellFixed(row, column))
        return;
    // A non-fixed cell's own grid lines, along its bottom and its right.
    CPen pen(PS_SOLID, 0, GetGridLineColor());
    CPen* old = dc->SelectObject(&pen);
    if (GetGridLines() & GVL_HORZ) {
        dc->MoveTo(rect.left(), rect.bottom());
        dc->LineTo(rect.right() + 1, rect.bottom());
    }
    if (GetGridLines() & GVL_VERT) {
        dc->MoveTo(rect.right(), rect.top());
        dc->LineTo(rect.right(), rect.bottom() + 1);
    }
    dc->SelectObject(old);
}

void CGridCtrl::RedrawRow(int row)
{
    InvalidateCellRange({row, 0, row, GetColumnCount() - 1});
}

void CGridCtrl::RedrawColumn(int column)
{
    InvalidateCellRange({0, column, GetRowCount() - 1, column});
}

// Scans each axis separately. A point in the fixed band searches the fixed cells from 0; any other
// point searches from the top-left cell, adding sizes until the coordinate falls below an edge. A
// negative coordinate, a point past the last cell, or a fixed-band point with allowFixed false
// gives the default cell id. Example: fixed column 30 wide, top-left column 4, widths 50: x = 95
// passes edge 80 and falls below 130, so column 5.
CGridCellId CGridCtrl::CellFromPoint(QPoint point, bool allowFixed) const
{
    const CGridCellId topLeft = GetTopLeftNonFixedCell();
    const auto find = [](int coordinate, int fixedCount, int fixedSize, int first, int count, bool fixedAllowed,
                         auto size) {
        if (coordinate < 0)
            return -1;
        if (coordinate < fixedSize) {
            if (!fixedAllowed)
                return -1;
            int edge = 0;
            for (int i = 0; i < fixedCount; ++i) {
                edge += size(i);
                if (coordinate < edge)
                    return i;
            }
            return -1;
        }
        int edge = fixedSize;
        for (int i = first; i < count; ++i) {
            edge += size(i);
            if (coordinate < edge)
                return i;
        }
        return -1;
    };
    const int column = find(point.x(), GetFixedColumnCount(), GetFixedColumnWidth(), topLeft.col, GetColumnCount(),
                            allowFixed, [this](int c) { return GetColumnWidth(c); });
    const int row = find(point.y(), GetFixedRowCount(), GetFixedRowHeight(), topLeft.row, GetRowCount(), allowFixed,
                         [this](int r) { return GetRowHeight(r); });
    if (row < 0 || column < 0)
        return {};
    return {row, column};
}

// A cell counts as visible when its top-left corner lies in the viewport, even if the rest of it
// is cut off.
bool CGridCtrl::IsCellVisible(int row, int column) const
{
    const int x = ColumnLeft(column), y = RowTop(row);
    return IsValid(row, column) && x >= 0 && y >= 0 && x < viewport()->width() && y < viewport()->height();
}

void CGridCtrl::EnsureVisible(int row, int column)
{
    if (!IsValid(row, column))
        return;
    // Bounded: every pass moves at least one row or column, or stops.
    for (int guard = GetRowCount() + GetColumnCount(); guard > 0; --guard) {
        QRect rect;
        const bool known = GetCellRect(row, column, rect);
        const CGridCellId topLeft = GetTopLeftNonFixedCell();
        QScrollBar* h = horizontalScrollBar();
        QScrollBar* v = verticalScrollBar();
        // Scrolling back comes first, one row or column per pass. Scrolling forward happens only
        // while the cell runs past the edge, its start still lies beyond the fixed band (so a cell
        // wider than the view stops here), and the bar can still move. Each pass reads the rect
        // again after the scroll.
        if (column >= GetFixedColumnCount() && column < topLeft.col)
            OnScrollAction(false, QAbstractSlider::SliderSingleStepSub);
        else if (row >= GetFixedRowCount() && row < topLeft.row)
            OnScrollAction(true, QAbstractSlider::SliderSingleStepSub);
        else if (known && column >= GetFixedColumnCount() && rect.right() >= viewport()->width() &&
                 rect.left() > GetFixedColumnWidth() && h->value() < h->maximum())
            OnScrollAction(false, QAbstractSlider::SliderSingleStepAdd);
        else if (known && row >= GetFixedRowCount() && rect.bottom() >= viewport()->height() &&
                 rect.top() > GetFixedRowHeight() && v->value() < v->maximum())
            OnScrollAction(true, QAbstractSlider::SliderSingleStepAdd);
        else
            return;
    }
}

// Does nothing while drawing is off. It starts from the viewport size without bars. The vertical
// bar is decided first and narrows the width; the horizontal bar may then shorten the height
// enough to need the vertical bar after all. Ranges are in pixels of non-fixed content. Example:
// client 300 x 200, fixed band 50 x 20, content 550 x 130, bar 16: only the horizontal bar shows,
// with range 0 to 300 and page 250.
void CGridCtrl::UpdateScrollBars()
{
    if (!m_allowDraw)
        return;
    const QSize client = maximumViewportSize();
    const int fixedW = GetFixedColumnWidth(), fixedH = GetFixedRowHeight();
    int width = client.width(), height = client.height();
    const int contentW = GetVirtualWidth() - fixedW, contentH = GetVirtualHeight() - fixedH;
    const int barW = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    bool showV = false, showH = false;
    if (width > fixedW && height > fixedH) {
        if (contentH > height - fixedH) {
            showV = true;
            width -= barW;
        }
        if (contentW > width - fixedW) {
            showH = true;
            height -= barW;
            if (!showV && contentH > height - fixedH) {
                showV = true;
                width -= barW;
            }
        }
    }
    setHorizontalScrollBarPolicy(showH ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(showV ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    horizontalScrollBar()->setRange(0, showH ? std::max(0, contentW - (width - fixedW)) : 0);
    horizontalScrollBar()->setPageStep(std::max(1, width - fixedW));
    verticalScrollBar()->setRange(0, showV ? std::max(0, contentH - (height - fixedH)) : 0);
    verticalScrollBar()->setPageStep(std::max(1, height - fixedH));
}

void CGridCtrl::OnScrollAction(bool vertical, int action)
{
    // Every scroll, by the bars, the keys or the wheel, moves the cells from under the editor and the tip.
    EndCellEdit();
    HideTitleTip();
    // Line steps move by whole rows or columns, skipping hidden ones.
    QScrollBar* bar = vertical ? verticalScrollBar() : horizontalScrollBar();
    const CGridCellId topLeft = GetTopLeftNonFixedCell();
    const int first = vertical ? GetFixedRowCount() : GetFixedColumnCount();
    const int count = vertical ? GetRowCount() : GetColumnCount();
    const auto size = [&](int i) { return vertical ? GetRowHeight(i) : GetColumnWidth(i); };
    int at = vertical ? topLeft.row : topLeft.col;
    int position = bar->value();
    if (action == QAbstractSlider::SliderSingleStepAdd) {
        while (at < count - 1 && size(at) < 1)
            ++at;
        // Adding the top-left's own size moves one row or column when the position sits at its
        // start; a hidden top-left is passed over first. Example: rows 20 high, position 80 at the
        // top-left's start: the position becomes 100, and the next top-left is the following row.
        // The result is clamped to the bar's maximum.
        position = std::min(bar->maximum(), position + std::max(0, size(at)));
    } else if (action == QAbstractSlider::SliderSingleStepSub) {
        // Going back, the size taken off is that of the nearest shown row or column before the
        // top-left. At the first non-fixed one, nothing moves.
        int previous = at - 1;
        while (previous >= first && size(previous) < 1)
            --previous;
        if (previous >= first)
            position = std::max(0, position - size(previous));
    } else {
        return;
    }
    bar->setSliderPosition(position);
    bar->setValue(position);
    viewport()->update();
}

// Positions come from the scroll values through GetTopLeftNonFixedCell, so the pixel deltas go
// unused and the whole view is redrawn.
void CGridCtrl::scrollContentsBy(int, int)
{
    viewport()->update();
}

void CGridCtrl::resizeEvent(QResizeEvent* event)
{
    EndCellEdit();
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

// Each 120 units of angle delta is one notch. With a line count per notch, each line is one row
// step through OnScrollAction; a negative count is taken as one page per notch through the bar. A
// positive delta scrolls up. Example: 3 lines and delta 240 give 6 steps, six rows up; a delta of
// 30 gives 90 / 120 = 0 steps.
void CGridCtrl::wheelEvent(QWheelEvent* event)
{
    const int lines = QApplication::wheelScrollLines();
    const int delta = event->angleDelta().y();
    const int steps = lines < 0 ? delta / 120 : lines * delta / 120;
    const auto action = lines < 0 ? (steps > 0 ? QAbstractSlider::SliderPageStepSub : QAbstractSlider::SliderPageStepAdd)
                                  : (steps > 0 ? QAbstractSlider::SliderSingleStepSub
                                               : QAbstractSlider::SliderSingleStepAdd);
    for (int i = 0; i < std::abs(steps); ++i) {
        if (lines < 0)
            verticalScrollBar()->triggerAction(action);
        else
            OnScrollAction(true, action);
    }
    event->accept();
}

void CGridCtrl::ExpandColumnsToFit(bool includeFixed)
{
    SpreadSpareSpace(false, includeFixed);
}

void CGridCtrl::ExpandRowsToFit(bool includeFixed)
{
    SpreadSpareSpace(true, includeFixed);
}

void CGridCtrl::SpreadSpareSpace(bool rows, bool includeFixed)
{
    // Each row or column gets the same share; the remainder goes a pixel at a time to the first ones (a negative
    // one takes a pixel from each of them).
    const int count = rows ? GetRowCount() : GetColumnCount();
    const int first = includeFixed ? 0 : (rows ? GetFixedRowCount() : GetFixedColumnCount());
    if (count - first <= 0)
        return;
    // Spare space is measured against the whole virtual size, with the fixed rows or columns
    // included even when they keep their size.
    const int spare = rows ? viewport()->height() - GetVirtualHeight() : viewport()->width() - GetVirtualWidth();
    const int each = spare / (count - first);
    int remainder = spare % (count - first);
    // Example: spare 5 over 3 columns gives each 1 and remainder 2, so +2, +2, +1. Spare -5 gives
    // each -1 and remainder -2, so -2, -2, -1. Sizes stop at 0, so a shrink that would go below
    // that is not fully absorbed.
    for (int i = first; i < count; ++i) {
        int size = (rows ? GetRowHeight(i) : GetColumnWidth(i)) + each;
        if (remainder > 0) {
            ++size;
            --remainder;
        } else if (remainder < 0) {
            --size;
            ++remainder;
        }
        if (rows)
            SetRowHeight(i, std::max(0, size));
        else
            SetColumnWidth(i, std::max(0, size));
    }
}

// Only widens the last column, never narrows it. When the rows overflow the height, a scroll bar's
// width is kept back from the spare space.
void CGridCtrl::ExpandLastColumn()
{
    if (GetColumnCount() == 0)
        return;
    int spare = viewport()->width() - GetVirtualWidth();
    if (GetVirtualHeight() > viewport()->height())
        spare -= style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (spare > 0)
        SetColumnWidth(GetColumnCount() - 1, GetColumnWidth(GetColumnCount() - 1) + spare);
}

void CGridCtrl::ExpandToFit(bool includeFixed)
{
    // Columns are fitted twice; the last pass measures the viewport width again after the rows
    // have been fitted.
    ExpandColumnsToFit(includeFixed);
    ExpandRowsToFit(includeFixed);
    ExpandColumnsToFit(includeFixed);
    viewport()->update();
}

void CGridCtrl::FillClientWithCells()
{
    const CGridDefaultCell& cell = GetDefaultCell(false, false);
    // Makes one more cell than fits whole, so the last one reaches past the edge; ExpandToFit,
    // with fixed cells included, then shrinks them all to fit. Example: 250 wide with a default
    // width of 80 gives 4 columns. A zero default size is taken as 1.
    SetColumnCount(viewport()->width() / std::max(1, cell.GetWidth()) + 1);
    SetRowCount(viewport()->height() / std::max(1, cell.GetHeight()) + 1);
    SetFixedRowCount(1);
    SetFixedColumnCount(1);
    ExpandToFit(true);
}

// While drawing is off, UpdateScrollBars and the invalidate and redraw calls do nothing. Switching
// it on optionally reworks the bars, then repaints everything.
void CGridCtrl::SetRedraw(bool allow, bool resetScrollBars)
{
    m_allowDraw = allow;
    if (allow) {
        if (resetScrollBars)
            UpdateScrollBars();
        viewport()->update();
    }
}

}  // namespace gridctrl
