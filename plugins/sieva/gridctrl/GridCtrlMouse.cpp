// The mouse: selecting by dragging (with its auto-scroll), heading clicks, dividers that resize, the title tip, the
// cells' own mouse events, a lost grab, and text dragged out of and onto the grid.
#include "gridctrl/GridCtrl.h"

#include "gridctrl/GridTitleTip.h"

#include "gdi/CMeasureDC.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace gridctrl {

namespace {

// True for the four drag-selection modes: the ones the auto-scroll extends and the ones
// mouseMoveEvent ignores outside the client area.
bool IsSelecting(CGridCtrl::MouseMode mode)
{
    return mode == CGridCtrl::MouseMode::SelectAll || mode == CGridCtrl::MouseMode::SelectColumns ||
           mode == CGridCtrl::MouseMode::SelectRows || mode == CGridCtrl::MouseMode::SelectCells;
}

}  // namespace

int CGridCtrl::ColumnDividerAt(QPoint point) const
{
    // Only inside the heading rows, within the capture range of a cell's right edge (or of its left edge, which
    // is the previous column's right).
    constexpr int kCapture = 3;
    if (point.y() < 0 || point.y() >= GetFixedRowHeight())
        return -1;
    const CGridCellId cell = CellFromPoint(point);
    QRect rect;
    if (!IsValid(cell) || !GetCellRect(cell.row, cell.col, rect)) {
        // Just right of the last column: its divider is still in reach.
        const int last = GetColumnCount() - 1;
        // Tested on row 0's rect of the last column, from its right edge to kCapture pixels past
        // it.
        if (last >= 0 && GetCellRect(0, last, rect) && point.x() >= rect.right() &&
            point.x() <= rect.right() + kCapture)
            return last;
        return -1;
    }
    // Example: a heading cell whose right edge is at 149 owns x from 147 on as its own divider.
    // With its left edge at 100, x up to 103 belongs to the column before.
    if (point.x() >= rect.right() + 1 - kCapture)
        return cell.col;
    if (cell.col > 0 && point.x() <= rect.left() + kCapture) {
        // The nearest column to the left; hidden ones are skipped unless they may be pulled open again.
        int column = cell.col - 1;
        if (!GetHiddenColUnhide())
            while (column >= 0 && GetColumnWidth(column) == 0)
                --column;
        // A non-fixed column before the top-left counts only when its width is zero.
        if (column >= 0 && (column < GetFixedColumnCount() || column >= GetTopLeftNonFixedCell().col ||
                            GetColumnWidth(column) == 0))
            return column;
    }
    return -1;
}

// Mirrors ColumnDividerAt for rows: only inside the heading columns, with the same 3-pixel capture
// at a row's bottom and top.
int CGridCtrl::RowDividerAt(QPoint point) const
{
    constexpr int kCapture = 3;
    if (point.x() < 0 || point.x() >= GetFixedColumnWidth())
        return -1;
    const CGridCellId cell = CellFromPoint(point);
    QRect rect;
    if (!IsValid(cell) || !GetCellRect(cell.row, cell.col, rect)) {
        const int last = GetRowCount() - 1;
        if (last >= 0 && GetCellRect(last, 0, rect) && point.y() >= rect.bottom() &&
            point.y() <= rect.bottom() + kCapture)
            return last;
        return -1;
    }
    if (point.y() >= rect.bottom() + 1 - kCapture)
        return cell.row;
    if (cell.row > 0 && point.y() <= rect.top() + kCapture) {
        int row = cell.row - 1;
        if (!GetHiddenRowUnhide())
            while (row >= 0 && GetRowHeight(row) == 0)
                --row;
        if (row >= 0 && (row < GetFixedRowCount() || row >= GetTopLeftNonFixedCell().row || GetRowHeight(row) == 0))
            return row;
    }
    return -1;
}

// Where both dividers are in reach, as in the corner, the column divider wins. The mode set here
// is what mousePressEvent reads to start a resize.
void CGridCtrl::UpdateHoverMode(QPoint point)
{
    if (GetColumnResize() && ColumnDividerAt(point) >= 0) {
        m_mouseMode = MouseMode::OverColumnDivider;
        viewport()->setCursor(Qt::SizeHorCursor);
    } else if (GetRowResize() && RowDividerAt(point) >= 0) {
        m_mouseMode = MouseMode::OverRowDivider;
        viewport()->setCursor(Qt::SizeVerCursor);
    } else {
        m_mouseMode = MouseMode::Nothing;
        viewport()->setCursor(Qt::ArrowCursor);
    }
}

// Spans every non-fixed row, from the anchor's column (held out of the fixed columns) to the given
// one. It covers only the given column when single-column selection is on or there is no anchor.
// Fixed or out-of-range columns do nothing.
void CGridCtrl::SelectColumns(CGridCellId cell, bool forceRedraw, bool select)
{
    const CGridCellId start = GetSelectionStart();
    if (cell.col < GetFixedColumnCount() || cell.col >= GetColumnCount())
        return;
    const int from = GetSingleColSelection() || !IsValid(start) ? cell.col : std::max(start.col, GetFixedColumnCount());
    SelectRange({GetFixedRowCount(), std::min(from, cell.col), GetRowCount() - 1, std::max(from, cell.col)}, select);
    if (forceRedraw)
        viewport()->repaint();
}

// Works like SelectColumns but across rows; the selection is a single row only when list mode and
// single-row selection are both on.
void CGridCtrl::SelectRows(CGridCellId cell, bool forceRedraw, bool select)
{
    const CGridCellId start = GetSelectionStart();
    if (cell.row < GetFixedRowCount() || cell.row >= GetRowCount())
        return;
    const bool single = GetListMode() && GetSingleRowSelection();
    const int from = single || !IsValid(start) ? cell.row : std::max(start.row, GetFixedRowCount());
    SelectRange({std::min(from, cell.row), GetFixedColumnCount(), std::max(from, cell.row), GetColumnCount() - 1},
                select);
    if (forceRedraw)
        viewport()->repaint();
}

// Selects the rectangle between the anchor and the cell, in either order. It needs a valid anchor
// and a non-fixed cell.
void CGridCtrl::SelectCells(CGridCellId cell, bool forceRedraw, bool select)
{
    const CGridCellId start = GetSelectionStart();
    if (!IsValid(cell) || IsCellFixed(cell.row, cell.col) || !IsValid(start))
        return;
    SelectRange({std::min(start.row, cell.row), std::min(start.col, cell.col), std::max(start.row, cell.row),
                 std::max(start.col, cell.col)},
                select);
    if (forceRedraw)
        viewport()->repaint();
}

// Chooses the selection shape from m_mouseMode; any other mode leaves the selection alone.
void CGridCtrl::ExtendSelection(CGridCellId cell)
{
    switch (m_mouseMode) {
    case MouseMode::SelectAll:
        SelectAllCells();
        break;
    case MouseMode::SelectColumns:
        SelectColumns(cell);
        break;
    case MouseMode::SelectRows:
        SelectRows(cell);
        break;
    case MouseMode::SelectCells:
        SelectCells(cell);
        break;
    default:
        break;
    }
}

// Any button hides the tip and takes focus, but only the left button does more here; the right one
// acts on release. A press off every cell still sets m_leftDown, with the mode left as it was.
void CGridCtrl::mousePressEvent(QMouseEvent* event)
{
    HideTitleTip();
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    m_leftDown = true;
    m_clickDownPoint = point;
    m_lastPoint = point;
    m_clickDown = CellFromPoint(point);
    if (!IsValid(m_clickDown))
        return;
    // Shift keeps the anchor, taking the focus cell as the anchor when there is none.
    if (!shift)
        SetSelectionStart(m_clickDown);
    else if (!IsValid(GetSelectionStart()))
        SetSelectionStart(GetFocusCell());
    EndCellEdit();
    QRect rect;
    if (GetCellRect(m_clickDown.row, m_clickDown.col, rect))
        if (CGridCellBase* cell = GetCell(m_clickDown.row, m_clickDown.col))
            cell->OnClickDown(POINT{point.x() - rect.left(), point.y() - rect.top()});

    // A press on an editable focus cell waits for release (to edit) or movement (to drag), without
    // touching the selection.
    if (m_clickDown == GetFocusCell()) {
        if (IsCellEditable(m_clickDown.row, m_clickDown.col)) {
            m_mouseMode = MouseMode::PrepareEdit;
            return;
        }
    } else if (IsCellSelected(m_clickDown.row, m_clickDown.col)) {
        if (ctrl) {
            // A Ctrl+click on a selected cell takes it (or its run from the anchor) out of the selection.
            SetFocusCell(m_clickDown);
            const CGridCellId start = shift ? GetSelectionStart() : m_clickDown;
            CGridCellRange range{std::min(start.row, m_clickDown.row), std::min(start.col, m_clickDown.col),
                                 std::max(start.row, m_clickDown.row), std::max(start.col, m_clickDown.col)};
            if (GetListMode()) {
                range.minCol = GetFixedColumnCount();
                range.maxCol = GetColumnCount() - 1;
            }
            SelectRange(range, false);
            KeepSelection();
            m_mouseMode = MouseMode::Nothing;
            return;
        }
        if (GetDragAndDrop())
            m_mouseMode = MouseMode::PrepareDrag;
    } else if (m_mouseMode != MouseMode::OverColumnDivider && m_mouseMode != MouseMode::OverRowDivider) {
        // Clearing first means the second call starts from no focus, even when the cell (held out
        // of the headings) equals the current focus.
        SetFocusCell({});
        SetFocusCell({std::max(m_clickDown.row, GetFixedRowCount()), std::max(m_clickDown.col, GetFixedColumnCount())});
    }

    // The mode may be Nothing here even though the press lands on a divider, so the dividers are
    // tested again.
    if (m_mouseMode == MouseMode::Nothing) {
        if (GetColumnResize() && ColumnDividerAt(point) >= 0)
            m_mouseMode = MouseMode::OverColumnDivider;
        else if (GetRowResize() && RowDividerAt(point) >= 0)
            m_mouseMode = MouseMode::OverRowDivider;
    }
    if (m_mouseMode == MouseMode::OverColumnDivider) {
        m_sizing = ColumnDividerAt(point);
        if (m_sizing < 0) {
            m_mouseMode = MouseMode::Nothing;
            return;
        }
        m_mouseMode = MouseMode::SizingColumn;
        // m_sizingLine follows the pointer until release, when the new size is applied.
        m_sizingLine = point.x();
        viewport()->update();
        return;
    }
    if (m_mouseMode == MouseMode::OverRowDivider) {
        m_sizing = RowDividerAt(point);
        if (m_sizing < 0) {
            m_mouseMode = MouseMode::Nothing;
            return;
        }
        m_mouseMode = MouseMode::SizingRow;
        m_sizingLine = point.y();
        viewport()->update();
        return;
    }
    // A drag keeps the selection as it is. Otherwise the kept selection is dropped, and Ctrl keeps
    // the current one so the new selection adds to it. A heading row wins over a heading column,
    // so the corner cell goes to OnFixedRowClick. Only presses in the body start the auto-scroll.
    if (m_mouseMode != MouseMode::PrepareDrag) {
        ForgetKeptSelection();
        if (ctrl)
            KeepSelection();
        if (m_clickDown.row < GetFixedRowCount()) {
            OnFixedRowClick(m_clickDown);
        } else if (m_clickDown.col < GetFixedColumnCount()) {
            OnFixedColumnClick(m_clickDown);
        } else {
            m_mouseMode = GetListMode() ? MouseMode::SelectRows : MouseMode::SelectCells;
            ExtendSelection(m_clickDown);
            m_autoScroll.start();
        }
    }
}

// With header sorting on, a click sorts by that column ascending, unless it is already the
// ascending sort column, which then sorts descending. With heading-row selection on, the corner
// selects all and other headings select columns.
void CGridCtrl::OnFixedRowClick(CGridCellId cell)
{
    if (GetHeaderSort() && cell.col >= 0) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        SortRowsByText(cell.col, !(cell.col == GetSortColumn() && GetSortAscending()));
        QApplication::restoreOverrideCursor();
        viewport()->update();
    }
    if (GetFixedRowSelection()) {
        m_mouseMode = cell.col < GetFixedColumnCount() ? MouseMode::SelectAll : MouseMode::SelectColumns;
        ExtendSelection(cell);
    }
}

// With heading-column selection on, the corner selects all and other row headings select rows.
void CGridCtrl::OnFixedColumnClick(CGridCellId cell)
{
    if (GetFixedColumnSelection()) {
        m_mouseMode = cell.row < GetFixedRowCount() ? MouseMode::SelectAll : MouseMode::SelectRows;
        ExtendSelection(cell);
    }
}

void CGridCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // Outside the client area a selection is the auto-scroll's to extend, a step at a time; a resize line and a
    // drag follow the pointer anywhere.
    if (!viewport()->rect().contains(point) && m_mouseMode != MouseMode::Dragging &&
        (!m_leftDown || IsSelecting(m_mouseMode)))
        return;
    // While the left button is down, the mode alone decides what happens; hover tracking and the
    // tip wait until release.
    if (m_leftDown && m_mouseMode != MouseMode::Nothing) {
        switch (m_mouseMode) {
        case MouseMode::SelectAll:
        case MouseMode::SelectColumns:
        case MouseMode::SelectRows:
        case MouseMode::SelectCells: {
            // Column and row selection may pass over headings; cell selection finds only body
            // cells.
            const bool headings = m_mouseMode == MouseMode::SelectColumns || m_mouseMode == MouseMode::SelectRows;
            const CGridCellId cell = CellFromPoint(point, headings);
            if (IsValid(cell) && !(cell == GetFocusCell())) {
                ExtendSelection(cell);
                // The focus ends where the selection does; over a heading, in the first cell below or right of it.
                SetFocusCell(cell);
            }
            break;
        }
        case MouseMode::SizingColumn:
            m_sizingLine = point.x();
            viewport()->update();
            break;
        case MouseMode::SizingRow:
            m_sizingLine = point.y();
            viewport()->update();
            break;
        case MouseMode::PrepareEdit:
        case MouseMode::PrepareDrag:
            // A drag starts only after the pointer moves the platform's drag distance (as a
            // Manhattan length), and only from a selected cell; a pending edit turns into a drag.
            // StartDrag runs the drag to its end before returning.
            if ((point - m_clickDownPoint).manhattanLength() >= QApplication::startDragDistance() &&
                GetDragAndDrop() && IsCellSelected(m_clickDown.row, m_clickDown.col)) {
                m_mouseMode = MouseMode::PrepareDrag;
                StartDrag();
            }
            break;
        default:
            break;
        }
        m_lastPoint = point;
        return;
    }
    // The tip goes away once the pointer leaves the rect it was shown for.
    if (m_titleTip && m_titleTip->isVisible() && !m_titleTip->HoverRect().contains(point))
        HideTitleTip();
    UpdateHoverMode(point);
    // Hover tracking is skipped in virtual mode when title tips are off.
    if (m_mouseMode == MouseMode::Nothing && !(GetVirtualMode() && !GetTitleTips())) {
        const CGridCellId cell = CellFromPoint(point);
        SetHoverCell(cell);
        if (CGridCellBase* item = GetCell(cell.row, cell.col)) {
            item->OnMouseOver();
            // The cell chooses the cursor over it.
            Qt::CursorShape cursor = Qt::ArrowCursor;
            // Overrides the cursor that UpdateHoverMode set, except in virtual mode.
            if (!GetVirtualMode() && item->OnSetCursor(cursor))
                viewport()->setCursor(cursor);
        }
        if (GetTitleTips())
            ShowTitleTip(cell, point);
    }
    m_lastPoint = point;
}

void CGridCtrl::ShowTitleTip(CGridCellId cell, QPoint)
{
    // The whole text of a cell too narrow for it, laid over the cell's text in the cell's font.
    QRect rect;
    const CGridCellBase* item = GetCell(cell.row, cell.col);
    if (!item || item->IsEditing() || !GetCellRect(cell.row, cell.col, rect))
        return;
    const std::string tip = item->GetTipText();
    RECT text{rect.left(), rect.top(), rect.right(), rect.bottom()};
    if (tip.empty() || !item->GetTipTextRect(text))
        return;
    if (!m_titleTip)
        m_titleTip = new CGridTitleTip(viewport());
    // A tip already showing for this cell with the same text, in the padded form compared here, is
    // left alone.
    if (m_titleTip->isVisible() && m_titleTip->HoverRect() == rect && m_titleTip->Text() == " " + tip + " ")
        return;
    m_titleTip->Hide();
    // The text rect is whatever GetTipTextRect left in text; one is taken off its right and bottom
    // for QRect's inclusive far corner.
    const QRect title(QPoint(text.left, text.top), QPoint(text.right - 1, text.bottom - 1));
    m_titleTip->Show(title, tip, static_cast<int>(item->GetMargin()), rect, item->GetFont(), m_titleTipText,
                     m_titleTipBack);
}

void CGridCtrl::HideTitleTip()
{
    if (m_titleTip)
        m_titleTip->Hide();
}

// The old cell gets its leave call before the new one gets enter. A side with no cell is skipped,
// and the same cell twice does nothing.
void CGridCtrl::SetHoverCell(CGridCellId cell)
{
    if (cell == m_hover)
        return;
    if (CGridCellBase* old = GetCell(m_hover.row, m_hover.col))
        old->OnMouseLeave();
    m_hover = cell;
    if (CGridCellBase* now = GetCell(cell.row, cell.col))
        now->OnMouseEnter();
}

// Ends any press in progress: the auto-scroll stops, a resize is dropped without changing any
// size, and the mode returns to Nothing.
void CGridCtrl::OnCaptureChanged()
{
    m_autoScroll.stop();
    m_leftDown = false;
    if (m_sizingLine >= 0) {
        m_sizing = -1;
        m_sizingLine = -1;
        viewport()->update();
    }
    if (m_mouseMode != MouseMode::Nothing) {
        m_mouseMode = MouseMode::Nothing;
        viewport()->setCursor(Qt::ArrowCursor);
    }
}

bool CGridCtrl::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Leave:
        // A tip shown under the pointer takes it from the grid without the pointer leaving the grid.
        if (!viewport()->rect().contains(viewport()->mapFromGlobal(QCursor::pos()))) {
            HideTitleTip();
            SetHoverCell({});
        }
        break;
    // If the grid is hidden in the middle of a press, the press is dropped as if the grab were
    // lost.
    case QEvent::Hide:
        HideTitleTip();
        if (m_leftDown)
            OnCaptureChanged();
        break;
    default:
        break;
    }
    // Every event still goes on to the base class.
    return QAbstractScrollArea::viewportEvent(event);
}

void CGridCtrl::focusOutEvent(QFocusEvent* event)
{
    // A popup or another window took the mouse while a button was down on the grid.
    if (m_leftDown && (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason))
        OnCaptureChanged();
    QAbstractScrollArea::focusOutEvent(event);
}

void CGridCtrl::OnAutoScroll()
{
    if (!m_leftDown || !IsSelecting(m_mouseMode)) {
        m_autoScroll.stop();
        return;
    }
    // When cursorPosition is set, it gives the point in place of the global cursor.
    QPoint point = cursorPosition ? cursorPosition() : viewport()->mapFromGlobal(QCursor::pos());
    const QRect client = viewport()->rect();
    const int fixedW = GetFixedColumnWidth(), fixedH = GetFixedRowHeight();
    const auto clampX = [&](int x) { return std::clamp(x, 0, std::max(0, client.width() - 1)); };
    const auto clampY = [&](int y) { return std::clamp(y, 0, std::max(0, client.height() - 1)); };
    // Each tick is the arrow key towards the pointer: the focus moves a cell, and the view scrolls once the focus
    // would leave it. The selection then reaches the cell at the edge.
    const auto arrow = [this](Qt::Key key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        keyPressEvent(&press);
    };
    // Vertical and horizontal are both handled in one tick. Example: viewport 400 x 300, pointer
    // at (500, 350): first Down, and the selection reaches the cell at (399, 299); then Right, and
    // the selection reaches (399, 299) again. With x inside the view, the tick ends after the
    // vertical part.
    if (point.y() >= client.height()) {
        arrow(Qt::Key_Down);
        ExtendSelection(CellFromPoint({clampX(point.x()), client.height() - 1}));
    } else if (point.y() < fixedH) {
        arrow(Qt::Key_Up);
        ExtendSelection(CellFromPoint({clampX(point.x()), fixedH}));
    }
    if (point.x() >= client.width()) {
        arrow(Qt::Key_Right);
        point.setX(client.width() - 1);
    } else if (point.x() < fixedW) {
        arrow(Qt::Key_Left);
        point.setX(fixedW);
    } else {
        return;
    }
    ExtendSelection(CellFromPoint({point.x(), clampY(point.y())}));
}

void CGridCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    // Taken when the press came by way of the title tip.
    if (QWidget::mouseGrabber() == viewport())
        viewport()->releaseMouse();
    // A right click moves the focus to the cell (held out of the headings), tells the cell where
    // within it the click fell, and sends a notification. Off every cell, it only notifies with
    // -1, -1.
    if (event->button() == Qt::RightButton) {
        EndCellEdit();
        const CGridCellId cell = CellFromPoint(event->position().toPoint());
        if (!IsValid(cell)) {
            OnNotify(NM_RCLICK, -1, -1);
            return;
        }
        SetFocusCell({});
        SetFocusCell({std::max(cell.row, GetFixedRowCount()), std::max(cell.col, GetFixedColumnCount())});
        const CGridCellId focus = GetFocusCell();
        QRect rect;
        if (CGridCellBase* item = GetCell(focus.row, focus.col); item && GetCellRect(focus.row, focus.col, rect))
            item->OnRClick(POINT{event->position().toPoint().x() - rect.left(),
                                 event->position().toPoint().y() - rect.top()});
        OnNotify(NM_RCLICK, focus.row, focus.col);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    m_leftDown = false;
    m_autoScroll.stop();
    // The click goes to the focus cell, in coordinates relative to it, and that cell may differ
    // from the pressed one. A focus cell out of view gets no OnClick.
    const CGridCellId focus = GetFocusCell();
    QRect focusRect;
    const bool focusShown = GetCellRect(focus.row, focus.col, focusRect);
    const POINT relative{point.x() - focusRect.left(), point.y() - focusRect.top()};
    switch (m_mouseMode) {
    // A press on the focus cell that is released without a drag starts editing that cell.
    case MouseMode::PrepareEdit:
        BeginCellEdit(focus.row, focus.col, 0);
        break;
    case MouseMode::PrepareDrag:
        // Released without a drag: the click lands, and the selection starts afresh.
        if (CGridCellBase* cell = GetCell(focus.row, focus.col); cell && focusShown)
            cell->OnClick(relative);
        if (IsValid(m_clickDown))
            OnNotify(NM_CLICK, m_clickDown.row, m_clickDown.col);
        ResetSelectedRange();
        break;
    case MouseMode::SizingColumn:
    case MouseMode::SizingRow: {
        const bool column = m_mouseMode == MouseMode::SizingColumn;
        // A release where the press was, or at (0, 0), changes nothing. Example: for a column
        // starting at 100, a release at 160 gives width 60; a release at 90 gives -10, which is
        // held to 0 if columns may be hidden, else 1.
        if (point != m_clickDownPoint && point != QPoint(0, 0)) {
            QRect rect;
            const bool shown = column ? GetCellRect(0, m_sizing, rect) : GetCellRect(m_sizing, 0, rect);
            if (shown) {
                // The pointer cannot be held inside the client area, so the size is held to what it allows.
                const int least = (column ? GetColumnHide() : GetRowHide()) ? 0 : 1;
                const int size = std::max(least, (column ? point.x() - rect.left() : point.y() - rect.top()));
                if (column)
                    SetColumnWidth(m_sizing, size);
                else
                    SetRowHeight(m_sizing, size);
            }
        }
        m_sizing = -1;
        m_sizingLine = -1;
        viewport()->update();
        break;
    }
    default:
        if (CGridCellBase* cell = GetCell(focus.row, focus.col); cell && focusShown)
            cell->OnClick(relative);
        if (IsValid(m_clickDown))
            OnNotify(NM_CLICK, m_clickDown.row, m_clickDown.col);
        break;
    }
    m_mouseMode = MouseMode::Nothing;
    viewport()->setCursor(Qt::ArrowCursor);
    // onClicked runs from the event loop after this handler returns, and is checked again then in
    // case it was cleared in the meantime.
    if (IsValid(m_clickDown) && onClicked)
        QTimer::singleShot(0, this, [this] {
            if (onClicked)
                onClicked();
        });
}

// A double click on a divider auto-sizes that column or row instead. Otherwise, a body cell starts
// editing, as does a row heading below the heading rows in list mode. The cell (when shown) and
// the notification get the double click either way.
void CGridCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const CGridCellId cell = CellFromPoint(point);
    if (!IsValid(cell))
        return;
    if (const int column = GetColumnResize() ? ColumnDividerAt(point) : -1; column >= 0) {
        AutoSizeColumn(column);
        m_mouseMode = MouseMode::Nothing;
        viewport()->update();
        return;
    }
    if (const int row = GetRowResize() ? RowDividerAt(point) : -1; row >= 0) {
        AutoSizeRow(row);
        m_mouseMode = MouseMode::Nothing;
        viewport()->update();
        return;
    }
    if (!IsCellFixed(cell.row, cell.col) ||
        (GetListMode() && cell.col < GetFixedColumnCount() && cell.row >= GetFixedRowCount()))
        BeginCellEdit(cell.row, cell.col, 0);
    QRect rect;
    if (CGridCellBase* item = GetCell(cell.row, cell.col); item && GetCellRect(cell.row, cell.col, rect))
        item->OnDblClick(POINT{point.x() - rect.left(), point.y() - rect.top()});
    OnNotify(NM_DBLCLK, cell.row, cell.col);
}

// Ctrl asks for a copy; any other drop is a move.
Qt::DropAction CGridCtrl::DropActionFor(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
}

// The text is taken before the drag starts. The press ends here: m_leftDown is cleared and the
// auto-scroll stopped before the drag loop takes the mouse. QDrag::exec blocks until the drop is
// over, and when the target reports a move, the selected text is cleared.
void CGridCtrl::StartDrag()
{
    if (!GetDragAndDrop())
        return;
    const std::string text = CopySelectionText();
    const CGridCellRange range = GetSelectedCellRange();
    if (!IsValid(range))
        return;
    OnNotify(GVN_BEGINDRAG, range.minRow, range.minCol);
    m_mouseMode = MouseMode::Dragging;
    m_leftDown = false;
    m_autoScroll.stop();
    auto* data = new QMimeData;
    data->setText(QString::fromStdString(text));
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    if (drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction) == Qt::MoveAction)
        ClearSelectedText();
    m_mouseMode = MouseMode::Nothing;
}

// Moves the drop highlight: the old cell loses GVIS_DROPHILITED and the new one gains it; an
// invalid id just clears it.
void CGridCtrl::SetDragOverCell(CGridCellId cell)
{
    if (cell == m_dragOver)
        return;
    if (IsValid(m_dragOver))
        SetItemState(m_dragOver.row, m_dragOver.col, GetItemState(m_dragOver.row, m_dragOver.col) & ~GVIS_DROPHILITED);
    m_dragOver = cell;
    if (IsValid(cell))
        SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | GVIS_DROPHILITED);
    viewport()->update();
}

// Accepts only text, and only over an editable body cell; Ctrl picks a copy, otherwise a move.
void CGridCtrl::dragEnterEvent(QDragEnterEvent* event)
{
    const CGridCellId cell = CellFromPoint(event->position().toPoint(), false);
    if (!GetDragAndDrop() || !event->mimeData()->hasText() || !IsValid(cell) || !IsCellEditable(cell.row, cell.col)) {
        event->ignore();
        return;
    }
    SetDragOverCell(cell);
    event->setDropAction(DropActionFor(event->modifiers()));
    event->accept();
}

// Off every cell, the highlight is cleared. Over a cell that can't be edited, the drag is refused
// but the highlight stays where it was.
void CGridCtrl::dragMoveEvent(QDragMoveEvent* event)
{
    if (!GetDragAndDrop() || !IsEditable() || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    const CGridCellId cell = CellFromPoint(event->position().toPoint(), false);
    if (!IsValid(cell)) {
        SetDragOverCell({});
        event->ignore();
        return;
    }
    if (!IsCellEditable(cell.row, cell.col)) {
        event->ignore();
        return;
    }
    SetDragOverCell(cell);
    event->setDropAction(DropActionFor(event->modifiers()));
    event->accept();
}

void CGridCtrl::dragLeaveEvent(QDragLeaveEvent* event)
{
    SetDragOverCell({});
    event->accept();
}

// The drop goes to the cell highlighted during the last drag move, not to the drop point. The
// highlight is cleared once that cell passes the checks, and the drop is accepted only when
// PasteText succeeds.
void CGridCtrl::dropEvent(QDropEvent* event)
{
    m_mouseMode = MouseMode::Nothing;
    const CGridCellId target = m_dragOver;
    if (!GetDragAndDrop() || !IsEditable() || !IsValid(target) || !IsCellEditable(target.row, target.col)) {
        event->ignore();
        return;
    }
    SetDragOverCell({});
    if (PasteText(target, event->mimeData()->text().toStdString())) {
        event->setDropAction(DropActionFor(event->modifiers()));
        event->accept();
    } else {
        event->ignore();
    }
}

}  // namespace gridctrl
