// The cells as text: sorting rows by a column, the selection copied and text pasted as tab- or comma-separated
// fields, and comma-separated text files.
#include "gridctrl/GridModel.h"

#include "gridctrl/GridStrings.h"
#include "ui/MessageBox.h"
#include "inifile/FileBytes.h"

#include <algorithm>
#include <set>

namespace gridctrl {

namespace {

std::string_view Trim(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Splits at any of `separators`; a text without separators is one field.
std::vector<std::string_view> Split(std::string_view text, std::string_view separators)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find_first_of(separators, start);
        fields.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            return fields;
        start = at + 1;
    }
}

}  // namespace

void CGridModel::SetSortColumn(int column)
{
    if (m_sortColumn == column)
        return;
    m_sortColumn = column;
    OnGridChanged(false);
}

bool CGridModel::SortRowsByText(int column, bool ascending)
{
    // Byte-wise, case-sensitive: "B" sorts before "a".
    return SortRows(column, ascending, [&](int row, const CGridCellBase& pivot) {
        return std::strcmp(GetItemText(row, column).c_str(), pivot.GetText().c_str());
    });
}

bool CGridModel::SortRowsByData(int column, bool ascending, const DataCompare& compare)
{
    if (!compare)
        return false;
    return SortRows(column, ascending,
                    [&](int row, const CGridCellBase& pivot) { return compare(GetItemData(row, column), pivot.GetData()); });
}

bool CGridModel::SortRows(int column, bool ascending, const RowCompare& compare)
{
    if (column < 0 || column >= m_columns || m_virtual)
        return false;
    SetSortColumn(column);
    m_sortAscending = ascending;
    ResetSelectedRange();
    const bool sorted = SortRange(column, m_fixedRows, m_rows - 1, compare, ascending);
    // Row heights moved with their rows: the layout changed.
    OnGridChanged(true);
    return sorted;
}

bool CGridModel::SortRange(int column, int low, int high, const RowCompare& compare, bool ascending)
{
    // The quicksort of the grid: equal values are never exchanged, so the order of equal rows is not kept. The
    // pivot is a copy, since its row may move during the pass.
    if (low >= high)
        return false;
    CGridCell pivot;
    pivot.Assign(*GetCell((low + high) / 2, column));
    const auto order = [&](int row) {
        const int value = compare(row, pivot);
        return ascending ? value : -value;
    };
    int lo = low, hi = high;
    while (lo <= hi) {
        while (lo < high && order(lo) < 0)
            ++lo;
        while (hi > low && order(hi) > 0)
            --hi;
        if (lo <= hi) {
            if (compare(lo, *GetCell(hi, column)) != 0) {
                std::swap(m_cells[static_cast<size_t>(lo)], m_cells[static_cast<size_t>(hi)]);
                m_rowHeights.Swap(lo, hi);
            }
            ++lo;
            --hi;
        }
    }
    if (low < hi)
        SortRange(column, low, hi, compare, ascending);
    if (lo < high)
        SortRange(column, lo, high, compare, ascending);
    return true;
}

std::string CGridModel::CopySelectionText() const
{
    const CGridCellRange range = GetSelectedCellRange();
    if (!IsValid(range))
        return {};
    // An owner that keeps its cells elsewhere fetches the range at once rather than cell by cell.
    auto* self = const_cast<CGridModel*>(this);
    if (m_virtual)
        self->OnCacheHint(range);
    std::string text;
    for (int r = range.minRow; r <= range.maxRow; ++r) {
        if (GetRowHeight(r) == 0)
            continue;
        for (int c = range.minCol; c <= range.maxCol; ++c) {
            if (GetColumnWidth(c) == 0)
                continue;
            if (IsCellSelected(r, c))
                text += GetItemText(r, c);
            if (c != range.maxCol)
                text += '\t';
        }
        if (r != range.maxRow)
            text += '\n';
    }
    if (m_virtual)
        self->OnCacheHint({});
    return text;
}

bool CGridModel::PasteText(CGridCellId target, std::string_view text)
{
    if (!IsValid(target) || !IsCellEditable(target.row, target.col))
        return false;
    int row = target.row;
    for (std::string_view line : Split(text, "\n")) {
        while (row < m_rows && GetRowHeight(row) == 0)
            ++row;
        int column = target.col;
        for (std::string_view field : Split(line, "\t,")) {
            while (column < m_columns && GetColumnWidth(column) == 0)
                ++column;
            if (IsValid(row, column) && IsCellEditable(row, column)) {
                OnNotify(GVN_BEGINLABELEDIT, row, column);
                SetItemText(row, column, std::string(Trim(field)));
                OnNotify(GVN_ENDLABELEDIT, row, column);
                SetItemState(row, column, GetItemState(row, column) & ~GVIS_SELECTED);
            }
            ++column;
        }
        ++row;
    }
    OnGridChanged(false);
    return true;
}

void CGridModel::ClearSelectedText()
{
    if (!m_editable)
        return;
    for (const auto& [r, c] : CGridSelection::Cells(m_selection.Selected()))
        if (IsCellEditable(r, c) && GetRowHeight(r) > 0 && GetColumnWidth(c) > 0) {
            OnNotify(GVN_BEGINLABELEDIT, r, c);
            SetItemText(r, c, {});
            OnNotify(GVN_ENDLABELEDIT, r, c);
        }
    OnGridChanged(false);
}

std::string CGridModel::ToText() const
{
    std::string text;
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_columns; ++c) {
            if (c)
                text += ',';
            text += GetItemText(r, c);
        }
        text += '\n';
    }
    return text;
}

bool CGridModel::FromText(std::string_view text)
{
    if (text.size() > kMaxTextBytes)
        return false;
    // The cells the text asks for, counted before anything is made: the first line's fields by the lines.
    const std::string_view firstLine = text.substr(0, text.find('\n'));
    size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    if (!text.empty() && text.back() != '\n')
        ++lines;
    const size_t columns = static_cast<size_t>(std::count(firstLine.begin(), firstLine.end(), ',')) + 1;
    if (lines * columns > static_cast<size_t>(kMaxTextCells))
        return false;
    DeleteAllItems();
    bool first = true;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        std::vector<std::string_view> fields = Split(line, ",");
        // An empty field at the very end of a line ends it.
        if (fields.size() > 1 && fields.back().empty())
            fields.pop_back();
        if (first) {
            for (std::string_view field : fields)
                if (InsertColumn(std::string(field), 0x25) < 0)
                    return false;
            first = false;
            continue;
        }
        const int row = InsertRow(std::string(fields.front()));
        if (row < 0)
            return false;
        for (size_t f = 1; f < fields.size() && static_cast<int>(f) < m_columns; ++f)
            SetItemText(row, static_cast<int>(f), std::string(fields[f]));
    }
    return true;
}

bool CGridModel::SaveText(const std::string& path) const
{
    // Through the one atomic writer: the old file stays whole until the new one is, and no link is followed.
    if (!WriteFileAtomically(path, ToText())) {
        AfxMessageBox(GridString(IDS_GRID_UNABLE_TO_SAVE), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

bool CGridModel::LoadText(const std::string& path)
{
    if (m_virtual)
        return false;
    // A regular file only, of at most a settings file's size: a FIFO would stop the program, a device never end.
    std::string text;
    if (!ReadFileBytes(path, text, kMaxTextBytes)) {
        std::string message = GridString(IDS_GRID_FILE_NOT_OPENED);
        message.replace(message.find("%s"), 2, path);
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!FromText(text)) {
        AfxMessageBox(GridString(IDS_GRID_UNABLE_TO_LOAD), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    AutoSizeColumns();
    return true;
}

}  // namespace gridctrl
