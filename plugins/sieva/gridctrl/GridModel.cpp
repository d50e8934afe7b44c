/*
 * Stores a grid's cells, row heights, column widths, fixed counts, selection and modified flags,
 * and changes them on request. In normal mode m_cells holds one cell per row and column, made by
 * the cell factory, and it is kept in step with m_rowHeights, m_columnWidths, m_rows and
 * m_columns. In virtual mode only the sizes, counts and selection are stored, and GetCell builds
 * one reused cell per query from the callback or OnGetDispInfo. Structural changes end with
 * SetModified and OnGridChanged, while per-cell setters raise OnCellChanged. A caught
 * std::bad_alloc is reported in a message box and leaves the grid at a size its vectors agree on.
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

// Indexes into m_defaults, one default cell per kind of cell; a cell that is in both a fixed row
// and a fixed column uses the corner entry.
constexpr int kNormal = 0, kFixedColumn = 1, kFixedRow = 2, kFixedCorner = 3;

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

// Default colours are set before any cell exists, and the counts come in this order. Rows are made
// while there are no columns yet, so they start empty, and SetColumnCount then fills them. The
// fixed counts go last because they mark cells that must already exist, and they grow the grid
// when a fixed count exceeds it.
CGridModel::CGridModel(int rows, int columns, int fixedRows, int fixedColumns)
{
    // Each default cell is tied to this model.
    for (CGridDefaultCell& cell : m_defaults)
        cell.SetGrid(this);
    m_defaults[kNormal].SetTextColor(RGB(0, 0, 0));
    m_defaults[kNormal].SetBackColor(RGB(255, 255, 255));
    // The three fixed kinds share black text on a light grey background, while normal cells get
    // black on white.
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
    // For example fixedRow true and fixedColumn false picks kFixedRow, and both true picks
    // kFixedCorner.
    return m_defaults[fixedRow && fixedColumn ? kFixedCorner : fixedRow ? kFixedRow : fixedColumn ? kFixedColumn : kNormal];
}

CGridDefaultCell& CGridModel::GetDefaultCell(bool fixedRow, bool fixedColumn)
{
    // Delegates to the const overload so that the rule for choosing a default lives in one place.
    return const_cast<CGridDefaultCell&>(std::as_const(*this).GetDefaultCell(fixedRow, fixedColumn));
}

void CGridModel::ReportOutOfMemory() const
{
    AfxMessageBox(GridString(IDS_GRID_OUT_OF_MEMORY), MB_OK | MB_ICONERROR);
}

std::unique_ptr<CGridCellBase> CGridModel::CreateCell(int row, int column)
{
    // A throw from the factory or from make_unique leaves this method and is caught by the
    // structural callers.
    std::unique_ptr<CGridCellBase> cell = m_cellFactory();
    if (!cell)
        cell = std::make_unique<CGridCell>();  // a factory that makes nothing still leaves no hole in the grid
    cell->SetGrid(this);
    // The fixed bits come from the counts in force when the cell is made. With one fixed row and
    // one fixed column, cell (0,3) gets GVIS_FIXED|GVIS_FIXEDROW and cell (0,0) gets both row and
    // column bits.
    uint32_t state = 0;
    if (column < m_fixedColumns)
        state |= GVIS_FIXED | GVIS_FIXEDCOL;
    if (row < m_fixedRows)
        state |= GVIS_FIXED | GVIS_FIXEDROW;
    cell->SetState(state);
    cell->SetFormat(cell->GetDefaultCell()->GetFormat());
    return cell;
}

// Builds a whole row before anything is stored, so a throw here leaves m_cells untouched and the
// partly made vector frees its cells.
std::vector<std::unique_ptr<CGridCellBase>> CGridModel::MakeRow(int row)
{
    std::vector<std::unique_ptr<CGridCellBase>> cells;
    cells.reserve(static_cast<size_t>(m_columns));
    for (int c = 0; c < m_columns; ++c)
        cells.push_back(CreateCell(row, c));
    return cells;
}

bool CGridModel::SetDefaultCellType(CellFactory factory)
{
    // An empty factory is refused, so the previous factory stays in use.
    if (!factory)
        return false;
    m_cellFactory = std::move(factory);
    return true;
}

// Replaces one stored cell with a new type and carries the old cell's contents over through
// Assign. It is refused in virtual mode, where no cells are stored.
bool CGridModel::SetCellType(int row, int column, const CellFactory& factory)
{
    if (m_virtual || !factory || !IsValid(row, column))
        return false;
    std::unique_ptr<CGridCellBase> cell;
    try {
        // The factory runs before the slot is touched, so a failure leaves the old cell in place.
        cell = factory();
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
        return false;
    }
    if (!cell)
        return false;
    auto& slot = m_cells[static_cast<size_t>(row)][static_cast<size_t>(column)];
    cell->Assign(*slot);
    cell->SetGrid(this);
    // The move frees the old cell, which means it must not be read after this line.
    slot = std::move(cell);
    OnGridChanged(false);
    return true;
}

void CGridModel::SetVirtualMode(bool on)
{
    // Switching either way starts from an empty grid. Turning virtual mode on also forces off
    // editing, sorting on click and selection by headings, and limits auto-sizing to headers.
    // Turning it off restores none of these.
    DeleteAllItems();
    m_virtual = on;
    if (on) {
        m_editable = false;
        m_sortOnClick = false;
        m_fixedRowSelection = false;
        m_fixedColumnSelection = false;
        m_autoSizeStyle = GVS_HEADER;
    }
}

// Fills an item record from the default cell for the cell's kind and from the control's own state,
// lets the callback or OnGetDispInfo change it, and then loads it into the single m_virtualCell.
// The returned pointer therefore shows this cell only until the next call, which resets the same
// object.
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
    item.state = 0;
    // The selected bit is set only while selection is enabled, which matches IsCellSelected.
    if (m_enableSelection && m_selection.Contains(row, column))
        item.state |= GVIS_SELECTED;
    if (fixedRow)
        item.state |= GVIS_FIXED | GVIS_FIXEDROW;
    if (fixedColumn)
        item.state |= GVIS_FIXED | GVIS_FIXEDCOL;
    if (m_selection.Focus() == CGridCellId{row, column})
        item.state |= GVIS_FOCUSED;
    // The callback comes first; without one, a GVN_GETDISPINFO notification goes through
    // OnGetDispInfo, which needs the const_cast because this method is const.
    if (m_callback) {
        m_callback(item);
    } else {
        CGridDispInfo info;
        info.hdr.code = GVN_GETDISPINFO;
        info.item = std::move(item);
        const_cast<CGridModel*>(this)->OnGetDispInfo(info);
        item = std::move(info.item);
    }
    if (!m_virtualCell)
        m_virtualCell = std::make_unique<CGridCell>();
    CGridCellBase& cell = *m_virtualCell;
    // Reset clears whatever the previous query left, so fields the item leaves out cannot leak
    // from one cell to the next.
    cell.Reset();
    cell.SetGrid(this);
    const LOGFONTA none{};
    if (std::memcmp(&item.font, &none, sizeof none) == 0)
        item.mask &= ~GVIF_FONT;  // no font given: the default cell's applies
    ApplyItem(cell, item);
    return &cell;
}

void CGridModel::DestroyCell(int row, int column)
{
    // Setting the state to 0 first takes a selected cell out of m_selection and raises
    // OnCellChanged, before the cell is freed.
    SetItemState(row, column, 0);
    m_cells[static_cast<size_t>(row)][static_cast<size_t>(column)].reset();
}

// Used by both count setters in virtual mode; the count changes only after the sizes have been
// resized successfully.
bool CGridModel::ResizeVirtual(CGridHeaderSizes& sizes, int& count, int wanted, int size)
{
    // Only sizes are kept; the cells come from the callback.
    try {
        sizes.Resize(wanted, size);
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
    if (rows < 0)
        return false;
    if (rows == m_rows)
        return true;
    // The fixed count is clipped so it never exceeds the row count.
    if (rows < m_fixedRows)
        m_fixedRows = rows;
    // A focus cell in a row that is going away is cleared.
    if (m_selection.Focus().row >= rows)
        SetFocusCell({});
    if (m_virtual)
        return ResizeVirtual(m_rowHeights, m_rows, rows, m_defaults[kNormal].GetHeight());
    // Shrinking frees each dropped cell through DestroyCell before the vectors are cut, so the
    // selection loses those cells as well.
    if (rows < m_rows) {
        for (int r = rows; r < m_rows; ++r)
            for (int c = 0; c < m_columns; ++c)
                DestroyCell(r, c);
        m_cells.resize(static_cast<size_t>(rows));
        m_rowHeights.Resize(rows);
        m_rows = rows;
    }
    bool grown = true;
    try {
        const int height = m_defaults[kNormal].GetHeight();
        // Each pass builds a full row first. If push_back throws after the height was appended,
        // the catch trims the heights back to m_rows, so heights and cells stay the same length.
        while (m_rows < rows) {
            auto row = MakeRow(m_rows);
            m_rowHeights.Append(height);
            m_cells.push_back(std::move(row));
            ++m_rows;
        }
    } catch (const std::bad_alloc&) {
        // The rows made so far stay; the caller learns that the count was not reached.
        m_rowHeights.Resize(m_rows);
        ReportOutOfMemory();
        grown = false;
    }
    // Runs even after a partial failure, because rows may have been added or removed.
    SetModified();
    OnGridChanged(true);
    return grown;
}

bool CGridModel::SetColumnCount(int columns)
{
    if (columns < 0)
        return false;
    if (columns == m_columns)
        return true;
    // The same clipping and focus rule as SetRowCount, applied to columns.
    if (columns < m_fixedColumns)
        m_fixedColumns = columns;
    if (m_selection.Focus().col >= columns)
        SetFocusCell({});
    if (m_virtual)
        return ResizeVirtual(m_columnWidths, m_columns, columns, m_defaults[kFixedColumn].GetWidth());
    // Every row is cut to the new width; for example going from 5 to 3 columns frees columns 3 and
    // 4 in each row.
    if (columns < m_columns) {
        for (int r = 0; r < m_rows; ++r) {
            for (int c = columns; c < m_columns; ++c)
                DestroyCell(r, c);
            m_cells[static_cast<size_t>(r)].resize(static_cast<size_t>(columns));
        }
        m_columnWidths.Resize(columns);
        m_columns = columns;
    }
    bool grown = true;
    try {
        // Read once; each column added in this call gets this width.
        const int width = m_defaults[kFixedColumn].GetWidth();
        while (m_columns < columns) {
            // Make the whole column first so that a failure leaves every row as long as the count says.
            std::vector<std::unique_ptr<CGridCellBase>> column;
            column.reserve(static_cast<size_t>(m_rows));
            for (int r = 0; r < m_rows; ++r)
                column.push_back(CreateCell(r, m_columns));
            // Reserving first means the moves that follow do not allocate, so a bad_alloc can only
            // happen before any row has received the new column's cell.
            m_columnWidths.Reserve(m_columnWidths.Count() + 1);
            for (auto& row : m_cells)
                row.reserve(row.size() + 1);
            for (int r = 0; r < m_rows; ++r)
                m_cells[static_cast<size_t>(r)].push_back(std::move(column[static_cast<size_t>(r)]));
            m_columnWidths.Append(width);
            ++m_columns;
        }
    } catch (const std::bad_alloc&) {
        // Cuts any row that is longer than m_columns back to the recorded count.
        for (auto& row : m_cells)
            row.resize(static_cast<size_t>(m_columns));
        ReportOutOfMemory();
        grown = false;
    }
    SetModified();
    OnGridChanged(true);
    return grown;
}

// Adds or removes the given bits on one stored cell. Whenever GVIS_FIXED is among the bits, the
// cell's colours go back to CLR_DEFAULT, in both directions.
void CGridModel::SetFixedBits(int row, int column, uint32_t bits, bool on)
{
    if (m_virtual)
        return;  // the callback's cells take their fixed bits from the counts
    CGridCellBase* cell = GetCell(row, column);
    if (!cell)
        return;
    cell->SetState(on ? cell->GetState() | bits : cell->GetState() & ~bits);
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
    // Drops the selected range before the row kinds change.
    ResetSelectedRange();
    // Rows made by this growth were created under the old fixed count, and the loop below marks
    // them.
    if (fixedRows > m_rows && !SetRowCount(fixedRows))
        return false;
    // Visits only the rows between the old and new counts. For example going from 1 to 3 marks
    // rows 1 and 2 fixed. Going from 3 to 1 takes FIXEDROW off those rows; cells in fixed columns
    // keep GVIS_FIXED and their colours, and all other cells lose both bits.
    for (int r = std::min(fixedRows, m_fixedRows); r < std::max(fixedRows, m_fixedRows); ++r)
        for (int c = 0; c < m_columns; ++c) {
            if (fixedRows > m_fixedRows)
                SetFixedBits(r, c, GVIS_FIXED | GVIS_FIXEDROW, true);
            else if (c < m_fixedColumns)
                SetFixedBits(r, c, GVIS_FIXEDROW, false);
            else
                SetFixedBits(r, c, GVIS_FIXED | GVIS_FIXEDROW, false);
        }
    // The new count is recorded only after the cells are marked, because the loop compares against
    // the old count.
    m_fixedRows = fixedRows;
    OnGridChanged(true);
    return true;
}

bool CGridModel::SetFixedColumnCount(int fixedColumns)
{
    if (fixedColumns < 0)
        return false;
    if (fixedColumns == m_fixedColumns)
        return true;
    ResetSelectedRange();
    if (fixedColumns > m_columns && !SetColumnCount(fixedColumns))
        return false;
    // The mirror of SetFixedRowCount: a cell in a fixed row keeps GVIS_FIXED when its column stops
    // being fixed.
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
    // Indexes past the end and negative indexes both give -1, the latter through Get.
    return row < m_rows ? m_rowHeights.Get(row) : -1;
}

int CGridModel::GetColumnWidth(int column) const
{
    return column < m_columns ? m_columnWidths.Get(column) : -1;
}

bool CGridModel::SetRowHeight(int row, int height)
{
    // A height of 0 is allowed, and the auto-size methods skip such a row as hidden.
    if (row < 0 || row >= m_rows || height < 0)
        return false;
    m_rowHeights.Set(row, height);
    OnGridChanged(true);
    return true;
}

bool CGridModel::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= m_columns || width < 0)
        return false;
    m_columnWidths.Set(column, width);
    OnGridChanged(true);
    return true;
}

int CGridModel::GetFixedRowHeight() const
{
    // For example heights 20, 18, 18 with one fixed row give 20.
    return m_rowHeights.Sum(0, m_fixedRows);
}

int CGridModel::GetFixedColumnWidth() const
{
    return m_columnWidths.Sum(0, m_fixedColumns);
}

int CGridModel::GetVirtualHeight() const
{
    // Covers every row, fixed ones included.
    return m_rowHeights.Total();
}

int CGridModel::GetVirtualWidth() const
{
    return m_columnWidths.Total();
}

SIZE CGridModel::GetTextExtent(int row, int column, const std::string& text) const
{
    const CGridCellBase* cell = GetCell(row, column);
    // An invalid cell measures as 0 by 0, using the per-thread measuring DC.
    return cell ? cell->GetTextExtent(text, CMeasureDC::ThisThread()) : SIZE{0, 0};
}

void CGridModel::AutoSizeColumn(int column, int style)
{
    // Skips a hidden column (width 0) and an invalid one (width -1).
    if (GetColumnWidth(column) <= 0)
        return;
    if (style == 0)
        style = m_autoSizeStyle;
    CMeasureDC& dc = CMeasureDC::ThisThread();
    // In virtual mode the cache hint spans the whole column while it is measured and is cleared
    // with an empty range afterwards.
    if (m_virtual)
        OnCacheHint({0, column, m_rows - 1, column});
    int width = 0;
    for (int r = 0; r < m_rows; ++r) {
        // GVS_HEADER lets fixed rows count and GVS_DATA lets the other rows count; if the style
        // lets no row count, the width ends at 0.
        if (!(style & (r < m_fixedRows ? GVS_HEADER : GVS_DATA)))
            continue;
        if (const CGridCellBase* cell = GetCell(r, column))
            width = std::max<int>(width, cell->GetCellExtent(dc).cx);
    }
    if (m_virtual)
        OnCacheHint({});
    SetColumnWidth(column, width);
}

void CGridModel::AutoSizeRow(int row)
{
    if (GetRowHeight(row) <= 0)
        return;
    CMeasureDC& dc = CMeasureDC::ThisThread();
    int height = 0;
    // Every column counts here, whatever the style, hidden ones included.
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

// Measures every cell in one pass and replaces all widths and heights at once. Hidden rows and
// columns stay at 0. A row the style leaves out keeps its height, and a row the style lets in gets
// its tallest cell, at least 1. A column starts at 0 and takes the widest extent among the rows
// that count, so a column with no counting rows ends at 0.
void CGridModel::AutoSize(int style)
{
    if (style == 0)
        style = m_autoSizeStyle;
    const auto counts = [&](int row) { return (style & (row < m_fixedRows ? GVS_HEADER : GVS_DATA)) != 0; };
    std::vector<int> widths(static_cast<size_t>(m_columnWidths.Count()), 0),
        heights(static_cast<size_t>(m_rowHeights.Count()), 0);
    CMeasureDC& dc = CMeasureDC::ThisThread();
    for (int r = 0; r < m_rows; ++r) {
        const bool hiddenRow = GetRowHeight(r) == 0;
        // For example with GVS_DATA a fixed row of height 25 keeps 25, and a data row whose cells
        // measure 18 and 22 ends at 22.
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
    m_columnWidths.Assign(std::move(widths));
    m_rowHeights.Assign(std::move(heights));
    OnGridChanged(true);
}

int CGridModel::InsertColumn(const std::string& heading, uint32_t format, int position)
{
    // Position -1 appends; a position inside the fixed columns or past the end is refused.
    if (position != -1 && (position < m_fixedColumns || position > m_columns))
        return -1;
    if (position == -1)
        position = m_columns;
    if (m_virtual)
        return -1;
    ResetSelectedRange();
    // An empty grid gets one row so the heading has a cell to hold it.
    if (m_rows == 0 && !SetRowCount(1))
        return -1;
    try {
        // The column's cells are all made before any vector is changed.
        std::vector<std::unique_ptr<CGridCellBase>> column;
        for (int r = 0; r < m_rows; ++r)
            column.push_back(CreateCell(r, position));
        m_columnWidths.Insert(position, m_defaults[kNormal].GetWidth());
        for (int r = 0; r < m_rows; ++r) {
            auto& row = m_cells[static_cast<size_t>(r)];
            row.insert(row.begin() + position, std::move(column[static_cast<size_t>(r)]));
        }
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
        return -1;
    }
    // The count rises only after the cells are in place, which lets SetItemText and GetCell below
    // reach the new column.
    ++m_columns;
    SetItemText(0, position, heading);
    // The format goes to every cell of the new column, heading included.
    for (int r = 0; r < m_rows; ++r)
        GetCell(r, position)->SetFormat(format);
    // As wide as its heading.
    m_columnWidths.Set(position, static_cast<int>(GetTextExtent(0, position, heading).cx));
    SetModified();
    OnGridChanged(true);
    return position;
}

int CGridModel::InsertRow(const std::string& heading, int position)
{
    // The same position rules as InsertColumn; the new cells are made as non-fixed rows because
    // the position is at or past the fixed rows.
    if (position != -1 && (position < m_fixedRows || position > m_rows))
        return -1;
    if (position == -1)
        position = m_rows;
    if (m_virtual)
        return -1;
    ResetSelectedRange();
    // A grid with no columns gets one so the heading has a cell.
    if (m_columns == 0 && !SetColumnCount(1))
        return -1;
    try {
        auto row = MakeRow(position);
        m_cells.insert(m_cells.begin() + position, std::move(row));
        // Starts at the fixed-row default height, then the heading's extent replaces it.
        m_rowHeights.Insert(position, m_defaults[kFixedRow].GetHeight());
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
        return -1;
    }
    ++m_rows;
    SetItemText(position, 0, heading);
    // As high as its heading; a row without one takes the headings' default height.
    if (!heading.empty())
        m_rowHeights.Set(position, static_cast<int>(GetTextExtent(position, 0, heading).cy));
    SetModified();
    OnGridChanged(true);
    return position;
}

bool CGridModel::DeleteColumn(int column)
{
    if (column < 0 || column >= m_columns)
        return false;
    ResetSelectedRange();
    // In virtual mode there are no cells, so only the width and the counts change.
    for (int r = 0; r < m_rows && !m_virtual; ++r) {
        DestroyCell(r, column);
        auto& row = m_cells[static_cast<size_t>(r)];
        row.erase(row.begin() + column);
    }
    m_columnWidths.Remove(column);
    --m_columns;
    // Deleting a fixed column shrinks the fixed block; for example with 2 fixed columns, deleting
    // column 1 leaves 1.
    if (column < m_fixedColumns)
        --m_fixedColumns;
    SetModified();
    OnGridChanged(true);
    return true;
}

bool CGridModel::DeleteRow(int row)
{
    if (row < 0 || row >= m_rows)
        return false;
    ResetSelectedRange();
    // The same pattern as DeleteColumn, applied to rows.
    if (!m_virtual) {
        for (int c = 0; c < m_columns; ++c)
            DestroyCell(row, c);
        m_cells.erase(m_cells.begin() + row);
    }
    m_rowHeights.Remove(row);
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
    // Works from the bottom up, so the rows still to delete keep their indexes.
    for (int r = m_rows - 1; r >= m_fixedRows; --r)
        DeleteRow(r);
}

void CGridModel::DeleteAllItems()
{
    ResetSelectedRange();
    m_selection.Clear();
    // Only non-null slots are destroyed, each one leaving the selection through DestroyCell.
    for (size_t r = 0; r < m_cells.size(); ++r)
        for (size_t c = 0; c < m_cells[r].size(); ++c)
            if (m_cells[r][c])
                DestroyCell(static_cast<int>(r), static_cast<int>(c));
    m_cells.clear();
    m_rowHeights.Clear();
    m_columnWidths.Clear();
    // The focus is cleared along with the selection.
    m_selection.SetFocus({});
    m_rows = m_columns = m_fixedRows = m_fixedColumns = 0;
    SetModified();
    OnGridChanged(true);
}

CGridCellBase* CGridModel::GetCell(int row, int column) const
{
    if (!IsValid(row, column))
        return nullptr;
    // In virtual mode the pointer is the shared m_virtualCell and is overwritten by the next call.
    if (m_virtual)
        return VirtualCell(row, column);
    return m_cells[static_cast<size_t>(row)][static_cast<size_t>(column)].get();
}

bool CGridModel::IsValid(const CGridCellRange& range) const
{
    // A range is valid when all four bounds are non-negative, the maxima fall inside the counts,
    // and each minimum is at most its maximum.
    return range.minRow >= 0 && range.minCol >= 0 && range.maxRow >= 0 && range.maxCol >= 0 &&
           range.maxRow < m_rows && range.maxCol < m_columns && range.minRow <= range.maxRow &&
           range.minCol <= range.maxCol;
}

// Copies out only the fields the mask names.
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
        // A cell with no font yields a zeroed LOGFONTA, which VirtualCell reads as "no font
        // given".
        item.font = font ? *font : LOGFONTA{};
    }
    if (item.mask & GVIF_MARGIN)
        item.margin = cell->GetMargin();
    return true;
}

bool CGridModel::SetItem(const CGridItemInfo& item)
{
    // Virtual cells cannot be written, so this and the other setters below return false in virtual
    // mode.
    CGridCellBase* cell = m_virtual ? nullptr : GetCell(item.row, item.col);
    if (!cell)
        return false;
    // The cell is marked modified before the fields change.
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

bool CGridModel::SetItemData(int row, int column, intptr_t data)
{
    CGridCellBase* cell = m_virtual ? nullptr : GetCell(row, column);
    if (!cell)
        return false;
    // Marks the cell modified but raises no OnCellChanged.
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
    // Only the selected bit is kept for a virtual cell, and OnCellChanged fires only when that bit
    // flips. The result is false here, so true always means a stored cell took the state.
    if (m_virtual) {
        // Only the selection is kept for cells that are not stored.
        if (!IsValid(row, column))
            return false;
        const bool was = m_selection.Contains(row, column);
        if (state & GVIS_SELECTED)
            m_selection.Add(row, column);
        else
            m_selection.Remove(row, column);
        if (was != ((state & GVIS_SELECTED) != 0))
            OnCellChanged(row, column);
        return false;
    }
    CGridCellBase* cell = GetCell(row, column);
    if (!cell)
        return false;
    // m_selection is updated from the cell's current selected bit before the new state is written,
    // so the list and the bits stay in step.
    if (cell->IsSelected() && !(state & GVIS_SELECTED))
        m_selection.Remove(row, column);
    else if (!cell->IsSelected() && (state & GVIS_SELECTED))
        m_selection.Add(row, column);
    const uint32_t before = cell->GetState();
    cell->SetState(state);
    if (cell->GetState() != before)
        OnCellChanged(row, column);
    return true;
}

uint32_t CGridModel::GetItemState(int row, int column) const
{
    // Builds the same bits that VirtualCell sets before calling back.
    if (m_virtual && IsValid(row, column)) {
        // The control's own part of the state, without asking the callback.
        uint32_t state = IsCellSelected(row, column) ? GVIS_SELECTED : 0;
        if (row < m_fixedRows)
            state |= GVIS_FIXED | GVIS_FIXEDROW;
        if (column < m_fixedColumns)
            state |= GVIS_FIXED | GVIS_FIXEDCOL;
        if (m_selection.Focus() == CGridCellId{row, column})
            state |= GVIS_FOCUSED;
        return state;
    }
    const CGridCellBase* cell = GetCell(row, column);
    return cell ? cell->GetState() : 0;
}

bool CGridModel::SetItemFormat(int row, int column, uint32_t format)
{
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

const LOGFONTA* CGridModel::GetItemFont(int row, int column) const
{
    if (const CGridCellBase* cell = GetCell(row, column))
        return cell->GetFont();
    // For an invalid cell, the font comes from the default for its kind, and negative indexes
    // count as not fixed.
    return GetDefaultCell(row >= 0 && row < m_fixedRows, column >= 0 && column < m_fixedColumns).GetFont();
}

bool CGridModel::IsCellEditable(int row, int column) const
{
    const CGridCellBase* cell = GetCell(row, column);
    // Needs the grid-wide flag, which virtual mode turns off, as well as a cell that is not
    // read-only.
    return m_editable && cell && !cell->IsReadOnly();
}

bool CGridModel::IsCellSelected(int row, int column) const
{
    if (m_virtual)
        return m_enableSelection && m_selection.Contains(row, column);
    const CGridCellBase* cell = GetCell(row, column);
    return m_enableSelection && cell && cell->IsSelected();
}

bool CGridModel::GetModified(int row, int column) const
{
    // Row 0, column 0 and negative indexes all read the grid-wide flag. For example
    // GetModified(2,3) asks the cell, while GetModified(-1,-1) asks the grid.
    if (row > 0 && column > 0) {
        const CGridCellBase* cell = GetCell(row, column);
        return cell && cell->IsModified();
    }
    return m_modified;
}

void CGridModel::SetModified(bool modified, int row, int column)
{
    // A change to the sort column, or to the whole grid (column below 0), clears the sort column.
    if (column < 0 || column == m_sortColumn)
        SetSortColumn(-1);
    // Indexes below 1 set the grid flag directly; a modified cell also sets the grid flag, but an
    // unmodified cell never clears it.
    if (row < 1 || column < 1) {
        m_modified = modified;
    } else if (CGridCellBase* cell = GetCell(row, column)) {
        cell->SetState(modified ? cell->GetState() | GVIS_MODIFIED : cell->GetState() & ~GVIS_MODIFIED);
        if (modified)
            m_modified = true;
    }
    // When the grid ends up unmodified, every stored cell loses GVIS_MODIFIED; SetModified(false,
    // -1, -1) clears them all.
    if (!m_modified)
        for (auto& cells : m_cells)
            for (auto& cell : cells)
                if (cell)
                    cell->SetState(cell->GetState() & ~GVIS_MODIFIED);
}

void CGridModel::SetGridLines(int lines)
{
    m_gridLines = lines;
    OnGridChanged(false);
}

void CGridModel::SetListMode(bool on)
{
    // The selected range and the sort column are both dropped before the mode changes.
    ResetSelectedRange();
    SetSortColumn(-1);
    m_listMode = on;
    // Either way a heading row stops selecting columns; an owner that wants it back turns it on afterwards.
    m_fixedRowSelection = false;
    OnGridChanged(false);
}

}  // namespace gridctrl
