// The grid control's cells, sizes, fixed rows and columns, selection, focus, sort and text exchange, without any
// widget: the control (GridCtrl.h) holds one, draws it and feeds it keys and clicks, and tests drive it directly.
//
// Storage: rows of owned cells; row heights and column widths in pixels (CGridHeaderSizes); the selection and focus
// (CGridSelection). Every operation that changes size or content marks the grid modified, which also clears the sort
// indicator. The control learns of changes as the model's observer: a whole repaint, or one cell's. Running out of
// memory while growing is reported with the standard message and the operation returns false (never success).
#pragma once

#include "gridctrl/GridCell.h"
#include "gridctrl/GridHeaderSizes.h"
#include "gridctrl/GridSelection.h"

#include <QImage>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace gridctrl {

// Makes one cell of a cell class; CGridModel::CellType<T>() gives the factory of a class.
using CellFactory = std::function<std::unique_ptr<CGridCellBase>()>;
// Virtual mode: fills the record (row and column set, defaults filled in) with the cell's contents.
using DisplayCallback = std::function<void(CGridItemInfo& item)>;
// SortRowsByData: negative, zero or positive as the first data value sorts before, with or after the second.
using DataCompare = std::function<int(intptr_t first, intptr_t second)>;

// Who hears of a model's changes and notifications: the control that shows it.
class CGridModelObserver
{
public:
    virtual ~CGridModelObserver() = default;
    // Content, sizes or states changed: repaint (and re-lay out when `layout`).
    virtual void OnGridChanged(bool /*layout*/) {}
    // One cell's text, look or state changed.
    virtual void OnCellChanged(int /*row*/, int /*column*/) {}
    // A notification for the owner (GVN_* / NM_* codes).
    virtual void OnNotify(int /*code*/, int /*row*/, int /*column*/) {}
    // Virtual mode: the cells of `range` are about to be read; all -1 when the pass is over.
    virtual void OnCacheHint(const CGridCellRange& /*range*/) {}
    // Virtual mode without a display callback: the record to fill (GVN_GETDISPINFO).
    virtual void OnGetDispInfo(CGridDispInfo& /*info*/) {}
};

class CGridModel
{
public:
    CGridModel(int rows = 0, int columns = 0, int fixedRows = 0, int fixedColumns = 0);
    virtual ~CGridModel();
    CGridModel(const CGridModel&) = delete;
    CGridModel& operator=(const CGridModel&) = delete;

    // --- Counts and sizes ---
    int GetRowCount() const { return m_rows; }
    int GetColumnCount() const { return m_columns; }
    int GetFixedRowCount() const { return m_fixedRows; }
    int GetFixedColumnCount() const { return m_fixedColumns; }
    bool SetRowCount(int rows);
    bool SetColumnCount(int columns);
    bool SetFixedRowCount(int fixedRows);
    bool SetFixedColumnCount(int fixedColumns);
    int GetRowHeight(int row) const;
    int GetColumnWidth(int column) const;
    bool SetRowHeight(int row, int height);
    bool SetColumnWidth(int column, int width);
    int GetFixedRowHeight() const;
    int GetFixedColumnWidth() const;
    int GetVirtualHeight() const;
    int GetVirtualWidth() const;
    // Sizes to the cells' texts, measured in each cell's font. A hidden (zero-size) row or column stays hidden.
    // `style` picks the rows that count (GVS_*; 0 for the grid's own auto-size style).
    void AutoSizeColumn(int column, int style = 0);
    void AutoSizeRow(int row);
    void AutoSizeColumns(int style = 0);
    // Every visible column and chosen row to its largest cell, together.
    void AutoSize(int style = 0);
    // The size the cell would need for `text`; (0, 0) without a cell.
    SIZE GetTextExtent(int row, int column, const std::string& text) const;

    // --- Rows and columns ---
    int InsertColumn(const std::string& heading, uint32_t format = 0x25, int position = -1);
    int InsertRow(const std::string& heading, int position = -1);
    bool DeleteColumn(int column);
    bool DeleteRow(int row);
    void DeleteNonFixedRows();
    void DeleteAllItems();

    // --- Cells ---
    CGridCellBase* GetCell(int row, int column) const;
    bool IsValid(int row, int column) const { return row >= 0 && row < m_rows && column >= 0 && column < m_columns; }
    bool IsValid(const CGridCellId& cell) const { return IsValid(cell.row, cell.col); }
    bool IsValid(const CGridCellRange& range) const;
    CGridCellRange GetCellRange() const { return {0, 0, m_rows - 1, m_columns - 1}; }
    bool GetItem(CGridItemInfo& item) const;
    bool SetItem(const CGridItemInfo& item);
    std::string GetItemText(int row, int column) const;
    bool SetItemText(int row, int column, std::string text);
    bool SetItemData(int row, int column, intptr_t data);
    intptr_t GetItemData(int row, int column) const;
    bool SetItemState(int row, int column, uint32_t state);
    uint32_t GetItemState(int row, int column) const;
    bool SetItemFormat(int row, int column, uint32_t format);
    uint32_t GetItemFormat(int row, int column) const;
    bool SetItemBkColour(int row, int column, COLORREF colour);
    bool SetItemFgColour(int row, int column, COLORREF colour);
    COLORREF GetItemBkColour(int row, int column) const;
    COLORREF GetItemFgColour(int row, int column) const;
    bool SetItemImage(int row, int column, int image);
    int GetItemImage(int row, int column) const;
    // The cell's own copy of the font; none makes it follow its default cell again.
    bool SetItemFont(int row, int column, const LOGFONTA* font);
    // The cell's font, or its default cell's; none when that has none either.
    const LOGFONTA* GetItemFont(int row, int column) const;
    bool IsCellFixed(int row, int column) const { return row < m_fixedRows || column < m_fixedColumns; }
    bool IsCellEditable(int row, int column) const;
    bool IsCellSelected(int row, int column) const;
    bool GetModified(int row = -1, int column = -1) const;
    void SetModified(bool modified = true, int row = -1, int column = -1);
    CGridCellId GetNextItem(CGridCellId start, int flags) const;

    // --- Cell classes ---
    template <class Cell>
    static CellFactory CellType()
    {
        static_assert(std::is_base_of_v<CGridCellBase, Cell>, "a grid cell class derives from CGridCellBase");
        return [] { return std::make_unique<Cell>(); };
    }
    // The class of cells made from now on; false (and no change) for an empty factory.
    bool SetDefaultCellType(CellFactory factory);
    // Replaces one cell by a cell of another class holding the same properties; false in virtual mode, for a cell
    // out of range or an empty factory.
    bool SetCellType(int row, int column, const CellFactory& factory);

    // --- Virtual mode: no cells are stored; every cell read asks the display callback ---
    // Deletes every item; turning it on also turns editing, sorting on click and heading selection off and sizes
    // by the headings only.
    void SetVirtualMode(bool on);
    bool GetVirtualMode() const { return m_virtual; }
    void SetCallbackFunc(DisplayCallback callback) { m_callback = std::move(callback); }

    // --- Images that cells show by index (SetItemImage), left of their text ---
    void SetImageList(std::vector<QImage> images) { m_images = std::move(images); OnGridChanged(false); }
    // The image at `index`; none for -1 or an index past the list.
    const QImage* GetImageListImage(int index) const
    {
        return index >= 0 && index < static_cast<int>(m_images.size()) ? &m_images[static_cast<size_t>(index)]
                                                                       : nullptr;
    }

    // --- Who hears of changes (the control; none for a grid without a window) ---
    CGridModelObserver* GetObserver() const { return m_observer; }
    void SetObserver(CGridModelObserver* observer) { m_observer = observer; }

    // --- Where cells open their in-place editor (the control; none for a grid without a window) ---
    CGridEditHost* GetEditHost() const { return m_editHost; }
    void SetEditHost(CGridEditHost* host) { m_editHost = host; }

    // --- Default cells ---
    const CGridDefaultCell& GetDefaultCell(bool fixedRow, bool fixedColumn) const;
    CGridDefaultCell& GetDefaultCell(bool fixedRow, bool fixedColumn);

    // --- Flags ---
    bool IsEditable() const { return m_editable; }
    void SetEditable(bool editable) { m_editable = editable; }
    int GetAutoSizeStyle() const { return m_autoSizeStyle; }
    void SetAutoSizeStyle(int style) { m_autoSizeStyle = style; }
    int GetGridLines() const { return m_gridLines; }
    void SetGridLines(int lines);
    bool GetListMode() const { return m_listMode; }
    // Whole rows (on) or cells are selected; the selection and the sort mark go, and fixed row selection goes off.
    void SetListMode(bool on);
    bool IsSelectable() const { return m_enableSelection; }
    void EnableSelection(bool on) { m_enableSelection = on; }
    bool GetFrameFocusCell() const { return m_frameFocus; }
    void SetFrameFocusCell(bool on) { m_frameFocus = on; }
    bool GetTrackFocusCell() const { return m_trackFocus; }
    void SetTrackFocusCell(bool on) { m_trackFocus = on; }
    COLORREF GetGridLineColor() const { return m_gridLineColour; }
    void SetGridLineColor(COLORREF colour) { m_gridLineColour = colour; }
    COLORREF GetGridBkColor() const { return m_gridBackColour; }
    void SetGridBkColor(COLORREF colour) { m_gridBackColour = colour; }
    bool GetSingleRowSelection() const { return m_singleRow; }
    void SetSingleRowSelection(bool on) { m_singleRow = on; }
    bool GetSingleColSelection() const { return m_singleColumn; }
    void SetSingleColSelection(bool on) { m_singleColumn = on; }
    bool GetFixedRowSelection() const { return m_fixedRowSelection; }
    void SetFixedRowSelection(bool on) { m_fixedRowSelection = on; }
    bool GetFixedColumnSelection() const { return m_fixedColumnSelection; }
    void SetFixedColumnSelection(bool on) { m_fixedColumnSelection = on; }
    bool GetHeaderSort() const { return m_sortOnClick; }
    void SetHeaderSort(bool on) { m_sortOnClick = on; }
    bool GetDragAndDrop() const { return m_dragAndDrop; }
    void EnableDragAndDrop(bool on) { m_dragAndDrop = on; }
    bool GetRowResize() const { return m_rowResize; }
    void SetRowResize(bool on) { m_rowResize = on; }
    bool GetColumnResize() const { return m_columnResize; }
    void SetColumnResize(bool on) { m_columnResize = on; }
    bool GetHiddenRowUnhide() const { return m_rowUnhide; }
    void EnableHiddenRowUnhide(bool on) { m_rowUnhide = on; }
    bool GetHiddenColUnhide() const { return m_columnUnhide; }
    void EnableHiddenColUnhide(bool on) { m_columnUnhide = on; }
    bool GetRowHide() const { return m_rowHide; }
    void EnableRowHide(bool on) { m_rowHide = on; }
    bool GetColumnHide() const { return m_columnHide; }
    void EnableColumnHide(bool on) { m_columnHide = on; }
    bool GetTitleTips() const { return m_titleTips; }
    void EnableTitleTips(bool on) { m_titleTips = on; }

    // --- Selection and focus ---
    // Selects (or deselects) the range; when selecting, the previous selection goes unless it was kept with
    // KeepSelection (a Ctrl+click), which puts it back.
    bool SelectRange(const CGridCellRange& range, bool select = true);
    // Remembers the current selection so that the next selections add to it; Forget drops it.
    void KeepSelection();
    void ForgetKeptSelection() { m_selection.Forget(); }
    void SelectAllCells();
    void ResetSelectedRange();
    // The smallest range holding every selected cell; all -1 when none.
    CGridCellRange GetSelectedCellRange() const;
    CGridCellId SetFocusCell(CGridCellId cell);
    CGridCellId GetFocusCell() const { return m_selection.Focus(); }
    CGridCellId GetSelectionStart() const { return m_selection.Start(); }
    void SetSelectionStart(CGridCellId cell) { m_selection.SetStart(cell); }
    // The selection as an object of its own (selected cells, kept cells, focus, anchor).
    const CGridSelection& Selection() const { return m_selection; }
    // The row heights and column widths.
    const CGridHeaderSizes& RowHeights() const { return m_rowHeights; }
    const CGridHeaderSizes& ColumnWidths() const { return m_columnWidths; }

    // --- Sorting ---
    bool SortRowsByText(int column, bool ascending);
    bool SortRowsByData(int column, bool ascending, const DataCompare& compare);
    int GetSortColumn() const { return m_sortColumn; }
    bool GetSortAscending() const { return m_sortAscending; }
    void SetSortColumn(int column);

    // --- Text exchange ---
    // The selected cells as "\t"-separated fields and "\n"-separated lines (UTF-8, no final zero byte: the
    // clipboard carries the length). Empty when nothing is selected. In virtual mode the reads are bracketed by a
    // cache hint for the selected range and an empty one.
    std::string CopySelectionText() const;
    // Fields separated by "\t" or ",", lines by "\n" (a "\r" before it and blanks around fields are trimmed), placed
    // from `target` on over visible rows and columns; read-only cells are left alone. False when nothing can go.
    bool PasteText(CGridCellId target, std::string_view text);
    void ClearSelectedText();
    // Comma-separated text: row 0 as headings, one line per row.
    std::string ToText() const;
    // What a text may make: the first line's fields times the lines are cells, so a short text of many commas and
    // many line ends would ask for millions. A hand-made table stays far below both.
    static constexpr int kMaxTextCells = 1 << 16;
    static constexpr size_t kMaxTextBytes = size_t{1} << 20;
    // Replaces every cell with the text's: the first line gives the columns, every further line a row. False, with
    // the grid as it was, for a text longer than kMaxTextBytes or one that would make more than kMaxTextCells.
    bool FromText(std::string_view text);
    bool SaveText(const std::string& path) const;
    bool LoadText(const std::string& path);

protected:
    // The overridable cell factory: a cell of the cell class, told its grid, with the fixed state bits of its place
    // and its default cell's format. May throw std::bad_alloc.
    virtual std::unique_ptr<CGridCellBase> CreateCell(int row, int column);
    // The overridable disposal of the cell at a place that goes: it leaves the selection, then is deleted. Every
    // stored cell that goes passes here (not those of a model being destroyed).
    virtual void DestroyCell(int row, int column);
    // What the observer hears; a derived model may hear it too.
    virtual void OnGridChanged(bool layout)
    {
        if (m_observer)
            m_observer->OnGridChanged(layout);
    }
    virtual void OnCellChanged(int row, int column)
    {
        if (m_observer)
            m_observer->OnCellChanged(row, column);
    }
    virtual void OnNotify(int code, int row, int column)
    {
        if (m_observer)
            m_observer->OnNotify(code, row, column);
    }
    virtual void OnCacheHint(const CGridCellRange& range)
    {
        if (m_observer)
            m_observer->OnCacheHint(range);
    }
    // Virtual mode without a display callback: the owner's turn to fill the record (GVN_GETDISPINFO).
    virtual void OnGetDispInfo(CGridDispInfo& info)
    {
        if (m_observer)
            m_observer->OnGetDispInfo(info);
    }

private:
    void ReportOutOfMemory() const;
    std::vector<std::unique_ptr<CGridCellBase>> MakeRow(int row);
    void SetFixedBits(int row, int column, uint32_t bits, bool on);
    // A row's value in the sort column against the pivot cell's: negative, zero or positive.
    using RowCompare = std::function<int(int row, const CGridCellBase& pivot)>;
    bool SortRows(int column, bool ascending, const RowCompare& compare);
    bool SortRange(int column, int low, int high, const RowCompare& compare, bool ascending);
    CGridCellBase* VirtualCell(int row, int column) const;
    bool ResizeVirtual(CGridHeaderSizes& sizes, int& count, int wanted, int size);

    int m_rows = 0;
    int m_columns = 0;
    int m_fixedRows = 0;
    int m_fixedColumns = 0;
    CGridHeaderSizes m_rowHeights;
    CGridHeaderSizes m_columnWidths;
    std::vector<std::vector<std::unique_ptr<CGridCellBase>>> m_cells;
    CGridDefaultCell m_defaults[4];  // normal, fixed column, fixed row, fixed corner

    CGridSelection m_selection;

    bool m_editable = true;
    bool m_modified = false;
    bool m_listMode = false;
    bool m_enableSelection = true;
    bool m_frameFocus = true;
    bool m_trackFocus = true;
    int m_autoSizeStyle = GVS_BOTH;
    int m_gridLines = GVL_BOTH;
    COLORREF m_gridLineColour = 0xC0C0C0;
    COLORREF m_gridBackColour = 0x808080;
    int m_sortColumn = -1;
    bool m_sortAscending = true;
    bool m_singleRow = false;
    bool m_singleColumn = false;
    bool m_fixedRowSelection = true;
    bool m_fixedColumnSelection = true;
    bool m_sortOnClick = false;
    bool m_dragAndDrop = false;
    bool m_rowResize = true;
    bool m_columnResize = true;
    bool m_rowUnhide = true;
    bool m_columnUnhide = true;
    bool m_rowHide = true;
    bool m_columnHide = true;
    bool m_titleTips = true;

    CellFactory m_cellFactory = CellType<CGridCell>();
    std::vector<QImage> m_images;
    bool m_virtual = false;
    CGridEditHost* m_editHost = nullptr;
    CGridModelObserver* m_observer = nullptr;
    DisplayCallback m_callback;
    // The one cell a virtual-mode read fills; valid until the next read.
    mutable std::unique_ptr<CGridCellBase> m_virtualCell;
};

// Pagination of a printout: the first row of each page for rows of `heights` on pages `pageHeight` high. Every page
// holds at least one row, so a row taller than a page gets a page of its own (and is printed clipped to it).
std::vector<int> PageStarts(const std::vector<int>& heights, int pageHeight);

}  // namespace gridctrl
