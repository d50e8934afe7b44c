#include "report/CMeasureReportCtrl.h"

#include "report/MeasureReportCell.h"
#include "report/ReportStrings.h"

#include "document/CVistrelDoc.h"
#include "view/CImageDispWnd.h"
#include "view/CVistrelView.h"

#include "gobjects/CQvGObject.h"
#include "gobjects/CQvGObjectContainer.h"
#include "gobjects/GObjectCatalogue.h"
#include "gobjects/GObjectChanges.h"

#include <QItemSelection>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>
#include <unordered_set>

namespace {

// More objects than this in one notice, and at least an eighth of the rows: one refill costs less than row by row
// (rows taken out of or put into the middle shift every row after them).
constexpr size_t kRowByRowLimit = 64;

bool IsMeasurement(const CQvGObject* obj)
{
    return obj->GetGOType() == GOTYPE_MEASURE || obj->GetGOType() == GOTYPE_MEASURE_ALT;
}

bool HasFeet(const CQvGObject* obj)
{
    return obj->GetObjShape() == SHAPE_PERPENDICULAR || obj->GetObjShape() == SHAPE_DAS;
}

// A position reads "(x, y)" in the overlay and "[x, y]" in the report.
std::string SquareBrackets(std::string text)
{
    for (char& c : text) {
        if (c == '(')
            c = '[';
        else if (c == ')')
            c = ']';
    }
    return text;
}

}  // namespace

std::vector<tagColumnInfo> MeasureReportColumns()
{
    std::vector<tagColumnInfo> columns;
    columns.push_back(tagColumnInfo{ReportString(reportstr::IDS_NAME_COLUMN), 100, 1, -1});
    for (int n = 0; n < GetMeasurementCount(); ++n)
        columns.push_back(tagColumnInfo{GetMeasurementName(n), 100, 1, GetMeasurementType(n)});
    return columns;
}

void AppendMeasureRowSources(CQvGObject* obj, std::vector<MeasureRowSource>& sources)
{
    if (!IsMeasurement(obj))
        return;
    if (HasFeet(obj)) {
        // A span without a value has no row: its value is asked for here already.
        const bool span = obj->GetObjShape() == SHAPE_DAS;
        const int subItems = obj->GetPointCount() - 2;
        for (int j = 0; j < subItems; ++j)
            if (!span || !obj->GetDataString(j).empty())
                sources.push_back(MeasureRowSource{obj, j});
    } else if (obj->GetState() == GS_FINISHED) {
        sources.push_back(MeasureRowSource{obj, -1});
    }
}

void FormatMeasureRow(const MeasureRowSource& source, const std::vector<tagColumnInfo>& columns,
                      std::vector<std::string>& cells)
{
    CQvGObject* obj = source.object;
    const size_t width = columns.size();
    const std::string& name = obj->GetProperty().GetName();
    const int32_t calType = obj->GetCalType();
    cells.resize(width);
    if (source.value >= 0) {
        const int j = source.value;
        const std::string value = obj->GetDataString(j);
        const bool span = obj->GetObjShape() == SHAPE_DAS;
        for (size_t c = 0; c < width; ++c) {
            const int mask = columns[c].mask;
            if (mask == -1)
                cells[c] = name + "-" + std::to_string(span ? j / 2 : j);
            else if ((calType & mask) != 0)
                cells[c] = value;
            else
                cells[c].clear();
        }
        return;
    }
    for (size_t c = 0; c < width; ++c) {
        const int mask = columns[c].mask;
        if (mask == -1) {
            cells[c] = name;
        } else if ((calType & mask) != 0) {
            tagCAL_DATA data;
            data.kind = mask;
            cells[c] = SquareBrackets(obj->GetDataString(data, 0));
        } else {
            cells[c].clear();
        }
    }
}

std::vector<MeasureReportRow> BuildMeasureRows(CQvGObjectContainer& container,
                                               const std::vector<tagColumnInfo>& columns)
{
    std::vector<MeasureReportRow> rows;
    rows.reserve(container.GetObjects().size());
    for (CQvGObject* obj : container.GetObjects())
        AppendMeasureRows(obj, columns, rows);
    return rows;
}

void AppendMeasureRows(CQvGObject* obj, const std::vector<tagColumnInfo>& columns,
                       std::vector<MeasureReportRow>& rows)
{
    std::vector<MeasureRowSource> sources;
    AppendMeasureRowSources(obj, sources);
    for (const MeasureRowSource& source : sources) {
        MeasureReportRow& row = rows.emplace_back();
        row.object = source.object;
        FormatMeasureRow(source, columns, row.cells);
    }
}

CMeasureReportCtrl::CMeasureReportCtrl(QWidget* parent) : CReportListCtrl(parent)
{
    SetWindowText(kWindowText);
    connect(this, &QAbstractItemView::clicked, this, [this] { OnClicked(); });
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { OnDoubleClicked(); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { OnSelectionChanged(); });
}

CMeasureReportCtrl::~CMeasureReportCtrl() = default;

void CMeasureReportCtrl::SetViewData(CQvGObjectContainer* container, CVistrelView* view)
{
    m_container = container;
    m_view = view;
    FillData();
}

void CMeasureReportCtrl::DefaultHeaderSetting()
{
    std::vector<tagColumnInfo> columns = GetHeaderInfo();
    const std::vector<tagColumnInfo> set = MeasureReportColumns();
    columns.insert(columns.end(), set.begin(), set.end());
    ApplyHeaderInfo(columns);
}

void CMeasureReportCtrl::FillData()
{
    SetWindowText(kWindowText);
    ++m_followed;
    // The list's own changes must not flow back into the overlay's selection.
    ++m_selecting;
    m_firstRow.clear();
    const int h = GetScrollPos(Qt::Horizontal);
    const int v = GetScrollPos(Qt::Vertical);
    DeleteAllItems();
    m_sources.clear();
    m_made.clear();
    m_values.clear();
    if (!m_container) {
        --m_selecting;
        return;
    }
    setUpdatesEnabled(false);
    const GObjectList& objects = m_container->GetObjects();
    m_sources.reserve(objects.size());
    m_firstRow.reserve(static_cast<qsizetype>(objects.size()));
    for (CQvGObject* obj : objects) {
        const size_t first = m_sources.size();
        AppendMeasureRowSources(obj, m_sources);
        if (m_sources.size() != first)
            m_firstRow.insert(obj, static_cast<int>(first));
    }
    // No cell yet: the rows painted or read make theirs.
    m_made.assign(m_sources.size(), 0);
    m_values.resize(m_sources.size());
    setRowCount(static_cast<int>(m_sources.size()));
    viewport()->update();
    horizontalScrollBar()->setValue(h);
    verticalScrollBar()->setValue(v);
    setUpdatesEnabled(true);
    --m_selecting;
}

void CMeasureReportCtrl::MakeRowCells(int first, int last) const
{
    first = std::max(first, 0);
    last = std::min(last, static_cast<int>(m_made.size()) - 1);
    for (int r = first; r <= last; ++r)
        if (!(m_made[static_cast<size_t>(r)] & kCellsMade))
            // A cache of the rows' texts: the list is the same list after it.
            const_cast<CMeasureReportCtrl*>(this)->MakeRow(r);
}

void CMeasureReportCtrl::MakeRow(int r)
{
    m_made[static_cast<size_t>(r)] |= kCellsMade;
    const MeasureRowSource& source = m_sources[static_cast<size_t>(r)];
    std::vector<std::string> cells;
    FormatMeasureRow(source, GetHeaderInfo(), cells);
    const int count = std::min(GetColumnCount(), static_cast<int>(cells.size()));
    // Made while the view paints or a reader reads: they see the cells without being told.
    const bool blocked = model()->blockSignals(true);
    if (count > 0)
        setItem(r, 0, new MeasureReportCell(cells[0], reinterpret_cast<quintptr>(source.object)));
    for (int c = 1; c < count; ++c)
        if (const std::string& text = cells[static_cast<size_t>(c)]; !text.empty())
            setItem(r, c, new MeasureReportCell(text));
    model()->blockSignals(blocked);
}

const std::vector<MeasureCellValue>& CMeasureReportCtrl::MakeRowValues(size_t r) const
{
    m_made[r] |= kValuesKnown;
    // Formatted and gathered in room kept from row to row, then put in place at their size: one allocation a row.
    std::vector<std::string>& cells = m_scratchCells;
    std::vector<MeasureCellValue>& found = m_scratchValues;
    FormatMeasureRow(m_sources[r], GetHeaderInfo(), cells);
    const size_t count = std::min(cells.size(), static_cast<size_t>(GetColumnCount()));
    found.clear();
    for (size_t c = 1; c < count; ++c)
        if (!cells[c].empty())
            if (const ReportCellValue value = ParseReportCell(cells[c]); value.kind != ReportCellValue::kNone)
                found.push_back(MeasureCellValue{value, static_cast<uint16_t>(c)});
    m_values[r].assign(found.begin(), found.end());
    return m_values[r];
}

void CMeasureReportCtrl::AddStatistics(std::vector<ColumnStatistics>& columns) const
{
    const size_t rows = m_sources.size();
    for (int walk = 0; walk < 2; ++walk) {
        for (size_t r = 0; r < rows; ++r)
            for (const MeasureCellValue& cell : RowValues(r))
                if (cell.column < columns.size())
                    columns[cell.column].Add(cell.value);
        if (walk == 0)
            for (ColumnStatistics& column : columns)
                column.StartSecondWalk();
    }
}

bool CMeasureReportCtrl::RowData(int row, quintptr& data) const
{
    if (row < 0 || static_cast<size_t>(row) >= m_sources.size())
        return false;
    data = reinterpret_cast<quintptr>(m_sources[static_cast<size_t>(row)].object);
    return true;
}

void CMeasureReportCtrl::InsertSourceRows(int first, const std::vector<MeasureRowSource>& sources)
{
    m_sources.insert(m_sources.begin() + first, sources.begin(), sources.end());
    m_made.insert(m_made.begin() + first, sources.size(), 0);
    m_values.insert(m_values.begin() + first, sources.size(), {});
    model()->insertRows(first, static_cast<int>(sources.size()));
}

void CMeasureReportCtrl::RemoveSourceRows(int first, int count)
{
    model()->removeRows(first, count);
    m_sources.erase(m_sources.begin() + first, m_sources.begin() + first + count);
    m_made.erase(m_made.begin() + first, m_made.begin() + first + count);
    m_values.erase(m_values.begin() + first, m_values.begin() + first + count);
}

int CMeasureReportCtrl::FindObjectRow(const CQvGObject* object) const
{
    return m_firstRow.value(object, -1);
}

void CMeasureReportCtrl::SelectObjectRow(CQvGObject* object)
{
    SelectObjectRows({object});
}

void CMeasureReportCtrl::SelectObjectRows(const std::vector<CQvGObject*>& objects)
{
    // Objects without rows (annotations, objects of other lists) are not asked anything.
    std::vector<CQvGObject*> listed;
    listed.reserve(objects.size());
    for (CQvGObject* object : objects)
        if (FindObjectRow(object) >= 0)
            listed.push_back(object);
    const std::vector<int> selectedRows = GetSelectedRows();
    std::unordered_set<const CQvGObject*> shown;
    for (int r : selectedRows)
        shown.insert(reinterpret_cast<const CQvGObject*>(GetItemData(r)));
    if (shown == std::unordered_set<const CQvGObject*>(listed.begin(), listed.end()))
        return;
    std::vector<int> rows;
    rows.reserve(listed.size());
    for (CQvGObject* object : listed) {
        int row = FindObjectRow(object);
        // Only a foot names a row of its own; the base line's ends (negative) stay on the object's first row.
        if (object->GetObjShape() == SHAPE_PERPENDICULAR) {
            const int sub = object->GetCurSubItem();
            if (sub >= 0 && row + sub < GetItemCount() && GetItemData(row + sub) == reinterpret_cast<quintptr>(object))
                row += sub;
        }
        rows.push_back(row);
    }
    // One selection of row runs: a row at a time costs a merge with everything selected so far.
    std::vector<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    QItemSelection selection;
    const int last = GetColumnCount() - 1;
    for (size_t i = 0; i < sorted.size();) {
        size_t j = i;
        while (j + 1 < sorted.size() && sorted[j + 1] == sorted[j] + 1)
            ++j;
        selection.select(model()->index(sorted[i], 0), model()->index(sorted[j], std::max(last, 0)));
        i = j + 1;
    }
    ++m_selecting;
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (!rows.empty())
        EnsureVisible(rows.back());
    --m_selecting;
}

void CMeasureReportCtrl::ApplyChanges(const GObjectChanges& changes)
{
    if (!m_container)
        return;
    const size_t named =
        changes.added.size() + changes.changed.size() + changes.revalued.size() + changes.removed.size();
    if (named == 0)
        return;
    ++m_followed;
    if (named > kRowByRowLimit && named * 8 > static_cast<size_t>(GetItemCount())) {
        RefillKeepingSelection();
        return;
    }
    const std::vector<tagColumnInfo>& columns = GetHeaderInfo();
    ++m_selecting;
    // Rows of removed objects, from the bottom up so that the rows still to go keep their numbers.
    std::vector<std::pair<int, int>> gone;
    for (const CQvGObject* object : changes.removed)
        if (const int first = FindObjectRow(object); first >= 0)
            gone.emplace_back(first, RowCountAt(first, object));
    std::sort(gone.begin(), gone.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [first, count] : gone) {
        m_firstRow.remove(m_sources[static_cast<size_t>(first)].object);
        RemoveSourceRows(first, count);
    }
    if (!gone.empty())
        MoveUpAfterRemoved(gone);
    bool refill = false;
    std::vector<MeasureRowSource> sources;
    MeasureReportRow row;
    for (const std::vector<CQvGObject*>* redo : {&changes.changed, &changes.revalued})
        for (CQvGObject* object : *redo) {
            sources.clear();
            AppendMeasureRowSources(object, sources);
            const int first = FindObjectRow(object);
            const int count = first >= 0 ? RowCountAt(first, object) : 0;
            if (count == static_cast<int>(sources.size())) {
                // Rows not made yet are made from the object as it is when they are shown.
                for (int i = 0; i < count; ++i) {
                    const size_t r = static_cast<size_t>(first + i);
                    m_sources[r] = sources[static_cast<size_t>(i)];
                    m_made[r] &= ~kValuesKnown;
                    if (!(m_made[r] & kCellsMade))
                        continue;
                    row.object = object;
                    FormatMeasureRow(m_sources[r], columns, row.cells);
                    SetRowCells(first + i, row);
                }
                continue;
            }
            if (first < 0) {
                refill = true;  // where its new rows go would take a walk of the overlay: rare enough to refill
                continue;
            }
            RemoveSourceRows(first, count);
            InsertSourceRows(first, sources);
            if (sources.empty())
                m_firstRow.remove(object);
            for (auto it = m_firstRow.begin(); it != m_firstRow.end(); ++it)
                if (it.value() > first)
                    it.value() += static_cast<int>(sources.size()) - count;
        }
    if (!changes.added.empty() && !refill) {
        // New objects stand at the overlay's end: their rows follow every row there is. Objects put elsewhere
        // (through the list itself) refill.
        const std::unordered_set<const CQvGObject*> added(changes.added.begin(), changes.added.end());
        size_t atEnd = 0;
        const GObjectList& objects = m_container->GetObjects();
        for (auto it = objects.rbegin(); it != objects.rend() && atEnd < added.size(); ++it) {
            if (added.contains(*it))
                ++atEnd;
            else if (FindObjectRow(*it) >= 0)
                break;
        }
        if (atEnd != added.size()) {
            refill = true;
        } else {
            sources.clear();
            for (CQvGObject* object : changes.added)
                AppendMeasureRowSources(object, sources);
            const int first = GetItemCount();
            InsertSourceRows(first, sources);
            for (size_t i = 0; i < sources.size(); ++i)
                if (!m_firstRow.contains(sources[i].object))
                    m_firstRow.insert(sources[i].object, first + static_cast<int>(i));
        }
    }
    --m_selecting;
    if (refill)
        RefillKeepingSelection();
}

void CMeasureReportCtrl::RefillKeepingSelection()
{
    std::vector<const CQvGObject*> selected;
    for (int r : GetSelectedRows())
        selected.push_back(reinterpret_cast<const CQvGObject*>(GetItemData(r)));
    FillData();
    // Only objects that still have rows are looked at again; the others may be gone.
    std::vector<CQvGObject*> again;
    for (const CQvGObject* object : selected)
        if (const int row = FindObjectRow(object); row >= 0)
            again.push_back(reinterpret_cast<CQvGObject*>(GetItemData(row)));
    again.erase(std::unique(again.begin(), again.end()), again.end());
    SelectObjectRows(again);
}

void CMeasureReportCtrl::SetRowCells(int r, const MeasureReportRow& row)
{
    const int columns = std::min(GetColumnCount(), static_cast<int>(row.cells.size()));
    for (int c = 0; c < columns; ++c) {
        const std::string& text = row.cells[static_cast<size_t>(c)];
        QTableWidgetItem* cell = item(r, c);
        if (text.empty() && c != 0) {
            if (cell)
                delete takeItem(r, c);
            continue;
        }
        // A new cell in place of one that shows another text: setting an item tells the view.
        const auto* own = dynamic_cast<const MeasureReportCell*>(cell);
        const bool same = own ? own->Shows(text)
                              : cell && cell->text() == QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        if (!same)
            setItem(r, c,
                    c == 0 ? new MeasureReportCell(text, reinterpret_cast<quintptr>(row.object))
                           : new MeasureReportCell(text));
    }
}

int CMeasureReportCtrl::RowCountAt(int first, const CQvGObject* object) const
{
    size_t end = static_cast<size_t>(first);
    while (end < m_sources.size() && m_sources[end].object == object)
        ++end;
    return static_cast<int>(end) - first;
}

void CMeasureReportCtrl::MoveUpAfterRemoved(const std::vector<std::pair<int, int>>& removed)
{
    // Runs from the top: where each began, and how many rows went before its end.
    std::vector<int> starts;
    std::vector<int> goneBefore;
    int total = 0;
    for (auto it = removed.rbegin(); it != removed.rend(); ++it) {
        starts.push_back(it->first);
        goneBefore.push_back(total += it->second);
    }
    // One pass over the index, not a new one: an object's first row moves up by the rows removed above it.
    for (auto it = m_firstRow.begin(); it != m_firstRow.end(); ++it) {
        const auto above = std::lower_bound(starts.begin(), starts.end(), it.value()) - starts.begin();
        if (above > 0)
            it.value() -= goneBefore[static_cast<size_t>(above - 1)];
    }
}

bool CMeasureReportCtrl::InContainer(const CQvGObject* object) const
{
    if (!m_container || !object)
        return false;
    const GObjectList& objects = m_container->GetObjects();
    return std::find(objects.begin(), objects.end(), object) != objects.end();
}

void CMeasureReportCtrl::OnSelectionChanged()
{
    if (!m_container || m_selecting)
        return;
    const int state = m_container->GetObjState();
    if ((state & (GS_FIRST_POINT | GS_ADDING)) != 0)
        return;
    const std::vector<int> rows = GetSelectedRows();
    // Rows may outlive their objects until the next refill, and an object may have several rows (the feet of a
    // perpendicular): the overlay takes only its own objects, each once. One call keeps this linear in the rows.
    std::vector<CQvGObject*> objects;
    objects.reserve(rows.size());
    for (int r : rows)
        if (auto* obj = reinterpret_cast<CQvGObject*>(GetItemData(r)))
            objects.push_back(obj);
    m_container->SelectObjects(objects, 0);
}

void CMeasureReportCtrl::DeleteSelectedResults()
{
    if (!m_container)
        return;
    const unsigned followed = m_followed;
    for (int r : GetSelectedRows()) {
        auto* obj = reinterpret_cast<CQvGObject*>(GetItemData(r));
        if (!obj || !InContainer(obj))
            continue;
        if (obj->GetObjShape() == SHAPE_PERPENDICULAR) {
            const int first = FindObjectRow(obj);
            if (obj->DeleteSubPerpen(r - first)) {
                m_container->DeleteObject(obj);
            } else {
                m_container->NoteObjectEdited(obj);
                m_container->InvalidateCanvas();
            }
        } else {
            m_container->DeleteObject();
        }
        // Either deletion may have freed objects of later rows: the walk ends here.
        break;
    }
    if (m_followed == followed) {
        FillData();
        return;
    }
    // The rows follow the overlay already (a refill of 100,000 rows would cost more than the deletion); what the
    // refill would have done besides is to leave no row selected, without telling the overlay.
    ++m_selecting;
    clearSelection();
    --m_selecting;
}

void CMeasureReportCtrl::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete)
        DeleteSelectedResults();
    CReportListCtrl::keyPressEvent(event);
}

void CMeasureReportCtrl::OnClicked()
{
    if (GetItemCount() == 0 || !m_view || !m_container)
        return;
    if (CImageDispWnd* wnd = m_view->GetDispWnd()) {
        wnd->ClearRegion();
        wnd->SetToolMode(0);
    }
    m_container->SelectionMode(1);
}

void CMeasureReportCtrl::OnDoubleClicked()
{
    if (GetItemCount() == 0 || !m_view || !m_container)
        return;
    CImageDispWnd* wnd = m_view->GetDispWnd();
    if (m_container->OnPropertyAll(wnd) == 0)
        return;
    m_container->UpdateAllObjectDataLabel();
    // Every list of the view's page reports these objects, not only this one.
    m_view->RefreshReport();
    if (wnd)
        wnd->update();
}
