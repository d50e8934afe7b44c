// Cell classes made by type, per-cell fonts, virtual mode and the cell's own measuring and print colours.
#include "gridctrl/GridModel.h"

#include "gdi/CFont.h"
#include "gdi/CMeasureDC.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstring>
#include <string>

using namespace gridctrl;

namespace {

// A cell class the tests can recognise by dynamic_cast; its click count is never read.
class TaggedCell : public CGridCell
{
public:
    int clicks = 0;
    void OnClick(POINT) override { ++clicks; }
};

LOGFONTA Font(int pixels, int weight = 400, int escapement = 0)
{
    LOGFONTA font{};
    // A negative LOGFONT height asks for a character height in pixels.
    font.lfHeight = -pixels;
    font.lfWeight = weight;
    // Escapement is in tenths of a degree, so 900 gives text turned a quarter turn.
    font.lfEscapement = escapement;
    std::strcpy(font.lfFaceName, "DejaVu Sans");
    return font;
}

}  // namespace

TEST(GridCellTypes, CellsAreMadeOfTheClassGivenAndKeepTheirPropertiesWhenItChanges)
{
    CGridModel grid(3, 3, 1, 1);
    EXPECT_EQ(dynamic_cast<TaggedCell*>(grid.GetCell(1, 1)), nullptr);
    EXPECT_FALSE(grid.SetDefaultCellType(nullptr));
    ASSERT_TRUE(grid.SetDefaultCellType(CGridModel::CellType<TaggedCell>()));
    grid.SetRowCount(4);
    EXPECT_NE(dynamic_cast<TaggedCell*>(grid.GetCell(3, 2)), nullptr);
    // Cells made before SetDefaultCellType keep their old class. Only row 3, added by
    // SetRowCount(4), is made of the new one.
    EXPECT_EQ(dynamic_cast<TaggedCell*>(grid.GetCell(2, 2)), nullptr);  // made before the change

    // One cell changes class and keeps its text, colours, font and state.
    const LOGFONTA bold = Font(14, 700);
    grid.SetItemText(2, 2, "x");
    grid.SetItemBkColour(2, 2, RGB(1, 2, 3));
    grid.SetItemFont(2, 2, &bold);
    grid.SetItemData(2, 2, 77);
    ASSERT_TRUE(grid.SetCellType(2, 2, CGridModel::CellType<TaggedCell>()));
    auto* tagged = dynamic_cast<TaggedCell*>(grid.GetCell(2, 2));
    ASSERT_NE(tagged, nullptr);
    EXPECT_EQ(tagged->GetText(), "x");
    EXPECT_EQ(tagged->GetBackColor(), RGB(1, 2, 3));
    ASSERT_FALSE(tagged->IsDefaultFont());
    EXPECT_EQ(tagged->GetFont()->lfWeight, 700);
    EXPECT_EQ(tagged->GetData(), 77);
    EXPECT_EQ(tagged->GetGrid(), &grid);
    // The modified state that the writes above set survives the change of class.
    EXPECT_TRUE(tagged->IsModified());
    // Row -1 and cell (9, 9) lie outside the 3 x 3 grid, so both are refused.
    for (auto [row, column] : {std::pair{-1, 0}, {9, 9}})
        EXPECT_FALSE(grid.SetCellType(row, column, CGridModel::CellType<TaggedCell>()));
    EXPECT_FALSE(grid.SetCellType(1, 1, nullptr));
    // A factory that makes nothing leaves no hole.
    grid.SetDefaultCellType([] { return std::unique_ptr<CGridCellBase>(); });
    grid.SetColumnCount(4);
    EXPECT_NE(grid.GetCell(1, 3), nullptr);
}

TEST(GridCellTypes, FontsFallBackToTheDefaultCellWhichMeasuresItsSizesOnIt)
{
    CGridModel grid(3, 3, 1, 1);
    EXPECT_EQ(grid.GetItemFont(1, 1), nullptr);  // no font anywhere yet: the grid's own applies
    const LOGFONTA normal = Font(12), big = Font(20, 700);
    // All four default cells (plain, fixed row, fixed column, both) get the font, so cell (1, 1)
    // finds it whichever kind it is.
    for (bool fixedRow : {false, true})
        for (bool fixedColumn : {false, true})
            grid.GetDefaultCell(fixedRow, fixedColumn).SetFont(&normal);
    ASSERT_NE(grid.GetItemFont(1, 1), nullptr);
    EXPECT_EQ(grid.GetItemFont(1, 1)->lfHeight, -12);

    // The default cell measured itself: a space, " XXXXXXXXXXXX " and 3/2 of its height.
    CMeasureDC& dc = CMeasureDC::ThisThread();
    CFont measured;
    measured.CreateFontIndirect(&normal);
    CFont* old = dc.SelectObject(&measured);
    const CSize sample = dc.GetTextExtent(" XXXXXXXXXXXX ");
    const int space = dc.GetTextExtent(" ").cx;
    dc.SelectObject(old);
    const CGridDefaultCell& fallback = grid.GetDefaultCell(false, false);
    // The expectations give the default cell's margin as one space and its width as the
    // 14-character sample. Its height is 3 * cy / 2 with integer division, so a 15-pixel sample
    // gives 22.
    EXPECT_EQ(static_cast<int>(fallback.GetMargin()), space);
    EXPECT_EQ(fallback.GetWidth(), sample.cx);
    EXPECT_EQ(fallback.GetHeight(), 3 * sample.cy / 2);
    // The font stays at -12 afterwards, which shows the null was ignored.
    grid.GetDefaultCell(false, false).SetFont(nullptr);  // ignored by a default cell
    EXPECT_EQ(grid.GetItemFont(1, 1)->lfHeight, -12);

    ASSERT_TRUE(grid.SetItemFont(1, 1, &big));
    EXPECT_EQ(grid.GetItemFont(1, 1)->lfHeight, -20);
    CGridItemInfo item;
    item.row = item.col = 1;
    item.mask = GVIF_FONT;
    ASSERT_TRUE(grid.GetItem(item));
    EXPECT_EQ(item.font.lfWeight, 700);
    // The record keeps mask GVIF_FONT from GetItem, so SetItem writes only the font, and only to
    // cell (2, 1).
    item.row = 2;
    item.font = Font(16);
    ASSERT_TRUE(grid.SetItem(item));
    EXPECT_EQ(grid.GetItemFont(2, 1)->lfHeight, -16);
    // With its own font cleared, the cell falls back to the default cell's 12-pixel font.
    grid.SetItemFont(1, 1, nullptr);
    EXPECT_EQ(grid.GetItemFont(1, 1)->lfHeight, -12);

    // Extents: text + 4 margins wide, text + 2 margins high; vertical text swaps them.
    grid.SetItemFont(1, 1, &big);
    CGridCellBase* cell = grid.GetCell(1, 1);
    cell->SetMargin(2);
    cell->SetText("Wide text");
    CFont bigObject;
    bigObject.CreateFontIndirect(&big);
    old = dc.SelectObject(&bigObject);
    const CSize text = dc.GetTextExtent("Wide text");
    dc.SelectObject(old);
    const SIZE extent = cell->GetCellExtent(dc);
    // With margin 2, four margins add 8 to the width and two margins add 4 to the height.
    EXPECT_EQ(extent.cx, text.cx + 8);
    EXPECT_EQ(extent.cy, text.cy + 4);
    const LOGFONTA vertical = Font(20, 700, 900);
    // The 900 escapement turns the text, so the width and height of the extent swap.
    cell->SetFont(&vertical);
    const SIZE turned = cell->GetCellExtent(dc);
    EXPECT_EQ(turned.cx, extent.cy);
    EXPECT_EQ(turned.cy, extent.cx);
}

TEST(GridCellTypes, VirtualModeAsksTheCallbackAndStoresNoCells)
{
    CGridModel grid;
    grid.SetVirtualMode(true);
    // Switching to virtual mode turns off editing, header sorting and fixed row and column
    // selection, and limits auto-sizing to headings.
    EXPECT_FALSE(grid.IsEditable());
    EXPECT_FALSE(grid.GetHeaderSort());
    EXPECT_FALSE(grid.GetFixedRowSelection());
    EXPECT_FALSE(grid.GetFixedColumnSelection());
    EXPECT_EQ(grid.GetAutoSizeStyle(), GVS_HEADER);
    int calls = 0;
    uint32_t lastState = 0;
    // The callback receives the row, column and state and fills in the text. Only row 2 also gets
    // its own background colour.
    grid.SetCallbackFunc([&](CGridItemInfo& item) {
        ++calls;
        lastState = item.state;
        item.text = "r" + std::to_string(item.row) + "c" + std::to_string(item.col);
        if (item.row == 2)
            item.backColour = RGB(9, 9, 9);
    });
    // A million cells cost two size arrays.
    ASSERT_TRUE(grid.SetRowCount(100000));
    ASSERT_TRUE(grid.SetColumnCount(10));
    ASSERT_TRUE(grid.SetFixedRowCount(1));
    ASSERT_TRUE(grid.SetFixedColumnCount(1));
    // A row that holds no stored cells measures the default cell's height.
    EXPECT_EQ(grid.GetRowHeight(99999), grid.GetDefaultCell(false, false).GetHeight());
    EXPECT_EQ(grid.GetItemText(99999, 9), "r99999c9");
    // A plain unselected cell reaches the callback with state 0. A cell in the heading row arrives
    // flagged fixed and fixed-row.
    EXPECT_EQ(lastState, 0u);
    grid.GetCell(0, 3);
    EXPECT_EQ(lastState, GVIS_FIXED | GVIS_FIXEDROW);

    // One temporary cell, refilled by every read.
    CGridCellBase* first = grid.GetCell(2, 2);
    EXPECT_EQ(first->EffectiveBackColor(), RGB(9, 9, 9));
    CGridCellBase* second = grid.GetCell(3, 4);
    // Every read refills one shared cell, so the pointer is the same.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->GetText(), "r3c4");
    // Row 3 gets no colour from the callback, and row 2's colour does not carry over to it.
    EXPECT_EQ(first->GetBackColor(), grid.GetDefaultCell(false, false).GetBackColor());

    // Nothing can be written; the selection is the control's own, with keys that do not alias past 65,535.
    const int before = calls;
    EXPECT_FALSE(grid.SetItemText(3, 4, "x"));
    EXPECT_FALSE(grid.SetItemData(3, 4, 1));
    EXPECT_FALSE(grid.SortRowsByText(1, true));
    EXPECT_EQ(grid.InsertRow("x"), -1);
    EXPECT_FALSE(grid.SetCellType(3, 4, CGridModel::CellType<TaggedCell>()));
    // The refused writes never call the callback either.
    EXPECT_EQ(calls, before);
    grid.SelectRange({70000, 2, 70000, 2});
    EXPECT_TRUE(grid.IsCellSelected(70000, 2));
    // 4464 is 70000 less 65536, the row that a key kept to 16 bits would take cell (70000, 2) for.
    EXPECT_FALSE(grid.IsCellSelected(70000 - 65536, 2));
    grid.GetCell(70000, 2);
    // The callback's state reflects the control's own selection.
    EXPECT_EQ(lastState, GVIS_SELECTED);
    EXPECT_EQ(grid.GetSelectedCellRange(), (CGridCellRange{70000, 2, 70000, 2}));
    // Deleting a row in virtual mode only lowers the row count.
    EXPECT_TRUE(grid.DeleteRow(5));
    EXPECT_EQ(grid.GetRowCount(), 99999);

    // Back to stored cells: everything went.
    grid.SetVirtualMode(false);
    EXPECT_EQ(grid.GetRowCount(), 0);
    // After virtual mode the grid is empty, so rows and columns must be made again before a write
    // can succeed.
    grid.SetRowCount(2);
    grid.SetColumnCount(2);
    EXPECT_TRUE(grid.SetItemText(1, 1, "stored"));
    EXPECT_EQ(grid.GetItemText(1, 1), "stored");
}

TEST(GridCellTypes, SortByDataUsesTheCallersOrderAndKeepsTheHeadings)
{
    CGridModel grid(5, 2, 1, 1);
    // Text order would give -5, 12, 30, 7. Numeric order, the one expected, is -5, 7, 12, 30.
    const intptr_t values[] = {30, -5, 12, 7};
    for (int r = 1; r <= 4; ++r) {
        grid.SetItemData(r, 1, values[r - 1]);
        grid.SetItemText(r, 1, std::to_string(values[r - 1]));
    }
    grid.SetItemText(0, 1, "heading");
    // The comparator returns negative, zero or positive, in the manner of strcmp.
    const auto numeric = [](intptr_t a, intptr_t b) { return a < b ? -1 : a > b ? 1 : 0; };
    ASSERT_TRUE(grid.SortRowsByData(1, true, numeric));
    std::string order;
    for (int r = 0; r <= 4; ++r)
        order += grid.GetItemText(r, 1) + " ";
    // The heading in fixed row 0 stays first whatever the order.
    EXPECT_EQ(order, "heading -5 7 12 30 ");
    ASSERT_TRUE(grid.SortRowsByData(1, false, numeric));
    EXPECT_EQ(grid.GetItemData(1, 1), 30);
    EXPECT_EQ(grid.GetItemData(4, 1), -5);
    // A sort without a comparator is refused.
    EXPECT_FALSE(grid.SortRowsByData(1, true, nullptr));
}

// Printed colours: only a shaded printout uses the cell's colours; a monochrome printer greys a text on paper.
TEST(GridCellTypes, PrintColours)
{
    CGridModel grid(3, 3, 1, 1);
    struct Case
    {
        const char* what;
        int row;
        COLORREF text;
        COLORREF back;
        bool shaded;
        bool monochrome;
        COLORREF printedText;
        bool background;
    };
    // Headings are expected to print on the fixed-row default cell's background colour.
    const COLORREF face = grid.GetDefaultCell(true, false).GetBackColor();
    // Unshaded printing falls back to black text with no background, even for a cell with its own
    // colours. A cell with its own background draws it when shaded, monochrome or not.
    for (const Case& c : {Case{"plain cell", 1, CLR_DEFAULT, CLR_DEFAULT, true, false, RGB(0, 0, 0), false},
                          Case{"own text colour", 1, RGB(200, 100, 50), CLR_DEFAULT, true, false, RGB(200, 100, 50),
                               false},
                          Case{"not shaded", 1, RGB(200, 100, 50), RGB(1, 2, 3), false, false, RGB(0, 0, 0), false},
                          Case{"monochrome", 1, RGB(200, 100, 50), CLR_DEFAULT, true, true, RGB(60, 59, 5), false},
                          Case{"own background", 1, RGB(200, 100, 50), RGB(1, 2, 3), true, true, RGB(200, 100, 50),
                               true},
                          Case{"heading", 0, CLR_DEFAULT, CLR_DEFAULT, true, false, RGB(0, 0, 0), true}}) {
        CGridCellBase* cell = grid.GetCell(c.row, 1);
        cell->SetTextColor(c.text);
        cell->SetBackColor(c.back);
        COLORREF text = 0, back = 0;
        bool background = false;
        cell->PrintColours(c.shaded, c.monochrome, text, back, background);
        EXPECT_EQ(text, c.printedText) << c.what;
        EXPECT_EQ(background, c.background) << c.what;
        // Only the heading's background colour is compared; for the other cases only the flag is
        // checked.
        if (c.row == 0) {
            EXPECT_EQ(back, face) << c.what;
        }
    }
}

// A cell class may derive from the base alone: it keeps its state and answers the placeholders (no text, image
// -1, format 0), and a CGridCell takes its properties over from it through the accessors.
TEST(GridCellTypes, TheBaseClassKeepsStateOnlyAndAnswersPlaceholders)
{
    // An empty class that derives from the base alone, holding no text, image or format.
    class StateOnly : public CGridCellBase
    {
    };
    CGridModel grid(3, 3, 1, 1);
    ASSERT_TRUE(grid.SetCellType(2, 2, CGridModel::CellType<StateOnly>()));
    CGridCellBase* cell = grid.GetCell(2, 2);
    ASSERT_NE(dynamic_cast<StateOnly*>(cell), nullptr);
    // The write reports success, yet the text reads back empty because this class has nowhere to
    // keep it.
    EXPECT_TRUE(grid.SetItemText(2, 2, "ignored"));
    EXPECT_EQ(grid.GetItemText(2, 2), "");
    EXPECT_TRUE(cell->IsModified()) << "the state is its own";
    EXPECT_EQ(cell->GetImage(), -1);
    EXPECT_EQ(cell->GetFormat(), 0u);
    // This class reports no grid even while it sits inside one.
    EXPECT_EQ(cell->GetGrid(), nullptr);
    EXPECT_FALSE(cell->Edit(2, 2, RECT{0, 0, 10, 10}, POINT{0, 0}, 8, 0));
    Qt::CursorShape cursor = Qt::CrossCursor;
    // The cursor handler reports it set the cursor and chooses the arrow.
    EXPECT_TRUE(cell->OnSetCursor(cursor));
    EXPECT_EQ(cursor, Qt::ArrowCursor);

    // Switching back to CGridCell keeps the modified state and still has no text to take over.
    ASSERT_TRUE(grid.SetCellType(2, 2, CGridModel::CellType<CGridCell>()));
    EXPECT_TRUE(grid.GetCell(2, 2)->IsModified());
    EXPECT_EQ(grid.GetItemText(2, 2), "");
}

// The text rectangle of a cell with an image starts past the image and the margin; without one it is the cell's.
TEST(GridCellTypes, TheTextRectangleStartsPastTheImage)
{
    CGridModel grid(3, 3, 1, 1);
    QImage icon(12, 12, QImage::Format_RGB32);
    grid.SetImageList({icon});
    RECT rect{10, 5, 60, 25};
    // Without an image, the text rectangle's left edge stays at 10.
    ASSERT_TRUE(grid.GetCell(1, 1)->GetTextRect(rect));
    EXPECT_EQ(rect.left, 10);
    grid.SetItemImage(1, 1, 0);
    ASSERT_TRUE(grid.GetCell(1, 1)->GetTipTextRect(rect));
    // With the 12-pixel image, the text starts past the margin and the image, while the right edge
    // stays at 60.
    EXPECT_EQ(rect.left, 10 + static_cast<int>(grid.GetCell(1, 1)->GetMargin()) + 12);
    EXPECT_EQ(rect.right, 60);
}
