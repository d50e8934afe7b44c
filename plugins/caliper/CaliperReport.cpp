/*
 * Turns the analysers' results into typed tables and fills the view's report list with the active
 * one. Build fills the basic table with one row per analyser and, when a current analyser exists,
 * the detailed table with each switched-on detector's edge distances in calibrated units. Active
 * picks between them by the result mode; Rebuild finds the view's caliper report control and hands
 * it that table, and Fill formats each cell through CellText. Both tables take their real-number
 * format from the decimals setting, applied in Clear.
 */
#include "caliper/CaliperReport.h"

#include "caliper/CaliperStrings.h"
#include "caliper/ProfileAnalyzer.h"
#include "qvplglib/CPlgView.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>

using namespace caliper;

// Example: decimals 3 gives "%.3f"; a negative value gives "%.0f".
void CReportTable::Clear(int decimals)
{
    // The record's ranges keep decimals in 0..10; a caller's value is held there too, so the format stays valid.
    m_format = "%." + std::to_string(std::clamp(decimals, 0, CCaliperSettings::kMaxDecimals)) + "f";
    m_titles.clear();
    m_types.clear();
    m_rows.clear();
}

void CReportTable::AddColumn(std::string title, ColumnType type)
{
    m_titles.push_back(std::move(title));
    m_types.push_back(type);
}

void CReportTable::AddRow(std::vector<Cell> cells)
{
    // Each row ends up exactly as wide as the titles: short rows are padded with int 0, long ones
    // cut, so all columns must be added before any row.
    cells.resize(m_titles.size(), Cell(0));
    m_rows.push_back(std::move(cells));
}

void CReportTable::SetCell(int row, int column, Cell value)
{
    // at() throws std::out_of_range for a cell outside the table.
    m_rows.at(static_cast<size_t>(row)).at(static_cast<size_t>(column)) = std::move(value);
}

std::string CReportTable::CellText(int row, int column) const
{
    const Cell& cell = m_rows.at(static_cast<size_t>(row)).at(static_cast<size_t>(column));
    char text[64];
    // The type the cell holds decides the format; the column's declared type is not consulted.
    if (const int* whole = std::get_if<int>(&cell)) {
        std::snprintf(text, sizeof text, "%d", *whole);
    } else if (const double* real = std::get_if<double>(&cell)) {
        // Example: 2.5 with decimals 2 prints "2.50".
        std::snprintf(text, sizeof text, m_format.c_str(), *real);
    } else if (const auto* point = std::get_if<std::pair<int, int>>(&cell)) {
        std::snprintf(text, sizeof text, "[%d,%d]", point->first, point->second);
    } else {
        // Text cells are returned whole, bypassing the 64-byte buffer.
        return std::get<std::string>(cell);
    }
    return text;
}

void CReportBuilder::Build(const CAnalyzerSet& analyzers, double unitsPerPixel)
{
    const int decimals = m_settings->Decimals();
    m_basic.Clear(decimals);
    m_basic.AddColumn(Text(kStrName), CReportTable::kText);
    m_basic.AddColumn(Text(kStrLength), CReportTable::kWhole);
    m_basic.AddColumn(Text(kStrTotal), CReportTable::kWhole);
    for (int kind = 0; kind < kEdgeKinds; ++kind)
        m_basic.AddColumn(Text(kStrKindNames + static_cast<uint32_t>(kind)), CReportTable::kWhole);
    for (int i = 0; i < analyzers.Count(); ++i) {
        const CProfileAnalyzer& analyzer = *analyzers.At(i);
        // Cells follow column order: name, sample count, total edges, then one count per kind.
        std::vector<CReportTable::Cell> row = {analyzer.Name(), analyzer.SampleCount(), analyzer.TotalEdges()};
        for (int kind = 0; kind < kEdgeKinds; ++kind)
            row.emplace_back(analyzer.EdgeCount(kind));
        m_basic.AddRow(std::move(row));
    }

    const CProfileAnalyzer* current = analyzers.Current();
    // Without a current analyser the detailed table keeps its previous contents.
    if (!current)
        return;
    CEdgeDistances distances;
    distances.Build(*current);
    const int columns = distances.RowCount(*m_settings);
    m_detailed.Clear(decimals);
    m_detailed.AddColumn(Text(kStrDetector), CReportTable::kText);
    for (int i = 0; i < columns; ++i)
        m_detailed.AddColumn(Text(kStrLine) + " " + std::to_string(i), CReportTable::kReal);
    for (int kind = 0; kind < kEdgeKinds; ++kind) {
        if (!m_settings->Detector(kind))
            continue;
        std::vector<CReportTable::Cell> row = {Text(kStrKindNames + static_cast<uint32_t>(kind))};
        for (int i = 0; i < columns; ++i) {
            const auto& d = distances.Distances(kind);
            // Short distance lists are padded with 0.0; e.g. distances 4 and 6.5 pixels, 0.5 units
            // per pixel, three columns give 2.0, 3.25, 0.0.
            row.emplace_back(i < static_cast<int>(d.size()) ? d[static_cast<size_t>(i)] * unitsPerPixel : 0.0);
        }
        m_detailed.AddRow(std::move(row));
    }
}

const CReportTable& CReportBuilder::Active() const
{
    // Mode 1 selects the detailed table; any other value gives the basic one.
    return m_settings->ResultMode() == 1 ? m_detailed : m_basic;
}

bool CReportBuilder::Rebuild()
{
    // The cast also yields null when the view's report control is another list type, so only a
    // caliper control is filled.
    auto* control = m_view ? dynamic_cast<CCaliperReportCtrl*>(m_view->GetReportControl()) : nullptr;
    if (!control)
        return false;
    // Many tools make a long table to fill.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    control->Fill(Active(), m_settings->ResultMode());
    QGuiApplication::restoreOverrideCursor();
    return true;
}

CCaliperReportCtrl::CCaliperReportCtrl(QWidget* parent) : CReportListCtrl(parent)
{
    setSortingEnabled(false);
    // Only the clicked row is remembered; sorting is off and SortColumn does nothing, so clicks
    // never reorder rows.
    connect(this, &QTableWidget::cellClicked, this, [this](int row, int) { m_lastClickedRow = row; });
}

void CCaliperReportCtrl::Fill(const CReportTable& table, int resultMode)
{
    SetWindowText(resultMode == 1 ? "CALIPER_DETAIL" : "CALIPER_MAIN");
    // Old items and columns go first, so a narrower table leaves none of the previous columns
    // behind.
    DeleteAllItems();
    DeleteAllColumns();
    std::vector<tagColumnInfo> columns;
    for (int column = 0; column < table.ColumnCount(); ++column)
        columns.push_back(tagColumnInfo{table.ColumnTitle(column), 100, 1, -1});
    ApplyHeaderInfo(columns);
    for (int row = 0; row < table.RowCount(); ++row) {
        // The first cell creates the row; the remaining cells are set into it.
        InsertItem(row, table.CellText(row, 0));
        for (int column = 1; column < table.ColumnCount(); ++column)
            SetItemText(row, column, table.CellText(row, column));
    }
}
