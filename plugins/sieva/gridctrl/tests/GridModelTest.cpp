/*
 * Tests for the grid's in-memory model, driven through its public calls with no widget: sizes and
 * fixed counts, per-cell fallback to shared default cells, modified flags, selection, copying and
 * pasting text, sorting, loading and saving text files, and paging. StarvedGrid overrides
 * CreateCell so it throws std::bad_alloc once a cell budget runs out, which lets a test check that
 * a failed resize is reported and the counts stay true. The message box recorder is reset before
 * such tests, so that it counts only the boxes the failing calls raise. In virtual mode an
 * observer and a read callback write into one log, which shows the order of cache hints and cell
 * reads.
 */
#include "gridctrl/GridModel.h"

#include "testing/MessageBoxRecorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

using namespace gridctrl;

namespace {

// The kernel page's set-up: r x c values under one heading row and column, 25-pixel cells.
void SizeLikeKernelPage(CGridModel& grid, int rows, int columns)
{
    grid.SetEditable(true);
    grid.SetAutoSizeStyle(GVS_BOTH);
    // ASSERT_TRUE in a void helper returns only from the helper, so the calling test carries on
    // after a failure here.
    ASSERT_TRUE(grid.SetRowCount(rows + 1));
    ASSERT_TRUE(grid.SetColumnCount(columns + 1));
    ASSERT_TRUE(grid.SetFixedRowCount(1));
    ASSERT_TRUE(grid.SetFixedColumnCount(1));
    // The loop runs to <= rows so that the heading row 0 is sized too; rows 3 sizes rows 0..3.
    for (int r = 0; r <= rows; ++r)
        grid.SetRowHeight(r, 25);
    for (int c = 0; c <= columns; ++c)
        grid.SetColumnWidth(c, 25);
}

// Runs out of memory after a number of cells.
class StarvedGrid : public CGridModel
{
public:
    // The budget starts at 2^30, so a StarvedGrid that is left alone does not run out; tests lower
    // it just before the call under test.
    int cellsLeft = 1 << 30;

protected:
    std::unique_ptr<CGridCellBase> CreateCell(int row, int column) override
    {
        // Post-decrement: with a budget of 10, ten cells are made and the eleventh request throws.
        if (cellsLeft-- <= 0)
            throw std::bad_alloc();
        return CGridModel::CreateCell(row, column);
    }
};

}  // namespace

TEST(GridModel, KernelPageSequenceGivesHeadingsStatesAndSizes)
{
    // The {0, 0} case leaves only the corner heading cell, so the per-cell checks under rows > 0
    // are skipped for it.
    for (auto [rows, columns] : {std::pair{3, 3}, {1, 1}, {11, 11}, {0, 0}}) {
        CGridModel grid;
        SizeLikeKernelPage(grid, rows, columns);
        EXPECT_EQ(grid.GetRowCount(), rows + 1);
        EXPECT_EQ(grid.GetColumnCount(), columns + 1);
        EXPECT_EQ(grid.GetFixedRowHeight(), 25);
        // Width is the sum of 25-pixel columns including the heading column: columns 3 gives 4 *
        // 25 = 100.
        EXPECT_EQ(grid.GetVirtualWidth(), 25 * (columns + 1));
        // The corner, the row heading, the column heading and a plain value cell each carry a
        // different state, and the value cell has none.
        EXPECT_EQ(grid.GetItemState(0, 0), 0x70u);
        if (rows > 0) {
            EXPECT_EQ(grid.GetItemState(rows, 0), 0x50u);
            EXPECT_EQ(grid.GetItemState(0, columns), 0x30u);
            EXPECT_EQ(grid.GetItemState(rows, columns), 0u);
            CGridItemInfo item;
            item.row = rows;
            item.col = columns;
            item.mask = GVIF_TEXT;
            item.text = "0.125";
            EXPECT_TRUE(grid.SetItem(item));
            // Clearing the text first proves that GetItem fills it from the grid and does not just
            // keep what SetItem was given.
            item.text.clear();
            EXPECT_TRUE(grid.GetItem(item));
            EXPECT_EQ(item.text, "0.125");
        }
    }
}

TEST(GridModel, CellsFallBackToTheirDefaultCell)
{
    CGridModel grid(3, 3, 1, 1);
    CGridCellBase* cell = grid.GetCell(1, 1);
    EXPECT_EQ(cell->GetFormat(), grid.GetDefaultCell(false, false).GetFormat());
    EXPECT_EQ(cell->GetMargin(), grid.GetDefaultCell(false, false).GetMargin());
    EXPECT_EQ(cell->GetData(), 0);
    EXPECT_EQ(cell->EffectiveBackColor(), grid.GetDefaultCell(false, false).GetBackColor());
    // The first flag of GetDefaultCell picks the heading-row default and the second the
    // heading-column default, and a heading cell points at that shared object.
    EXPECT_EQ(grid.GetCell(0, 1)->GetDefaultCell(), &grid.GetDefaultCell(true, false));
    EXPECT_EQ(grid.GetCell(1, 0)->GetDefaultCell(), &grid.GetDefaultCell(false, true));
    // A colour set on the cell itself takes precedence over its fallback.
    cell->SetBackColor(RGB(1, 2, 3));
    EXPECT_EQ(cell->EffectiveBackColor(), RGB(1, 2, 3));
    CGridDefaultCell& fallback = grid.GetDefaultCell(false, false);
    // The shared default cell ignores state and data: it stays GVIS_READONLY with data 0 whatever
    // is set.
    fallback.SetState(GVIS_SELECTED);
    fallback.SetData(7);
    EXPECT_EQ(fallback.GetState(), GVIS_READONLY);
    EXPECT_EQ(fallback.GetData(), 0);
}

TEST(GridModel, CountTransitions)
{
    CGridModel grid(2, 2);
    EXPECT_TRUE(grid.SetFixedRowCount(4));  // above the row count: the rows grow first
    EXPECT_EQ(grid.GetRowCount(), 4);
    // Dropping the rows to 0 pulls the fixed row count down with them.
    EXPECT_TRUE(grid.SetRowCount(0));
    EXPECT_EQ(grid.GetFixedRowCount(), 0);

    CGridModel kernel(5, 5, 1, 1);
    kernel.SetFocusCell({4, 4});
    kernel.SetItemBkColour(4, 4, RGB(9, 9, 9));
    // Row 4 goes, and with it the focus on (4,4); growing back to 5 rows makes a fresh cell whose
    // colour is CLR_DEFAULT, not the one set before.
    kernel.SetRowCount(3);
    EXPECT_EQ(kernel.GetFocusCell(), CGridCellId{});
    kernel.SetRowCount(5);
    EXPECT_EQ(kernel.GetCell(4, 4)->GetBackColor(), CLR_DEFAULT);
    // A row past the end reads as -1 instead of failing.
    EXPECT_EQ(kernel.GetRowHeight(9), -1);
    EXPECT_FALSE(kernel.SetColumnWidth(1, -1));
}

// Running out of memory while growing is a failure the caller sees, for rows as for columns, and the grid stays
// consistent with what it reports.
TEST(GridModel, OutOfMemoryWhileResizingIsReportedAsFailure)
{
    testing_support::MessageBoxes().Reset();
    StarvedGrid grid;
    // With four cells per row, a budget of 10 covers two whole rows (8 cells) and the third row
    // fails, which matches the expected count of 2 and the -1 height of row 2.
    ASSERT_TRUE(grid.SetColumnCount(4));
    grid.cellsLeft = 10;
    EXPECT_FALSE(grid.SetRowCount(5));
    EXPECT_EQ(grid.GetRowCount(), 2);
    EXPECT_EQ(grid.GetRowHeight(1), grid.GetDefaultCell(false, false).GetHeight());
    EXPECT_EQ(grid.GetRowHeight(2), -1);
    // Growing 2 rows from 4 to 6 columns needs 4 cells and the budget allows 1; the count stays 4
    // and the existing cells survive.
    grid.cellsLeft = 1;
    EXPECT_FALSE(grid.SetColumnCount(6));
    EXPECT_EQ(grid.GetColumnCount(), 4);
    EXPECT_NE(grid.GetCell(1, 3), nullptr);
    // One box for each failed resize.
    EXPECT_EQ(testing_support::MessageBoxes().Boxes().size(), 2u);
}

TEST(GridModel, ModifiedFlagsAndSortIndicator)
{
    CGridModel grid(5, 6, 1, 1);
    // Flags are cleared first so that only the edits below count.
    grid.SetModified(false);
    grid.SetItemText(2, 3, "x");
    EXPECT_TRUE(grid.GetModified(2, 3));
    EXPECT_FALSE(grid.GetModified(2, 4));
    EXPECT_TRUE(grid.GetModified(0, 5));  // a heading asks for the grid's flag
    grid.SetSortColumn(3);
    CGridItemInfo item{.row = 2, .col = 4, .mask = GVIF_TEXT, .text = "y"};
    // Editing a column other than the sort column keeps the sort; editing the sort column itself
    // drops it to -1.
    grid.SetItem(item);
    EXPECT_EQ(grid.GetSortColumn(), 3);
    item.col = 3;
    grid.SetItem(item);
    EXPECT_EQ(grid.GetSortColumn(), -1);
    // Clearing the grid's flag clears the per-cell flags too.
    grid.SetModified(false);
    EXPECT_FALSE(grid.GetModified(2, 3));
}

TEST(GridModel, InsertAndDeleteResetSelectionAndKeepFixedCounts)
{
    CGridModel grid(4, 4, 1, 1);
    grid.SelectRange({1, 1, 2, 2});
    grid.SetFocusCell({1, 1});
    // -1 appends after columns 0..3, so the new column is 4, and any insert resets focus and
    // selection.
    EXPECT_EQ(grid.InsertColumn("h", 0x25, -1), 4);
    EXPECT_EQ(grid.GetFocusCell(), CGridCellId{});
    EXPECT_EQ(grid.GetSelectedCellRange(), CGridCellRange{});
    EXPECT_EQ(grid.InsertColumn("h", 0x25, 0), -1);  // into the fixed columns
    // The heading text comes from the first insert; the refused one added nothing.
    EXPECT_EQ(grid.GetItemText(0, 4), "h");
    // Deleting row 0 removes the only heading row, so the fixed count drops to 0.
    EXPECT_TRUE(grid.DeleteRow(0));
    EXPECT_EQ(grid.GetFixedRowCount(), 0);
    EXPECT_FALSE(grid.DeleteRow(7));
}

TEST(GridModel, NextItemByDirection)
{
    CGridModel grid(5, 5, 1, 1);
    grid.SetModified(false);
    grid.SetItemText(3, 2, "m");
    // Only (1,4) is selected, which gives the selected-cell searches a single target.
    grid.SelectRange({1, 4, 1, 4});
    struct Case { CGridCellId start; int flags; CGridCellId expected; };
    // The start cell itself is never returned: from (3,2) the only modified cell is the start, so
    // GVNI_ALL finds nothing, while a start of (-1,-1) searches from the beginning and finds it;
    // leftwards from (1,4) there is no other selected cell.
    for (const Case& c : {Case{{1, 2}, GVNI_MODIFIED | GVNI_BELOW, {3, 2}},
                          Case{{4, 2}, GVNI_MODIFIED | GVNI_ABOVE, {3, 2}},
                          Case{{1, 1}, GVNI_SELECTED | GVNI_TORIGHT, {1, 4}},
                          Case{{1, 4}, GVNI_SELECTED | GVNI_TOLEFT, {}},
                          Case{{-1, -1}, GVNI_MODIFIED | GVNI_ALL, {3, 2}},
                          Case{{3, 2}, GVNI_MODIFIED | GVNI_ALL, {}}})
        EXPECT_EQ(grid.GetNextItem(c.start, c.flags), c.expected) << c.flags;
}

TEST(GridModel, CopySelectionGivesTabsAndLinesAndSkipsHiddenRows)
{
    CGridModel grid(5, 5, 1, 1);
    for (int r = 1; r < 5; ++r)
        for (int c = 1; c < 5; ++c)
            grid.SetItemText(r, c, std::to_string(r) + std::to_string(c));
    grid.SelectRange({1, 1, 3, 3});
    grid.SetItemState(1, 2, 0);  // unselected inside the range: an empty field
    grid.SetRowHeight(2, 0);     // hidden: no line at all
    // Row 1 gives 11, an empty field and 13; row 2 is left out; row 3 is full. Lines are joined by
    // \n with none after the last.
    EXPECT_EQ(grid.CopySelectionText(), "11\t\t13\n31\t32\t33");
}

// In virtual mode the owner hears the copied range before the cells are read and an empty range once they were,
// so it can fetch them at once; stored cells and an empty selection bring no hints.
TEST(GridModel, CopyingInVirtualModeHintsTheRangeAroundItsReads)
{
    struct Owner : CGridModelObserver
    {
        std::vector<std::string> heard;
        void OnCacheHint(const CGridCellRange& r) override
        {
            heard.push_back("hint " + std::to_string(r.minRow) + "," + std::to_string(r.minCol) + "," +
                            std::to_string(r.maxRow) + "," + std::to_string(r.maxCol));
        }
    } owner;
    CGridModel grid;
    // Virtual mode is switched on before the counts, so cells are read through the callback.
    grid.SetVirtualMode(true);
    grid.SetRowCount(5);
    grid.SetColumnCount(5);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    // The callback builds each text from its row and column and logs the read into the same list
    // as the hints, so their order can be checked.
    grid.SetCallbackFunc([&](CGridItemInfo& item) {
        item.text = std::to_string(item.row) + std::to_string(item.col);
        owner.heard.push_back("read " + item.text);
    });
    grid.SetObserver(&owner);
    EXPECT_EQ(grid.CopySelectionText(), "");
    EXPECT_TRUE(owner.heard.empty());
    grid.SelectRange({2, 3, 3, 4});
    owner.heard.clear();
    EXPECT_EQ(grid.CopySelectionText(), "23\t24\n33\t34");
    // First the selected range, then the reads row by row, then the empty -1 range.
    EXPECT_EQ(owner.heard, (std::vector<std::string>{"hint 2,3,3,4", "read 23", "read 24", "read 33", "read 34",
                                                     "hint -1,-1,-1,-1"}));

    CGridModel stored(5, 5, 1, 1);
    stored.SetObserver(&owner);
    stored.SelectRange({2, 3, 3, 4});
    owner.heard.clear();
    stored.CopySelectionText();
    EXPECT_TRUE(owner.heard.empty());
}

// List mode either way turns the heading row's column selection off; the owner may turn it on again.
TEST(GridModel, ListModeTurnsFixedRowSelectionOff)
{
    for (bool on : {true, false}) {
        CGridModel grid(4, 4, 1, 1);
        // The selection made first is cleared by SetListMode whichever way it is set.
        grid.SelectRange({1, 1, 2, 2});
        grid.SetListMode(on);
        EXPECT_EQ(grid.GetListMode(), on);
        EXPECT_FALSE(grid.GetFixedRowSelection()) << on;
        EXPECT_TRUE(grid.GetFixedColumnSelection()) << on;
        EXPECT_EQ(grid.GetSelectedCellRange(), CGridCellRange{}) << on;
        grid.SetFixedRowSelection(true);
        EXPECT_TRUE(grid.GetFixedRowSelection());
    }
}

TEST(GridModel, PasteTable)
{
    struct Case { const char* text; CGridCellId target; std::vector<std::string> expected; };  // row 1..2, col 1..3
    for (const Case& c : {
             // Tabs and CRLF work like commas and LF; the third column is left empty.
             Case{"1,2\n3,4", {1, 1}, {"1", "2", "", "3", "4", ""}},
             Case{"1\t2\r\n3\t4\r\n", {1, 1}, {"1", "2", "", "3", "4", ""}},
             Case{" 5 , 6 ,7,8,9", {1, 1}, {"5", "6", "7", "", "", ""}},  // past the last column: dropped
             Case{"a\nb\nc", {2, 3}, {"", "", "", "", "", "a"}},          // past the last row: dropped
         }) {
        CGridModel grid(3, 4, 1, 1);
        // The whole grid is selected first so that the check on the target afterwards shows the
        // paste changed the selection.
        grid.SelectAllCells();
        EXPECT_TRUE(grid.PasteText(c.target, c.text)) << c.text;
        std::vector<std::string> got;
        for (int r = 1; r <= 2; ++r)
            for (int col = 1; col <= 3; ++col)
                got.push_back(grid.GetItemText(r, col));
        EXPECT_EQ(got, c.expected) << c.text;
        EXPECT_FALSE(grid.IsCellSelected(c.target.row, c.target.col));
    }
    CGridModel hidden(4, 2, 1, 1);
    // Row 2 is hidden, so the second pasted line goes to row 3.
    hidden.SetRowHeight(2, 0);
    hidden.PasteText({1, 1}, "a\nb");
    EXPECT_EQ(hidden.GetItemText(3, 1), "b");
    // This replaces the whole state, and the read-only target then refuses the paste.
    hidden.SetItemState(1, 1, GVIS_READONLY);
    EXPECT_FALSE(hidden.PasteText({1, 1}, "z"));
}

TEST(GridModel, SortByTextIsByteOrderAndKeepsFixedRowsAndHeights)
{
    CGridModel grid(4, 2, 1, 1);
    // Byte order puts "B" (0x42) before both lowercase letters.
    const char* texts[] = {"b", "a", "B"};
    for (int r = 1; r < 4; ++r) {
        grid.SetItemText(r, 1, texts[r - 1]);
        // Heights 10, 20 and 30 go with their rows: "B" was in row 3 at 30 pixels and ends in row
        // 1 with that height.
        grid.SetRowHeight(r, 10 * r);
    }
    grid.SetItemText(0, 1, "heading");
    ASSERT_TRUE(grid.SortRowsByText(1, true));
    EXPECT_EQ(grid.GetItemText(1, 1), "B");
    EXPECT_EQ(grid.GetItemText(2, 1), "a");
    EXPECT_EQ(grid.GetItemText(3, 1), "b");
    EXPECT_EQ(grid.GetRowHeight(1), 30);
    EXPECT_EQ(grid.GetItemText(0, 1), "heading");
    // Descending puts "b" first and records the column and the direction.
    ASSERT_TRUE(grid.SortRowsByText(1, false));
    EXPECT_EQ(grid.GetItemText(1, 1), "b");
    EXPECT_EQ(grid.GetSortColumn(), 1);
    EXPECT_FALSE(grid.GetSortAscending());
}

TEST(GridModel, TextFileRoundTripAndWindowsLineEnds)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "gridctrl_roundtrip.csv";
    CGridModel grid(3, 3, 1, 1);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            grid.SetItemText(r, c, "t" + std::to_string(r) + std::to_string(c));
    ASSERT_TRUE(grid.SaveText(path.string()));
    // Binary mode shows the exact bytes, with no translation of line ends.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes, "t00,t01,t02\nt10,t11,t12\nt20,t21,t22\n");
    CGridModel loaded;
    ASSERT_TRUE(loaded.LoadText(path.string()));
    EXPECT_EQ(loaded.ToText(), bytes);
    // Heading cells of a loaded file get format 0x25, the value the insert test passes to
    // InsertColumn.
    EXPECT_EQ(loaded.GetItemFormat(0, 1), 0x25u);
    std::filesystem::remove(path);

    CGridModel windows;
    // The trailing empty field of "a,b," is dropped, so the grid has two columns, and CRLF ends
    // lines like LF.
    ASSERT_TRUE(windows.FromText("a,b,\r\nc,d\r\n"));
    EXPECT_EQ(windows.GetColumnCount(), 2);
    EXPECT_EQ(windows.GetItemText(1, 1), "d");
    testing_support::MessageBoxes().Reset();
    EXPECT_FALSE(windows.LoadText("/nonexistent/folder/x.csv"));
    EXPECT_EQ(testing_support::MessageBoxes().Boxes().size(), 1u);
}

// A text makes at most kMaxTextCells cells: a short text of commas and line ends that would ask for a million is
// refused before any cell is made, and the grid keeps what it held.
TEST(GridModel, ATextThatAsksForTooManyCellsIsRefusedWithTheGridKept)
{
    const int side = 1000;  // about 2 KB of text: a million cells
    // 999 commas make 1000 fields on the first line, and 999 more line ends make 1000 lines.
    const std::string square = std::string(side - 1, ',') + "\n" + std::string(side - 1, '\n');
    std::string limit;  // 256 x 256, just allowed (an empty last field would end the line one column short)
    for (int c = 0; c < 255; ++c)
        limit += "x,";
    // One line of 256 fields plus 255 more line ends gives 256 lines.
    limit += "x\n" + std::string(255, '\n');
    const struct
    {
        const char* name;
        std::string text;
        bool loads;
    } cases[] = {
        {"a million cells from 2 KB", square, false},
        {"the limit itself", limit, true},
        {"one line more than the limit", limit + "x", false},
        {"longer than the byte limit", std::string(CGridModel::kMaxTextBytes + 1, 'x'), false},
    };
    // Ties the 256 x 256 case to the constant the model checks against.
    static_assert(256 * 256 == CGridModel::kMaxTextCells);
    for (const auto& c : cases) {
        CGridModel grid(2, 2, 1, 1);
        grid.SetItemText(1, 1, "kept");
        EXPECT_EQ(grid.FromText(c.text), c.loads) << c.name;
        if (c.loads) {
            // The grid that loads holds exactly kMaxTextCells cells, headings included.
            EXPECT_EQ(grid.GetRowCount() * grid.GetColumnCount(), CGridModel::kMaxTextCells) << c.name;
        } else {
            // A refused text leaves both the size and the old text in place.
            EXPECT_EQ(grid.GetRowCount(), 2) << c.name;
            EXPECT_EQ(grid.GetItemText(1, 1), "kept") << c.name;
        }
    }
}

// A row taller than a page still gets a page of its own; every row is on some page.
TEST(GridModel, PaginationGivesEveryRowAPage)
{
    struct Case { std::vector<int> heights; int page; std::vector<int> starts; };
    // Heights 10, 10, 10 with a 25-pixel page: rows 0 and 1 make 20, adding row 2 would make 30,
    // so a page starts at 2. A 100-pixel row gets a page of its own, and no rows give no pages.
    for (const Case& c : {Case{{10, 10, 10}, 25, {0, 2}},
                          Case{{10, 100, 10}, 25, {0, 1, 2}},
                          Case{{100}, 25, {0}},
                          Case{{}, 25, {}},
                          Case{{5, 5, 5, 5}, 10, {0, 2}}})
        EXPECT_EQ(PageStarts(c.heights, c.page), c.starts);
}

// A loaded file's columns fit their texts; an inserted heading sizes its column or row.
TEST(GridModel, InsertedHeadingsAndLoadedColumnsAreSizedToTheirTexts)
{
    CGridModel grid(2, 1, 1, 1);
    // Without a position the column is appended at 1 and sized to its heading text.
    const int position = grid.InsertColumn("a rather long heading");
    ASSERT_EQ(position, 1);
    EXPECT_EQ(grid.GetColumnWidth(1), grid.GetTextExtent(0, 1, "a rather long heading").cx);
    const int row = grid.InsertRow("two\nlines");
    EXPECT_EQ(grid.GetRowHeight(row), grid.GetTextExtent(row, 0, "two\nlines").cy);
    // An empty heading row takes the heading-row default height.
    EXPECT_EQ(grid.GetRowHeight(grid.InsertRow("")), grid.GetDefaultCell(true, false).GetHeight());

    const std::filesystem::path path = std::filesystem::temp_directory_path() / "gridctrl_sized.csv";
    std::ofstream(path) << "h,x\nr,a much wider cell text than its heading\n";
    ASSERT_TRUE(grid.LoadText(path.string()));
    std::filesystem::remove(path);
    // After the load, the widest text in the column, here the cell rather than the heading, sets
    // its width.
    EXPECT_EQ(grid.GetColumnWidth(1), grid.GetTextExtent(1, 1, "a much wider cell text than its heading").cx);
    grid.SetVirtualMode(true);
    EXPECT_FALSE(grid.LoadText(path.string()));
}
