// The measurement report list of one image view: a row per measured result, a column per quantity, the overlay
// object of each row as its row data. Selection in the list and in the overlay follow each other; Delete removes the
// selected results (one foot of a perpendicular alone). A refill only notes where each row comes from (its object
// and value); a row's cells are formatted when it is first painted or read, so that opening a document of 100,000
// objects costs what the screen shows, and a read of every cell (statistics, export) gives exactly what
// BuildMeasureRows gives. Between refills the rows follow the overlay's change notices (ApplyChanges), only the
// rows of the objects named being redone. Rows are formatted from their objects: whoever deletes objects of the
// overlay hands the list the notice (or refills it) before the list is painted or read again. UI thread only.
#pragma once

#include "qvplglib/CReportListCtrl.h"
#include "report/ReportStatistics.h"

#include <QHash>

#include <string>
#include <vector>

struct GObjectChanges;
class CQvGObject;
class CQvGObjectContainer;
class CVistrelView;

// One row of the measurement report: the object it reports and its cells by column index (empty: no value).
struct MeasureReportRow
{
    CQvGObject* object = nullptr;
    std::vector<std::string> cells;
};

// Where a row of the measurement report comes from: its object and, for a foot or a span, the index of its value
// (GetDataString(value)); -1 for the one row of any other measurement.
struct MeasureRowSource
{
    CQvGObject* object = nullptr;
    int value = -1;
};

// One valued cell of a row, for the statistics: its column index and its value as read from its text.
struct MeasureCellValue
{
    ReportCellValue value;
    uint16_t column = 0;
};

// The measurement column set: the name column (mask -1), then one column per reportable quantity.
std::vector<tagColumnInfo> MeasureReportColumns();

// Every row the container's measurements report, in drawing order, cells placed by column index: a perpendicular
// gives a row per foot ("<name>-<j>"), a span set a row per span with a value ("<name>-<j/2>"), any other
// measurement one row when finished. Positions read "[x, y]". No blank rows.
std::vector<MeasureReportRow> BuildMeasureRows(CQvGObjectContainer& container,
                                               const std::vector<tagColumnInfo>& columns);
// The rows of one object, as BuildMeasureRows gives them, appended to `rows`.
void AppendMeasureRows(CQvGObject* obj, const std::vector<tagColumnInfo>& columns,
                       std::vector<MeasureReportRow>& rows);
// Where the object's rows come from, in BuildMeasureRows' order, appended to `sources`.
void AppendMeasureRowSources(CQvGObject* obj, std::vector<MeasureRowSource>& sources);
// The cells of one row, as BuildMeasureRows gives them (`cells` is reused: it keeps its room from row to row).
void FormatMeasureRow(const MeasureRowSource& source, const std::vector<tagColumnInfo>& columns,
                      std::vector<std::string>& cells);

class CMeasureReportCtrl : public CReportListCtrl
{
public:
    static constexpr const char* kWindowText = "MANUAL_MEASUREMENT";

    explicit CMeasureReportCtrl(QWidget* parent = nullptr);
    ~CMeasureReportCtrl() override;

    // The overlay this list reports (not owned; null detaches). The view (optional) serves clicks: a click ends
    // its tool mode, a double click opens the property sheet of its objects. Refills.
    void SetViewData(CQvGObjectContainer* container, CVistrelView* view = nullptr);
    CQvGObjectContainer* GetContainer() const { return m_container; }

    void DefaultHeaderSetting() override;
    void FillData() override;
    // The measurement list keeps the overlay's order.
    void SortColumn(int, int) override {}

    // The rows follow what the overlay told (the notice that follows the rows' last refill or change): the rows
    // of removed objects go, those of changed and revalued objects are redone in place, those of added ones are
    // appended. Many objects at once (a read, a new calibration, a clean sweep) refill the list instead. Rows not
    // named keep their cells and their selection.
    void ApplyChanges(const GObjectChanges& changes);
    // Selects the object's row (for a perpendicular, the row of its current foot), and no other, without touching
    // the overlay.
    void SelectObjectRow(CQvGObject* object);
    // The same for many objects at once (one selection change however many rows); none clears the selection. A
    // selection that already names exactly these objects is kept (a foot the user picked stays picked).
    void SelectObjectRows(const std::vector<CQvGObject*>& objects);
    // The first row reporting the object, or -1 (kept per refill: no search).
    int FindObjectRow(const CQvGObject* object) const;
    // Adds every row's numbers (the name column left out, as the statistics read the rows' texts) to the statistics
    // of their columns by index, in both walks. The numbers are kept per row until the row changes: statistics taken
    // after each change format only the rows that changed.
    void AddStatistics(std::vector<ColumnStatistics>& columns) const;
    // Deletes what the selected rows report, then refills (unless the overlay's notice has redone the rows already;
    // either way no row stays selected).
    void DeleteSelectedResults();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void MakeRowCells(int first, int last) const override;
    bool RowData(int row, quintptr& data) const override;

private:
    // The numbers in row r's cells (made when first asked for).
    const std::vector<MeasureCellValue>& RowValues(size_t r) const
    {
        return (m_made[r] & kValuesKnown) ? m_values[r] : MakeRowValues(r);
    }
    const std::vector<MeasureCellValue>& MakeRowValues(size_t r) const;
    // Formats row r (which exists) and puts its cells into the table, without a change notice each.
    void MakeRow(int r);
    // Puts the row's cells into list row r (which exists), touching only cells whose text differs.
    void SetRowCells(int r, const MeasureReportRow& row);
    // Table rows at `first` for these sources, their cells made when first asked for.
    void InsertSourceRows(int first, const std::vector<MeasureRowSource>& sources);
    void RemoveSourceRows(int first, int count);
    // Rows of the object from its first row on (rows of an object stand together).
    int RowCountAt(int first, const CQvGObject* object) const;
    // The first rows of the objects left after the runs of rows (first, count), given from the bottom up, went.
    void MoveUpAfterRemoved(const std::vector<std::pair<int, int>>& removed);
    // Refills, keeping the selected objects' rows selected.
    void RefillKeepingSelection();
    void OnSelectionChanged();
    void OnClicked();
    void OnDoubleClicked();
    bool InContainer(const CQvGObject* object) const;

    CQvGObjectContainer* m_container = nullptr;
    CVistrelView* m_view = nullptr;
    int m_selecting = 0;
    // Counts refills and notices followed: a deletion whose notice came back at once needs no refill.
    unsigned m_followed = 0;
    // As of the last refill or change; compared, never followed. Open addressing: a refill of 100,000 objects
    // makes no allocation per entry.
    QHash<const CQvGObject*, int> m_firstRow;
    // Per table row: where it comes from, whether its cells are in the table yet (kCellsMade) and whether its
    // values are known (kValuesKnown), and those values.
    static constexpr char kCellsMade = 1;
    static constexpr char kValuesKnown = 2;
    std::vector<MeasureRowSource> m_sources;
    mutable std::vector<char> m_made;
    mutable std::vector<std::vector<MeasureCellValue>> m_values;
    mutable std::vector<std::string> m_scratchCells;
    mutable std::vector<MeasureCellValue> m_scratchValues;
};
