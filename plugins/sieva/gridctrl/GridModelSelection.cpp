// The selection and the focus cell: selecting ranges (a Ctrl+click keeps what was selected), the focus with the
// headings that follow it, and finding cells by their state.
#include "gridctrl/GridModel.h"

#include <algorithm>
#include <set>

namespace gridctrl {

CGridCellId CGridModel::GetNextItem(CGridCellId start, int flags) const
{
    // A cell matches when its state has any of the bits asked for: the low five bits of `flags`,
    // plus GVIS_MODIFIED when GVNI_MODIFIED is set. A place without a cell never matches.
    const auto matches = [&](int row, int column) {
        const CGridCellBase* cell = GetCell(row, column);
        if (!cell)
            return false;
        uint32_t wanted = static_cast<uint32_t>(flags & 0x1F);
        if (flags & GVNI_MODIFIED)
            wanted |= GVIS_MODIFIED;
        return (cell->GetState() & wanted) != 0;
    };
    // The direction bits pick either a scan of the whole non-fixed area or a walk in one
    // direction.
    const int direction = flags & 0xF00;
    if (direction == GVNI_ALL || direction == GVNI_AREA) {
        // A start row below 1 scans from the first non-fixed row. With GVNI_ALL, only that first
        // row starts after `start.col`; later rows start at the first non-fixed column. Example:
        // start {3,2} checks row 3 from column 3, then row 4 from the fixed-column count.
        // GVNI_AREA starts every row after `start.col`.
        const int firstRow = start.row < 1 ? m_fixedRows : start.row;
        for (int r = firstRow; r < m_rows; ++r) {
            int firstColumn = m_fixedColumns;
            if (direction == GVNI_AREA)
                firstColumn = start.col < 0 ? m_fixedColumns : start.col + 1;
            else if (r == firstRow)
                firstColumn = start.col + 1 < 1 ? m_fixedColumns : start.col + 1;
            for (int c = std::max(firstColumn, m_fixedColumns); c < m_columns; ++c)
                if (matches(r, c))
                    return {r, c};
        }
        return {};
    }
    // A walk steps one cell at a time and never tests `start` itself. It stops at the edge of the
    // non-fixed area. A direction it does not know finds nothing.
    const int dr = direction == GVNI_ABOVE ? -1 : direction == GVNI_BELOW ? 1 : 0;
    const int dc = direction == GVNI_TOLEFT ? -1 : direction == GVNI_TORIGHT ? 1 : 0;
    if (dr == 0 && dc == 0)
        return {};
    for (int r = start.row + dr, c = start.col + dc; r >= m_fixedRows && r < m_rows && c >= m_fixedColumns &&
                                                     c < m_columns;
         r += dr, c += dc)
        if (matches(r, c))
            return {r, c};
    return {};
}

bool CGridModel::SelectRange(const CGridCellRange& requested, bool select)
{
    if (!m_enableSelection)
        return false;
    // Given bounds are raised into the non-fixed area. Bounds of -1 stay, so the range is not
    // valid and the call only clears.
    CGridCellRange range = requested;
    if (range.minRow >= 0)
        range.minRow = std::max(range.minRow, m_fixedRows);
    if (range.minCol >= 0)
        range.minCol = std::max(range.minCol, m_fixedColumns);
    if (range.maxRow >= 0)
        range.maxRow = std::max(range.maxRow, m_fixedRows);
    if (range.maxCol >= 0)
        range.maxCol = std::max(range.maxCol, m_fixedColumns);
    if (select) {
        // The old selection's cells lose the selected bit before the selection is emptied.
        for (const auto& [r, c] : CGridSelection::Cells(m_selection.Selected()))
            SetItemState(r, c, GetItemState(r, c) & ~GVIS_SELECTED);
        m_selection.Clear();
        // A Ctrl+click keeps what was selected before it.
        const bool allGiven = range.minRow >= 0 && range.minCol >= 0 && range.maxRow >= 0 && range.maxCol >= 0;
        // Kept cells return only for a range with all four bounds set. They never return in
        // single-row list mode.
        if (!(m_listMode && m_singleRow) && allGiven)
            for (const auto& [r, c] : m_selection.Kept())
                if (IsValid(r, c))
                    SetItemState(r, c, GetItemState(r, c) | GVIS_SELECTED);
    }
    // The call returns true even when the range is not valid and nothing was marked.
    if (IsValid(range))
        for (int r = range.minRow; r <= range.maxRow; ++r)
            for (int c = range.minCol; c <= range.maxCol; ++c) {
                const uint32_t state = GetItemState(r, c);
                SetItemState(r, c, select ? state | GVIS_SELECTED : state & ~GVIS_SELECTED);
            }
    // Only the cells whose state changed were repainted, each as it changed.
    return true;
}

void CGridModel::SelectAllCells()
{
    if (m_enableSelection)
        SelectRange({m_fixedRows, m_fixedColumns, m_rows - 1, m_columns - 1});
}

void CGridModel::KeepSelection()
{
    m_selection.Keep();
}

void CGridModel::ResetSelectedRange()
{
    // Forgetting first matters: with a kept selection, the clearing call would select the kept
    // cells again.
    m_selection.Forget();
    SelectRange({}, true);
    SetFocusCell({});
}

CGridCellRange CGridModel::GetSelectedCellRange() const
{
    return m_selection.Bounds();
}

CGridCellId CGridModel::SetFocusCell(CGridCellId cell)
{
    const CGridCellId previous = m_selection.Focus();
    // The comparison is made before clamping, so a repeat of the current focus does nothing and
    // sends no notifications.
    if (cell == m_selection.Focus())
        return previous;
    // A coordinate of -1 stays -1, so {-1,-1} removes the focus.
    if (cell.row != -1)
        cell.row = std::max(cell.row, m_fixedRows);
    if (cell.col != -1)
        cell.col = std::max(cell.col, m_fixedColumns);
    // The headings of the focus's row and column show it (sunken): they change with it.
    const auto headings = [this](CGridCellId at, CGridCellId other) {
        // The heading cells are repainted only along the axis that changed. For example, a move
        // within one row repaints only the fixed-row cells of the old and new columns.
        if (!m_trackFocus || !IsValid(at))
            return;
        if (at.col != other.col)
            for (int r = 0; r < m_fixedRows; ++r)
                OnCellChanged(r, at.col);
        if (at.row != other.row)
            for (int c = 0; c < m_fixedColumns; ++c)
                OnCellChanged(at.row, c);
    };
    // GVN_ITEMCHANGING is sent while the old cell still carries the focus bit.
    if (CGridCellBase* old = GetCell(m_selection.Focus().row, m_selection.Focus().col)) {
        OnNotify(GVN_ITEMCHANGING, m_selection.Focus().row, m_selection.Focus().col);
        old->SetState(old->GetState() & ~GVIS_FOCUSED);
        OnCellChanged(m_selection.Focus().row, m_selection.Focus().col);
        headings(m_selection.Focus(), cell);
    }
    m_selection.SetFocus(cell);
    if (CGridCellBase* now = GetCell(cell.row, cell.col)) {
        now->SetState(now->GetState() | GVIS_FOCUSED);
        OnCellChanged(cell.row, cell.col);
        headings(cell, previous);
        OnNotify(GVN_ITEMCHANGED, cell.row, cell.col);
    } else if (m_virtual && IsValid(cell)) {
        OnCellChanged(cell.row, cell.col);
    }
    // In virtual mode the new and previous places are repainted even when GetCell returned no cell
    // for them.
    if (m_virtual && IsValid(previous))
        OnCellChanged(previous.row, previous.col);
    return previous;
}

}  // namespace gridctrl
