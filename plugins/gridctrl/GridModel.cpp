/*
 * Keeps the contents and layout of a grid control. Cells are either stored as one owned cell
 * object per position or, in virtual mode, built on demand from a callback into one reused cell.
 * Alongside them the model keeps per-row heights, per-column widths, counts of leading fixed rows
 * and columns, the selection, the focus cell and the modified flags. Mutators reach cells through
 * GetCell and most then report to the view, through OnCellChanged for one cell or OnGridChanged,
 * whose flag says whether the layout changed. The set m_selected holds selected (row, column)
 * pairs: it mirrors the cells' selected bits in stored mode and is the only record of selection in
 * virtual mode, so operations that shift positions clear the selection first. On top of this sit
 * automatic sizing, sorting of non-fixed rows, copy and paste of text, and a comma-separated text
 * format for saving and loading.
 */
#include "gridctrl/GridModel.h"

#include "gridctrl/GridStrings.h"
#include "ui/MessageBox.h"
#include "inifile/FileBytes.h"
#include "gdi/CMeasureDC.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace gridctrl {

namespace {

// Indices into m_defaults, one default cell per kind of cell; the corner's index is the sum of the
// column and row indices.
constexpr int kNormal = 0, kFixedColumn = 1, kFixedRow = 2, kFixedCorner = 3;

// Strips spaces, tabs and carriage returns from both ends but keeps inner ones, so " \t7 8\r"
// becomes "7 8"; the result views the same characters as the input.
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
        // Each field views the caller's text, which must outlive the result; "a,,b" gives "a", ""
        // and "b", a trailing separator gives a last empty field, and empty text gives one empty
        // field.
        fields.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            return fields;
        start = at + 1;
    }
}

// The fields of `item` its mask names, in the record's order.
void ApplyItem(CGridCellBase& cell, const CGridItemInfo& item)
{
    if (item.mask & GVIF_TEXT)
        cell.SetText(item.text);
    if (item.mask & GVIF_PARAM)
        cell.SetData(item.data);
    if (item.mask & GVIF_IMAGE)
        cell.SetImage(item.image);
    if (item.mask & GVIF_STATE)
        cell.SetState(item.state);
    if (item.mask & GVIF_FORMAT)
        cell.SetFormat(item.format);
    if (item.mask & GVIF_BKCLR)
        cell.SetBackColor(item.backColour);
    if (item.mask & GVIF_FGCLR)
        cell.SetTextColor(item.textColour);
    if (item.mask & GVIF_FONT)
        cell.SetFont(&item.font);
    if (item.mask & GVIF_MARGIN)
        cell.SetMargin(item.margin);
}

}  // namespace

// The default cells get their grid and colours before any cell is made, because CreateCell copies
// a default cell's format. Rows and columns are made while both fixed counts are still unset, so
// the new cells carry no fixed bits; the fixed-count setters called last then mark them through
// SetFixedBits.
CGridModel::CGridModel(int rows, int columns, int fixedRows, int fixedColumns)
{
    for (CGridDefaultCell& cell : m_defaults)
        cell.SetGrid(this);
    m_defaults[kNormal].SetTextColor(RGB(0, 0, 0));
    m_defaults[kNormal].SetBackColor(RGB(255, 255, 255));
    for (int i : {kFixedColumn, kFixedRow, kFixedCorner}) {
        m_defaults[i].SetTextColor(RGB(0, 0, 0));
        m_defaults[i].SetBackColor(RGB(240, 240, 240));
    }
    SetRowCount(rows);
    SetColumnCount(columns);
    SetFixedRowCount(fixedRows);
    SetFixedColumnCount(fixedColumns);
}

CGridModel::~CGridModel() = default;

const CGridDefaultCell& CGridModel::GetDefaultCell(bool fixedRow, bool fixedColumn) const
{
    // Picks the default cell for a cell's kind: both flags give the corner, for example (true,
    // false) gives the fixed-row default and (false, false) the normal one.
    return m_defaults[fixedRow && fixedColumn ? kFixedCorner : fixedRow ? kFixedRow : fixedColumn ? kFixedColumn : kNormal];
}

CGridDefaultCell& CGridModel::GetDefaultCell(bool fixedRow, bool fixedColumn)
{
    // Reuses the const lookup; casting the constness away is sound here because this overload is
    // only reached through a non-const model.
    return const_cast<CGridDefaultCell&>(std::as_const(*this).GetDefaultCell(fixedRow, fixedColumn));
}

void CGridModel::ReportOutOfMemory() const
{
    // Shown on every out-of-memory path of the model before the method gives up.
    AfxMessageBox(GridString(IDS_GRID_OUT_OF_MEMORY), MB_OK | MB_ICONERROR);
}

std::unique_ptr<CGridCellBase> CGridModel::CreateCell(int row, int column)
{
    // Any cell type the factory makes is accepted; the fallback keeps every position filled so
    // GetCell never meets an empty slot in stored mode.
    std::unique_ptr<CGridCellBase> cell = m_cellFactory();
    if (!cell)
        cell = std::make_unique<CGridCell>();  // a factory that makes nothing still leaves no hole in the grid
    cell->SetGrid(this);
    // Fixed bits come from the counts at the moment of creation; with one fixed row and one fixed
    // column, cell (0, 0) gets GVIS_FIXED, GVIS_FIXEDCOL and GVIS_FIXEDROW, cell (0, 2) only
    // GVIS_FIXED and GVIS_FIXEDROW.
    uint32_t state = 0;
    if (column < m_fixedColumns)
        state |= GVIS_FIXED | GVIS_FIXEDCOL;
    if (row < m_fixedRows)
        state |= GVIS_FIXED | GVIS_FIXEDROW;
    cell->SetState(state);
    // The format is copied from the default cell the new cell reports, after its grid and fixed
    // state are in place.
    cell->SetFormat(cell->GetDefaultCell()->GetFormat());
    return cell;
}

// Builds a full row of m_columns cells off to the side; a bad_alloc from CreateCell leaves the
// model untouched and is caught by the callers.
std::vector<std::unique_ptr<CGridCellBase>> CGridModel::MakeRow(int row)
{
    std::vector<std::unique_ptr<CGridCellBase>> cells;
    cells.reserve(static_cast<size_t>(m_columns));
    for (int c = 0; c < m_columns; ++c)
        cells.push_back(CreateCell(row, c));
    return cells;
}

// An empty factory is refused and the previous one stays; the new factory only affects cells made
// from now on, not existing ones.
bool CGridModel::SetDefaultCellType(CellFactory factory)
{
    if (!factory)
        return false;
    m_cellFactory = std::move(factory);
    return true;
}

bool CGridModel::SetCellType(int row, int column, const CellFactory& factory)
{
    // Stored mode only, and only for an existing position.
    if (m_virtual || !factory || !IsValid(row, column))
        return false;
    std::unique_ptr<CGridCellBase> cell;
    try {
        cell = factory();
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
        return false;
    }
    // Unlike CreateCell there is no fallback here: a factory that returns nothing leaves the old
    // cell in place.
    if (!cell)
        return false;
    auto& slot = m_cells[static_cast<size_t>(row)][static_cast<size_t>(column)];
    // The new cell takes over the old one's contents, then the old one is destroyed when the slot
    // is reassigned; the layout is unchanged, so only a repaint is asked for.
    cell->Assign(*slot);
    cell->SetGrid(this);
    slot = std::move(cell);
    OnGridChanged(false);
    return true;
}

void CGridModel::SetVirtualMode(bool on)
{
    // Everything is deleted first, so no stored cells or sizes from the other mode survive the
    // switch.
    DeleteAllItems();
    m_virtual = on;
    if (on) {
        // Turning virtual mode on also turns off editing, sorting on click and selection of fixed
        // cells, and makes automatic sizing measure only header rows.
        m_editable = false;
        m_sortOnClick = false;
        m_fixedRowSelection = false;
        m_fixedColumnSelection = false;
        m_autoSizeStyle = GVS_HEADER;
    }
}

// Builds the cell at (row, column) on every call: the default cell of its kind supplies the
// starting values, the model adds the state it tracks itself, and the callback or OnGetDispInfo
// fills in the rest. The returned pointer is the single shared m_virtualCell, so it is only valid
// until the next call; holding two virtual cells at once is not possible.
CGridCellBase* CGridModel::VirtualCell(int row, int column) const
{
    CGridItemInfo item;
    item.row = row;
    item.col = column;
    item.mask = 0x1FF;
    const bool fixedRow = row < m_fixedRows, fixedColumn = column < m_fixedColumns;
    const CGridDefaultCell& fallback = GetDefaultCell(fixedRow, fixedColumn);
    item.image = fallback.GetImage();
    item.data = fallback.GetData();
    item.format = fallback.GetFormat();
    item.textColour = fallback.GetTextColor();
    item.backColour = fallback.GetBackColor();
    if (const LOGFONTA* font = fallback.GetFont())
        item.font = *font;
    item.margin = fallback.GetMargin();
    // Selection, fixed and focus bits are computed from m_selected, the counts and m_focus, the
    // same way GetItemState does in virtual mode.
    item.state = 0;
    if (m_enableSelection && m_selected.count({row, column}))
        item.state |= GVIS_SELECTED;
    if (fixedRow)
        item.state |= GVIS_FIXED | GVIS_FIXEDROW;
    if (fixedColumn)
        item.state |= GVIS_FIXED | GVIS_FIXEDCOL;
    if (m_focus == CGridCellId{row, column})
        item.state |= GVIS_FOCUSED;
    // A callback set on the model takes precedence; otherwise the request goes out as a
    // GVN_GETDISPINFO notification, which needs the const cast since the handler is not const.
    if (m_callback) {
        m_callback(item);
    } else {
        CGridDispInfo info;
        info.hdr.code = GVN_GETDISPINFO;
        info.item = std::move(item);
        const_cast<CGridModel*>(this)->OnGetDispInfo(info);
        item = std::move(info.item);
    }
    // Made on first use and then reused; Reset clears what the previous position left in it.
    if (!m_virtualCell)
        m_virtualCell = std::make_unique<CGridCell>();
    CGridCellBase& cell = *m_virtualCell;
    cell.Reset();
    cell.SetGrid(this);
    const LOGFONTA none{};
    if (std::memcmp(&item.font, &none, sizeof none) == 0)
        item.mask &= ~GVIF_FONT;  // no font given: the default cell's applies
    ApplyItem(cell, item);
    return &cell;
}

// Clearing the state first removes the position from m_selected and repaints it while the cell
// still exists; without it m_selected would keep a pair for a cell that is gone.
void CGridModel::DestroyCell(int row, int column)
{
    SetItemState(row, column, 0);
    m_cells[static_cast<size_t>(row)][static_cast<size_t>(column)].reset();
}

// Growing from 3 to 5 appends two entries of `size`; `count` changes only after the resize
// succeeded, so a failure leaves both untouched.
bool CGridModel::ResizeVirtual(std::vector<int>& sizes, int& count, int wanted, int size)
{
    // Only sizes are kept; the cells come from the callback.
    try {
        sizes.resize(static_cast<size_t>(wanted), size);
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
        return false;
    }
    count = wanted;
    SetModified();
    OnGridChanged(true);
    return true;
}

bool CGridModel::SetRowCount(int rows)
{
    // Negative counts are refused; the same count returns true without any notification.
    if (rows < 0)
        return false;
    if (rows == m_rows)
        return true;
    // Fixed rows are cut down to the new count, and a focus past the end is dropped before any row
    // goes away.
    if (rows < m_fixedRows)
        m_fixedRows = rows;
    if (m_focus.row >= rows)
        SetFocusCell({});
    if (m_virtual)
        return ResizeVirtual(m_rowHeights, m_rows, rows, m_defaults[kNormal].GetHeight());
    // Shrinking destroys the dropped cells one by one, so their selection is cleared, before the
    // vectors are cut.
    if (rows < m_rows) {
        for (int r = rows; r < m_rows; ++r)
            for (int c = 0; c < m_columns; ++c)
                DestroyCell(r, c);
        m_cells.resize(static_cast<size_t>(rows));
        m_rowHeights.resize(static_cast<size_t>(rows));
        m_rows = rows;
    }
    bool grown = true;
    try {
        const int height = m_defaults[kNormal].GetHeight();
        // Each row is built in full before it is appended, and m_rows counts only appended rows; a
        // failure while growing 2 rows to 5 at the fourth row leaves m_rows at 3.
        while (m_rows < rows) {
            auto row = MakeRow(m_rows);
            m_rowHeights.push_back(height);
            m_cells.push_back(std::move(row));
            ++m_rows;
        }
    } catch (const std::bad_alloc&) {
        // The rows made so far stay; the caller learns that the count was not reached.
        m_rowHeights.resize(static_cast<size_t>(m_rows));
        ReportOutOfMemory();
        grown = false;
    }
    SetModified();
    OnGridChanged(true);
    return grown;
}

// Same rules as SetRowCount for columns; new columns, stored or virtual, take the fixed-column
// default cell's width.
bool CGridModel::SetColumnCount(int columns)
{
    if (columns < 0)
        return false;
    if (columns == m_columns)
        return true;
    if (columns < m_fixedColumns)
        m_fixedColumns = columns;
    if (m_focus.col >= columns)
        SetFocusCell({});
    if (m_virtual)
        return ResizeVirtual(m_columnWidths, m_columns, columns, m_defaults[kFixedColumn].GetWidth());
    if (columns < m_columns) {
        for (int r = 0; r < m_rows; ++r) {
            for (int c = columns; c < m_columns; ++c)
                DestroyCell(r, c);
            m_cells[static_cast<size_t>(r)].resize(static_cast<size_t>(columns));
        }
        m_columnWidths.resize(static_cast<size_t>(columns));
        m_columns = columns;
    }
    bool grown = true;
    try {
        const int width = m_defaults[kFixedColumn].GetWidth();
        while (m_columns < columns) {
            // Make the whole column first so that a failure leaves every row as long as the count says.
            std::vector<std::unique_ptr<CGridCellBase>> column;
            // The whole new column is built before any row changes.
            column.reserve(static_cast<size_t>(m_rows));
            for (int r = 0; r < m_rows; ++r)
                column.push_back(CreateCell(r, m_columns));
            // Reserving room in every vector first means the pushes below cannot throw, so all
            // rows grow together or none does.
            m_columnWidths.reserve(m_columnWidths.size() + 1);
            for (auto& row : m_cells)
                row.reserve(row.size() + 1);
            for (int r = 0; r < m_rows; ++r)
                m_cells[static_cast<size_t>(r)].push_back(std::move(column[static_cast<size_t>(r)]));
            m_columnWidths.push_back(width);
            ++m_columns;
        }
    } catch (const std::bad_alloc&) {
        // Cuts every row back to the committed column count after a failure.
        for (auto& row : m_cells)
            row.resize(static_cast<size_t>(m_columns));
        ReportOutOfMemory();
        grown = false;
    }
    SetModified();
    OnGridChanged(true);
    return grown;
}

// Sets or clears `bits` in one stored cell's state; invalid positions are ignored.
void CGridModel::SetFixedBits(int row, int column, uint32_t bits, bool on)
{
    if (m_virtual)
        return;  // the callback's cells take their fixed bits from the counts
    CGridCellBase* cell = GetCell(row, column);
    if (!cell)
        return;
    cell->SetState(on ? cell->GetState() | bits : cell->GetState() & ~bits);
    // Whenever the bits include GVIS_FIXED the cell's own colours are reset to CLR_DEFAULT, on
    // setting and on clearing alike.
    if (bits & GVIS_FIXED) {
        cell->SetBackColor(CLR_DEFAULT);
        cell->SetTextColor(CLR_DEFAULT);
    }
}

bool CGridModel::SetFixedRowCount(int fixedRows)
{
    if (fixedRows < 0)
        return false;
    if (fixedRows == m_fixedRows)
        return true;
    // The selection is reset first because fixed cells leave or join the selectable area.
    ResetSelectedRange();
    // A count above the row count grows the grid first; if that fails, nothing else changes.
    if (fixedRows > m_rows && !SetRowCount(fixedRows))
        return false;
    // Only rows between the old and new count change, and m_fixedRows still holds the old count
    // here, so it must be updated only after the loop. Going from 1 to 3 marks rows 1 and 2 as
    // fixed rows; going from 3 to 1, cells of rows 1 and 2 in fixed columns lose only
    // GVIS_FIXEDROW and stay fixed, the others lose GVIS_FIXED as well.
    for (int r = std::min(fixedRows, m_fixedRows); r < std::max(fixedRows, m_fixedRows); ++r)
        for (int c = 0; c < m_columns; ++c) {
            if (fixedRows > m_fixedRows)
                SetFixedBits(r, c, GVIS_FIXED | GVIS_FIXEDROW, true);
            else if (c < m_fixedColumns)
                SetFixedBits(r, c, GVIS_FIXEDROW, false);
            else
                SetFixedBits(r, c, GVIS_FIXED | GVIS_FIXEDROW, false);
        }
    m_fixedRows = fixedRows;
    OnGridChanged(true);
    return true;
}

// Mirrors SetFixedRowCount for columns: selection reset, growth if needed, then bits changed on
// columns between the old and new count before the count is stored.
bool CGridModel::SetFixedColumnCount(int fixedColumns)
{
    if (fixedColumns < 0)
        return false;
    if (fixedColumns == m_fixedColumns)
        return true;
    ResetSelectedRange();
    if (fixedColumns > m_columns && !SetColumnCount(fixedColumns))
        return false;
    for (int r = 0; r < m_rows; ++r)
        for (int c = std::min(fixedColumns, m_fixedColumns); c < std::max(fixedColumns, m_fixedColumns); ++c) {
            if (fixedColumns > m_fixedColumns)
                SetFixedBits(r, c, GVIS_FIXED | GVIS_FIXEDCOL, true);
            else if (r < m_fixedRows)
                SetFixedBits(r, c, GVIS_FIXEDCOL, false);
            else
                SetFixedBits(r, c, GVIS_FIXED | GVIS_FIXEDCOL, false);
        }
    m_fixedColumns = fixedColumns;
    OnGridChanged(true);
    return true;
}

int CGridModel::GetRowHeight(int row) const
{
    // Out-of-range rows give -1, which the sizing methods treat like a hidden row because they
    // skip anything not above zero.
    return row >= 0 && row < m_rows ? m_rowHeights[static_cast<size_t>(row)] : -1;
}

int CGridModel::GetColumnWidth(int column) const
{
    return column >= 0 && column < m_columns ? m_columnWidths[static_cast<size_t>(column)] : -1;
}

// Zero is allowed: a height of 0 hides the row, and autosizing, copying and pasting skip such
// rows.
bool CGridModel::SetRowHeight(int row, int height)
{
    if (row < 0 || row >= m_rows || height < 0)
        return false;
    m_rowHeights[static_cast<size_t>(row)] = height;
    OnGridChanged(true);
    return true;
}

bool CGridModel::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= m_columns || width < 0)
        return false;
    m_columnWidths[static_cast<size_t>(column)] = width;
    OnGridChanged(true);
    return true;
}

// The count setters keep m_fixedRows within m_rows, so each term is a real height and not the -1
// of an invalid row.
int CGridModel::GetFixedRowHeight() const
{
    int sum = 0;
    for (int r = 0; r < m_fixedRows; ++r)
        sum += GetRowHeight(r);
    return sum;
}

int CGridModel::GetFixedColumnWidth() const
{
    int sum = 0;
    for (int c = 0; c < m_fixedColumns; ++c)
        sum += GetColumnWidth(c);
    return sum;
}

// Total of all rows, fixed ones included.
int CGridModel::GetVirtualHeight() const
{
    int sum = 0;
    for (int h : m_rowHeights)
        sum += h;
    return sum;
}

int CGridModel::GetVirtualWidth() const
{
    int sum = 0;
    for (int w : m_columnWidths)
        sum += w;
    return sum;
}

SIZE CGridModel::GetTextExtent(int row, int column, const std::string& text) const
{
    const CGridCellBase* cell = GetCell(row, column);
    // Measured by the cell itself with this thread's measuring context; an invalid position
    // measures as 0 by 0.
    return cell ? cell->GetTextExtent(text, CMeasureDC::ThisThread()) : SIZE{0, 0};
}

void CGridModel::AutoSizeColumn(int column, int style)
{
    // Hidden (0) and invalid (-1) columns keep their width.
    if (GetColumnWidth(column) <= 0)
        return;
    // A style of 0 means the grid's own autosize style.
    if (style == 0)
        style = m_autoSizeStyle;
    CMeasureDC& dc = CMeasureDC::ThisThread();
    // In virtual mode the callback is told up front that the whole column will be read, and the
    // hint is cleared afterwards.
    if (m_virtual)
        OnCacheHint({0, column, m_rows - 1, column});
    int width = 0;
    for (int r = 0; r < m_rows; ++r) {
        // Fixed rows count only with GVS_HEADER in the style, other rows only with GVS_DATA; if no
        // row counts, the width becomes 0.
        if (!(style & (r < m_fixedRows ? GVS_HEADER : GVS_DATA)))
            continue;
        if (const CGridCellBase* cell = GetCell(r, column))
            width = std::max<int>(width, cell->GetCellExtent(dc).cx);
    }
    if (m_virtual)
        OnCacheHint({});
    SetColumnWidth(column, width);
}

// Measures every cell in the row, hidden columns included, regardless of any autosize style.
void CGridModel::AutoSizeRow(int row)
{
    if (GetRowHeight(row) <= 0)
        return;
    CMeasureDC& dc = CMeasureDC::ThisThread();
    int height = 0;
    for (int c = 0; c < m_columns; ++c)
        if (const CGridCellBase* cell = GetCell(row, c))
            height = std::max<int>(height, cell->GetCellExtent(dc).cy);
    SetRowHeight(row, height);
}

void CGridModel::AutoSizeColumns(int style)
{
    for (int c = 0; c < m_columns; ++c)
        AutoSizeColumn(c, style);
}

// Sizes all rows and columns in one pass and replaces both vectors at once. Hidden rows and
// columns stay at 0. A counted row starts at 1 so an empty one is not hidden, while a row that
// does not count keeps its height; with only GVS_DATA set, a fixed row of height 25 stays 25. A
// column with no counted cell ends at width 0.
void CGridModel::AutoSize(int style)
{
    if (style == 0)
        style = m_autoSizeStyle;
    const auto counts = [&](int row) { return (style & (row < m_fixedRows ? GVS_HEADER : GVS_DATA)) != 0; };
    std::vector<int> widths(m_columnWidths.size(), 0), heights(m_rowHeights.size(), 0);
    CMeasureDC& dc = CMeasureDC::ThisThread();
    for (int r = 0; r < m_rows; ++r) {
        const bool hiddenRow = GetRowHeight(r) == 0;
        heights[static_cast<size_t>(r)] = hiddenRow ? 0 : counts(r) ? 1 : GetRowHeight(r);
        if (hiddenRow || !counts(r))
            continue;
        for (int c = 0; c < m_columns; ++c) {
            if (GetColumnWidth(c) == 0)
                continue;
            if (const CGridCellBase* cell = GetCell(r, c)) {
                const SIZE size = cell->GetCellExtent(dc);
                widths[static_cast<size_t>(c)] = std::max<int>(widths[static_cast<size_t>(c)], size.cx);
                heights[static_cast<size_t>(r)] = std::max<int>(heights[static_cast<size_t>(r)], size.cy);
            }
        }
    }
    m_columnWidths = std::move(widths);
    m_rowHeights = std::move(heights);
    OnGridChanged(true);
}

int CGridModel::InsertColumn(const std::string& heading, uint32_t format, int position)
{
    // Position -1 appends; any other position must lie between the first non-fixed column and the
    // end, so new columns are never fixed.
    if (position != -1 && (position < m_fixedColumns || position > m_columns))
        return -1;
    if (position == -1)
        position = m_columns;
    if (m_virtual)
        return -1;
    ResetSelectedRange();
    // An empty grid gets one row first so the heading has a cell in row 0.
    if (m_rows == 0 && !SetRowCount(1))
        return -1;
    try {
        // All cells of the new column are made before any container changes; inserting at 2 in a
        // 4-column grid moves old columns 2 and 3 to 3 and 4.
        std::vector<std::unique_ptr<CGridCellBase>> column;
        for (int r = 0; r < m_rows; ++r)
            column.push_back(CreateCell(r, position));
        m_columnWidths.insert(m_columnWidths.begin() + position, m_defaults[kNormal].GetWidth());
        for (int r = 0; r < m_rows; ++r) {
            auto& row = m_cells[static_cast<size_t>(r)];
            row.insert(row.begin() + position, std::move(column[static_cast<size_t>(r)]));
        }
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
        return -1;
    }
    ++m_columns;
    // Heading text goes into row 0 and the format into every cell of the column; writing the
    // heading also marks the grid as modified.
    SetItemText(0, position, heading);
    for (int r = 0; r < m_rows; ++r)
        GetCell(r, position)->SetFormat(format);
    // As wide as its heading.
    m_columnWidths[static_cast<size_t>(position)] = static_cast<int>(GetTextExtent(0, position, heading).cx);
    SetModified();
    OnGridChanged(true);
    return position;
}

int CGridModel::InsertRow(const std::string& heading, int position)
{
    // Same position rules as InsertColumn, applied to rows: -1 appends and fixed rows cannot be
    // inserted.
    if (position != -1 && (position < m_fixedRows || position > m_rows))
        return -1;
    if (position == -1)
        position = m_rows;
    if (m_virtual)
        return -1;
    ResetSelectedRange();
    // A grid without columns gets one first so the heading has a cell in column 0.
    if (m_columns == 0 && !SetColumnCount(1))
        return -1;
    try {
        auto row = MakeRow(position);
        m_cells.insert(m_cells.begin() + position, std::move(row));
        // A new row starts at the fixed-row default height.
        m_rowHeights.insert(m_rowHeights.begin() + position, m_defaults[kFixedRow].GetHeight());
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
        return -1;
    }
    ++m_rows;
    SetItemText(position, 0, heading);
    // As high as its heading; a row without one takes the headings' default height.
    if (!heading.empty())
        m_rowHeights[static_cast<size_t>(position)] = static_cast<int>(GetTextExtent(position, 0, heading).cy);
    SetModified();
    OnGridChanged(true);
    return position;
}

bool CGridModel::DeleteColumn(int column)
{
    if (column < 0 || column >= m_columns)
        return false;
    // Selection is reset first because m_selected holds positions, and every column after this one
    // moves one place left.
    ResetSelectedRange();
    // In virtual mode only the width and counts change; there are no stored cells to remove.
    for (int r = 0; r < m_rows && !m_virtual; ++r) {
        DestroyCell(r, column);
        auto& row = m_cells[static_cast<size_t>(r)];
        row.erase(row.begin() + column);
    }
    m_columnWidths.erase(m_columnWidths.begin() + column);
    --m_columns;
    // Deleting a fixed column shrinks the fixed count so it still covers the same remaining
    // columns.
    if (column < m_fixedColumns)
        --m_fixedColumns;
    SetModified();
    OnGridChanged(true);
    return true;
}

// Row counterpart of DeleteColumn, with the same order of selection reset, cell removal and count
// updates.
bool CGridModel::DeleteRow(int row)
{
    if (row < 0 || row >= m_rows)
        return false;
    ResetSelectedRange();
    if (!m_virtual) {
        for (int c = 0; c < m_columns; ++c)
            DestroyCell(row, c);
        m_cells.erase(m_cells.begin() + row);
    }
    m_rowHeights.erase(m_rowHeights.begin() + row);
    --m_rows;
    if (row < m_fixedRows)
        --m_fixedRows;
    SetModified();
    OnGridChanged(true);
    return true;
}

void CGridModel::DeleteNonFixedRows()
{
    ResetSelectedRange();
    // Deletes from the bottom up so the indices of rows still to delete do not shift.
    for (int r = m_rows - 1; r >= m_fixedRows; --r)
        DeleteRow(r);
}

void CGridModel::DeleteAllItems()
{
    // Selected cells are deselected and repainted while they still exist, then m_selected is
    // emptied, which also covers virtual mode where no cells exist. Default cells, the cell
    // factory and the virtual flag stay; the focus is reset without notifications.
    ResetSelectedRange();
    m_selected.clear();
    m_cells.clear();
    m_rowHeights.clear();
    m_columnWidths.clear();
    m_focus = {};
    m_rows = m_columns = m_fixedRows = m_fixedColumns = 0;
    SetModified();
    OnGridChanged(true);
}

CGridCellBase* CGridModel::GetCell(int row, int column) const
{
    if (!IsValid(row, column))
        return nullptr;
    // In virtual mode this is the shared cell from VirtualCell, valid only until the next GetCell
    // on the model.
    if (m_virtual)
        return VirtualCell(row, column);
    return m_cells[static_cast<size_t>(row)][static_cast<size_t>(column)].get();
}

bool CGridModel::IsValid(const CGridCellRange& range) const
{
    // A range is valid only with every bound non-negative, inside the grid and with min not above
    // max.
    return range.minRow >= 0 && range.minCol >= 0 && range.maxRow >= 0 && range.maxCol >= 0 &&
           range.maxRow < m_rows && range.maxCol < m_columns && range.minRow <= range.maxRow &&
           range.minCol <= range.maxCol;
}

// Fills only the fields the mask names; a cell without a font yields an all-zero LOGFONTA.
bool CGridModel::GetItem(CGridItemInfo& item) const
{
    const CGridCellBase* cell = GetCell(item.row, item.col);
    if (!cell)
        return false;
    if (item.mask & GVIF_TEXT)
        item.text = cell->GetText();
    if (item.mask & GVIF_PARAM)
        item.data = cell->GetData();
    if (item.mask & GVIF_IMAGE)
        item.image = cell->GetImage();
    if (item.mask & GVIF_STATE)
        item.state = cell->GetState();
    if (item.mask & GVIF_FORMAT)
        item.format = cell->GetFormat();
    if (item.mask & GVIF_BKCLR)
        item.backColour = cell->GetBackColor();
    if (item.mask & GVIF_FGCLR)
        item.textColour = cell->GetTextColor();
    if (item.mask & GVIF_FONT) {
        const LOGFONTA* font = cell->GetFont();
        item.font = font ? *font : LOGFONTA{};
    }
    if (item.mask & GVIF_MARGIN)
        item.margin = cell->GetMargin();
    return true;
}

bool CGridModel::SetItem(const CGridItemInfo& item)
{
    // Virtual cells cannot be written; the modified mark comes before the change, so editing the
    // sort column clears the sort column first.
    CGridCellBase* cell = m_virtual ? nullptr : GetCell(item.row, item.col);
    if (!cell)
        return false;
    SetModified(true, item.row, item.col);
    ApplyItem(*cell, item);
    OnCellChanged(item.row, item.col);
    return true;
}

std::string CGridModel::GetItemText(int row, int column) const
{
    const CGridCellBase* cell = GetCell(row, column);
    return cell ? cell->GetText() : std::string();
}

// Takes the text by value and moves it into the cell; the cell is then marked modified and
// repainted.
bool CGridModel::SetItemText(int row, int column, std::string text)
{
    CGridCellBase* cell = m_virtual ? nullptr : GetCell(row, column);
    if (!cell)
        return false;
    cell->SetText(std::move(text));
    SetModified(true, row, column);
    OnCellChanged(row, column);
    return true;
}

// Marks the cell modified but asks for no repaint, since data is not shown.
bool CGridModel::SetItemData(int row, int column, intptr_t data)
{
    CGridCellBase* cell = m_virtual ? nullptr : GetCell(row, column);
    if (!cell)
        return false;
    cell->SetData(data);
    SetModified(true, row, column);
    return true;
}

intptr_t CGridModel::GetItemData(int row, int column) const
{
    const CGridCellBase* cell = GetCell(row, column);
    return cell ? cell->GetData() : 0;
}

bool CGridModel::SetItemState(int row, int column, uint32_t state)
{
    // Keeps m_selected in step with the selected bit.
    const std::pair key{row, column};
    // In virtual mode only GVIS_SELECTED is honoured; every other bit of `state` is dropped, and a
    // repaint is asked for only when selection actually flipped.
    if (m_virtual) {
        // Only the selection is kept for cells that are not stored.
        if (!IsValid(row, column))
            return false;
        const bool was = m_selected.count(key) > 0;
        if (state & GVIS_SELECTED)
            m_selected.insert(key);
        else
            m_selected.erase(key);
        if (was != ((state & GVIS_SELECTED) != 0))
            OnCellChanged(row, column);
        return false;
    }
    CGridCellBase* cell = GetCell(row, column);
    if (!cell)
        return false;
    // m_selected is updated from the change of the selected bit before the new state is written,
    // comparing against the cell's current bit.
    if (cell->IsSelected() && !(state & GVIS_SELECTED))
        m_selected.erase(key);
    else if (!cell->IsSelected() && (state & GVIS_SELECTED))
        m_selected.insert(key);
    const uint32_t before = cell->GetState();
    cell->SetState(state);
    // A repaint only when the stored state actually differs.
    if (cell->GetState() != before)
        OnCellChanged(row, column);
    return true;
}

// Reads the stored cell's state; in virtual mode the state is composed from m_selected, the counts
// and m_focus as VirtualCell does, without calling the callback.
uint32_t CGridModel::GetItemState(int row, int column) const
{
    if (m_virtual && IsValid(row, column)) {
        // The control's own part of the state, without asking the callback.
        uint32_t state = IsCellSelected(row, column) ? GVIS_SELECTED : 0;
        if (row < m_fixedRows)
            state |= GVIS_FIXED | GVIS_FIXEDROW;
        if (column < m_fixedColumns)
            state |= GVIS_FIXED | GVIS_FIXEDCOL;
        if (m_focus == CGridCellId{row, column})
            state |= GVIS_FOCUSED;
        return state;
    }
    const CGridCellBase* cell = GetCell(row, column);
    return cell ? cell->GetState() : 0;
}

bool CGridModel::SetItemFormat(int row, int column, uint32_t format)
{
    // Format and colour setters repaint but do not mark the cell modified.
    CGridCellBase* cell = m_virtual ? nullptr : GetCell(row, column);
    if (!cell)
        return false;
    cell->SetFormat(format);
    OnCellChanged(row, column);
    return true;
}

uint32_t CGridModel::GetItemFormat(int row, int column) const
{
    const CGridCellBase* cell = GetCell(row, column);
    return cell ? cell->GetFormat() : 0;
}

bool CGridModel::SetItemBkColour(int row, int column, COLORREF colour)
{
    CGridCellBase* cell = m_virtual ? nullptr : GetCell(row, column);
    if (!cell)
        return false;
    cell->SetBackColor(colour);
    OnCellChanged(row, column);
    return true;
}

bool CGridModel::SetItemFgColour(int row, int column, COLORREF colour)
{
    CGridCellBase* cell = m_virtual ? nullptr : GetCell(row, column);
    if (!cell)
        return false;
    cell->SetTextColor(colour);
    OnCellChanged(row, column);
    return true;
}

COLORREF CGridModel::GetItemBkColour(int row, int column) const
{
    const CGridCellBase* cell = GetCell(row, column);
    return cell ? cell->GetBackColor() : CLR_DEFAULT;
}

COLORREF CGridModel::GetItemFgColour(int row, int column) const
{
    const CGridCellBase* cell = GetCell(row, column);
    return cell ? cell->GetTextColor() : CLR_DEFAULT;
}

// Unlike the colour setters, an image change also marks the cell modified.
bool CGridModel::SetItemImage(int row, int column, int image)
{
    CGridCellBase* cell = m_virtual ? nullptr : GetCell(row, column);
    if (!cell)
        return false;
    cell->SetImage(image);
    SetModified(true, row, column);
    OnCellChanged(row, column);
    return true;
}

int CGridModel::GetItemImage(int row, int column) const
{
    const CGridCellBase* cell = GetCell(row, column);
    return cell ? cell->GetImage() : -1;
}

bool CGridModel::SetItemFont(int row, int column, const LOGFONTA* font)
{
    CGridCellBase* cell = m_virtual ? nullptr : GetCell(row, column);
    if (!cell)
        return false;
    cell->SetFont(font);
    OnCellChanged(row, column);
    return true;
}

// For positions outside the grid the default cell of the matching kind supplies the font; with one
// fixed column, (-1, 0) gets the fixed-column default's font.
const LOGFONTA* CGridModel::GetItemFont(int row, int column) const
{
    if (const CGridCellBase* cell = GetCell(row, column))
        return cell->GetFont();
    return GetDefaultCell(row >= 0 && row < m_fixedRows, column >= 0 && column < m_fixedColumns).GetFont();
}

// Requires the grid-wide editable flag too, which SetVirtualMode turns off.
bool CGridModel::IsCellEditable(int row, int column) const
{
    const CGridCellBase* cell = GetCell(row, column);
    return m_editable && cell && !cell->IsReadOnly();
}

bool CGridModel::IsCellSelected(int row, int column) const
{
    // With selection disabled nothing reports as selected, whatever m_selected or the cell says.
    if (m_virtual)
        return m_enableSelection && m_selected.count({row, column}) > 0;
    const CGridCellBase* cell = GetCell(row, column);
    return m_enableSelection && cell && cell->IsSelected();
}

// Only cells with row and column both at least 1 are asked individually; GetModified(0, 3) returns
// the grid-wide flag.
bool CGridModel::GetModified(int row, int column) const
{
    if (row > 0 && column > 0) {
        const CGridCellBase* cell = GetCell(row, column);
        return cell && cell->IsModified();
    }
    return m_modified;
}

void CGridModel::SetModified(bool modified, int row, int column)
{
    // A grid-wide change or a change in the sort column drops the sort column, since that column's
    // order may no longer hold.
    if (column < 0 || column == m_sortColumn)
        SetSortColumn(-1);
    // Row or column below 1 sets the grid-wide flag; otherwise the cell's GVIS_MODIFIED bit, and
    // setting it also sets the grid-wide flag.
    if (row < 1 || column < 1) {
        m_modified = modified;
    } else if (CGridCellBase* cell = GetCell(row, column)) {
        cell->SetState(modified ? cell->GetState() | GVIS_MODIFIED : cell->GetState() & ~GVIS_MODIFIED);
        if (modified)
            m_modified = true;
    }
    // Once the grid-wide flag is false, every stored cell's GVIS_MODIFIED bit is cleared as well.
    if (!m_modified)
        for (auto& cells : m_cells)
            for (auto& cell : cells)
                if (cell)
                    cell->SetState(cell->GetState() & ~GVIS_MODIFIED);
}

// Finds the next non-fixed cell after `start` whose state shares a bit with `flags`. ALL scans row
// by row from the start, AREA scans only the columns right of the start in each row, and the
// directional flags step one cell at a time; a miss returns a default cell id.
CGridCellId CGridModel::GetNextItem(CGridCellId start, int flags) const
{
    const auto matches = [&](int row, int column) {
        const CGridCellBase* cell = GetCell(row, column);
        if (!cell)
            return false;
        // The flag bits under 0x1F are compared directly with the cell's state bits, and
        // GVNI_MODIFIED adds GVIS_MODIFIED to them.
        uint32_t wanted = static_cast<uint32_t>(flags & 0x1F);
        if (flags & GVNI_MODIFIED)
            wanted |= GVIS_MODIFIED;
        return (cell->GetState() & wanted) != 0;
    };
    const int direction = flags & 0xF00;
    if (direction == GVNI_ALL || direction == GVNI_AREA) {
        // A start row below 1 begins at the first non-fixed row; the start cell itself is never
        // returned.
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
    const int dr = direction == GVNI_ABOVE ? -1 : direction == GVNI_BELOW ? 1 : 0;
    const int dc = direction == GVNI_TOLEFT ? -1 : direction == GVNI_TORIGHT ? 1 : 0;
    if (dr == 0 && dc == 0)
        return {};
    // For GVNI_ABOVE from (5, 2) the cells (4, 2), (3, 2) and so on are tested down to the first
    // non-fixed row.
    for (int r = start.row + dr, c = start.col + dc; r >= m_fixedRows && r < m_rows && c >= m_fixedColumns &&
                                                     c < m_columns;
         r += dr, c += dc)
        if (matches(r, c))
            return {r, c};
    return {};
}

// Grid lines change the drawing only, not the layout.
void CGridModel::SetGridLines(int lines)
{
    m_gridLines = lines;
    OnGridChanged(false);
}

// Switching list mode drops the selection and the sort column before the flag changes.
void CGridModel::SetListMode(bool on)
{
    ResetSelectedRange();
    SetSortColumn(-1);
    m_listMode = on;
    OnGridChanged(false);
}

bool CGridModel::SelectRange(const CGridCellRange& requested, bool select)
{
    // Refused entirely while selection is disabled.
    if (!m_enableSelection)
        return false;
    // Each bound given as non-negative is moved out of the fixed area, so {0, 0, 3, 3} with one
    // fixed row and column becomes {1, 1, 3, 3}; a negative bound is left as it is, which makes
    // the range invalid so nothing is selected.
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
        // Iterates a copy because SetItemState erases from m_selected as it goes.
        for (const auto& [r, c] : std::set<std::pair<int, int>>(m_selected))
            SetItemState(r, c, GetItemState(r, c) & ~GVIS_SELECTED);
        m_selected.clear();
        // A Ctrl+click keeps what was selected before it.
        const bool allGiven = range.minRow >= 0 && range.minCol >= 0 && range.maxRow >= 0 && range.maxCol >= 0;
        // The kept snapshot from KeepSelection is restored only for a fully given range, and not
        // in list mode with single-row selection.
        if (!(m_listMode && m_singleRow) && allGiven)
            for (const auto& [r, c] : m_kept)
                if (IsValid(r, c))
                    SetItemState(r, c, GetItemState(r, c) | GVIS_SELECTED);
    }
    // Deselecting (select false) only clears the range and keeps everything else selected.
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
    // Covers the whole non-fixed area.
    if (m_enableSelection)
        SelectRange({m_fixedRows, m_fixedColumns, m_rows - 1, m_columns - 1});
}

// Snapshot that the next full-range SelectRange adds back; ResetSelectedRange discards it.
void CGridModel::KeepSelection()
{
    m_kept = m_selected;
}

void CGridModel::ResetSelectedRange()
{
    // The snapshot is cleared first, otherwise the SelectRange call would select the kept cells
    // again.
    m_kept.clear();
    SelectRange({}, true);
    SetFocusCell({});
}

// Bounding box of all selected cells, which may contain unselected ones: cells (2, 1) and (4, 3)
// give {2, 1, 4, 3}.
CGridCellRange CGridModel::GetSelectedCellRange() const
{
    if (m_selected.empty())
        return {};
    CGridCellRange range{m_rows, m_columns, 0, 0};
    for (const auto& [r, c] : m_selected) {
        range.minRow = std::min(range.minRow, r);
        range.minCol = std::min(range.minCol, c);
        range.maxRow = std::max(range.maxRow, r);
        range.maxCol = std::max(range.maxCol, c);
    }
    return range;
}

// Moves the focus and returns the previous focus cell. The new position is moved out of the fixed
// area unless a component is -1. GVN_ITEMCHANGING goes out before the old cell loses its focus
// bit, and GVN_ITEMCHANGED after the new one has it.
CGridCellId CGridModel::SetFocusCell(CGridCellId cell)
{
    const CGridCellId previous = m_focus;
    if (cell == m_focus)
        return previous;
    if (cell.row != -1)
        cell.row = std::max(cell.row, m_fixedRows);
    if (cell.col != -1)
        cell.col = std::max(cell.col, m_fixedColumns);
    // The headings of the focus's row and column show it (sunken): they change with it.
    const auto headings = [this](CGridCellId at, CGridCellId other) {
        // With focus tracking on, the fixed cells in the focus's row and column are repainted
        // whenever that row or column changes.
        if (!m_trackFocus || !IsValid(at))
            return;
        if (at.col != other.col)
            for (int r = 0; r < m_fixedRows; ++r)
                OnCellChanged(r, at.col);
        if (at.row != other.row)
            for (int c = 0; c < m_fixedColumns; ++c)
                OnCellChanged(at.row, c);
    };
    if (CGridCellBase* old = GetCell(m_focus.row, m_focus.col)) {
        OnNotify(GVN_ITEMCHANGING, m_focus.row, m_focus.col);
        old->SetState(old->GetState() & ~GVIS_FOCUSED);
        OnCellChanged(m_focus.row, m_focus.col);
        headings(m_focus, cell);
    }
    // Stored before the new cell is fetched: in virtual mode VirtualCell derives the focused bit
    // from m_focus, and SetState only touches the shared temporary cell.
    m_focus = cell;
    if (CGridCellBase* now = GetCell(cell.row, cell.col)) {
        now->SetState(now->GetState() | GVIS_FOCUSED);
        OnCellChanged(cell.row, cell.col);
        headings(cell, previous);
        OnNotify(GVN_ITEMCHANGED, cell.row, cell.col);
    } else if (m_virtual && IsValid(cell)) {
        OnCellChanged(cell.row, cell.col);
    }
    // In virtual mode the previous cell is repainted again now that m_focus no longer points at
    // it.
    if (m_virtual && IsValid(previous))
        OnCellChanged(previous.row, previous.col);
    return previous;
}

void CGridModel::SetSortColumn(int column)
{
    // Repaints only when the column actually changes.
    if (m_sortColumn == column)
        return;
    m_sortColumn = column;
    OnGridChanged(false);
}

bool CGridModel::SortRowsByText(int column, bool ascending)
{
    // Byte-wise, case-sensitive: "B" sorts before "a".
    return SortRows(column, ascending, [&](int row, const CGridCellBase& pivot) {
        // The sign of strcmp orders the row's text against the pivot copy's text.
        return std::strcmp(GetItemText(row, column).c_str(), pivot.GetText().c_str());
    });
}

bool CGridModel::SortRowsByData(int column, bool ascending, const DataCompare& compare)
{
    // An empty compare function is refused.
    if (!compare)
        return false;
    return SortRows(column, ascending,
                    [&](int row, const CGridCellBase& pivot) { return compare(GetItemData(row, column), pivot.GetData()); });
}

bool CGridModel::SortRows(int column, bool ascending, const RowCompare& compare)
{
    // Stored mode only; fixed rows are never moved.
    if (column < 0 || column >= m_columns || m_virtual)
        return false;
    SetSortColumn(column);
    m_sortAscending = ascending;
    // Selection and focus are reset because they refer to positions that the sort moves.
    ResetSelectedRange();
    // Returns false when fewer than two non-fixed rows exist, for example one fixed row in a grid
    // of two rows sorts the range 1 to 1.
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
    // The pivot is the middle row's cell: sorting rows 1 to 6 takes row 3.
    pivot.Assign(*GetCell((low + high) / 2, column));
    // Descending order is ascending order with the sign flipped.
    const auto order = [&](int row) {
        const int value = compare(row, pivot);
        return ascending ? value : -value;
    };
    int lo = low, hi = high;
    while (lo <= hi) {
        // lo stops at `high` and hi at `low`, so the scans never leave the range.
        while (lo < high && order(lo) < 0)
            ++lo;
        while (hi > low && order(hi) > 0)
            --hi;
        if (lo <= hi) {
            // Tested with the raw comparison; only a non-zero result matters, so the direction
            // makes no difference here.
            if (compare(lo, *GetCell(hi, column)) != 0) {
                // Whole rows of cells move together with their heights, so each row keeps its
                // height.
                std::swap(m_cells[static_cast<size_t>(lo)], m_cells[static_cast<size_t>(hi)]);
                std::swap(m_rowHeights[static_cast<size_t>(lo)], m_rowHeights[static_cast<size_t>(hi)]);
            }
            ++lo;
            --hi;
        }
    }
    // Recurses into the part left of hi and the part right of lo.
    if (low < hi)
        SortRange(column, low, hi, compare, ascending);
    if (lo < high)
        SortRange(column, lo, high, compare, ascending);
    return true;
}

// Writes the bounding box of the selection as tab-separated lines. Hidden rows and columns are
// left out entirely, and unselected cells inside the box become empty fields, so selecting (1, 1)
// with text A and (2, 2) with text D gives "A\t\n\tD".
std::string CGridModel::CopySelectionText() const
{
    const CGridCellRange range = GetSelectedCellRange();
    if (!IsValid(range))
        return {};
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
    return text;
}

bool CGridModel::PasteText(CGridCellId target, std::string_view text)
{
    // The target itself must be a valid, editable cell, or nothing is pasted.
    if (!IsValid(target) || !IsCellEditable(target.row, target.col))
        return false;
    int row = target.row;
    // Lines split on newlines and fields on tabs or commas; Trim drops the carriage return of CRLF
    // text. Pasting "1,2\n3" at (2, 1) writes 1 to (2, 1), 2 to (2, 2) and 3 to (3, 1).
    for (std::string_view line : Split(text, "\n")) {
        // Hidden rows and columns are skipped over rather than filled.
        while (row < m_rows && GetRowHeight(row) == 0)
            ++row;
        int column = target.col;
        for (std::string_view field : Split(line, "\t,")) {
            while (column < m_columns && GetColumnWidth(column) == 0)
                ++column;
            // Fields past the grid or on read-only cells are dropped, but the column still
            // advances so later fields keep their places.
            if (IsValid(row, column) && IsCellEditable(row, column)) {
                OnNotify(GVN_BEGINLABELEDIT, row, column);
                SetItemText(row, column, std::string(Trim(field)));
                OnNotify(GVN_ENDLABELEDIT, row, column);
                // Each pasted cell is wrapped in begin and end edit notifications and left
                // unselected.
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
    // Does nothing when the grid is not editable.
    if (!m_editable)
        return;
    // Clears only selected cells that are editable and visible, each wrapped in begin and end edit
    // notifications, walking a copy of m_selected.
    for (const auto& [r, c] : std::set<std::pair<int, int>>(m_selected))
        if (IsCellEditable(r, c) && GetRowHeight(r) > 0 && GetColumnWidth(c) > 0) {
            OnNotify(GVN_BEGINLABELEDIT, r, c);
            SetItemText(r, c, {});
            OnNotify(GVN_ENDLABELEDIT, r, c);
        }
    OnGridChanged(false);
}

// Every row, fixed ones included, as comma-separated fields ending in a newline; cell text is
// written as it is, with no quoting.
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
    // Both limits are checked before DeleteAllItems, so text that is refused leaves the grid as it
    // was.
    if (text.size() > kMaxTextBytes)
        return false;
    // The cells the text asks for, counted before anything is made: the first line's fields by the lines.
    const std::string_view firstLine = text.substr(0, text.find('\n'));
    // A last line without a newline still counts: "a,b,c\nd\ne" has 2 newlines plus 1, so 3 lines
    // by the first line's 3 fields makes 9 cells.
    size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    if (!text.empty() && text.back() != '\n')
        ++lines;
    const size_t columns = static_cast<size_t>(std::count(firstLine.begin(), firstLine.end(), ',')) + 1;
    if (lines * columns > static_cast<size_t>(kMaxTextCells))
        return false;
    // From here on a failure returns false with whatever was built so far kept.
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
        // The first line's fields become columns with those headings; the first InsertColumn on
        // the emptied grid creates row 0, which holds the headings.
        if (first) {
            for (std::string_view field : fields)
                if (InsertColumn(std::string(field), 0x25) < 0)
                    return false;
            first = false;
            continue;
        }
        // Each later line becomes a row whose first field is its heading in column 0; an empty
        // line still makes a row with an empty heading.
        const int row = InsertRow(std::string(fields.front()));
        if (row < 0)
            return false;
        // Fields beyond the last column are dropped.
        for (size_t f = 1; f < fields.size() && static_cast<int>(f) < m_columns; ++f)
            SetItemText(row, static_cast<int>(f), std::string(fields[f]));
    }
    return true;
}

bool CGridModel::SaveText(const std::string& path) const
{
    // Through the one atomic writer: the old file stays whole until the new one is, and no link is followed.
    if (!WriteFileAtomically(path, ToText())) {
        // A failed save is reported to the user as well as returned.
        AfxMessageBox(GridString(IDS_GRID_UNABLE_TO_SAVE), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

bool CGridModel::LoadText(const std::string& path)
{
    // Virtual grids cannot be loaded since their cells are not stored.
    if (m_virtual)
        return false;
    // A regular file only, of at most a settings file's size: a FIFO would stop the program, a device never end.
    std::string text;
    if (!ReadFileBytes(path, text, kMaxTextBytes)) {
        std::string message = GridString(IDS_GRID_FILE_NOT_OPENED);
        // The path is put in place of the message's %s.
        message.replace(message.find("%s"), 2, path);
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!FromText(text)) {
        AfxMessageBox(GridString(IDS_GRID_UNABLE_TO_LOAD), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // After a successful load the columns are sized to their contents.
    AutoSizeColumns();
    return true;
}

// Splits rows of the given heights into pages no taller than pageHeight and returns the index of
// each page's first row. Heights {30, 40, 50} with a page of 80 give {0, 2}: 30 and 40 fit
// together, 50 more would make 120. No heights give no pages, and a row taller than the page still
// starts a page of its own.
std::vector<int> PageStarts(const std::vector<int>& heights, int pageHeight)
{
    std::vector<int> starts;
    int used = 0;
    for (size_t i = 0; i < heights.size(); ++i) {
        if (starts.empty() || used + heights[i] > pageHeight) {
            starts.push_back(static_cast<int>(i));
            used = 0;
        }
        used += heights[i];
    }
    return starts;
}

}  // namespace gridctrl
