// The statistics table beside a report list: seven rows (minimum, maximum, range, mean, standard deviation, sum,
// count) per column of any report list, the measurement list's or a plug-in's. Cells are single values or "[x,y]"
// pairs; a column holding one pair is a pair column, its X and Y statistics taken over the X and Y values it holds.
// The pure part (ComputeColumnStatistics) works on cell texts; the table part reads and writes the list controls.
// UI thread only for the controls.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CReportListCtrl;
class QWidget;

constexpr int kStatisticsRows = 7;
constexpr int kStatisticsTableId = 100;
constexpr int kMaxReportDecimals = 10;

// The decimals preference as the formats use it: 0 .. 10.
int ClampReportDecimals(int decimals);

// Reads a cell as a number pair: "[x, y]", "(x,y)" or "x,y" (C locale, blanks allowed). False for anything else.
bool ParseReportPair(const std::string& cell, double& x, double& y);
// Reads a cell as one number (C locale, a trailing unit allowed); false for an empty cell or one without a number.
bool ParseReportValue(const std::string& cell, double& value);

// One cell as the statistics read it: no number, one value, or a pair (a cell with a comma is a pair or nothing).
struct ReportCellValue
{
    enum Kind : uint8_t { kNone, kValue, kPair };
    Kind kind = kNone;
    double x = 0.0;
    double y = 0.0;
};
ReportCellValue ParseReportCell(const std::string& cell);

// One column's statistics from two walks down its cells in row order: the first gives the count, the extremes and
// the sum, the second (after StartSecondWalk, the same cells again) the squares about the mean. Nothing is kept per
// cell, so a column of 100,000 values costs no memory. A column holding one pair is a pair column: X over every
// value, Y over the pairs' Y values.
class ColumnStatistics
{
public:
    // Inline: the statistics after each change of a report of 100,000 rows add every value twice.
    void Add(const ReportCellValue& cell)
    {
        if (cell.kind == ReportCellValue::kNone)
            return;
        const bool pair = cell.kind == ReportCellValue::kPair;
        if (m_second) {
            m_x.Second(cell.x);
            if (pair)
                m_y.Second(cell.y);
            return;
        }
        m_x.First(cell.x);
        if (pair) {
            m_y.First(cell.y);
            m_pairs = true;
        }
    }
    void StartSecondWalk();
    // Both walks over one column's cells.
    static ColumnStatistics Of(const std::vector<ReportCellValue>& cells);
    // The seven cells ("%.Nf", a pair column "[%.Nf,%.Nf]", the count "%d"); all empty without values.
    std::array<std::string, kStatisticsRows> Cells(int decimals) const;

private:
    struct Sums
    {
        size_t count = 0;
        double sum = 0.0;
        double min = 0.0;
        double max = 0.0;
        double mean = 0.0;
        double squares = 0.0;
        void First(double v)
        {
            // The values are finite (the parsers refuse the rest), so the order is total. Of equal values (0 and
            // -0) the first smallest and the last largest, as std::minmax_element picks them.
            if (count == 0 || v < min)
                min = v;
            if (count == 0 || !(v < max))
                max = v;
            sum += v;
            ++count;
        }
        void Second(double v) { squares += (v - mean) * (v - mean); }
    };
    Sums m_x;
    Sums m_y;
    bool m_pairs = false;
    bool m_second = false;
};

// The seven cells of one column of texts, as ColumnStatistics gives them.
std::array<std::string, kStatisticsRows> ComputeColumnStatistics(const std::vector<std::string>& cells, int decimals);

// The statistics table: a report list with grid lines and full-row select, control id 100.
CReportListCtrl* CreateStatisticsTable(QWidget* parent);
// Rebuilds target from source: source's columns in display order, the seven titled rows, each column's statistics
// under its title. The source's first column (its index 0, the name column) gets none. The measurement list gives
// its rows' values as it keeps them (formatting only rows it has not read since they changed); any other list is
// read cell by cell.
void ComputeStatistics(const CReportListCtrl& source, CReportListCtrl& target, int decimals);
