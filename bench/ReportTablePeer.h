// The peer of the measurement report list in the benches: a bare table model over the overlay's rows under a table
// view, as a report built on the toolkit's model/view pair alone would be. A reset only notes where each row comes
// from; data() formats a row when the view first asks for one of its cells (the last row formatted is kept, the view
// asks a row's cells one after the other). It follows the overlay's notices as the list does, finding an object's
// rows by a walk of the rows (no index: the list keeps one to follow the overlay's selection). Its texts are the
// list's: the benches compare them before timing.
#pragma once

#include "report/CMeasureReportCtrl.h"

#include "gobjects/CQvGObjectContainer.h"
#include "gobjects/GObjectChanges.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QWindow>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>
#include <string>
#include <vector>

// Shows the window and lets the platform expose it, so that a repaint() paints at once (as on a screen).
inline void ShowForPainting(QWidget& window)
{
    window.show();
    for (int i = 0; i < 100 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++i)
        QApplication::processEvents();
    QApplication::processEvents();
}

class ReportTablePeer : public QAbstractTableModel
{
public:
    ReportTablePeer() : m_columns(MeasureReportColumns())
    {
        view.setModel(this);
        view.verticalHeader()->hide();
        view.resize(800, 400);
        ShowForPainting(view);
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_sources.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        if (index.row() != m_cachedRow) {
            FormatMeasureRow(m_sources[static_cast<size_t>(index.row())], m_columns, m_cells);
            m_cachedRow = index.row();
        }
        const std::string& text = m_cells[static_cast<size_t>(index.column())];
        return text.empty() ? QVariant() : QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
            section >= static_cast<int>(m_columns.size()))
            return QAbstractTableModel::headerData(section, orientation, role);
        return QString::fromStdString(m_columns[static_cast<size_t>(section)].title);
    }

    void Reset(CQvGObjectContainer* overlay)
    {
        beginResetModel();
        m_sources.clear();
        m_cachedRow = -1;
        if (overlay)
            for (CQvGObject* obj : overlay->GetObjects())
                AppendMeasureRowSources(obj, m_sources);
        endResetModel();
    }

    void ApplyChanges(const GObjectChanges& changes)
    {
        m_cachedRow = -1;
        for (const CQvGObject* object : changes.removed)
            if (const auto [first, count] = RowsOf(object); count > 0) {
                beginRemoveRows({}, first, first + count - 1);
                m_sources.erase(m_sources.begin() + first, m_sources.begin() + first + count);
                endRemoveRows();
            }
        std::vector<MeasureRowSource> sources;
        for (const std::vector<CQvGObject*>* redo : {&changes.changed, &changes.revalued})
            for (CQvGObject* object : *redo) {
                sources.clear();
                AppendMeasureRowSources(object, sources);
                const auto [first, count] = RowsOf(object);
                if (count == static_cast<int>(sources.size())) {
                    if (count > 0)
                        emit dataChanged(index(first, 0), index(first + count - 1, columnCount() - 1));
                    continue;
                }
                if (count > 0) {
                    beginRemoveRows({}, first, first + count - 1);
                    m_sources.erase(m_sources.begin() + first, m_sources.begin() + first + count);
                    endRemoveRows();
                }
                Insert(first >= 0 ? first : rowCount(), sources);
            }
        sources.clear();
        for (CQvGObject* object : changes.added)
            AppendMeasureRowSources(object, sources);
        Insert(rowCount(), sources);
    }

    QString Text(int row, int column) const { return data(index(row, column), Qt::DisplayRole).toString(); }
    // Whether the model shows exactly these rows (BuildMeasureRows' of its overlay).
    bool Shows(const std::vector<MeasureReportRow>& rows) const
    {
        if (rowCount() != static_cast<int>(rows.size()))
            return false;
        for (int r = 0; r < rowCount(); ++r)
            for (int c = 0; c < columnCount(); ++c)
                if (Text(r, c).toStdString() != rows[static_cast<size_t>(r)].cells[static_cast<size_t>(c)])
                    return false;
        return true;
    }

    QTableView view;

private:
    std::pair<int, int> RowsOf(const CQvGObject* object) const
    {
        const auto first =
            std::find_if(m_sources.begin(), m_sources.end(), [object](const auto& s) { return s.object == object; });
        auto end = first;
        while (end != m_sources.end() && end->object == object)
            ++end;
        return {first == m_sources.end() ? -1 : static_cast<int>(first - m_sources.begin()),
                static_cast<int>(end - first)};
    }
    void Insert(int first, const std::vector<MeasureRowSource>& sources)
    {
        if (sources.empty())
            return;
        beginInsertRows({}, first, first + static_cast<int>(sources.size()) - 1);
        m_sources.insert(m_sources.begin() + first, sources.begin(), sources.end());
        endInsertRows();
    }

    std::vector<tagColumnInfo> m_columns;
    std::vector<MeasureRowSource> m_sources;
    mutable int m_cachedRow = -1;
    mutable std::vector<std::string> m_cells;
};
