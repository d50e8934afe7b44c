/*
 * Turns report list cells into seven statistics rows. Cell texts are parsed into ReportCellValue
 * (none, one value or a pair). ColumnStatistics walks a column twice: the first walk gives the
 * count, extremes and sum, and the second, after StartSecondWalk, the squared deviations about the
 * mean. Cells formats the results with the clamped decimals. ComputeStatistics rebuilds a target
 * list from a source list: it copies the columns in display order, writes the row titles under the
 * name column, gathers each column's statistics, and places them by display position.
 */
#include "report/ReportStatistics.h"

#include "report/CMeasureReportCtrl.h"
#include "report/ReportStrings.h"

#include "qvplglib/CReportListCtrl.h"
#include "reportlib/ReportExcel.h"
#include "strings/Format.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

// Only space, tab, CR and LF count as blanks.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A whole number text (blanks around it allowed).
bool WholeNumber(std::string_view text, double& value)
{
    text = Trim(text);
    // The read must use up every trimmed character, so "12 mm" fails here though ParseReportValue
    // accepts it.
    return !text.empty() && ReadReportNumber(text, value) == text.size();
}

}  // namespace

int ClampReportDecimals(int decimals)
{
    // For example, -3 gives 0 and 14 gives 10.
    return std::clamp(decimals, 0, kMaxReportDecimals);
}

bool ParseReportPair(const std::string& cell, double& x, double& y)
{
    std::string_view text = Trim(cell);
    // One enclosing pair is removed only when both ends are of the same kind; "[1,2)" keeps both
    // brackets, and its number reads then fail.
    if (text.size() >= 2 &&
        ((text.front() == '[' && text.back() == ']') || (text.front() == '(' && text.back() == ')')))
        text = text.substr(1, text.size() - 2);
    const size_t comma = text.find(',');
    // Exactly one comma is required: "1,2,3" and "12" are refused.
    if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos)
        return false;
    return WholeNumber(text.substr(0, comma), x) && WholeNumber(text.substr(comma + 1), y);
}

bool ParseReportValue(const std::string& cell, double& value)
{
    // A leading number is enough, so "3.5 mm" gives 3.5; an empty or blank cell reads nothing and
    // fails.
    return ReadReportNumber(Trim(cell), value) > 0;
}

ReportCellValue ParseReportCell(const std::string& cell)
{
    ReportCellValue value;
    // A comma alone decides: "3,5 mm" has a comma, its second part is not a whole number, so the
    // cell is kNone rather than a single value.
    if (cell.find(',') != std::string::npos) {
        if (ParseReportPair(cell, value.x, value.y))
            value.kind = ReportCellValue::kPair;
    } else if (ParseReportValue(cell, value.x)) {
        value.kind = ReportCellValue::kValue;
    }
    return value;
}

void ColumnStatistics::StartSecondWalk()
{
    // The mean and the standard deviation of the overlay library (GetMean, GetStdDev): the same sums in the same
    // order, so the same bits.
    for (Sums* sums : {&m_x, &m_y})
        sums->mean = sums->count > 0 ? sums->sum / static_cast<double>(static_cast<int>(sums->count)) : 0.0;
    // From here every Add feeds the squares, so the order must be: all cells, StartSecondWalk, the
    // same cells again.
    m_second = true;
}

std::array<std::string, kStatisticsRows> ColumnStatistics::Cells(int decimals) const
{
    const int n = ClampReportDecimals(decimals);
    std::array<std::string, kStatisticsRows> out;
    // No values give seven empty cells, which ComputeStatistics leaves unwritten.
    if (m_x.count == 0)
        return out;
    const auto six = [](const Sums& s) {
        // Squares are divided by the count, not count minus one: values 1, 2, 3 have mean 2 and
        // squares 2, so the result is sqrt(2/3), about 0.816.
        const double stddev = s.count > 0 ? std::sqrt(s.squares / static_cast<int>(s.count)) : 0.0;
        return std::array<double, 6>{s.min, s.max, s.max - s.min, s.mean, stddev, s.sum};
    };
    const std::array<double, 6> xs6 = six(m_x);
    // X takes single values and pairs' X, Y only pairs' Y, so with cells "3" and "[1,5]" X spans 1
    // to 3 while Y is 5 throughout; the count row shows X's count.
    if (m_pairs) {
        const std::array<double, 6> ys6 = six(m_y);
        for (size_t r = 0; r < 6; ++r) {
            std::string cell(1, '[');
            AppendFixed(cell, xs6[r], n);
            cell += ',';
            AppendFixed(cell, ys6[r], n);
            cell += ']';
            out[r] = std::move(cell);
        }
    } else {
        for (size_t r = 0; r < 6; ++r)
            out[r] = FormatFixed(xs6[r], n);
    }
    out[6] = std::to_string(m_x.count);
    return out;
}

ColumnStatistics ColumnStatistics::Of(const std::vector<ReportCellValue>& cells)
{
    ColumnStatistics column;
    for (const ReportCellValue& cell : cells)
        column.Add(cell);
    column.StartSecondWalk();
    for (const ReportCellValue& cell : cells)
        column.Add(cell);
    return column;
}

std::array<std::string, kStatisticsRows> ComputeColumnStatistics(const std::vector<std::string>& cells, int decimals)
{
    std::vector<ReportCellValue> values;
    values.reserve(cells.size());
    for (const std::string& cell : cells)
        values.push_back(ParseReportCell(cell));
    return ColumnStatistics::Of(values).Cells(decimals);
}

CReportListCtrl* CreateStatisticsTable(QWidget* parent)
{
    auto* table = new CReportListCtrl(parent);
    table->SetDlgCtrlID(kStatisticsTableId);
    table->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    return table;
}

void ComputeStatistics(const CReportListCtrl& source, CReportListCtrl& target, int decimals)
{
    // Must follow the order of Cells: the six values, then the count.
    static constexpr UINT kTitles[kStatisticsRows] = {
        reportstr::IDS_STAT_MINIMUM, reportstr::IDS_STAT_MAXIMUM, reportstr::IDS_STAT_RANGE, reportstr::IDS_STAT_MEAN,
        reportstr::IDS_STAT_STDDEV,  reportstr::IDS_STAT_SUM,     reportstr::IDS_STAT_COUNT};

    // Redraws stay off while rebuilding and are switched back on at both exits.
    target.setUpdatesEnabled(false);
    target.DeleteAllItems();
    target.DeleteAllColumns();
    const std::vector<int> order = source.GetOrderArray();
    for (int index : order) {
        std::string title;
        int width = 0;
        source.GetColumn(index, &title, &width);
        target.InsertColumn(target.GetColumnCount(), title, LVCFMT_LEFT, width);
    }
    // A source without columns leaves the target with no columns and no rows.
    if (order.empty()) {
        target.setUpdatesEnabled(true);
        return;
    }
    target.setRowCount(kStatisticsRows);
    // The row titles stand under the source's name column, wherever the user moved it.
    const int titleColumn = source.IndexToOrder(0);
    for (int r = 0; r < kStatisticsRows; ++r)
        target.SetItemText(r, titleColumn, ReportString(kTitles[r]));

    // One slot per source column index; slot 0, the name column, is never filled here.
    std::vector<ColumnStatistics> columns(static_cast<size_t>(source.GetColumnCount()));
    if (const auto* measurements = dynamic_cast<const CMeasureReportCtrl*>(&source)) {
        measurements->AddStatistics(columns);
    } else {
        // Any other list's cells are read once.
        std::vector<ReportCellValue> cells;
        // Starts at 1 so the name column is not parsed.
        for (size_t c = 1; c < columns.size(); ++c) {
            cells.clear();
            for (int r = 0; r < source.GetItemCount(); ++r)
                cells.push_back(ParseReportCell(source.GetItemText(r, static_cast<int>(c))));
            columns[c] = ColumnStatistics::Of(cells);
        }
    }
    // Target column p was built from source column order[p], so each column's statistics land
    // under its own title. Slot 0 and indices out of range are skipped, and empty cells are not
    // written.
    for (int p = 0; p < static_cast<int>(order.size()); ++p) {
        const int index = order[static_cast<size_t>(p)];
        if (index <= 0 || static_cast<size_t>(index) >= columns.size())
            continue;
        const auto stats = columns[static_cast<size_t>(index)].Cells(decimals);
        for (int r = 0; r < kStatisticsRows; ++r)
            if (!stats[static_cast<size_t>(r)].empty())
                target.SetItemText(r, p, stats[static_cast<size_t>(r)]);
    }
    target.setUpdatesEnabled(true);
}
