// The measurement report list over a real overlay: rows and columns of the refill, positions, selection kept in
// step with the overlay, and deleting results (ASan watches that no deleted object is touched).
#include "report/CMeasureReportCtrl.h"

#include "report/ReportStatistics.h"
#include "report/ReportStrings.h"

#include "gobjects/CQvGObjectContainer.h"
#include "gobjects/GObjectCatalogue.h"
#include "gobjects/GObjectChanges.h"
#include "gobjects/shapes/CQvGObjectPoint.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A real overlay container for each test; shapes are built with the same mouse calls a user's
// clicks would make.
struct Overlay
{
    CQvGObjectContainer container;

    Overlay()
    {
        container.SetAutoRepeatCreatingObject(0);
        container.SetDecimalPointRange(2);
    }

    // Creates a shape by clicks (a right click ends the ones that need it) and names it.
    CQvGObject* Make(OBJ_SHAPE shape, const std::vector<CPoint>& clicks, const std::string& name)
    {
        // AddObject returning 1 means one creation was started; each click is then a move, press
        // and release at the same point.
        EXPECT_EQ(container.AddObject(shape), 1);
        CQvGObject* obj = container.GetCreatingObject();
        for (CPoint p : clicks) {
            container.MouseMove(nullptr, 0, p);
            container.LButtonDown(1, p);
            container.LButtonUp(0, p);
        }
        // Shapes that take an open number of clicks stay unfinished after the last one; a right
        // click at (150, 110) ends them, with a move there first so the pointer is where the press
        // lands.
        if (obj->GetState() != GS_FINISHED) {
            container.MouseMove(nullptr, 0, CPoint(150, 110));
            container.RButtonDown(0, CPoint(150, 110));
        }
        EXPECT_EQ(obj->GetState(), GS_FINISHED) << shape;
        obj->GetProperty().SetName(name);
        return obj;
    }
    // Two clicks from (0, y) to (30, y + 40); a different y keeps lines apart and gives each line
    // its own start position.
    CQvGObject* Line(const std::string& name, int y = 0) { return Make(SHAPE_LINE, {{0, y}, {30, y + 40}}, name); }
    CQvGObject* Perpendicular(const std::string& name, int feet)
    {
        // The first two clicks are the base line's ends, (10, 50) and (110, 50); each further
        // click is a foot, so feet must be 0 to 3.
        std::vector<CPoint> clicks = {{10, 50}, {110, 50}, {30, 20}, {60, 90}, {90, 40}};
        // Keeps 2 + feet clicks: feet = 3 keeps all five, and feet = 1 keeps the base and the foot
        // at (30, 20).
        clicks.resize(static_cast<size_t>(2 + feet));
        return Make(SHAPE_PERPENDICULAR, clicks, name);
    }
    // A measurement that never finished (kept in the list, as a stream can leave one).
    CQvGObject* Unfinished(const std::string& name)
    {
        // Built without AddObject or clicks, so its state is never GS_FINISHED; it is pushed into
        // the list directly, with no change noted to the container.
        CQvGObject* obj = container.CreateObject(SHAPE_LINE);
        obj->GetProperty().SetName(name);
        container.GetMainObjList().push_back(obj);
        return obj;
    }
    // Compares pointers only, so it can be asked about an object that was deleted without reading
    // that object's memory.
    bool Holds(const CQvGObject* obj) const
    {
        const GObjectList& list = container.GetObjects();
        return std::find(list.begin(), list.end(), obj) != list.end();
    }
};

// The text a cell should hold for an object's own value: GetDataString with the column's mask as
// the kind, then round brackets made square, so "(1.5, 2.5)" becomes "[1.5, 2.5]".
std::string Bracketed(CQvGObject* obj, int mask)
{
    tagCAL_DATA data;
    data.kind = mask;
    std::string text = obj->GetDataString(data, 0);
    std::replace(text.begin(), text.end(), '(', '[');
    std::replace(text.begin(), text.end(), ')', ']');
    return text;
}

// A point whose position reads as the overlay writes positions with one decimal.
class FixedPositionPoint : public CQvGObjectPoint
{
public:
    using CQvGObject::GetDataString;
    // The using-declaration keeps the base class's other GetDataString overloads visible, because
    // this override would otherwise hide them.
    std::string GetDataString(tagCAL_DATA&, int) override { return "(1.5, 2.5)"; }
};

// Every row of the list, its object and each cell, is the row a refill would build, and each object's first row is
// known.
void ExpectRowsOfRefill(const CMeasureReportCtrl& list, CQvGObjectContainer& container, const char* when)
{
    // Builds the expected rows from the list's own header, so column count, order and masks match
    // what the list was set up with.
    const std::vector<MeasureReportRow> rows = BuildMeasureRows(container, list.GetHeaderInfo());
    // ASSERT rather than EXPECT: the loop below indexes rows by the list's row count, and a
    // mismatch would read past the end.
    ASSERT_EQ(list.GetItemCount(), static_cast<int>(rows.size())) << when;
    for (int r = 0; r < list.GetItemCount(); ++r) {
        const CQvGObject* object = rows[static_cast<size_t>(r)].object;
        EXPECT_EQ(list.GetItemData(r), reinterpret_cast<quintptr>(object)) << when;
        // Only an object's first row is checked: FindObjectRow gives that row for the object,
        // while its later rows, such as further feet, share the same data.
        if (r == 0 || rows[static_cast<size_t>(r - 1)].object != object) {
            EXPECT_EQ(list.FindObjectRow(object), r) << when << ": the first row of its object";
        }
        for (int c = 0; c < list.GetColumnCount(); ++c)
            EXPECT_EQ(list.GetItemText(r, c), rows[static_cast<size_t>(r)].cells[static_cast<size_t>(c)])
                << when << ": row " << r << " column " << c;
    }
}

// The statistics the list gives are those of a plain list holding the texts a refill would show.
void ExpectStatisticsOfRefill(const CMeasureReportCtrl& list, CQvGObjectContainer& container, const char* when)
{
    // A plain list holding only the texts, so the expected statistics come from cells as shown,
    // with nothing read from the overlay.
    CReportListCtrl shown;
    shown.ApplyHeaderInfo(list.GetHeaderInfo());
    const std::vector<MeasureReportRow> rows = BuildMeasureRows(container, list.GetHeaderInfo());
    for (size_t r = 0; r < rows.size(); ++r) {
        const int row = shown.InsertItem(static_cast<int>(r), rows[r].cells[0]);
        for (size_t c = 1; c < rows[r].cells.size(); ++c)
            shown.SetItemText(row, static_cast<int>(c), rows[r].cells[c]);
    }
    CReportListCtrl got;
    CReportListCtrl want;
    // Both calls get the same 3, so whatever that argument changes, it changes both tables alike.
    ComputeStatistics(list, got, 3);
    ComputeStatistics(shown, want, 3);
    ASSERT_EQ(got.GetColumnCount(), want.GetColumnCount()) << when;
    ASSERT_EQ(got.GetItemCount(), kStatisticsRows) << when;
    // Every built row must be counted in column 1, so no row may be left out of the count, even
    // one whose cells are not made yet.
    EXPECT_EQ(got.GetItemText(6, 1), std::to_string(rows.size())) << when << ": every length counted";
    for (int r = 0; r < kStatisticsRows; ++r)
        for (int c = 0; c < got.GetColumnCount(); ++c)
            EXPECT_EQ(got.GetItemText(r, c), want.GetItemText(r, c)) << when << ": row " << r << " column " << c;
}

}  // namespace

// Twelve lines of different lengths, a perpendicular with three feet and a circle give 12 + 3 + 1
// = 16 rows.
TEST(MeasureReport, StatisticsAfterEachChangeAreThoseOfTheRowsShown)
{
    Overlay o;
    std::vector<CQvGObject*> lines;
    for (int i = 0; i < 12; ++i)
        lines.push_back(o.Make(SHAPE_LINE, {{0, 3 * i}, {10 + 7 * i, 5 * i}}, "L" + std::to_string(i)));
    CQvGObject* perp = o.Perpendicular("P", 3);
    o.Make(SHAPE_CIRCLE, {{200, 200}, {240, 250}}, "C");
    CMeasureReportCtrl list;
    list.DefaultHeaderSetting();
    // The subscription is made before SetViewData, so every change noted to the container
    // afterwards reaches ApplyChanges.
    GObjectChangeSubscription follow(o.container, [&list](const GObjectChanges& c) { list.ApplyChanges(c); });
    list.SetViewData(&o.container);
    ExpectStatisticsOfRefill(list, o.container, "after the refill");
    // Row 5's name cell still has no item after the statistics were computed, so computing them
    // made no cells.
    EXPECT_EQ(list.item(5, 0), nullptr) << "statistics read values, not cells";

    lines[3]->MoveHandle(1, CSize(17, 9));
    // Moving a handle alone tells nobody; noting the edit is what sends the change on to the list.
    o.container.NoteObjectEdited(lines[3]);
    ExpectStatisticsOfRefill(list, o.container, "after a line was stretched");

    o.container.DeleteObject(lines[7]);
    o.Make(SHAPE_LINE, {{5, 5}, {95, 5}}, "added");
    ExpectStatisticsOfRefill(list, o.container, "after a delete and an add");

    // Returning 0 means the second foot was removed, leaving two foot rows for the perpendicular.
    ASSERT_EQ(perp->DeleteSubPerpen(1), 0);
    o.container.NoteObjectEdited(perp);
    ExpectStatisticsOfRefill(list, o.container, "after a foot went");
}

TEST(MeasureReport, RowsAreFormattedWhenShownOrReadAndFollowChangesEitherWay)
{
    Overlay o;
    std::vector<CQvGObject*> lines;
    // Sixty lines and a perpendicular with two feet give 60 + 2 = 62 rows.
    for (int i = 0; i < 60; ++i)
        lines.push_back(o.Line("L" + std::to_string(i), i));
    CQvGObject* perp = o.Perpendicular("P", 2);
    CMeasureReportCtrl list;
    list.DefaultHeaderSetting();
    GObjectChangeSubscription follow(o.container, [&list](const GObjectChanges& c) { list.ApplyChanges(c); });
    list.SetViewData(&o.container);
    // A small window paints only the top rows, and items are made only for painted or read rows,
    // so row 40 stays without one.
    list.resize(400, 200);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.repaint();
    ASSERT_EQ(list.GetItemCount(), 62);
    ASSERT_NE(list.item(0, 0), nullptr) << "a painted row has its cells";
    EXPECT_EQ(list.item(40, 0), nullptr) << "a row never shown nor read has none";

    // A painted row and a row not made yet both show the object as it is now.
    lines[0]->GetProperty().SetName("first");
    lines[50]->GetProperty().SetName("fiftieth");
    o.container.NoteObjectEdited(lines[0]);
    o.container.NoteObjectEdited(lines[50]);
    // Row 0 was painted before the rename and row 50 was not; both must give the new name, and
    // reading row 50 is what makes its items.
    EXPECT_EQ(list.GetItemText(0, 0), "first");
    EXPECT_EQ(list.item(50, 0), nullptr);
    EXPECT_EQ(list.GetItemText(50, 0), "fiftieth");

    // Rows taken out of the middle and added at the end: the rest keep their sources.
    o.container.DeleteObject(lines[30]);
    o.Line("added", 70);
    // The creation is started and clicked once but never finished, so it must add no row.
    ASSERT_EQ(o.container.AddObject(SHAPE_LINE), 1);  // a creation left unfinished has no row
    o.container.MouseMove(nullptr, 0, CPoint(5, 5));
    o.container.LButtonDown(1, CPoint(5, 5));
    o.container.LButtonUp(0, CPoint(5, 5));
    ExpectRowsOfRefill(list, o.container, "after a delete and an add");
    EXPECT_EQ(list.FindObjectRow(perp), 59);

    // A foot fewer: the object's rows are redone, those after it move up.
    list.scrollToBottom();
    list.repaint();
    ASSERT_NE(list.item(list.GetItemCount() - 1, 0), nullptr);
    ASSERT_EQ(perp->DeleteSubPerpen(0), 0);
    o.container.NoteObjectEdited(perp);
    list.repaint();
    ExpectRowsOfRefill(list, o.container, "after a foot went");
}

TEST(MeasureReport, RowsFollowTheOverlayWithEveryValueUnderItsQuantity)
{
    Overlay o;
    CQvGObject* line = o.Line("L");
    o.Unfinished("U");
    CQvGObject* perp = o.Perpendicular("P", 3);
    // Seven clicks make a shape with 5 points past the first two; sub-items 1 and 3 have no text,
    // so only sub-items 0, 2 and 4 get rows.
    CQvGObject* das = o.Make(SHAPE_DAS, {{10, 50}, {110, 50}, {20, 20}, {30, 80}, {50, 20}, {70, 80}, {90, 20}}, "D");
    CQvGObject* circle = o.Make(SHAPE_CIRCLE, {{200, 200}, {240, 240}}, "C");
    ASSERT_EQ(das->GetPointCount() - 2, 5);
    ASSERT_EQ(das->GetDataString(1), "");
    ASSERT_EQ(das->GetDataString(3), "");

    const std::vector<tagColumnInfo> columns = MeasureReportColumns();
    ASSERT_EQ(columns.size(), 16u);
    // Column 0 is the name column with mask -1; column n + 1 has the single bit 1 << n, for n from
    // 0 to 14.
    EXPECT_EQ(columns[0].mask, -1);
    for (int n = 0; n < 15; ++n)
        EXPECT_EQ(columns[static_cast<size_t>(n + 1)].mask, 1 << n);

    struct Expected
    {
        CQvGObject* object;
        std::string name;
        int sub;  // -1: the object's own value
    };
    // Foot rows are numbered by the rows shown, not by sub-item: D-1 is sub-item 2 and D-2 is
    // sub-item 4.
    const std::vector<Expected> expected = {{line, "L", -1}, {perp, "P-0", 0}, {perp, "P-1", 1}, {perp, "P-2", 2},
                                            {das, "D-0", 0}, {das, "D-1", 2},  {das, "D-2", 4},  {circle, "C", -1}};
    const std::vector<MeasureReportRow> rows = BuildMeasureRows(o.container, columns);
    ASSERT_EQ(rows.size(), expected.size()) << "no row for the unfinished line, no blank rows";
    for (size_t r = 0; r < rows.size(); ++r) {
        const Expected& e = expected[r];
        EXPECT_EQ(rows[r].object, e.object) << r;
        ASSERT_EQ(rows[r].cells.size(), 16u);
        EXPECT_EQ(rows[r].cells[0], e.name) << r;
        for (size_t c = 1; c < 16; ++c) {
            const int mask = columns[c].mask;
            std::string want;
            // A cell is filled only when the object's calibration type has the column's bit; a
            // sub-item row takes that sub-item's text, and an object's own value is bracketed.
            if (e.object->GetCalType() & mask)
                want = e.sub >= 0 ? e.object->GetDataString(e.sub) : Bracketed(e.object, mask);
            EXPECT_EQ(rows[r].cells[c], want) << "row " << r << " column " << c;
        }
    }
    // Column 13 carries mask 1 << 12.
    EXPECT_NE(rows[0].cells[13].find('['), std::string::npos) << "the line's start position in square brackets";

    // The list shows the same table, with the object of each row as its data.
    CMeasureReportCtrl list;
    list.DefaultHeaderSetting();
    list.SetViewData(&o.container);
    EXPECT_EQ(list.GetWindowText(), "MANUAL_MEASUREMENT");
    ASSERT_EQ(list.GetColumnCount(), 16);
    ASSERT_EQ(list.GetItemCount(), static_cast<int>(rows.size()));
    for (int r = 0; r < list.GetItemCount(); ++r) {
        EXPECT_EQ(list.GetItemData(r), reinterpret_cast<quintptr>(rows[static_cast<size_t>(r)].object));
        for (int c = 0; c < 16; ++c)
            EXPECT_EQ(list.GetItemText(r, c), rows[static_cast<size_t>(r)].cells[static_cast<size_t>(c)]);
    }
    std::string title;
    ASSERT_TRUE(list.GetColumn(0, &title, nullptr));
    EXPECT_EQ(title, ReportString(reportstr::IDS_NAME_COLUMN));
    ASSERT_TRUE(list.GetColumn(15, &title, nullptr));
    // Column 15 has mask 1 << 14, and its title is GetMeasurementName of that bit's index, 14.
    EXPECT_EQ(title, GetMeasurementName(14));
    // Rows 0 to 3 are L, P-0, P-1 and P-2, so the shape with the blank sub-items starts at row 4.
    EXPECT_EQ(list.FindObjectRow(das), 4);
    EXPECT_EQ(list.FindObjectRow(nullptr), -1);
}

TEST(MeasureReport, PositionInRoundBracketsShowsInSquareBrackets)
{
    Overlay o;
    auto* point = new FixedPositionPoint;
    // Pushed in by hand, so it is marked finished and given its calibration type here; otherwise
    // it would get no row.
    point->SetState(GS_FINISHED);
    point->SetCalType();
    point->GetProperty().SetName("Pt");
    o.container.GetMainObjList().push_back(point);
    const std::vector<tagColumnInfo> columns = MeasureReportColumns();
    const std::vector<MeasureReportRow> rows = BuildMeasureRows(o.container, columns);
    ASSERT_EQ(rows.size(), 1u);
    // The column is found by its mask rather than by index, so the check does not depend on where
    // the centre position sits.
    const auto centre = std::find_if(columns.begin(), columns.end(),
                                     [](const tagColumnInfo& c) { return c.mask == CAL_POSITION_CENTER; });
    EXPECT_EQ(rows[0].cells[static_cast<size_t>(centre - columns.begin())], "[1.5, 2.5]");
}

TEST(MeasureReport, ColumnsMovedInTheHeaderKeepTheirValues)
{
    Overlay o;
    CQvGObject* line = o.Line("L");
    CMeasureReportCtrl list;
    list.DefaultHeaderSetting();
    // Moving a section changes only where a column is drawn; logical column 1 now shows at visual
    // position 5.
    list.horizontalHeader()->moveSection(1, 5);  // the user drags Length to the right
    list.SetViewData(&o.container);
    // Cells go by column index: Length's value stays under the Length title wherever it is shown.
    EXPECT_EQ(list.GetItemText(0, 1), Bracketed(line, CAL_LENGTH));
    EXPECT_EQ(list.GetItemText(0, 0), "L");
    EXPECT_EQ(list.OrderToIndex(5), 1);
}

TEST(MeasureReport, SelectionFollowsBothWays)
{
    Overlay o;
    CQvGObject* first = o.Line("A", 0);
    CQvGObject* second = o.Line("B", 100);
    CMeasureReportCtrl list;
    list.DefaultHeaderSetting();
    list.SetViewData(&o.container);
    ASSERT_EQ(list.GetItemCount(), 2);
    // Starts from an empty overlay selection, so only the list's row selections count.
    o.container.UnSelectAll();

    // List -> overlay: both rows keep both objects selected.
    list.SetItemSelected(0, true);
    list.SetItemSelected(1, true);
    const GObjectList& selected = *o.container.GetSelectedObjList();
    EXPECT_EQ(selected.size(), 2u);
    EXPECT_NE(std::find(selected.begin(), selected.end(), first), selected.end());
    EXPECT_NE(std::find(selected.begin(), selected.end(), second), selected.end());

    // Overlay -> list: the row is selected, the overlay's selection stays as the overlay made it.
    list.clearSelection();
    o.container.UnSelectAll();
    // The overlay selects first; SelectObjectRow then only marks the row and must not change the
    // overlay's selection.
    o.container.SelectObjects(second, 0);
    list.SelectObjectRow(second);
    EXPECT_EQ(list.GetSelectedRows(), std::vector<int>{1});
    ASSERT_EQ(o.container.GetSelectedObjectCount(), 1);
    EXPECT_EQ(o.container.GetSelectedObjList()->front(), second);

    // While an object is being created the list leaves the overlay alone.
    list.clearSelection();
    // A started creation, which is itself the one selected object while it is being made.
    ASSERT_EQ(o.container.AddObject(SHAPE_LINE), 1);
    CQvGObject* creating = o.container.GetCreatingObject();
    list.SetItemSelected(0, true);
    EXPECT_EQ(o.container.GetCreatingObject(), creating);
    ASSERT_EQ(o.container.GetSelectedObjectCount(), 1);
    EXPECT_EQ(o.container.GetSelectedObjList()->front(), creating);
}

TEST(MeasureReport, PerpendicularRowOfTheGrabbedFootOnlyWhenAFootIsGrabbed)
{
    Overlay o;
    // The line takes row 0, so the perpendicular's feet take rows 1 to 3.
    o.Line("L");
    CQvGObject* perp = o.Perpendicular("P", 3);
    CMeasureReportCtrl list;
    list.DefaultHeaderSetting();
    list.SetViewData(&o.container);
    // A 3 by 3 rectangle around (90, 40), the fifth click, picks the third foot, sub-item 2, whose
    // row is 1 + 2 = 3.
    perp->GetHandle(CRect(89, 39, 92, 42));  // a click grabs the third foot
    ASSERT_EQ(perp->GetCurSubItem(), 2);
    list.SelectObjectRow(perp);
    EXPECT_EQ(list.GetSelectedRows(), std::vector<int>{3});
    // A base-line end (-2, -1) stays on the object's first row, never the line's row above it.
    for (auto [end, sub] : {std::pair{CPoint(10, 50), -2}, std::pair{CPoint(110, 50), -1}}) {
        list.clearSelection();
        // A 3 by 3 rectangle centred on a base-line end picks that end.
        perp->GetHandle(CRect(end.x - 1, end.y - 1, end.x + 2, end.y + 2));
        ASSERT_EQ(perp->GetCurSubItem(), sub);
        list.SelectObjectRow(perp);
        EXPECT_EQ(list.GetSelectedRows(), std::vector<int>{1}) << sub;
    }
}

TEST(MeasureReport, DeleteRemovesOneFootThenTheLastFootTheObject)
{
    Overlay o;
    // Three feet: three rows, and 2 + 3 = 5 points.
    CQvGObject* perp = o.Perpendicular("P", 3);
    const std::string kept0 = perp->GetDataString(0);
    const std::string kept2 = perp->GetDataString(2);
    CMeasureReportCtrl list;
    list.DefaultHeaderSetting();
    list.SetViewData(&o.container);
    ASSERT_EQ(list.GetItemCount(), 3);
    list.SetItemSelected(1, true);
    // The Delete key goes through the list's own key handling with row 1, the second foot,
    // selected.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(&list, &del);
    ASSERT_TRUE(o.Holds(perp));
    EXPECT_EQ(perp->GetPointCount(), 4);
    ASSERT_EQ(list.GetItemCount(), 2);
    // Foot 0 stays in row 0 and foot 2 moves up to row 1, where it is now named P-1.
    EXPECT_EQ(list.GetItemText(0, 1), kept0);
    EXPECT_EQ(list.GetItemText(1, 1), kept2);
    EXPECT_EQ(list.GetItemText(1, 0), "P-1");

    Overlay single;
    // A single foot: its row is the object's only row, so deleting that row deletes the whole
    // object.
    CQvGObject* lone = single.Perpendicular("Q", 1);
    list.SetViewData(&single.container);
    ASSERT_EQ(list.GetItemCount(), 1);
    list.SetItemSelected(0, true);
    list.DeleteSelectedResults();
    EXPECT_FALSE(single.Holds(lone));
    EXPECT_EQ(list.GetItemCount(), 0);
}

TEST(MeasureReport, DeleteOfLineAndPerpendicularRowsNeverTouchesADeletedObject)
{
    // Both orders are run, so the line row comes before the foot row in one pass and after it in
    // the other.
    for (bool lineFirst : {true, false}) {
        Overlay o;
        CQvGObject* a = lineFirst ? o.Line("L") : o.Perpendicular("P", 2);
        CQvGObject* b = lineFirst ? o.Perpendicular("P", 2) : o.Line("L");
        CMeasureReportCtrl list;
        list.DefaultHeaderSetting();
        list.SetViewData(&o.container);
        ASSERT_EQ(list.GetItemCount(), 3);
        o.container.UnSelectAll();
        // The line row and the perpendicular's last row: both objects selected in the overlay too.
        list.SetItemSelected(lineFirst ? 0 : 2, true);
        list.SetItemSelected(lineFirst ? 2 : 1, true);
        ASSERT_EQ(o.container.GetSelectedObjectCount(), 2);
        list.DeleteSelectedResults();
        CQvGObject* line = lineFirst ? a : b;
        CQvGObject* perp = lineFirst ? b : a;
        if (lineFirst) {
            EXPECT_FALSE(o.Holds(line)) << "the line row deletes the overlay's selection";
        } else {
            EXPECT_TRUE(o.Holds(line)) << "a foot row deletes that foot alone";
            ASSERT_TRUE(o.Holds(perp));
            // Two feet plus the base make 4 points; one foot gone leaves 3.
            EXPECT_EQ(perp->GetPointCount(), 3);
        }
        // Each row left must point at an object the container still holds; Holds compares pointers
        // without reading them, so a row left pointing at a deleted object shows up here as a
        // failure.
        for (int r = 0; r < list.GetItemCount(); ++r)
            EXPECT_TRUE(o.Holds(reinterpret_cast<CQvGObject*>(list.GetItemData(r)))) << r;
    }
}
