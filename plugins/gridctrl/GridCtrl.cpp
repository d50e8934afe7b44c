/*
 * A scrolling grid widget: CGridModel keeps cells, sizes and selection, and this class turns them
 * into pixels, painting, keys, mouse, in-place editing, clipboard and drag and drop. Scroll bars
 * hold pixel offsets into the non-fixed cells. GetTopLeftNonFixedCell turns those offsets into the
 * first visible cell, and all geometry (ColumnLeft, RowTop, GetCellRect, CellFromPoint) starts
 * from it. Mouse work is a state machine in m_mouseMode: it is set on press, advanced by moves and
 * the auto-scroll timer, and ended on release or capture loss. A CGridInPlaceEdit reports once
 * through OnEditEnded, which commits and may move on.
 */
#include "gridctrl/GridCtrl.h"

#include "gridctrl/GridTitleTip.h"

#include "gdi/CDC.h"
#include "gdi/CFont.h"
#include "gdi/CMeasureDC.h"
#include "gdi/CPen.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDrag>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cstring>

namespace gridctrl {

namespace {

// Alpha is dropped, and RGB packs the three channel bytes into the COLORREF that the default cells
// take.
COLORREF FromQColor(const QColor& colour)
{
    return RGB(static_cast<BYTE>(colour.red()), static_cast<BYTE>(colour.green()), static_cast<BYTE>(colour.blue()));
}

// These keys move the focus cell through NextCell instead of starting an edit. OnEditEnded also
// uses this to carry the editor on to the next cell.
bool IsNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

}  // namespace

// The in-place editor over one cell. It closes itself on Enter, Tab, Esc, on leaving arrows and when it loses the
// focus, and reports once to the grid.
class CGridInPlaceEdit : public QLineEdit
{
public:
    // The editor is a child of the grid's viewport, placed over rect. key and character tell how
    // the edit was opened, which decides the starting text: a typed character replaces it, a
    // click, F2 or Enter puts the caret at the end, Backspace removes the last character, and any
    // other key selects all.
    CGridInPlaceEdit(CGridCtrl* grid, QWidget* parent, const QRect& rect, Qt::Alignment alignment, int row,
                     int column, const QString& text, int key, const QString& character)
        : QLineEdit(parent), m_grid(grid), m_row(row), m_column(column), m_initial(text)
    {
        // Arrows leave an editor that a key opened (typing, Enter, Backspace, a move from the cell before); one
        // opened by a click or by F2, which opens it as a click does, keeps them for the caret.
        m_exitOnArrows = !character.isEmpty() || (key != 0 && key != Qt::Key_F2);
        setObjectName("gridEditor");
        setFrame(true);
        setAlignment(alignment);
        setGeometry(rect);
        setText(text);
        if (!character.isEmpty()) {
            // The typed character replaces the text, whatever character it is.
            setText(character);
            end(false);
        } else if (key == 0 || key == Qt::Key_F2 || key == Qt::Key_Return || key == Qt::Key_Enter) {
            end(false);
        } else if (key == Qt::Key_Backspace) {
            end(false);
            // With the caret at the end, Backspace drops the last character, so "abc" starts as
            // "ab".
            backspace();
        } else {
            // Any other opening key, such as Tab or an arrow carried over from the previous cell,
            // selects the whole text.
            selectAll();
        }
        show();
        setFocus(Qt::OtherFocusReason);
    }

    int Row() const { return m_row; }
    int Column() const { return m_column; }

    // Finish runs at most once: hiding a focused widget can itself bring a focus-out, which calls
    // Finish again. Row, column and text are copied to locals first. deleteLater only deletes the
    // editor once control is back in the event loop, so it still exists during OnEditEnded.
    void Finish(int lastKey)
    {
        if (m_finished)
            return;
        m_finished = true;
        m_lastKey = lastKey;
        hide();
        const std::string value = text().toStdString();
        CGridCtrl* grid = m_grid;
        const int row = m_row, column = m_column;
        deleteLater();
        grid->OnEditEnded(row, column, value, lastKey);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const int key = event->key();
        if (key == Qt::Key_Escape) {
            // Escape puts the starting text back before finishing, so CommitCellEdit finds no
            // change and does not write the cell.
            setText(m_initial);
            Finish(key);
            return;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            Finish(key);
            return;
        }
        const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down ||
                           key == Qt::Key_PageUp || key == Qt::Key_PageDown;
        // Ctrl with an arrow always leaves, even in an editor opened by a click, where plain
        // arrows move the caret.
        if (arrow && (m_exitOnArrows || (event->modifiers() & Qt::ControlModifier))) {
            Finish(key);
            return;
        }
        QLineEdit::keyPressEvent(event);
        // Widen to the text plus two blanks, up to the grid's right edge.
        const int wanted = fontMetrics().horizontalAdvance(text() + "  ") + 6;
        // The editor only ever grows, and is capped so its right edge stays on the viewport. For
        // example, at x 300 in a 400-wide viewport it is at most 100 wide.
        if (wanted > width())
            resize(std::min(wanted, parentWidget()->width() - x()), height());
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        // Losing focus commits with key 0, so OnEditEnded does not move on to another cell.
        Finish(0);
    }

    bool event(QEvent* event) override
    {
        // Tab belongs to the editor, not to the focus chain.
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
                // Tab is sent straight to keyPressEvent, which finishes with the Tab key so that
                // OnEditEnded moves to the next cell.
                keyPressEvent(key);
                return true;
            }
        }
        return QLineEdit::event(event);
    }

private:
    // The editor does not own the grid. The grid deletes a live editor in its own destructor.
    CGridCtrl* m_grid;
    int m_row;
    int m_column;
    QString m_initial;
    bool m_exitOnArrows = false;
    // Set by the first Finish; every later Finish returns at once.
    bool m_finished = false;
    int m_lastKey = 0;
};

// Scroll bars start off, and UpdateScrollBars switches each one on or off per layout. The four
// default cells (body, fixed row, fixed column, corner) take the palette's text colour, the base
// colour for the body and the button colour for any fixed one. changeEvent relies on these
// starting values to tell colours that follow the system from colours the owner chose.
CGridCtrl::CGridCtrl(int rows, int columns, int fixedRows, int fixedColumns, QWidget* parent)
    : QAbstractScrollArea(parent), CGridModel(rows, columns, fixedRows, fixedColumns)
{
    SetEditHost(this);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    viewport()->setAcceptDrops(true);
    ReadSystemColours();
    for (bool fixedRow : {false, true})
        for (bool fixedColumn : {false, true}) {
            CGridDefaultCell& cell = GetDefaultCell(fixedRow, fixedColumn);
            cell.SetTextColor(m_systemColours[0]);
            cell.SetBackColor(fixedRow || fixedColumn ? m_systemColours[2] : m_systemColours[1]);
        }
    SetGridBkColor(m_systemColours[3]);
    ApplyFontToDefaultCells();
    // This 25 ms timer scrolls while a selection drag is held outside the cells. It is started on
    // press and stopped on release, on capture loss, or by itself.
    m_autoScroll.setInterval(25);
    connect(&m_autoScroll, &QTimer::timeout, this, [this] { OnAutoScroll(); });
    // Scroll bar actions are routed through OnScrollAction so that line steps move by whole rows
    // or columns instead of by pixels.
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { OnScrollAction(false, action); });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { OnScrollAction(true, action); });
}

void CGridCtrl::ReadSystemColours()
{
    // The order is fixed: 0 is text, 1 is base, 2 is button, and 3 is shadow, used as the grid
    // background. changeEvent compares against these four.
    const QPalette colours = palette();
    m_systemColours[0] = FromQColor(colours.color(QPalette::Text));
    m_systemColours[1] = FromQColor(colours.color(QPalette::Base));
    m_systemColours[2] = FromQColor(colours.color(QPalette::Button));
    m_systemColours[3] = FromQColor(colours.color(QPalette::Shadow));
}

void CGridCtrl::ApplyFontToDefaultCells()
{
    const QFont font = this->font();
    LOGFONTA logFont{};
    // A negative lfHeight gives the character height in pixels, as LOGFONT does. Weights 700 and
    // 400 are bold and normal.
    logFont.lfHeight = -QFontInfo(font).pixelSize();
    logFont.lfWeight = font.bold() ? 700 : 400;
    logFont.lfItalic = font.italic() ? 1 : 0;
    const QByteArray face = font.family().toUtf8();
    // At most one byte less than the array is copied. The zeroed struct keeps the last byte 0, so
    // the face name stays terminated.
    std::strncpy(logFont.lfFaceName, face.constData(), sizeof logFont.lfFaceName - 1);
    for (bool fixedRow : {false, true})
        for (bool fixedColumn : {false, true})
            GetDefaultCell(fixedRow, fixedColumn).SetFont(&logFont);
}

void CGridCtrl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        ApplyFontToDefaultCells();
        viewport()->update();
    } else if (event->type() == QEvent::PaletteChange) {
        // Colours that still follow the system's take its new ones; colours the owner chose stay.
        const COLORREF old[4] = {m_systemColours[0], m_systemColours[1], m_systemColours[2], m_systemColours[3]};
        ReadSystemColours();
        for (bool fixedRow : {false, true})
            for (bool fixedColumn : {false, true}) {
                CGridDefaultCell& cell = GetDefaultCell(fixedRow, fixedColumn);
                if (cell.GetTextColor() == old[0])
                    cell.SetTextColor(m_systemColours[0]);
                if (cell.GetBackColor() == old[1])
                    cell.SetBackColor(m_systemColours[1]);
                // The button colour is only taken back for fixed cells. A body cell whose back
                // colour equals the old button colour keeps it.
                if (cell.GetBackColor() == old[2] && (fixedRow || fixedColumn))
                    cell.SetBackColor(m_systemColours[2]);
            }
        if (GetGridBkColor() == old[3])
            SetGridBkColor(m_systemColours[3]);
        viewport()->update();
    }
    // The base class still sees every change event after the grid has handled it.
    QAbstractScrollArea::changeEvent(event);
}

CGridCtrl::~CGridCtrl()
{
    // The model is told first that this grid no longer hosts edits, before any live editor is
    // deleted.
    SetEditHost(nullptr);
    if (m_editor)
        m_editor->blockSignals(true);
    delete m_editor.data();
}

// A layout change bumps m_layoutGeneration, which voids the top-left cache in
// GetTopLeftNonFixedCell, and refits the scroll bars. A content-only change just repaints.
void CGridCtrl::OnGridChanged(bool layout)
{
    if (layout) {
        ++m_layoutGeneration;
        UpdateScrollBars();
    }
    viewport()->update();
}

void CGridCtrl::OnCellChanged(int row, int column)
{
    InvalidateCell(row, column);
}

void CGridCtrl::OnNotify(int code, int row, int column)
{
    CGridNotifyInfo info;
    info.hdr = NMHDR{this, 0, code};
    info.row = row;
    info.column = column;
    Notify(info);
}

void CGridCtrl::Notify(const CGridNotifyInfo& info)
{
    // With no onNotify set, notifications are dropped.
    if (onNotify)
        onNotify(info.hdr.code, info.row, info.column);
}

// Both the general notify callback, with the range's first row and column, and onCacheHint hear of
// it. OnDraw sends the visible range before drawing and an empty range after.
void CGridCtrl::OnCacheHint(const CGridCellRange& range)
{
    CGridCacheHint hint;
    hint.hdr = NMHDR{this, 0, GVN_ODCACHEHINT};
    hint.range = range;
    OnNotify(GVN_ODCACHEHINT, hint.range.minRow, hint.range.minCol);
    if (onCacheHint)
        onCacheHint(hint.range);
}

// When onGetDispInfo is set, the notify callback is not told. Without it, info comes back as the
// caller filled it.
void CGridCtrl::OnGetDispInfo(CGridDispInfo& info)
{
    info.hdr = NMHDR{this, 0, GVN_GETDISPINFO};
    if (onGetDispInfo)
        onGetDispInfo(info);
    else
        OnNotify(GVN_GETDISPINFO, info.item.row, info.item.col);
}

void CGridCtrl::Refresh()
{
    viewport()->update();
}

// Returns the x offset in the viewport. Fixed columns count from 0; non-fixed ones count from the
// fixed width, starting at the first visible column. A column scrolled off to the left gives -1.
// For example, with fixed width 40 and top-left column 3, where columns 3 and 4 are 50 wide,
// column 5 starts at 140.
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

// This is the row counterpart of ColumnLeft: fixed rows count from 0, later rows from the fixed
// height, and a row scrolled off above gives -1.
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
    // The cache key is both scroll values plus the layout generation. m_topLeft and m_topLeftKey
    // are written from this const method, so they are mutable members.
    if (std::equal(key, key + 3, m_topLeftKey))
        return m_topLeft;
    std::copy(key, key + 3, m_topLeftKey);
    CGridCellId& cell = m_topLeft;
    cell = {GetFixedRowCount(), GetFixedColumnCount()};
    int sum = 0;
    // The walk stops at the last column even when the scroll value is larger, so the result is
    // always a real column. For example, with non-fixed widths 30, 30, 30 and scroll 45: 30 < 45
    // moves on, 60 reaches it, so the view starts at the third non-fixed column.
    for (const int position = horizontalScrollBar()->value(); sum < position && cell.col < GetColumnCount() - 1;)
        sum += GetColumnWidth(cell.col++);
    sum = 0;
    for (const int position = verticalScrollBar()->value(); sum < position && cell.row < GetRowCount() - 1;)
        sum += GetRowHeight(cell.row++);
    return cell;
}

// The range runs from the top-left cell to the last row and column that start inside the viewport,
// partly shown ones included. rect, when asked for, is the area they and the fixed cells cover,
// capped at the viewport. With no non-fixed rows, maxRow ends one below minRow.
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

// Gives the right and bottom pixel edges of the drawn cells, capped at the viewport.
// EraseBackground and OnDraw use them to tell where cells end and plain grid background begins.
QPoint CGridCtrl::VisibleCellsEdge(const CGridCellRange& visible) const
{
    int right = GetFixedColumnWidth(), bottom = GetFixedRowHeight();
    for (int c = visible.minCol; visible.minCol >= 0 && c <= visible.maxCol; ++c)
        right += GetColumnWidth(c);
    for (int r = visible.minRow; visible.minRow >= 0 && r <= visible.maxRow; ++r)
        bottom += GetRowHeight(r);
    return {std::min(right, viewport()->width()), std::min(bottom, viewport()->height())};
}

// Drops the last row or column when the viewport cuts it off, but never goes below one row or one
// column.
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

// Returns false for an invalid cell and for a non-fixed cell scrolled off above or to the left. A
// cell below or right of the viewport still gets a rect, outside it.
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
    // Fixed rows and columns are always in view. Non-fixed ones start no earlier than the top-left
    // cell, so rows 2..20 with top-left row 5 start at row 5.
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
    // QRect's bottom-right corner is inclusive, so the rect covers exactly the summed widths and
    // heights.
    rect = QRect(origin, QPoint(right - 1, bottom - 1));
    return true;
}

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
    // Lowering the minimums to 0 lets fixed rows and columns through the intersection, while the
    // maximums still cut off whatever lies beyond the view.
    shown.minRow = 0;
    shown.minCol = 0;
    const CGridCellRange visible = range.Intersect(shown);
    QRect rect;
    if (visible.minRow <= visible.maxRow && visible.minCol <= visible.maxCol && GetCellRangeRect(visible, rect))
        viewport()->update(rect.adjusted(0, 0, 1, 1));
}

// Without a dc, the cell's area is repainted at once through paintEvent. With one, the cell is
// drawn straight into it, followed by the cell's own bottom and right grid lines, as OnDraw would
// draw them.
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
    // RECT right and bottom are the cell's last pixels here, the same form OnDraw passes.
    cell->Draw(*dc, row, column, RECT{rect.left(), rect.top(), rect.right(), rect.bottom()}, true);
    if (IsCellFixed(row, column))
        return;
    // A non-fixed cell's own grid lines, along its bottom and its right.
    CPen pen(PS_SOLID, 0, GetGridLineColor());
    CPen* old = dc->SelectObject(&pen);
    if (GetGridLines() & GVL_HORZ) {
        dc->MoveTo(rect.left(), rect.bottom());
        // The +1 lets a line that stops short of its end point still reach the corner pixel.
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

// Each axis is found on its own by walking sizes. In the fixed band, fixed cells are walked from 0
// when allowFixed is set; otherwise non-fixed cells are walked from the top-left cell. Zero-size
// rows and columns can never be hit. For example, with fixed width 40 and top-left column 3 of
// width 50, x 100 falls in column 4, whose edges are 90 and 140.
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

bool CGridCtrl::IsCellVisible(int row, int column) const
{
    // A cell counts as visible when its top-left pixel lies in the viewport, so a partly shown
    // cell at the right or bottom counts.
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
        // The view scrolls back while the cell is left of or above it, and forward while the cell
        // hangs past the right or bottom edge. A cell already starting at the fixed edge, or a bar
        // already at its maximum, ends the loop.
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

// Starts from the largest viewport with no bars and decides each bar in turn, because showing one
// shrinks the room for the other. A vertical bar can become needed only after the horizontal one
// appears. For example, with 300 px of room past the fixed cells and 500 px of content, the range
// is 0..200 with page 300.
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
    // When the fixed cells alone fill the viewport, no bar is shown.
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

// Any scroll first ends an edit. A line step down adds the size of the first non-empty row or
// column from the top-left. A line step up subtracts the size of the non-empty one before it. For
// example, with top-left row 5, row 4 hidden and row 3 at 20 px, a step up moves 20. Other actions
// return untouched, so Qt applies them as usual.
void CGridCtrl::OnScrollAction(bool vertical, int action)
{
    EndCellEdit();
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
        position = std::min(bar->maximum(), position + std::max(0, size(at)));
    } else if (action == QAbstractSlider::SliderSingleStepSub) {
        int previous = at - 1;
        while (previous >= first && size(previous) < 1)
            --previous;
        if (previous >= first)
            position = std::max(0, position - size(previous));
    } else {
        return;
    }
    // Both are set. Within actionTriggered, Qt applies the slider position after this handler
    // returns; setValue makes a direct call take effect now.
    bar->setSliderPosition(position);
    bar->setValue(position);
    viewport()->update();
}

void CGridCtrl::scrollContentsBy(int, int)
{
    // Scrolling only repaints: the viewport is drawn from cell offsets and is never shifted.
    viewport()->update();
}

void CGridCtrl::resizeEvent(QResizeEvent* event)
{
    // The edit is ended before the size changes, since its editor sits over the cell's old place.
    EndCellEdit();
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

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
    // spare is negative when the cells overflow the view, which shrinks them, and no size goes
    // below 0. For example, 100 spare pixels over 3 columns give 33 each, and the first gets one
    // more.
    const int spare = rows ? viewport()->height() - GetVirtualHeight() : viewport()->width() - GetVirtualWidth();
    const int each = spare / (count - first);
    int remainder = spare % (count - first);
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

void CGridCtrl::ExpandLastColumn()
{
    if (GetColumnCount() == 0)
        return;
    // Only ever widens, and leaves room for a vertical bar when the rows overflow the view.
    int spare = viewport()->width() - GetVirtualWidth();
    if (GetVirtualHeight() > viewport()->height())
        spare -= style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (spare > 0)
        SetColumnWidth(GetColumnCount() - 1, GetColumnWidth(GetColumnCount() - 1) + spare);
}

void CGridCtrl::ExpandToFit(bool includeFixed)
{
    ExpandColumnsToFit(includeFixed);
    ExpandRowsToFit(includeFixed);
    ExpandColumnsToFit(includeFixed);
    viewport()->update();
}

void CGridCtrl::FillClientWithCells()
{
    const CGridDefaultCell& cell = GetDefaultCell(false, false);
    // Enough default-size cells to cover the view plus one each way, with one fixed row and one
    // fixed column, are then stretched to fit exactly.
    SetColumnCount(viewport()->width() / std::max(1, cell.GetWidth()) + 1);
    SetRowCount(viewport()->height() / std::max(1, cell.GetHeight()) + 1);
    SetFixedRowCount(1);
    SetFixedColumnCount(1);
    ExpandToFit(true);
}

void CGridCtrl::SetRedraw(bool allow, bool resetScrollBars)
{
    // While drawing is off, invalidation, painting and scroll-bar updates are all skipped. Turning
    // it back on repaints, and refits the bars only when asked.
    m_allowDraw = allow;
    if (allow) {
        if (resetScrollBars)
            UpdateScrollBars();
        viewport()->update();
    }
}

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
    // The order matters: the whole-view fill goes first, and each later rectangle paints over it.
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

// Draws into dc within clip only: the background, then four passes of cells (corner, row headings,
// column headings, body), then grid lines and any sizing line. In virtual mode a cache hint
// brackets the drawing, with the visible range before and an empty range after.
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
            // h > 0 skips a hidden row as a whole. The inner test skips hidden columns and cells
            // wholly left of or above the clip.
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
    // Lines go on each cell's last pixel, inside its rect, from the fixed edge to the drawn edge.
    // Fixed cells get no lines here.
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
        // The area is inverted once per paint, after the cells are drawn, so the line shows
        // against any colour beneath it.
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
    // The clip is cut to the viewport, so nothing is drawn or copied past its edge.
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
        // Only the clip box is copied to the window.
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

bool CGridCtrl::focusNextPrevChild(bool next)
{
    // The grid takes Tab itself, unless told to leave it to the dialog.
    if (m_handleTab && IsValid(GetFocusCell()))
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

// Works out the cell a navigation key leads to without moving the focus, although PageUp and
// PageDown do scroll the view. Hidden, zero-size rows and columns are skipped, and a key with
// nowhere to go returns the focus unchanged. At a row end, Tab goes to the next row's first
// visible column. Home and End go to the first or last column, and with Ctrl also to the first or
// last row.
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
        // For example, focus row 12 and a page down that moves the top row from 5 to 25 puts the
        // focus on 32, clamped to the last row. A page that cannot scroll goes straight to the
        // last or first row.
        int row = moved == 0 ? (down ? lastRow : firstRow) : std::clamp(focus.row + moved, firstRow, lastRow);
        // A hidden landing row steps back toward where the focus came from.
        for (const int step = down ? -1 : 1; row >= firstRow && row <= lastRow && GetRowHeight(row) == 0;)
            row += step;
        viewport()->update();
        return row >= firstRow && row <= lastRow ? CGridCellId{row, focus.col} : focus;
    }
    CGridCellId next = focus;
    const int firstRow = GetFixedRowCount(), firstColumn = GetFixedColumnCount();
    const int lastRow = GetRowCount() - 1, lastColumn = GetColumnCount() - 1;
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
        next.row = visibleRow(ctrl ? firstRow : focus.row, 1);
        break;
    case Qt::Key_End:
        next.col = visibleColumn(lastColumn, -1);
        next.row = visibleRow(ctrl ? lastRow : focus.row, -1);
        break;
    default:
        break;
    }
    // A Home or End with no visible column or row gives -1 and keeps the focus.
    if (next.row < 0 || next.col < 0)
        return focus;
    return next;
}

void CGridCtrl::MoveFocus(CGridCellId next, bool extend)
{
    // m_mouseMode is set only for the length of ExtendSelection, which picks the selection shape
    // from it. A key move during a mouse action leaves the selection alone and only moves the
    // focus.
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

void CGridCtrl::keyPressEvent(QKeyEvent* event)
{
    // The checks run in this order: clipboard shortcuts, Shift+Insert, F2, Delete, Tab when the
    // grid leaves it to the dialog, navigation, then characters. Without a valid focus cell, every
    // key goes to the base class.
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
    // Delete clears the text without an editor, wrapped in the same begin and end notifications an
    // edit sends.
    if (key == Qt::Key_Delete) {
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
        return;
    }
    // A character: Enter opens the editor on the text, Backspace without its last character, anything printable
    // replaces it. The character is never read as a key code.
    const QString text = event->text();
    // No edit starts while a mouse selection, sizing or drag is under way. Merely hovering over a
    // divider does not count.
    const bool mouseBusy = m_mouseMode != MouseMode::Nothing && m_mouseMode != MouseMode::OverColumnDivider &&
                           m_mouseMode != MouseMode::OverRowDivider;
    // "\x1b" is the text of Escape, which starts nothing here.
    if (!ctrl && !mouseBusy && !text.isEmpty() && text != QStringLiteral("\x1b")) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Backspace)
            BeginCellEdit(focus.row, focus.col, key);
        else if (text.at(0).isPrint())
            BeginCellEdit(focus.row, focus.col, 0, text);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

// Refuses while an editor is open, and scrolls the cell into view first. GVN_BEGINLABELEDIT is
// sent before the cell's Edit is called, even when Edit then returns false.
bool CGridCtrl::BeginCellEdit(int row, int column, int key, const QString& character)
{
    HideTitleTip();
    if (!IsValid(row, column) || !IsCellEditable(row, column) || m_editor)
        return false;
    EnsureVisible(row, column);
    QRect rect;
    if (!IsCellVisible(row, column) || !GetCellRect(row, column, rect))
        return false;
    OnNotify(GVN_BEGINLABELEDIT, row, column);
    CGridCellBase* cell = GetCell(row, column);
    constexpr int kEditorId = 8;
    // The editor covers the cell but its grid lines.
    return cell && cell->Edit(row, column, RECT{rect.left(), rect.top(), rect.right(), rect.bottom()},
                              POINT{-1, -1}, kEditorId, key, character.toStdString());
}

// Only one editor exists at a time: this returns nullptr while m_editor is set. Any alignment
// other than DT_RIGHT or DT_CENTER becomes left. The width is right - left, so the inclusive RECT
// that BeginCellEdit builds gives an editor one pixel short of the cell on each axis.
CGridInPlaceEdit* CGridCtrl::OpenInPlaceEdit(int row, int column, const RECT& rect, uint32_t alignment, int,
                                             const std::string& text, int key, const std::string& character)
{
    if (m_editor)
        return nullptr;
    const Qt::Alignment align = alignment == DT_RIGHT    ? Qt::AlignRight
                                : alignment == DT_CENTER ? Qt::AlignHCenter
                                                         : Qt::AlignLeft;
    m_editor = new CGridInPlaceEdit(this, viewport(),
                                    QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top), align,
                                    row, column, QString::fromStdString(text), key, QString::fromStdString(character));
    return m_editor;
}

void CGridCtrl::FinishInPlaceEdit(CGridInPlaceEdit* editor)
{
    // Only the grid's current editor is finished. A pointer to an editor whose edit already ended
    // no longer equals m_editor and is ignored.
    if (editor && editor == m_editor)
        editor->Finish(0);
}

void CGridCtrl::EndCellEdit()
{
    if (!m_editor)
        return;
    // The cell being edited tells its editor to finish; the editor then commits.
    CGridCellBase* cell = GetCell(m_editor->Row(), m_editor->Column());
    if (cell && cell->IsEditing())
        cell->EndEdit();
    // m_editor is checked again because the cell's EndEdit may already have finished the editor,
    // and OnEditEnded clears m_editor.
    if (m_editor)
        m_editor->Finish(0);
}

void CGridCtrl::CommitCellEdit(int row, int column, const std::string& text)
{
    CGridCellBase* cell = GetCell(row, column);
    if (!cell)
        return;
    // The text is set only when it changed, so an unchanged or Escaped edit does not write the
    // cell. The cell's OnEndEdit and a repaint follow either way.
    if (cell->GetText() != text)
        SetItemText(row, column, text);
    cell->OnEndEdit();
    InvalidateCell(row, column);
}

QLineEdit* CGridCtrl::Editor() const
{
    return m_editor.data();
}

// The steps run in order. m_editor is cleared first so a new edit can open. Then come the commit,
// the notification and the focus back to the grid. For a navigation key, the focus moves and a new
// editor opens on the next cell. After a plain focus loss or Escape, the grid takes focus back
// only if it had it, or if nothing or its viewport has it.
void CGridCtrl::OnEditEnded(int row, int column, const std::string& text, int lastKey)
{
    m_editor = nullptr;
    CommitCellEdit(row, column, text);
    OnNotify(GVN_ENDLABELEDIT, row, column);
    if (hasFocus() || QApplication::focusWidget() == nullptr || QApplication::focusWidget() == viewport())
        setFocus(Qt::OtherFocusReason);
    if (lastKey != Qt::Key_Escape && lastKey != 0)
        setFocus(Qt::OtherFocusReason);
    if (IsNavigationKey(lastKey)) {
        const CGridCellId focus = GetFocusCell();
        const CGridCellId next = NextCell(lastKey, Qt::NoModifier);
        if (!(next == focus)) {
            MoveFocus(next, false);
            // The new editor is opened with the same key, so arrows keep leaving it and its text
            // starts selected.
            BeginCellEdit(next.row, next.col, lastKey);
        }
    }
}

bool CGridCtrl::CanCopy() const
{
    const CGridCellRange range = GetSelectedCellRange();
    // A selection with no cells cannot be copied.
    return IsValid(range) && range.Count() > 0;
}

bool CGridCtrl::CanCut() const
{
    return IsEditable() && CanCopy();
}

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
    // The text goes to the clipboard before the selected cells are cleared.
    ClearSelectedText();
}

void CGridCtrl::OnEditPaste()
{
    if (!IsEditable())
        return;
    CGridCellId target = GetFocusCell();
    // Without a focus cell, a paste starts at the top-left visible non-fixed cell.
    if (!IsValid(target))
        target = GetTopLeftNonFixedCell();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return;
    PasteText(target, data->text().toStdString());
}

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
        // The first row's rect stands for the last column. A point at, or up to 3 px past, its
        // right pixel still hits that column's divider.
        if (last >= 0 && GetCellRect(0, last, rect) && point.x() >= rect.right() &&
            point.x() <= rect.right() + kCapture)
            return last;
        return -1;
    }
    // For example, a cell spanning x 40..89 treats x 87 to 89 as its own divider, since right() +
    // 1 - 3 = 87.
    if (point.x() >= rect.right() + 1 - kCapture)
        return cell.col;
    if (cell.col > 0 && point.x() <= rect.left() + kCapture) {
        // The nearest column to the left; hidden ones are skipped unless they may be pulled open again.
        int column = cell.col - 1;
        if (!GetHiddenColUnhide())
            while (column >= 0 && GetColumnWidth(column) == 0)
                --column;
        // A column to the left that is scrolled out of view is not offered, unless it is hidden
        // and may be pulled open again.
        if (column >= 0 && (column < GetFixedColumnCount() || column >= GetTopLeftNonFixedCell().col ||
                            GetColumnWidth(column) == 0))
            return column;
    }
    return -1;
}

// This is the row counterpart of ColumnDividerAt, working only inside the heading columns, with
// the same 3 px reach.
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

// Sets both the mode that mousePressEvent reads and the cursor. In the corner heading, a column
// divider wins over a row divider.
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

void CGridCtrl::SelectColumns(CGridCellId cell, bool forceRedraw, bool select)
{
    const CGridCellId start = GetSelectionStart();
    if (cell.col < GetFixedColumnCount() || cell.col >= GetColumnCount())
        return;
    // Selects whole columns from the selection start's column to cell's column, over all non-fixed
    // rows. With single-column selection, or no valid start, only cell's column is selected.
    const int from = GetSingleColSelection() || !IsValid(start) ? cell.col : std::max(start.col, GetFixedColumnCount());
    SelectRange({GetFixedRowCount(), std::min(from, cell.col), GetRowCount() - 1, std::max(from, cell.col)}, select);
    if (forceRedraw)
        viewport()->repaint();
}

void CGridCtrl::SelectRows(CGridCellId cell, bool forceRedraw, bool select)
{
    const CGridCellId start = GetSelectionStart();
    if (cell.row < GetFixedRowCount() || cell.row >= GetRowCount())
        return;
    // Single-row selection applies only in list mode. Otherwise rows run from the start's row to
    // cell's row, over all non-fixed columns.
    const bool single = GetListMode() && GetSingleRowSelection();
    const int from = single || !IsValid(start) ? cell.row : std::max(start.row, GetFixedRowCount());
    SelectRange({std::min(from, cell.row), GetFixedColumnCount(), std::max(from, cell.row), GetColumnCount() - 1},
                select);
    if (forceRedraw)
        viewport()->repaint();
}

void CGridCtrl::SelectCells(CGridCellId cell, bool forceRedraw, bool select)
{
    const CGridCellId start = GetSelectionStart();
    // Needs a valid non-fixed cell and a valid start. The rectangle spans start and cell in either
    // direction.
    if (!IsValid(cell) || IsCellFixed(cell.row, cell.col) || !IsValid(start))
        return;
    SelectRange({std::min(start.row, cell.row), std::min(start.col, cell.col), std::max(start.row, cell.row),
                 std::max(start.col, cell.col)},
                select);
    if (forceRedraw)
        viewport()->repaint();
}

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

// The focus is taken for any button, but only the left one does more. Then, in order: the anchor
// is set, any edit is ended, the cell is told of the click, and a mode is chosen. The mode is
// PrepareEdit on the focused editable cell, a Ctrl removal or PrepareDrag on a selected cell,
// divider sizing, a heading click, or a cell selection with auto-scroll.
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
    // Shift keeps the existing anchor, falling back to the focus cell when there is none.
    if (!shift)
        SetSelectionStart(m_clickDown);
    else if (!IsValid(GetSelectionStart()))
        SetSelectionStart(GetFocusCell());
    EndCellEdit();
    QRect rect;
    if (GetCellRect(m_clickDown.row, m_clickDown.col, rect))
        if (CGridCellBase* cell = GetCell(m_clickDown.row, m_clickDown.col))
            cell->OnClickDown(POINT{point.x() - rect.left(), point.y() - rect.top()});

    if (m_clickDown == GetFocusCell()) {
        if (IsCellEditable(m_clickDown.row, m_clickDown.col)) {
            // A click on the already focused editable cell only arms an edit. The editor opens on
            // release unless the press turned into a drag.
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
        SetFocusCell({});
        // A click on a heading puts the focus on the first non-fixed row or column beside it.
        SetFocusCell({std::max(m_clickDown.row, GetFixedRowCount()), std::max(m_clickDown.col, GetFixedColumnCount())});
    }

    if (m_mouseMode == MouseMode::Nothing) {
        // A press without an earlier move over a divider still finds the divider under the
        // pointer.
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
        // m_sizingLine is the coordinate that OnDraw inverts as the dragged line. It stays -1 when
        // no sizing is under way.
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
    if (m_mouseMode != MouseMode::PrepareDrag) {
        ForgetKeptSelection();
        // Ctrl keeps the selection made so far, so the new range adds to it.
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

void CGridCtrl::OnFixedRowClick(CGridCellId cell)
{
    if (GetHeaderSort() && cell.col >= 0) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Sorting toggles: a second click on the column already sorted ascending sorts descending,
        // and any other click sorts ascending.
        SortRowsByText(cell.col, !(cell.col == GetSortColumn() && GetSortAscending()));
        QApplication::restoreOverrideCursor();
        viewport()->update();
    }
    if (GetFixedRowSelection()) {
        m_mouseMode = cell.col < GetFixedColumnCount() ? MouseMode::SelectAll : MouseMode::SelectColumns;
        ExtendSelection(cell);
    }
}

void CGridCtrl::OnFixedColumnClick(CGridCellId cell)
{
    if (GetFixedColumnSelection()) {
        m_mouseMode = cell.row < GetFixedRowCount() ? MouseMode::SelectAll : MouseMode::SelectRows;
        ExtendSelection(cell);
    }
}

// While the left button is down, the mode decides what happens. Selections grow to the cell under
// the pointer and move the focus along, sizing moves the line, and a press that travelled
// startDragDistance over a selected cell starts a drag. With no button down, the move tracks
// hover: the title tip, the divider cursor, the hover cell and the cell's own cursor.
void CGridCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // Moves outside the view still count while the button is down, so a selection can follow the
    // pointer out of the view.
    if (!viewport()->rect().contains(point) && m_mouseMode != MouseMode::Dragging && !m_leftDown)
        return;
    if (m_leftDown && m_mouseMode != MouseMode::Nothing) {
        switch (m_mouseMode) {
        case MouseMode::SelectAll:
        case MouseMode::SelectColumns:
        case MouseMode::SelectRows:
        case MouseMode::SelectCells: {
            const bool headings = m_mouseMode == MouseMode::SelectColumns || m_mouseMode == MouseMode::SelectRows;
            // Headings may be hit only while whole rows or columns are being selected.
            const CGridCellId cell = CellFromPoint(point, headings);
            if (IsValid(cell) && !(cell == GetFocusCell())) {
                ExtendSelection(cell);
                if (!IsCellFixed(cell.row, cell.col))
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
            // A press on the focused cell can still become a drag when that cell is selected.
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
    if (m_titleTip && m_titleTip->isVisible() && !m_titleTip->HoverRect().contains(point))
        HideTitleTip();
    UpdateHoverMode(point);
    // In virtual mode without title tips, the hover walk is skipped altogether.
    if (m_mouseMode == MouseMode::Nothing && !(GetVirtualMode() && !GetTitleTips())) {
        const CGridCellId cell = CellFromPoint(point);
        SetHoverCell(cell);
        if (CGridCellBase* item = GetCell(cell.row, cell.col)) {
            item->OnMouseOver();
            // The cell chooses the cursor over it.
            Qt::CursorShape cursor = Qt::ArrowCursor;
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
    // The shown text is compared padded with a blank on each side, so the same tip over the same
    // cell is not shown again.
    if (m_titleTip->isVisible() && m_titleTip->HoverRect() == rect && m_titleTip->Text() == " " + tip + " ")
        return;
    m_titleTip->Hide();
    // The tip's RECT right and bottom are taken as one past the last pixel, hence the -1 for
    // QRect's inclusive corner.
    const QRect title(QPoint(text.left, text.top), QPoint(text.right - 1, text.bottom - 1));
    m_titleTip->Show(title, tip, static_cast<int>(item->GetMargin()), rect, item->GetFont(), m_titleTipText,
                     m_titleTipBack);
}

void CGridCtrl::HideTitleTip()
{
    if (m_titleTip)
        m_titleTip->Hide();
}

void CGridCtrl::SetHoverCell(CGridCellId cell)
{
    // The old cell gets OnMouseLeave before the new one gets OnMouseEnter. An invalid cell gets
    // neither.
    if (cell == m_hover)
        return;
    if (CGridCellBase* old = GetCell(m_hover.row, m_hover.col))
        old->OnMouseLeave();
    m_hover = cell;
    if (CGridCellBase* now = GetCell(cell.row, cell.col))
        now->OnMouseEnter();
}

// Undoes everything a pressed button started: auto-scroll, the button flag, any sizing line and
// the mouse mode. A half-done resize is dropped, not applied.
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

bool CGridCtrl::event(QEvent* event)
{
    // The window losing the activation takes the mouse with it.
    if (event->type() == QEvent::WindowDeactivate && m_leftDown)
        OnCaptureChanged();
    return QAbstractScrollArea::event(event);
}

bool CGridCtrl::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Leave:
        HideTitleTip();
        SetHoverCell({});
        break;
    case QEvent::Hide:
        HideTitleTip();
        if (m_leftDown)
            OnCaptureChanged();
        break;
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void CGridCtrl::focusOutEvent(QFocusEvent* event)
{
    // A popup or another window took the mouse while a button was down on the grid.
    if (m_leftDown && (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason))
        OnCaptureChanged();
    QAbstractScrollArea::focusOutEvent(event);
}

// Stops itself once the button is up or no selection drag is running. A pointer below the view, or
// above the first non-fixed row, scrolls one row and extends to the edge cell; columns work the
// same way. When cursorPosition is set, it replaces the real cursor position.
void CGridCtrl::OnAutoScroll()
{
    if (!m_leftDown || (m_mouseMode != MouseMode::SelectAll && m_mouseMode != MouseMode::SelectColumns &&
                        m_mouseMode != MouseMode::SelectRows && m_mouseMode != MouseMode::SelectCells)) {
        m_autoScroll.stop();
        return;
    }
    QPoint point = cursorPosition ? cursorPosition() : viewport()->mapFromGlobal(QCursor::pos());
    const QRect client = viewport()->rect();
    const int fixedW = GetFixedColumnWidth(), fixedH = GetFixedRowHeight();
    const auto clampX = [&](int x) { return std::clamp(x, 0, std::max(0, client.width() - 1)); };
    const auto clampY = [&](int y) { return std::clamp(y, 0, std::max(0, client.height() - 1)); };
    if (point.y() >= client.height()) {
        OnScrollAction(true, QAbstractSlider::SliderSingleStepAdd);
        ExtendSelection(CellFromPoint({clampX(point.x()), client.height() - 1}));
    } else if (point.y() < fixedH) {
        OnScrollAction(true, QAbstractSlider::SliderSingleStepSub);
        ExtendSelection(CellFromPoint({clampX(point.x()), fixedH}));
    }
    if (point.x() >= client.width()) {
        OnScrollAction(false, QAbstractSlider::SliderSingleStepAdd);
        point.setX(client.width() - 1);
    } else if (point.x() < fixedW) {
        OnScrollAction(false, QAbstractSlider::SliderSingleStepSub);
        point.setX(fixedW);
    } else {
        // The pointer is inside horizontally, so the vertical step above was the only work.
        return;
    }
    ExtendSelection(CellFromPoint({point.x(), clampY(point.y())}));
}

void CGridCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    // The right button acts on release. It ends any edit, moves the focus to the cell (headings
    // map to the first non-fixed row or column), tells the cell, then notifies. Outside any cell
    // it notifies with -1, -1.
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
    const CGridCellId focus = GetFocusCell();
    QRect focusRect;
    const bool focusShown = GetCellRect(focus.row, focus.col, focusRect);
    // The point is made relative to the focus cell, which the press set, not to the cell under the
    // release.
    const POINT relative{point.x() - focusRect.left(), point.y() - focusRect.top()};
    switch (m_mouseMode) {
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
        // A release at the press point or at 0,0 leaves the size as it was.
        if (point != m_clickDownPoint && point != QPoint(0, 0)) {
            QRect rect;
            const bool shown = column ? GetCellRect(0, m_sizing, rect) : GetCellRect(m_sizing, 0, rect);
            if (shown) {
                // The pointer cannot be held inside the client area, so the size is held to what it allows.
                const int least = (column ? GetColumnHide() : GetRowHide()) ? 0 : 1;
                // For example, with the column's left edge at 100, a release at x 160 gives width
                // 60. A release at x 90 gives 1, or 0 when columns may be hidden.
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
    // onClicked runs from the event loop after this handler returns, and is checked again there
    // because it may have been cleared in between.
    if (IsValid(m_clickDown) && onClicked)
        QTimer::singleShot(0, this, [this] {
            if (onClicked)
                onClicked();
        });
}

// A double click on a divider auto-sizes that column or row instead. Elsewhere it opens an editor
// on non-fixed cells, and in list mode also on a row's heading cells, then tells the cell and
// notifies.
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

Qt::DropAction CGridCtrl::DropActionFor(Qt::KeyboardModifiers modifiers)
{
    // Ctrl copies; otherwise a drop moves.
    return (modifiers & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
}

void CGridCtrl::StartDrag()
{
    if (!GetDragAndDrop())
        return;
    // The text is taken before the drag starts. exec runs its own event loop until the drop ends,
    // and the source cells are cleared only when the drop ends as a move.
    const std::string text = CopySelectionText();
    const CGridCellRange range = GetSelectedCellRange();
    if (!IsValid(range))
        return;
    OnNotify(GVN_BEGINDRAG, range.minRow, range.minCol);
    m_mouseMode = MouseMode::Dragging;
    // As far as the grid knows, the button is up now, so moves and auto-scroll stop acting on the
    // selection during the drag.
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

// Moves the drop highlight state from the old cell to the new one. An invalid cell only clears it.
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

void CGridCtrl::dragMoveEvent(QDragMoveEvent* event)
{
    // Unlike dragEnterEvent, this also requires the grid as a whole to be editable.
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

void CGridCtrl::dropEvent(QDropEvent* event)
{
    m_mouseMode = MouseMode::Nothing;
    // The target is the cell that the drag events last highlighted, not one worked out again from
    // the drop point.
    const CGridCellId target = m_dragOver;
    if (!GetDragAndDrop() || !IsEditable() || !IsValid(target) || !IsCellEditable(target.row, target.col)) {
        event->ignore();
        return;
    }
    SetDragOverCell({});
    // The drop is accepted only when PasteText reports success, so a failed paste leaves the
    // source untouched on a move.
    if (PasteText(target, event->mimeData()->text().toStdString())) {
        event->setDropAction(DropActionFor(event->modifiers()));
        event->accept();
    } else {
        event->ignore();
    }
}

void CGridCtrl::SetPrintMarginInfo(int header, int footer, int left, int right, int top, int bottom, int gap)
{
    // A negative argument keeps the stored margin. The order is header, footer, left, right, top,
    // bottom, gap, the same as GetPrintMarginInfo.
    const int values[7] = {header, footer, left, right, top, bottom, gap};
    for (int i = 0; i < 7; ++i)
        if (values[i] >= 0)
            m_margins[i] = values[i];
}

void CGridCtrl::GetPrintMarginInfo(int& header, int& footer, int& left, int& right, int& top, int& bottom,
                                   int& gap) const
{
    header = m_margins[0];
    footer = m_margins[1];
    left = m_margins[2];
    right = m_margins[3];
    top = m_margins[4];
    bottom = m_margins[5];
    gap = m_margins[6];
}

}  // namespace gridctrl
