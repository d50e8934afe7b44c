// The keyboard: moving the focus cell, opening the editor by a key, and the edit commands the keys reach.
#include "gridctrl/GridCtrl.h"

#include "gridctrl/GridInPlaceEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>

#include <algorithm>

namespace gridctrl {

bool CGridCtrl::focusNextPrevChild(bool next)
{
    // The grid takes Tab itself, unless told to leave it to the dialog.
    if (m_handleTab && IsValid(GetFocusCell()))
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

// Returns the focus cell itself whenever no move is possible, and callers compare against it. Page
// keys also scroll the view as a side effect.
CGridCellId CGridCtrl::NextCell(int key, Qt::KeyboardModifiers modifiers)
{
    const CGridCellId focus = GetFocusCell();
    if (key == Qt::Key_PageDown || key == Qt::Key_PageUp) {
        // The view scrolls a page and the focus moves by as many rows as the top row did; to the first or last row
        // when the view could not move.
        const bool down = key == Qt::Key_PageDown;
        const int before = GetTopLeftNonFixedCell().row;
        verticalScrollBar()->triggerAction(down ? QAbstractSlider::SliderPageStepAdd
                                                : QAbstractSlider::SliderPageStepSub);
        const int moved = GetTopLeftNonFixedCell().row - before;
        const int firstRow = GetFixedRowCount(), lastRow = GetRowCount() - 1;
        // If the top row went from 5 to 25, a focus on row 10 moves to row 30, clamped to the last
        // row.
        int row = moved == 0 ? (down ? lastRow : firstRow) : std::clamp(focus.row + moved, firstRow, lastRow);
        // A hidden row is skipped by stepping back toward where the focus came from. If every row
        // in that direction is hidden, the focus stays.
        for (const int step = down ? -1 : 1; row >= firstRow && row <= lastRow && GetRowHeight(row) == 0;)
            row += step;
        viewport()->update();
        return row >= firstRow && row <= lastRow ? CGridCellId{row, focus.col} : focus;
    }
    CGridCellId next = focus;
    const int firstRow = GetFixedRowCount(), firstColumn = GetFixedColumnCount();
    const int lastRow = GetRowCount() - 1, lastColumn = GetColumnCount() - 1;
    // Finds the first column of nonzero width from `from`, walking by `step` within the non-fixed
    // columns, or returns -1 when there is none. visibleRow does the same for rows.
    const auto visibleColumn = [&](int from, int step) {
        for (int c = from; c >= firstColumn && c <= lastColumn; c += step)
            if (GetColumnWidth(c) > 0)
                return c;
        return -1;
    };
    const auto visibleRow = [&](int from, int step) {
        for (int r = from; r >= firstRow && r <= lastRow; r += step)
            if (GetRowHeight(r) > 0)
                return r;
        return -1;
    };
    // Ctrl only matters to Home and End.
    const bool ctrl = modifiers & Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Left:
        if (int c = visibleColumn(focus.col - 1, -1); c >= 0)
            next.col = c;
        break;
    case Qt::Key_Right:
        if (int c = visibleColumn(focus.col + 1, 1); c >= 0)
            next.col = c;
        break;
    case Qt::Key_Up:
        if (int r = visibleRow(focus.row - 1, -1); r >= 0)
            next.row = r;
        break;
    case Qt::Key_Down:
        if (int r = visibleRow(focus.row + 1, 1); r >= 0)
            next.row = r;
        break;
    case Qt::Key_Tab:
        if (int c = visibleColumn(focus.col + 1, 1); c >= 0)
            next.col = c;
        else if (int r = visibleRow(focus.row + 1, 1); r >= 0)
            next = {r, visibleColumn(firstColumn, 1)};
        break;
    case Qt::Key_Backtab:
        if (int c = visibleColumn(focus.col - 1, -1); c >= 0)
            next.col = c;
        else if (int r = visibleRow(focus.row - 1, -1); r >= 0)
            next = {r, visibleColumn(lastColumn, -1)};
        break;
    case Qt::Key_Home:
        next.col = visibleColumn(firstColumn, 1);
        // Home keeps the row unless Ctrl is held. With Ctrl it takes the first visible row,
        // searching downward; End mirrors this upward.
        next.row = visibleRow(ctrl ? firstRow : focus.row, 1);
        break;
    case Qt::Key_End:
        next.col = visibleColumn(lastColumn, -1);
        next.row = visibleRow(ctrl ? lastRow : focus.row, -1);
        break;
    default:
        break;
    }
    // A -1 from either search means there is no visible target, so the focus is kept.
    if (next.row < 0 || next.col < 0)
        return focus;
    return next;
}

void CGridCtrl::MoveFocus(CGridCellId next, bool extend)
{
    // The selection only changes while the mouse is idle. m_mouseMode is set for the call so that
    // ExtendSelection picks rows or cells, then it is reset.
    if (m_mouseMode == MouseMode::Nothing) {
        // Whole rows in list mode, else cells; without Shift the selection collapses to the new cell.
        ForgetKeptSelection();
        if (!extend)
            SetSelectionStart(next);
        m_mouseMode = GetListMode() ? MouseMode::SelectRows : MouseMode::SelectCells;
        ExtendSelection(next);
        m_mouseMode = MouseMode::Nothing;
    }
    SetFocusCell(next);
    EnsureVisible(next.row, next.col);
}

// Keys are tried in a fixed order: clipboard shortcuts, Shift+Insert, F2, Delete, Tab hand-off,
// navigation and finally typed characters. Without a valid focus cell every key goes to the base
// class.
void CGridCtrl::keyPressEvent(QKeyEvent* event)
{
    HideTitleTip();
    const CGridCellId focus = GetFocusCell();
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    if (!IsValid(focus)) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    if (ctrl) {
        if (key == Qt::Key_C || key == Qt::Key_Insert)
            OnEditCopy();
        else if (key == Qt::Key_X)
            OnEditCut();
        else if (key == Qt::Key_V)
            OnEditPaste();
        else if (key == Qt::Key_A)
            SelectAllCells();
        // Only these five are consumed. Other Ctrl keys, such as Ctrl+Home, fall through to
        // navigation.
        if (key == Qt::Key_C || key == Qt::Key_Insert || key == Qt::Key_X || key == Qt::Key_V || key == Qt::Key_A)
            return;
    }
    if (shift && key == Qt::Key_Insert) {
        OnEditPaste();
        return;
    }
    if (key == Qt::Key_F2) {
        BeginCellEdit(focus.row, focus.col, Qt::Key_F2);
        return;
    }
    if (key == Qt::Key_Delete) {
        // Delete clears the text directly between the begin and end notifications, without an
        // editor. It is consumed even when the cell is read-only.
        if (IsCellEditable(focus.row, focus.col)) {
            OnNotify(GVN_BEGINLABELEDIT, focus.row, focus.col);
            SetItemText(focus.row, focus.col, {});
            OnNotify(GVN_ENDLABELEDIT, focus.row, focus.col);
        }
        return;
    }
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !m_handleTab) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    if (IsNavigationKey(key)) {
        const CGridCellId next = NextCell(key, modifiers);
        if (!(next == focus))
            MoveFocus(next, shift && key != Qt::Key_Tab && key != Qt::Key_Backtab);
        else if (key != Qt::Key_PageDown && key != Qt::Key_PageUp)
            EnsureVisible(focus.row, focus.col);  // the focus may have been scrolled away: a key brings it back
        return;
    }
    // A character: Enter opens the editor on the text, Backspace without its last character, anything printable
    // replaces it. The character is never read as a key code.
    const QString text = event->text();
    // Typing is ignored during a mouse selection or drag, but not while the pointer only hovers
    // over a divider.
    const bool mouseBusy = m_mouseMode != MouseMode::Nothing && m_mouseMode != MouseMode::OverColumnDivider &&
                           m_mouseMode != MouseMode::OverRowDivider;
    // Once past this test the key is consumed, even a non-printable character that opens nothing.
    if (!ctrl && !mouseBusy && !text.isEmpty() && text != QStringLiteral("\x1b")) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Backspace)
            BeginCellEdit(focus.row, focus.col, key);
        else if (text.at(0).isPrint())
            BeginCellEdit(focus.row, focus.col, 0, text);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

bool CGridCtrl::CanCopy() const
{
    const CGridCellRange range = GetSelectedCellRange();
    return IsValid(range) && range.Count() > 0;
}

bool CGridCtrl::CanCut() const
{
    return IsEditable() && CanCopy();
}

// Paste needs an editable focus cell and text on the clipboard.
bool CGridCtrl::CanPaste() const
{
    const CGridCellId focus = GetFocusCell();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return IsValid(focus) && IsCellEditable(focus.row, focus.col) && data && data->hasText();
}

void CGridCtrl::OnEditCopy()
{
    const CGridCellRange range = GetSelectedCellRange();
    if (!IsValid(range))
        return;
    QApplication::clipboard()->setText(QString::fromStdString(CopySelectionText()));
}

void CGridCtrl::OnEditCut()
{
    if (!IsEditable())
        return;
    OnEditCopy();
    ClearSelectedText();
}

void CGridCtrl::OnEditPaste()
{
    if (!IsEditable())
        return;
    // Paste needs only an editable grid. Without a valid focus cell it falls back to the top-left
    // non-fixed cell.
    CGridCellId target = GetFocusCell();
    if (!IsValid(target))
        target = GetTopLeftNonFixedCell();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return;
    PasteText(target, data->text().toStdString());
}

}  // namespace gridctrl
