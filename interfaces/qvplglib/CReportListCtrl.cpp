/*
 * Wraps a QTableWidget in list-view style calls for columns, rows, cells, selection, scrolling and
 * a binary settings record. Beside the header it keeps m_columns, one description per logical
 * column index, which the column calls update together with the columns. m_applyingOrder marks
 * header changes the list makes itself, so the header's moved and resized signals reach
 * HeaderModified only for user changes. Cell reads and writes, and painting, first call
 * MakeRowCells so that a subclass can make its rows lazily. ReadSetting checks a whole record
 * before applying any of it, and WriteSetting builds the record in memory before a single fwrite.
 */
#include "qvplglib/CReportListCtrl.h"

#include "stream/LeStream.h"
#include "strings/StoredText.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPaintEvent>
#include <QScrollBar>

#include <algorithm>

namespace {

// Cuts a UTF-8 text to at most `limit` bytes without splitting a character.
std::string CutUtf8(const std::string& text, size_t limit)
{
    // A text already within the limit is returned as it is.
    if (text.size() <= limit)
        return text;
    // text[limit] is the first byte dropped, and it exists because size > limit. While it is a
    // continuation byte (10xxxxxx), the cut would split a character, so the end steps back to
    // before that character's lead byte. For "aé" (61 C3 A9) with limit 2, text[2] is A9, end goes
    // to 1, and the result is "a".
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

}  // namespace

CReportListCtrl::CReportListCtrl(QWidget* parent) : QTableWidget(parent)
{
    // A report list: rows of read-only text, no row numbers, no grid until asked for.
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    // A click picks a result, not a cell: the list's commands count and act on whole rows.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, [this] { OnSectionMoved(); });
    // A user resize stores the new width in that column's description. A column made through the
    // table, which has no description, still reports HeaderModified.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int index, int, int size) {
        // Widths set by the list itself are in the descriptions already (and while a column is being inserted
        // the descriptions do not yet line up with the columns).
        if (m_applyingOrder)
            return;
        if (index >= 0 && index < static_cast<int>(m_columns.size()))
            m_columns[static_cast<size_t>(index)].width = size;
        HeaderModified();
    });
}

CReportListCtrl::~CReportListCtrl() = default;

bool CReportListCtrl::Create(QWidget* parent)
{
    // Reparenting only when the parent differs leaves a list that is already in place untouched,
    // since QWidget::setParent hides the widget.
    if (parent != parentWidget())
        setParent(parent);
    return true;
}

void CReportListCtrl::SetDlgCtrlID(UINT id)
{
    m_id = id;
    setObjectName(QStringLiteral("report%1").arg(id));
}

void CReportListCtrl::SetExtendedStyle(DWORD style)
{
    m_extendedStyle = style;
    // Only the grid-lines bit has an effect here; whole-row selection is set in the constructor
    // whatever the style.
    setShowGrid((style & LVS_EX_GRIDLINES) != 0);
}

void CReportListCtrl::SetWindowText(const std::string& text)
{
    setWindowTitle(QString::fromStdString(text));
}

std::string CReportListCtrl::GetWindowText() const
{
    return windowTitle().toStdString();
}

void CReportListCtrl::SortColumn(int column, int ascending)
{
    // A column outside the table is ignored. sortItems moves whole rows, so each row's data in its
    // first cell moves with it.
    if (column >= 0 && column < columnCount())
        sortItems(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void CReportListCtrl::OnSectionMoved()
{
    if (!m_applyingOrder)
        HeaderModified();
}

// The flag stays set for the whole rebuild, so InsertColumn adds no description of its own and no
// resize reports HeaderModified. The descriptions are then replaced wholesale by the given ones,
// with their titles cut.
void CReportListCtrl::ApplyHeaderInfo(const std::vector<tagColumnInfo>& columns)
{
    m_applyingOrder = true;
    m_columns.clear();
    setColumnCount(0);
    for (const tagColumnInfo& info : columns)
        InsertColumn(columnCount(), info.title, info.format, info.width);
    m_columns = columns;
    for (tagColumnInfo& info : m_columns)
        info.title = CutUtf8(info.title, kMaxTitleBytes);
    m_applyingOrder = false;
}

int CReportListCtrl::InsertColumn(int index, const std::string& title, int format, int width)
{
    // For example, -5 becomes 0, and 9 becomes 3 in a list of 3 columns (appended at the end).
    index = std::clamp(index, 0, columnCount());
    insertColumn(index);
    auto* header = new QTableWidgetItem(QString::fromStdString(CutUtf8(title, kMaxTitleBytes)));
    // Format 0 (LVCFMT_LEFT) or 1 aligns left; any other value centres the title.
    header->setTextAlignment(format == LVCFMT_LEFT || format == 1 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    setHorizontalHeaderItem(index, header);
    // The caller's flag is saved and restored, so a call from inside ApplyHeaderInfo leaves it
    // set.
    const bool applying = m_applyingOrder;
    m_applyingOrder = true;
    setColumnWidth(index, std::clamp(width, 0, kMaxColumnWidth));
    m_applyingOrder = applying;
    // A description is added only outside ApplyHeaderInfo, and only when the descriptions reach
    // the index. When columns made through the table left m_columns short, no description is added
    // here.
    if (!m_applyingOrder && index <= static_cast<int>(m_columns.size()))
        m_columns.insert(m_columns.begin() + index, tagColumnInfo{CutUtf8(title, kMaxTitleBytes),
                                                                  std::clamp(width, 0, kMaxColumnWidth), format, -1});
    return index;
}

bool CReportListCtrl::DeleteColumn(int index)
{
    if (index < 0 || index >= columnCount())
        return false;
    removeColumn(index);
    // Columns without a description have nothing to erase.
    if (index < static_cast<int>(m_columns.size()))
        m_columns.erase(m_columns.begin() + index);
    return true;
}

void CReportListCtrl::SetColumn(int column, const std::string& title, int width, int format, int mask)
{
    // The bound is kMaxColumns, not the current count, because missing columns are created below.
    if (column < 0 || column >= kMaxColumns)
        return;
    // Columns a plug-in made through the table itself have no description yet: they get the default one.
    if (m_columns.size() < static_cast<size_t>(columnCount()))
        m_columns.resize(static_cast<size_t>(columnCount()));
    // Once the resize above has run, the descriptions match the columns, so each appended column
    // gets a description at the end. With 2 columns, SetColumn(4, ...) appends columns 2, 3 and 4
    // with this width and format; column 4's header and description are then replaced.
    while (columnCount() <= column)
        InsertColumn(columnCount(), std::string(), format, width);
    auto* header = new QTableWidgetItem(QString::fromStdString(CutUtf8(title, kMaxTitleBytes)));
    header->setTextAlignment(format == LVCFMT_LEFT || format == 1 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    setHorizontalHeaderItem(column, header);
    SetColumnWidth(column, width);
    m_columns[static_cast<size_t>(column)] =
        tagColumnInfo{CutUtf8(title, kMaxTitleBytes), std::clamp(width, 0, kMaxColumnWidth), format, mask};
}

int CReportListCtrl::ColumnMask(int column) const
{
    // Columns without a description give -1 (mask) and 1 (format), the same values a default
    // tagColumnInfo holds.
    return column >= 0 && column < static_cast<int>(m_columns.size()) ? m_columns[static_cast<size_t>(column)].mask
                                                                      : -1;
}

int CReportListCtrl::ColumnFormat(int column) const
{
    return column >= 0 && column < static_cast<int>(m_columns.size()) ? m_columns[static_cast<size_t>(column)].format
                                                                      : 1;
}

void CReportListCtrl::DeleteAllColumns()
{
    setColumnCount(0);
    m_columns.clear();
}

bool CReportListCtrl::GetColumn(int index, std::string* title, int* width) const
{
    if (index < 0 || index >= columnCount())
        return false;
    // The title is read from the header item, not from the description, so a title a plug-in set
    // through the table is seen too.
    if (title) {
        const QTableWidgetItem* header = horizontalHeaderItem(index);
        *title = CutUtf8(header ? header->text().toStdString() : std::string(), kMaxTitleBytes);
    }
    if (width)
        *width = columnWidth(index);
    return true;
}

bool CReportListCtrl::SetColumnWidth(int index, int width)
{
    if (index < 0 || index >= columnCount())
        return false;
    // For example, 20000 becomes 10000 and -3 becomes 0. The flag keeps this change out of
    // HeaderModified.
    width = std::clamp(width, 0, kMaxColumnWidth);
    m_applyingOrder = true;
    setColumnWidth(index, width);
    m_applyingOrder = false;
    if (index < static_cast<int>(m_columns.size()))
        m_columns[static_cast<size_t>(index)].width = width;
    return true;
}

int CReportListCtrl::OrderToIndex(int order) const
{
    if (order < 0 || order >= columnCount())
        return -1;
    return horizontalHeader()->logicalIndex(order);
}

int CReportListCtrl::IndexToOrder(int index) const
{
    if (index < 0 || index >= columnCount())
        return -1;
    return horizontalHeader()->visualIndex(index);
}

std::vector<int> CReportListCtrl::GetOrderArray() const
{
    std::vector<int> order(static_cast<size_t>(columnCount()));
    for (int p = 0; p < columnCount(); ++p)
        order[static_cast<size_t>(p)] = horizontalHeader()->logicalIndex(p);
    return order;
}

bool CReportListCtrl::SetOrderArray(const std::vector<int>& order)
{
    const int n = columnCount();
    if (static_cast<int>(order.size()) != n)
        return false;
    // Only a permutation of 0 .. n-1 is accepted: the right size, each entry in range and none
    // repeated.
    std::vector<char> seen(static_cast<size_t>(n), 0);
    for (int index : order) {
        if (index < 0 || index >= n || seen[static_cast<size_t>(index)])
            return false;
        seen[static_cast<size_t>(index)] = 1;
    }
    m_applyingOrder = true;
    QHeaderView* header = horizontalHeader();
    // Positions before p are already final, and moving a section to p shifts only later ones. For
    // [2,0,1], p=0 moves column 2 from position 2 to 0, giving [2,0,1]; columns 0 and 1 are then
    // already in place.
    for (int p = 0; p < n; ++p)
        header->moveSection(header->visualIndex(order[static_cast<size_t>(p)]), p);
    m_applyingOrder = false;
    return true;
}

int CReportListCtrl::InsertItem(int row, const std::string& text)
{
    row = std::clamp(row, 0, rowCount());
    insertRow(row);
    // With no columns there is no cell for the text, so the row stays empty.
    if (columnCount() > 0)
        setItem(row, 0, new QTableWidgetItem(QString::fromStdString(text)));
    return row;
}

QTableWidgetItem* CReportListCtrl::CellForWrite(int row, int column)
{
    // Gives null outside the table; otherwise makes an empty cell where none exists, so text or
    // data can be set on it.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    // A cell written before its row was made would be written over when it is.
    MakeRowCells(row, row);
    QTableWidgetItem* cell = item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem;
        setItem(row, column, cell);
    }
    return cell;
}

bool CReportListCtrl::SetItemText(int row, int column, const std::string& text)
{
    QTableWidgetItem* cell = CellForWrite(row, column);
    if (!cell)
        return false;
    cell->setText(QString::fromStdString(text));
    return true;
}

std::string CReportListCtrl::GetItemText(int row, int column) const
{
    // A row outside the table skips MakeRowCells; item() then gives null and the text is empty.
    if (row >= 0 && row < rowCount())
        MakeRowCells(row, row);
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->text().toStdString() : std::string();
}

bool CReportListCtrl::SetItemData(int row, quintptr data)
{
    // The data lives on the row's first cell, so a list without columns cannot hold any.
    QTableWidgetItem* cell = CellForWrite(row, 0);
    if (!cell)
        return false;
    cell->setData(Qt::UserRole, QVariant::fromValue(data));
    return true;
}

quintptr CReportListCtrl::GetItemData(int row) const
{
    // A subclass's RowData wins; otherwise the first cell's UserRole value is used, and 0 when
    // there is no cell.
    if (quintptr data = 0; row >= 0 && row < rowCount() && RowData(row, data))
        return data;
    const QTableWidgetItem* cell = item(row, 0);
    return cell ? cell->data(Qt::UserRole).value<quintptr>() : 0;
}

void CReportListCtrl::DeleteAllItems()
{
    setRowCount(0);
}

bool CReportListCtrl::DeleteItem(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    removeRow(row);
    return true;
}

std::vector<int> CReportListCtrl::GetSelectedRows() const
{
    std::vector<int> rows;
    const QItemSelectionModel* selection = selectionModel();
    if (!selection)
        return rows;
    for (const QItemSelectionRange& range : selection->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows.push_back(r);
    // Selection ranges may share rows, so rows are sorted and repeats removed. Ranges 3–4 and 4–6
    // give 3,4,4,5,6 and then 3,4,5,6.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int CReportListCtrl::GetSelectedCount() const
{
    return static_cast<int>(GetSelectedRows().size());
}

bool CReportListCtrl::SetItemSelected(int row, bool selected)
{
    if (row < 0 || row >= rowCount() || columnCount() == 0)
        return false;
    // The Rows flag extends the selection to every column of the row; the index needs column 0,
    // hence the column check above.
    selectionModel()->select(
        model()->index(row, 0),
        (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
    return true;
}

bool CReportListCtrl::IsItemSelected(int row) const
{
    if (row < 0 || row >= rowCount() || columnCount() == 0)
        return false;
    // isRowSelected needs every column selected, so a selected first cell also counts.
    return selectionModel()->isRowSelected(row, QModelIndex()) || selectionModel()->isSelected(model()->index(row, 0));
}

void CReportListCtrl::EnsureVisible(int row)
{
    if (row >= 0 && row < rowCount() && columnCount() > 0)
        scrollTo(model()->index(row, 0));
}

void CReportListCtrl::paintEvent(QPaintEvent* event)
{
    if (const int first = rowAt(event->rect().top()); first >= 0) {
        const int bottom = rowAt(event->rect().bottom());
        // rowAt gives -1 when the rect's bottom lies below the last row; the cells are then made
        // through the last row. They are made before the base class paints so that it sees them.
        MakeRowCells(first, bottom >= 0 ? bottom : rowCount() - 1);
    }
    QTableWidget::paintEvent(event);
}

int CReportListCtrl::GetScrollPos(Qt::Orientation orientation) const
{
    return orientation == Qt::Horizontal ? horizontalScrollBar()->value() : verticalScrollBar()->value();
}

void CReportListCtrl::Scroll(int dx, int dy)
{
    // QScrollBar::setValue clamps to the bar's range, so an overshooting dx or dy stops at the
    // end.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + dx);
    verticalScrollBar()->setValue(verticalScrollBar()->value() + dy);
}

int CReportListCtrl::ReadSetting(FILE* file)
{
    if (!file)
        return 0;
    LeReader in(file);
    // The version is checked first; a read that fails at the end of the file also rejects the
    // record.
    if (in.Int32() != kSettingVersion || !in.ok())
        return 0;
    const int32_t count = in.Int32();
    if (!in.ok() || count < 0 || count > kMaxColumns)
        return 0;
    std::vector<tagColumnInfo> columns(static_cast<size_t>(count));
    for (tagColumnInfo& info : columns) {
        const int32_t length = in.Int32();
        if (!in.ok() || length < 0 || length > kMaxTitleBytes)
            return 0;
        std::string title(static_cast<size_t>(length), '\0');
        // A zero-length title reads no bytes.
        if (length > 0 && !in.Bytes(title.data(), title.size()))
            return 0;
        // The stored bytes are converted by StoredTextToUtf8 and then cut, because conversion can
        // lengthen them.
        info.title = CutUtf8(StoredTextToUtf8(title), kMaxTitleBytes);
        info.width = in.Int32();
        info.format = in.Int32();
        info.mask = in.Int32();
        if (!in.ok() || info.width < 0 || info.width > kMaxColumnWidth)
            return 0;
    }
    const int32_t orderCount = in.Int32();
    // The order is either absent (0) or exactly one entry per column.
    if (!in.ok() || (orderCount != 0 && orderCount != count))
        return 0;
    std::vector<int> order(static_cast<size_t>(orderCount));
    std::vector<char> seen(static_cast<size_t>(count), 0);
    for (int& index : order) {
        index = in.Int32();
        // With count entries, each in range and none seen twice, the order is a permutation that
        // SetOrderArray will accept after ApplyHeaderInfo.
        if (!in.ok() || index < 0 || index >= count || seen[static_cast<size_t>(index)])
            return 0;
        seen[static_cast<size_t>(index)] = 1;
    }
    // Nothing is applied until the whole record has passed, so any return 0 above leaves the list
    // unchanged.
    ApplyHeaderInfo(columns);
    if (!order.empty())
        SetOrderArray(order);
    return 1;
}

int CReportListCtrl::WriteSetting(FILE* file) const
{
    if (!file)
        return 0;
    // Assembled first, so a refused write leaves nothing half-written by us behind the caller's position.
    std::vector<unsigned char> bytes;
    {
        LeWriter out(bytes);
        // At most kMaxColumns columns are written, the bound ReadSetting enforces.
        const int count = std::min(columnCount(), kMaxColumns);
        out.Int32(kSettingVersion);
        out.Int32(count);
        for (int c = 0; c < count; ++c) {
            std::string title;
            int width = 0;
            // Title and width come from the header as shown; format and mask come from the
            // description, or from the defaults when there is none.
            GetColumn(c, &title, &width);
            const tagColumnInfo info =
                c < static_cast<int>(m_columns.size()) ? m_columns[static_cast<size_t>(c)] : tagColumnInfo{};
            out.Int32(static_cast<int32_t>(title.size()));
            out.Bytes(title.data(), title.size());
            out.Int32(std::clamp(width, 0, kMaxColumnWidth));
            out.Int32(info.format);
            out.Int32(info.mask);
        }
        std::vector<int> order = GetOrderArray();
        order.resize(static_cast<size_t>(count));
        bool identity = true;
        for (int p = 0; p < count; ++p)
            identity = identity && order[static_cast<size_t>(p)] == p;
        // An order in index order is written as 0. When columns were cut off, the shortened order
        // would not be a permutation of 0 .. count-1, so it is dropped. Columns shown as [1,0,2]
        // write 3,1,0,2.
        if (identity || count < columnCount()) {
            out.Int32(0);
        } else {
            out.Int32(count);
            for (int index : order)
                out.Int32(index);
        }
        if (!out.ok())
            return 0;
    }
    // The record counts as written only when fwrite takes every byte.
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() ? 1 : 0;
}
