// The grid control widget: paints a CGridModel cell by cell into a retained image through the GDI layer, keeps the
// fixed rows and columns in place while the rest scrolls by whole rows and columns, and edits a cell in place.
//
// Keys: arrows, Tab/Shift+Tab, Home/End (with Ctrl to the corners), Page Up/Down move the focus cell (Shift
// extends the selection); F2 or Enter opens the editor with the caret after the text; a typed character opens it
// holding just that character (whatever the character, it is text: keys and characters are kept apart); Delete
// empties the cell; Ctrl+C/X/V/A and Insert variants copy, cut, paste and select all as plain UTF-8 text.
// In the editor Esc keeps the old text, Enter and Tab commit, and arrows commit and move on when the editor was
// opened by a key (typing, Enter, Backspace, or a move from the cell before); they move the caret when it was
// opened by a click or F2.
//
// Mouse: a press on a cell selects from it, dragging extends the selection (scrolling while the pointer is outside
// the cells), Shift extends from the anchor and Ctrl adds to what was selected; a press on the focus cell and a
// release opens the editor; a heading selects its column or row, or sorts by its column when sorting on click is
// on; the dividers between headings resize columns and rows, and a double click on one fits it to its texts. With
// drag and drop on, a selection can be dragged out as text and text dropped onto a cell. A cell too narrow for its
// text shows the whole text in a title tip laid over it.
//
// Painting: a change to one cell repaints that cell alone; OnDraw paints whatever the clip box holds, through an
// off-screen image (double buffering, the default) or straight onto the window.
#pragma once

#include "gridctrl/GridModel.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QImage;
class QPrinter;
class QLineEdit;
class CDC;

namespace gridctrl {

class CGridInPlaceEdit;
class CGridTitleTip;

// What a print run is at: the pages in all and the page being printed (1-based), the paper and the logical page.
struct CPrintInfo
{
    int lastPage = 0;
    int currentPage = 1;
    QRect paper;
};

class CGridCtrl : public QAbstractScrollArea, private CGridEditHost, private CGridModelObserver
{
public:
    explicit CGridCtrl(int rows = 0, int columns = 0, int fixedRows = 0, int fixedColumns = 0,
                       QWidget* parent = nullptr);
    ~CGridCtrl() override;

    // The cells, sizes, selection and text the control shows: a model of its own, held as a view holds its model.
    CGridModel& GetModel() { return m_model; }
    const CGridModel& GetModel() const { return m_model; }

    // ===== The model's operations, as the control offers them (see GridModel.h) =====

    // --- Counts and sizes ---
    int GetRowCount() const { return m_model.GetRowCount(); }
    int GetColumnCount() const { return m_model.GetColumnCount(); }
    int GetFixedRowCount() const { return m_model.GetFixedRowCount(); }
    int GetFixedColumnCount() const { return m_model.GetFixedColumnCount(); }
    bool SetRowCount(int rows) { return m_model.SetRowCount(rows); }
    bool SetColumnCount(int columns) { return m_model.SetColumnCount(columns); }
    bool SetFixedRowCount(int fixedRows) { return m_model.SetFixedRowCount(fixedRows); }
    bool SetFixedColumnCount(int fixedColumns) { return m_model.SetFixedColumnCount(fixedColumns); }
    int GetRowHeight(int row) const { return m_model.GetRowHeight(row); }
    int GetColumnWidth(int column) const { return m_model.GetColumnWidth(column); }
    bool SetRowHeight(int row, int height) { return m_model.SetRowHeight(row, height); }
    bool SetColumnWidth(int column, int width) { return m_model.SetColumnWidth(column, width); }
    int GetFixedRowHeight() const { return m_model.GetFixedRowHeight(); }
    int GetFixedColumnWidth() const { return m_model.GetFixedColumnWidth(); }
    int GetVirtualHeight() const { return m_model.GetVirtualHeight(); }
    int GetVirtualWidth() const { return m_model.GetVirtualWidth(); }
    void AutoSizeColumn(int column, int style = 0) { m_model.AutoSizeColumn(column, style); }
    void AutoSizeRow(int row) { m_model.AutoSizeRow(row); }
    void AutoSizeColumns(int style = 0) { m_model.AutoSizeColumns(style); }
    void AutoSize(int style = 0) { m_model.AutoSize(style); }
    SIZE GetTextExtent(int row, int column, const std::string& text) const
        { return m_model.GetTextExtent(row, column, text); }

    // --- Rows and columns ---
    int InsertColumn(const std::string& heading, uint32_t format = 0x25, int position = -1)
        { return m_model.InsertColumn(heading, format, position); }
    int InsertRow(const std::string& heading, int position = -1) { return m_model.InsertRow(heading, position); }
    bool DeleteColumn(int column) { return m_model.DeleteColumn(column); }
    bool DeleteRow(int row) { return m_model.DeleteRow(row); }
    void DeleteNonFixedRows() { m_model.DeleteNonFixedRows(); }
    void DeleteAllItems() { m_model.DeleteAllItems(); }

    // --- Cells ---
    CGridCellBase* GetCell(int row, int column) const { return m_model.GetCell(row, column); }
    bool IsValid(int row, int column) const { return m_model.IsValid(row, column); }
    bool IsValid(const CGridCellId& cell) const { return m_model.IsValid(cell); }
    bool IsValid(const CGridCellRange& range) const { return m_model.IsValid(range); }
    CGridCellRange GetCellRange() const { return m_model.GetCellRange(); }
    bool GetItem(CGridItemInfo& item) const { return m_model.GetItem(item); }
    bool SetItem(const CGridItemInfo& item) { return m_model.SetItem(item); }
    std::string GetItemText(int row, int column) const { return m_model.GetItemText(row, column); }
    bool SetItemText(int row, int column, std::string text)
        { return m_model.SetItemText(row, column, std::move(text)); }
    bool SetItemData(int row, int column, intptr_t data) { return m_model.SetItemData(row, column, data); }
    intptr_t GetItemData(int row, int column) const { return m_model.GetItemData(row, column); }
    bool SetItemState(int row, int column, uint32_t state) { return m_model.SetItemState(row, column, state); }
    uint32_t GetItemState(int row, int column) const { return m_model.GetItemState(row, column); }
    bool SetItemFormat(int row, int column, uint32_t format) { return m_model.SetItemFormat(row, column, format); }
    uint32_t GetItemFormat(int row, int column) const { return m_model.GetItemFormat(row, column); }
    bool SetItemBkColour(int row, int column, COLORREF colour) { return m_model.SetItemBkColour(row, column, colour); }
    bool SetItemFgColour(int row, int column, COLORREF colour) { return m_model.SetItemFgColour(row, column, colour); }
    COLORREF GetItemBkColour(int row, int column) const { return m_model.GetItemBkColour(row, column); }
    COLORREF GetItemFgColour(int row, int column) const { return m_model.GetItemFgColour(row, column); }
    bool SetItemImage(int row, int column, int image) { return m_model.SetItemImage(row, column, image); }
    int GetItemImage(int row, int column) const { return m_model.GetItemImage(row, column); }
    bool SetItemFont(int row, int column, const LOGFONTA* font) { return m_model.SetItemFont(row, column, font); }
    const LOGFONTA* GetItemFont(int row, int column) const { return m_model.GetItemFont(row, column); }
    bool IsCellFixed(int row, int column) const { return m_model.IsCellFixed(row, column); }
    bool IsCellEditable(int row, int column) const { return m_model.IsCellEditable(row, column); }
    bool IsCellSelected(int row, int column) const { return m_model.IsCellSelected(row, column); }
    bool GetModified(int row = -1, int column = -1) const { return m_model.GetModified(row, column); }
    void SetModified(bool modified = true, int row = -1, int column = -1)
        { m_model.SetModified(modified, row, column); }
    CGridCellId GetNextItem(CGridCellId start, int flags) const { return m_model.GetNextItem(start, flags); }

    // --- Cell classes ---
    bool SetDefaultCellType(CellFactory factory) { return m_model.SetDefaultCellType(std::move(factory)); }
    bool SetCellType(int row, int column, const CellFactory& factory)
        { return m_model.SetCellType(row, column, factory); }

    // --- Virtual mode: no cells are stored; every cell read asks the display callback ---
    void SetVirtualMode(bool on) { m_model.SetVirtualMode(on); }
    bool GetVirtualMode() const { return m_model.GetVirtualMode(); }
    void SetCallbackFunc(DisplayCallback callback) { m_model.SetCallbackFunc(std::move(callback)); }

    // --- Images that cells show by index (SetItemImage), left of their text ---
    void SetImageList(std::vector<QImage> images) { m_model.SetImageList(std::move(images)); }
    const QImage* GetImageListImage(int index) const { return m_model.GetImageListImage(index); }

    // --- Default cells ---
    const CGridDefaultCell& GetDefaultCell(bool fixedRow, bool fixedColumn) const
        { return m_model.GetDefaultCell(fixedRow, fixedColumn); }
    CGridDefaultCell& GetDefaultCell(bool fixedRow, bool fixedColumn)
        { return m_model.GetDefaultCell(fixedRow, fixedColumn); }

    // --- Flags ---
    bool IsEditable() const { return m_model.IsEditable(); }
    void SetEditable(bool editable) { m_model.SetEditable(editable); }
    int GetAutoSizeStyle() const { return m_model.GetAutoSizeStyle(); }
    void SetAutoSizeStyle(int style) { m_model.SetAutoSizeStyle(style); }
    int GetGridLines() const { return m_model.GetGridLines(); }
    void SetGridLines(int lines) { m_model.SetGridLines(lines); }
    bool GetListMode() const { return m_model.GetListMode(); }
    void SetListMode(bool on) { m_model.SetListMode(on); }
    bool IsSelectable() const { return m_model.IsSelectable(); }
    void EnableSelection(bool on) { m_model.EnableSelection(on); }
    bool GetFrameFocusCell() const { return m_model.GetFrameFocusCell(); }
    void SetFrameFocusCell(bool on) { m_model.SetFrameFocusCell(on); }
    bool GetTrackFocusCell() const { return m_model.GetTrackFocusCell(); }
    void SetTrackFocusCell(bool on) { m_model.SetTrackFocusCell(on); }
    COLORREF GetGridLineColor() const { return m_model.GetGridLineColor(); }
    void SetGridLineColor(COLORREF colour) { m_model.SetGridLineColor(colour); }
    COLORREF GetGridBkColor() const { return m_model.GetGridBkColor(); }
    void SetGridBkColor(COLORREF colour) { m_model.SetGridBkColor(colour); }
    bool GetSingleRowSelection() const { return m_model.GetSingleRowSelection(); }
    void SetSingleRowSelection(bool on) { m_model.SetSingleRowSelection(on); }
    bool GetSingleColSelection() const { return m_model.GetSingleColSelection(); }
    void SetSingleColSelection(bool on) { m_model.SetSingleColSelection(on); }
    bool GetFixedRowSelection() const { return m_model.GetFixedRowSelection(); }
    void SetFixedRowSelection(bool on) { m_model.SetFixedRowSelection(on); }
    bool GetFixedColumnSelection() const { return m_model.GetFixedColumnSelection(); }
    void SetFixedColumnSelection(bool on) { m_model.SetFixedColumnSelection(on); }
    bool GetHeaderSort() const { return m_model.GetHeaderSort(); }
    void SetHeaderSort(bool on) { m_model.SetHeaderSort(on); }
    bool GetDragAndDrop() const { return m_model.GetDragAndDrop(); }
    void EnableDragAndDrop(bool on) { m_model.EnableDragAndDrop(on); }
    bool GetRowResize() const { return m_model.GetRowResize(); }
    void SetRowResize(bool on) { m_model.SetRowResize(on); }
    bool GetColumnResize() const { return m_model.GetColumnResize(); }
    void SetColumnResize(bool on) { m_model.SetColumnResize(on); }
    bool GetHiddenRowUnhide() const { return m_model.GetHiddenRowUnhide(); }
    void EnableHiddenRowUnhide(bool on) { m_model.EnableHiddenRowUnhide(on); }
    bool GetHiddenColUnhide() const { return m_model.GetHiddenColUnhide(); }
    void EnableHiddenColUnhide(bool on) { m_model.EnableHiddenColUnhide(on); }
    bool GetRowHide() const { return m_model.GetRowHide(); }
    void EnableRowHide(bool on) { m_model.EnableRowHide(on); }
    bool GetColumnHide() const { return m_model.GetColumnHide(); }
    void EnableColumnHide(bool on) { m_model.EnableColumnHide(on); }
    bool GetTitleTips() const { return m_model.GetTitleTips(); }
    void EnableTitleTips(bool on) { m_model.EnableTitleTips(on); }

    // --- Selection and focus ---
    bool SelectRange(const CGridCellRange& range, bool select = true) { return m_model.SelectRange(range, select); }
    void KeepSelection() { m_model.KeepSelection(); }
    void ForgetKeptSelection() { m_model.ForgetKeptSelection(); }
    void SelectAllCells() { m_model.SelectAllCells(); }
    void ResetSelectedRange() { m_model.ResetSelectedRange(); }
    CGridCellRange GetSelectedCellRange() const { return m_model.GetSelectedCellRange(); }
    CGridCellId SetFocusCell(CGridCellId cell) { return m_model.SetFocusCell(cell); }
    CGridCellId GetFocusCell() const { return m_model.GetFocusCell(); }
    CGridCellId GetSelectionStart() const { return m_model.GetSelectionStart(); }
    void SetSelectionStart(CGridCellId cell) { m_model.SetSelectionStart(cell); }
    const CGridSelection& Selection() const { return m_model.Selection(); }
    const CGridHeaderSizes& RowHeights() const { return m_model.RowHeights(); }
    const CGridHeaderSizes& ColumnWidths() const { return m_model.ColumnWidths(); }

    // --- Sorting ---
    bool SortRowsByText(int column, bool ascending) { return m_model.SortRowsByText(column, ascending); }
    bool SortRowsByData(int column, bool ascending, const DataCompare& compare)
        { return m_model.SortRowsByData(column, ascending, compare); }
    int GetSortColumn() const { return m_model.GetSortColumn(); }
    bool GetSortAscending() const { return m_model.GetSortAscending(); }
    void SetSortColumn(int column) { m_model.SetSortColumn(column); }

    // --- Text exchange ---
    std::string CopySelectionText() const { return m_model.CopySelectionText(); }
    bool PasteText(CGridCellId target, std::string_view text) { return m_model.PasteText(target, text); }
    void ClearSelectedText() { m_model.ClearSelectedText(); }
    std::string ToText() const { return m_model.ToText(); }
    bool FromText(std::string_view text) { return m_model.FromText(text); }
    bool SaveText(const std::string& path) const { return m_model.SaveText(path); }
    bool LoadText(const std::string& path) { return m_model.LoadText(path); }

    // ===== The control's own operations =====

    // --- Layout ---
    CGridCellId GetTopLeftNonFixedCell() const;
    // The non-fixed cells at least partly shown; `rect`, when given, becomes the area from the client origin to
    // the right and bottom edges of those cells (within the client area).
    CGridCellRange GetVisibleNonFixedCellRange(QRect* rect = nullptr) const;
    // The visible range without a last row or column that is only partly shown (unless it is the first).
    CGridCellRange GetUnobstructedNonFixedCellRange() const;
    // The cell's rectangle in viewport pixels: [left, right) x [top, bottom) including its grid-line pixel.
    bool GetCellRect(int row, int column, QRect& rect) const;
    // The cell's top-left pixel; false for a cell scrolled out of view (before the top-left cell) or out of range.
    bool GetCellOrigin(int row, int column, QPoint& origin) const;
    // The rectangle of the range's cells that are in view: from the first shown cell's origin to the far edge of
    // the last; false when the range is invalid or none of it is in view.
    bool GetCellRangeRect(const CGridCellRange& range, QRect& rect) const;
    CGridCellId CellFromPoint(QPoint point, bool allowFixed = true) const;
    bool IsCellVisible(int row, int column) const;
    void EnsureVisible(int row, int column);
    void ExpandColumnsToFit(bool includeFixed = true);
    void ExpandRowsToFit(bool includeFixed = true);
    // The spare width to the last column (less a vertical bar's width when the rows overflow).
    void ExpandLastColumn();
    void ExpandToFit(bool includeFixed = true);
    // As many default-sized cells as fill the client area, one heading row and column, expanded to fit.
    void FillClientWithCells();
    // Painting off while a caller changes much; turning it on repaints (and re-lays out when asked).
    void SetRedraw(bool allow, bool resetScrollBars = false);
    void Refresh();
    // Repaints the cell (with the pixel right and below it, where its grid lines run) when it is in view.
    void InvalidateCell(int row, int column);
    // Repaints the part of the range that is in view.
    void InvalidateCellRange(const CGridCellRange& range);
    // Draws the cell now into `dc` when given (with its grid lines), else repaints it at once.
    void RedrawCell(int row, int column, CDC* dc = nullptr);
    void RedrawRow(int row);
    void RedrawColumn(int column);
    // Painting through an off-screen image (the default) or straight onto the window.
    bool GetDoubleBuffering() const { return m_doubleBuffer; }
    void SetDoubleBuffering(bool on) { m_doubleBuffer = on; }

    // Draws the visible cells into `image` (the viewport's size) through OnDraw; what paintEvent shows.
    void Render(QImage& image) const;
    // Paints the cells that meet the DC's clip box: background, headings, cells and grid lines. Overridable.
    virtual void OnDraw(CDC& dc, const QRect& clip) const;
    // Fills the fixed corner, the heading strips, the cells' area and the grid's background beyond the cells, each
    // where it meets `clip`.
    void EraseBackground(CDC& dc, const QRect& clip) const;

    // --- Title tips ---
    COLORREF GetTitleTipBackClr() const { return m_titleTipBack; }
    void SetTitleTipBackClr(COLORREF colour = CLR_DEFAULT) { m_titleTipBack = colour; }
    COLORREF GetTitleTipTextClr() const { return m_titleTipText; }
    void SetTitleTipTextClr(COLORREF colour = CLR_DEFAULT) { m_titleTipText = colour; }
    // The tip window; none until a tip was first needed.
    CGridTitleTip* TitleTip() const { return m_titleTip; }

    // --- Selection by the mouse's rules, from the selection start cell to `cell` ---
    // The columns between the start and the cell (only the cell's with single column selection), all rows.
    void SelectColumns(CGridCellId cell, bool forceRedraw = false, bool select = true);
    // The rows between the start and the cell (only the cell's in list mode with single row selection).
    void SelectRows(CGridCellId cell, bool forceRedraw = false, bool select = true);
    // The cells between the start and the cell.
    void SelectCells(CGridCellId cell, bool forceRedraw = false, bool select = true);

    // --- Editing (each step overridable) ---
    // Opens the editor on the cell (hiding the title tip first): `character` non-empty types it in, otherwise `key`
    // (a Qt key; 0 for a click) decides where the caret goes.
    virtual bool BeginCellEdit(int row, int column, int key, const QString& character = {});
    // Tells the open editor to finish; it commits through CommitCellEdit.
    virtual void EndCellEdit();
    // The editor's text into the cell (marked modified when it changed); the cell hears that editing ended.
    virtual void CommitCellEdit(int row, int column, const std::string& text);
    QLineEdit* Editor() const;
    // Called by the editor when it closes with its text and the key that closed it.
    void OnEditEnded(int row, int column, const std::string& text, int lastKey);

    // --- Clipboard: what the edit commands may do now, and doing it ---
    bool CanCopy() const;
    bool CanCut() const;
    bool CanPaste() const;
    bool CanSelectAll() const { return IsSelectable(); }
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();

    // --- Mouse ---
    enum class MouseMode
    {
        Nothing = 0,
        SelectAll = 1,
        SelectColumns = 2,
        SelectRows = 3,
        SelectCells = 4,
        OverRowDivider = 6,
        SizingRow = 7,
        OverColumnDivider = 8,
        SizingColumn = 9,
        PrepareEdit = 10,
        PrepareDrag = 11,
        Dragging = 12,
    };
    MouseMode GetMouseMode() const { return m_mouseMode; }
    // Whether Tab moves between cells (the default) or on to the next widget of the dialog.
    bool GetHandleTabKey() const { return m_handleTab; }
    void SetHandleTabKey(bool on) { m_handleTab = on; }
    // Where the pointer is, in viewport pixels, for the auto-scroll of a selection drag; the real cursor by
    // default. Tests put a source of their own here.
    std::function<QPoint()> cursorPosition;
    bool IsAutoScrolling() const { return m_autoScroll.isActive(); }
    // One tick of the auto-scroll timer.
    void OnAutoScroll();
    // The mouse went to another window (a popup, another program, the window deactivated) while a button was down:
    // the auto-scroll stops, a drag or a resize ends and the mouse mode goes back to none.
    void OnCaptureChanged();
    // Drags the selected cells' text out (drag and drop on); the cells are emptied when the drop moved them.
    void StartDrag();

    // --- Printing ---
    // Asks for a printer with the print dialog (on `printer`, or on a printer of its own) and prints every page on
    // it; false when the dialog is cancelled or printing fails.
    bool Print(QPrinter* printer = nullptr);
    // Every page onto `printer`, with header and footer, without asking: OnBeginPrinting, OnPrint for every page,
    // OnEndPrinting.
    bool Print(QPrinter& printer);
    // At the screen's scale, over as many column pages as it takes, instead of fitted to the paper's width.
    bool GetWysiwygPrinting() const { return m_wysiwygPrinting; }
    void SetWysiwygPrinting(bool on) { m_wysiwygPrinting = on; }
    bool GetShadedPrintOut() const { return m_shadedPrintOut; }
    void SetShadedPrintOut(bool on) { m_shadedPrintOut = on; }
    void SetPrintMarginInfo(int header, int footer, int left, int right, int top, int bottom, int gap);
    void GetPrintMarginInfo(int& header, int& footer, int& left, int& right, int& top, int& bottom, int& gap) const;

    // The owner's view of notifications (GVN_*, NM_*), row and column.
    std::function<void(int code, int row, int column)> onNotify;
    // After a left click that began on a cell, once the event that ended it is done (a command to the owner).
    std::function<void()> onClicked;

    // Virtual mode without a display callback: the owner fills the record it is given (GVN_GETDISPINFO).
    std::function<void(CGridDispInfo& info)> onGetDispInfo;
    // Virtual mode: the range of cells about to be read, all -1 when the pass is done.
    std::function<void(const CGridCellRange& range)> onCacheHint;

protected:
    void OnGridChanged(bool layout) override;
    void OnCellChanged(int row, int column) override;
    void OnNotify(int code, int row, int column) override;
    void OnCacheHint(const CGridCellRange& range) override;
    void OnGetDispInfo(CGridDispInfo& info) override;
    // Every notification to the owner as its record; onNotify by default.
    virtual void Notify(const CGridNotifyInfo& info);

    // --- Printing steps, in the order a print runs them ---
    // Measures the printer font, works out the logical page and counts the pages into `info`.
    virtual void OnBeginPrinting(QPainter& painter, CPrintInfo& info);
    // One page: header, row headings, column headings, the page's cells, footer.
    virtual void OnPrint(QPainter& painter, CPrintInfo& info);
    virtual void OnEndPrinting(QPainter& painter, CPrintInfo& info);
    // The fixed rows over the page's columns, framed along their top and left.
    virtual void PrintColumnHeadings(QPainter& painter, CPrintInfo& info);
    // The window's title centred and the program's name right in the header band, a line under it.
    virtual void PrintHeader(QPainter& painter, CPrintInfo& info);
    // A line over the footer band, "Page n of m" left and the date right.
    virtual void PrintFooter(QPainter& painter, CPrintInfo& info);
    // The fixed columns beside the page's rows, framed along their top and left.
    virtual void PrintRowHeadings(QPainter& painter, CPrintInfo& info);

    // The cell for a place of the grid, and its disposal when the place goes; the model's by default. A derived
    // control makes and disposes of its own cells here, for every cell made or removed after construction (the
    // constructor's counts are applied while the control is still only a CGridCtrl). CreateCell may throw
    // std::bad_alloc; DestroyCell takes the cell out of the selection before deleting it.
    virtual std::unique_ptr<CGridCellBase> CreateCell(int row, int column);
    virtual void DestroyCell(int row, int column);

    // A click on a heading row: sorts by its column (sorting on click) and selects its columns.
    virtual void OnFixedRowClick(CGridCellId cell);
    // A click on a heading column: selects its rows.
    virtual void OnFixedColumnClick(CGridCellId cell);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // CGridEditHost: the in-place editor a cell opens.
    CGridInPlaceEdit* OpenInPlaceEdit(int row, int column, const RECT& rect, uint32_t alignment, int controlId,
                                      const std::string& text, int key, const std::string& character) override;
    void FinishInPlaceEdit(CGridInPlaceEdit* editor) override;

    void UpdateScrollBars();
    void OnScrollAction(bool vertical, int action);
    // The focus cell's neighbour for a navigation key; the focus cell when there is none. Page keys scroll first.
    CGridCellId NextCell(int key, Qt::KeyboardModifiers modifiers);
    void MoveFocus(CGridCellId next, bool extend);
    void SpreadSpareSpace(bool rows, bool includeFixed);
    // The right and bottom edges of the visible cells, within the client area.
    QPoint VisibleCellsEdge(const CGridCellRange& visible) const;
    // The state of one print run: the printer font and its character size, the logical page, and where the pages
    // break among the non-fixed rows and columns.
    struct PrintLayout
    {
        QFont font;
        QFont bold;
        int charWidth = 1;
        int charHeight = 1;
        int marginWidth = 0;
        int logicalWidth = 1;
        int logicalHeight = 1;
        int pageHeight = 1;
        int pageWidth = 1;
        std::vector<int> rowStarts;     // first non-fixed row of each row page, counted from the first non-fixed row
        std::vector<int> columnStarts;  // the same for column pages
        bool monochrome = false;
        QString title;
        // The page being printed: its non-fixed rows and columns.
        std::vector<int> rows;
        std::vector<int> columns;
        bool firstColumnPage = true;
    };
    // One printed cell with the grid lines along its bottom and right (and its top and left on row and column 0).
    void PrintCellWithLines(QPainter& painter, int row, int column, const QRect& rect) const;
    // Cells of `rows` x `columns` from `origin`, each as tall as its row (at most `maxHeight`); the block's frame
    // along its top and left when `frame`.
    void PrintBlock(QPainter& painter, const std::vector<int>& rows, const std::vector<int>& columns, QPoint origin,
                    int maxHeight, bool frame) const;
    void HideTitleTip();
    // The cell under the pointer changed: it hears that the mouse left and the new one that it entered.
    void SetHoverCell(CGridCellId cell);
    int RowTop(int row) const;
    int ColumnLeft(int column) const;
    // Selects by the mouse mode from the selection start to `cell`.
    void ExtendSelection(CGridCellId cell);
    // The column (row) whose right (bottom) divider is within reach of the point in the headings; -1 when none.
    int ColumnDividerAt(QPoint point) const;
    int RowDividerAt(QPoint point) const;
    void UpdateHoverMode(QPoint point);
    void ShowTitleTip(CGridCellId cell, QPoint point);
    // The drop-highlighted cell while text is dragged over the grid.
    void SetDragOverCell(CGridCellId cell);
    // Copy with Ctrl held, else move.
    static Qt::DropAction DropActionFor(Qt::KeyboardModifiers modifiers);
    // The grid's font as a LOGFONT for the default cells, which measure their sizes with it.
    void ApplyFontToDefaultCells();
    // The palette's text, window, face and shadow colours, kept to tell colours that follow the system.
    void ReadSystemColours();

    // The model of the control: it makes and disposes of cells through the control's CreateCell and DestroyCell.
    class CControlModel final : public CGridModel
    {
    public:
        CControlModel(CGridCtrl& control, int rows, int columns, int fixedRows, int fixedColumns)
            : CGridModel(rows, columns, fixedRows, fixedColumns), m_control(control)
        {
        }
        std::unique_ptr<CGridCellBase> ModelCreateCell(int row, int column)
            { return CGridModel::CreateCell(row, column); }
        void ModelDestroyCell(int row, int column) { CGridModel::DestroyCell(row, column); }

    protected:
        std::unique_ptr<CGridCellBase> CreateCell(int row, int column) override
            { return m_control.CreateCell(row, column); }
        void DestroyCell(int row, int column) override { m_control.DestroyCell(row, column); }

    private:
        CGridCtrl& m_control;
    };

    CControlModel m_model;
    QPointer<CGridInPlaceEdit> m_editor;
    CGridTitleTip* m_titleTip = nullptr;
    COLORREF m_titleTipBack = CLR_DEFAULT;
    COLORREF m_titleTipText = CLR_DEFAULT;
    CGridCellId m_hover;
    bool m_doubleBuffer = true;
    // The window's surface when painting without double buffering.
    QImage m_surface;
    std::unique_ptr<PrintLayout> m_print;
    MouseMode m_mouseMode = MouseMode::Nothing;
    bool m_leftDown = false;
    CGridCellId m_clickDown;
    QPoint m_clickDownPoint;
    QPoint m_lastPoint;
    // The row or column being resized and where its line is drawn (-1: none).
    int m_sizing = -1;
    int m_sizingLine = -1;
    QTimer m_autoScroll;
    CGridCellId m_dragOver;
    // The top-left scrolled cell for the scroll positions and layout it was worked out for.
    mutable CGridCellId m_topLeft;
    mutable int m_topLeftKey[3] = {-1, -1, -1};
    int m_layoutGeneration = 0;
    bool m_shadedPrintOut = true;
    bool m_wysiwygPrinting = false;
    bool m_handleTab = true;
    bool m_allowDraw = true;
    COLORREF m_systemColours[4] = {};
    int m_margins[7] = {2, 2, 4, 4, 1, 1, 1};  // header, footer, left, right, top, bottom, gap (characters)
};

}  // namespace gridctrl
