// The grid's mouse: selection drags and their auto-scroll, Ctrl and Shift clicks, divider resizing, sorting on a
// heading click, and text dragged onto the grid.
#include "GridCtrlFixture.h"

#include "gdi/CMeasureDC.h"
#include "gridctrl/GridTitleTip.h"

#include <QMimeData>
#include <QScrollBar>
#include <QWheelEvent>

#include <utility>
#include <vector>

namespace {

class GridMouseTest : public GridCtrlTest
{
};

// Cell centres: column c spans x 40c..40c+39, row r spans y 25r..25r+24.
QPoint At(int row, int column)
{
    return {40 * column + 20, 25 * row + 12};
}

}  // namespace

TEST_F(GridMouseTest, DraggingSelectsAndCtrlAndShiftClicksAddAndExtend)
{
    m_grid->SetFocusCell({});
    std::vector<std::pair<int, CGridCellId>> notes;
    m_grid->onNotify = [&](int code, int row, int column) {
        if (code == GVN_ITEMCHANGING || code == GVN_ITEMCHANGED)
            notes.push_back({code, {row, column}});
    };
    Mouse(QEvent::MouseButtonPress, At(1, 1));
    EXPECT_TRUE(m_grid->IsAutoScrolling());
    Mouse(QEvent::MouseMove, At(3, 3));
    Mouse(QEvent::MouseButtonRelease, At(3, 3), Qt::NoModifier, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(m_grid->IsAutoScrolling());
    EXPECT_EQ(m_grid->GetSelectedCellRange(), (CGridCellRange{1, 1, 3, 3}));
    EXPECT_EQ(m_grid->GetFocusCell(), (CGridCellId{3, 3}));
    // The cell left is told before the cell reached.
    ASSERT_GE(notes.size(), 3u);
    EXPECT_EQ(notes[notes.size() - 2], (std::pair{GVN_ITEMCHANGING, CGridCellId{1, 1}}));
    EXPECT_EQ(notes.back(), (std::pair{GVN_ITEMCHANGED, CGridCellId{3, 3}}));

    // Ctrl+click adds a cell and keeps the rest; Ctrl+click on a selected cell takes it out.
    Click(At(4, 4), Qt::ControlModifier);
    EXPECT_TRUE(m_grid->IsCellSelected(4, 4));
    EXPECT_TRUE(m_grid->IsCellSelected(1, 1));
    EXPECT_TRUE(m_grid->IsCellSelected(3, 3));
    EXPECT_FALSE(m_grid->IsCellSelected(4, 1));
    Click(At(2, 2), Qt::ControlModifier);
    EXPECT_FALSE(m_grid->IsCellSelected(2, 2));
    EXPECT_TRUE(m_grid->IsCellSelected(1, 1));
    EXPECT_TRUE(m_grid->IsCellSelected(4, 4));

    // A plain click starts afresh; Shift+click extends from it.
    Click(At(1, 2));
    EXPECT_EQ(m_grid->GetSelectedCellRange(), (CGridCellRange{1, 2, 1, 2}));
    Click(At(3, 4), Qt::ShiftModifier);
    EXPECT_EQ(m_grid->GetSelectedCellRange(), (CGridCellRange{1, 2, 3, 4}));
    EXPECT_FALSE(m_grid->IsCellSelected(1, 1));

    // A heading selects its row; list mode selects whole rows from a cell.
    Click(At(2, 0));
    EXPECT_EQ(m_grid->GetSelectedCellRange(), (CGridCellRange{2, 1, 2, 4}));
    m_grid->SetListMode(true);
    Click(At(3, 2));
    EXPECT_EQ(m_grid->GetSelectedCellRange(), (CGridCellRange{3, 1, 3, 4}));
}

TEST_F(GridMouseTest, DividersResizeColumnsAndRows)
{
    struct Case
    {
        const char* what;
        bool column;
        bool hiding;
        QPoint press;
        QPoint release;
        int size;
    };
    // Column 2 spans x 80..119 and row 2 y 50..74; their dividers are at the last pixel.
    for (const Case& c : {Case{"wider", true, true, {118, 10}, {150, 10}, 70},
                          Case{"from the next cell's edge", true, true, {121, 10}, {100, 10}, 20},
                          Case{"past the left edge, hiding", true, true, {118, 10}, {60, 10}, 0},
                          Case{"past the left edge, no hiding", true, false, {118, 10}, {60, 10}, 1},
                          Case{"taller", false, true, {10, 73}, {10, 100}, 50},
                          Case{"past the top, no hiding", false, false, {10, 73}, {10, 30}, 1}}) {
        m_grid->SetColumnWidth(2, 40);
        m_grid->SetRowHeight(2, 25);
        m_grid->EnableColumnHide(c.hiding);
        m_grid->EnableRowHide(c.hiding);
        Mouse(QEvent::MouseMove, c.press, Qt::NoModifier, Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(m_grid->GetMouseMode(), c.column ? CGridCtrl::MouseMode::OverColumnDivider
                                                   : CGridCtrl::MouseMode::OverRowDivider)
            << c.what;
        Mouse(QEvent::MouseButtonPress, c.press);
        Mouse(QEvent::MouseMove, c.release);
        if (c.column) {
            // The line follows the pointer: inverted pixels over the grid's background below the cells.
            const QImage image = Grab();
            const QRgb background = Rgb(m_grid->GetGridBkColor());
            EXPECT_EQ(image.pixel(c.release.x(), 200), background ^ 0x00FFFFFFu) << c.what;
        }
        Mouse(QEvent::MouseButtonRelease, c.release, Qt::NoModifier, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(c.column ? m_grid->GetColumnWidth(2) : m_grid->GetRowHeight(2), c.size) << c.what;
        EXPECT_EQ(m_grid->GetMouseMode(), CGridCtrl::MouseMode::Nothing) << c.what;
    }
    // With resizing off the divider is just a heading.
    m_grid->SetColumnWidth(2, 40);
    m_grid->SetColumnResize(false);
    Mouse(QEvent::MouseButtonPress, {118, 10});
    Mouse(QEvent::MouseButtonRelease, {150, 10}, Qt::NoModifier, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(m_grid->GetColumnWidth(2), 40);
}

TEST_F(GridMouseTest, DoubleClickOnADividerFitsTheColumnToItsTexts)
{
    m_grid->SetItemText(3, 2, "a text far wider than forty pixels");
    QTest::mouseDClick(m_grid->viewport(), Qt::LeftButton, {}, QPoint(118, 10));
    int widest = 0;
    for (int r = 0; r < m_grid->GetRowCount(); ++r)
        widest = std::max<int>(widest, m_grid->GetCell(r, 2)->GetCellExtent(CMeasureDC::ThisThread()).cx);
    EXPECT_EQ(m_grid->GetColumnWidth(2), widest);
    EXPECT_GT(widest, 40);
}

TEST_F(GridMouseTest, HeadingClicksSortWhenSortingOnClickIsOn)
{
    const char* texts[] = {"b", "a", "B", "c"};
    for (int r = 1; r <= 4; ++r)
        m_grid->SetItemText(r, 1, texts[r - 1]);
    const auto column = [&] {
        std::string joined;
        for (int r = 1; r <= 4; ++r)
            joined += m_grid->GetItemText(r, 1);
        return joined;
    };
    Click(At(0, 1));
    EXPECT_EQ(column(), "baBc");  // off by default: the heading only selects
    EXPECT_EQ(m_grid->GetSelectedCellRange(), (CGridCellRange{1, 1, 4, 1}));

    m_grid->SetHeaderSort(true);
    // The heading shows no sort mark until it sorts: count its shadow pixels right of the text.
    const QRgb shadow = QApplication::palette().color(QPalette::Dark).rgb();
    const auto markPixels = [&] {
        const QImage image = Grab();
        int count = 0;
        for (int y = 3; y < 21; ++y)
            for (int x = 62; x < 77; ++x)
                count += image.pixel(x, y) == shadow;
        return count;
    };
    EXPECT_EQ(markPixels(), 0);
    Click(At(0, 1));
    EXPECT_EQ(column(), "Babc");
    EXPECT_TRUE(m_grid->GetSortAscending());
    EXPECT_GT(markPixels(), 0);
    Click(At(0, 1));
    EXPECT_EQ(column(), "cbaB");
    EXPECT_FALSE(m_grid->GetSortAscending());
    EXPECT_EQ(m_grid->GetSortColumn(), 1);
}

TEST_F(GridMouseTest, ClickOnTheSelectionWithDragAndDropStartsAfresh)
{
    m_grid->EnableDragAndDrop(true);
    m_grid->SelectRange({2, 2, 3, 3});
    Click(At(2, 2));
    EXPECT_EQ(m_grid->GetSelectedCellRange(), CGridCellRange{});
    EXPECT_EQ(m_grid->GetFocusCell(), CGridCellId{});
}

TEST_F(GridMouseTest, AutoScrollExtendsTheSelectionPastTheEdge)
{
    m_grid->SetRowCount(30);
    for (int r = 5; r < 30; ++r)
        m_grid->SetRowHeight(r, 25);
    m_grid->resize(300, 150);
    QApplication::processEvents();
    m_grid->SetFocusCell({});
    Mouse(QEvent::MouseButtonPress, At(1, 1));
    ASSERT_TRUE(m_grid->IsAutoScrolling());
    // Down to the last row in view, then far below the cells.
    Mouse(QEvent::MouseMove, {60, m_grid->viewport()->height() - 2});
    m_grid->cursorPosition = [] { return QPoint(60, 1000); };
    for (int tick = 0; tick < 3; ++tick)
        m_grid->OnAutoScroll();
    const CGridCellRange visible = m_grid->GetVisibleNonFixedCellRange();
    const int top = m_grid->GetTopLeftNonFixedCell().row;
    EXPECT_GT(top, 1);
    EXPECT_EQ(m_grid->GetSelectedCellRange(), (CGridCellRange{1, 1, visible.maxRow, 1}));
    Mouse(QEvent::MouseButtonRelease, At(1, 1), Qt::NoModifier, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(m_grid->IsAutoScrolling());
    // No more scrolling once the button is up.
    m_grid->OnAutoScroll();
    EXPECT_EQ(m_grid->GetTopLeftNonFixedCell().row, top);
}

// The focus ends where a drag ends: on its last cell, on the first cell under or beside a heading in the column
// and row drags, and with every auto-scroll tick one cell further towards the pointer, as the arrow key moves it,
// the view scrolling only when the focus would leave it. A move outside the cells leaves the drag to the ticks.
TEST_F(GridMouseTest, TheFocusFollowsTheEndOfADrag)
{
    m_grid->SetRowCount(30);
    m_grid->SetColumnCount(20);
    for (int r = 5; r < 30; ++r)
        m_grid->SetRowHeight(r, 25);
    for (int c = 5; c < 20; ++c)
        m_grid->SetColumnWidth(c, 40);
    m_grid->resize(300, 150);
    QApplication::processEvents();
    const QSize client = m_grid->viewport()->size();
    // The last row and column in view, at least partly, and a point inside each.
    const CGridCellRange shown = m_grid->GetVisibleNonFixedCellRange();
    const int lastRow = shown.maxRow, lastColumn = shown.maxCol;
    ASSERT_LT(lastRow, 10);
    ASSERT_LT(lastColumn, 10);
    const QPoint onLastRow(60, client.height() - 2), onLastColumn(client.width() - 2, 37);
    const QPoint below(60, client.height() + 40), right(client.width() + 40, 37);
    const QPoint above(60, 5), left(5, 37);
    const CGridCellRange noSelectionCheck{-2, -2, -2, -2};

    struct Case
    {
        const char* what;
        QPoint scroll;  // horizontal and vertical position before the press
        QPoint press;
        std::vector<QPoint> moves;
        QPoint cursor;  // where the pointer is for the ticks
        int ticks;
        CGridCellId focus;
        CGridCellRange selection;
        CGridCellId topLeft;
    };
    const Case cases[] = {
        {"cells", {}, At(1, 1), {At(3, 3)}, {}, 0, {3, 3}, {1, 1, 3, 3}, {1, 1}},
        {"back over the start", {}, At(3, 3), {At(1, 1)}, {}, 0, {1, 1}, {1, 1, 3, 3}, {1, 1}},
        {"column headings", {}, At(0, 1), {At(0, 3)}, {}, 0, {1, 3}, {1, 1, 29, 3}, {1, 1}},
        {"row headings", {}, At(1, 0), {At(3, 0)}, {}, 0, {3, 1}, {1, 1, 3, 19}, {1, 1}},
        {"column headings into the cells", {}, At(0, 1), {At(0, 2), At(3, 4)}, {}, 0, {3, 4}, {1, 1, 29, 4}, {1, 1}},
        {"fixed corner", {}, At(0, 0), {At(2, 3)}, {}, 0, {2, 3}, {1, 1, 29, 19}, {1, 1}},
        {"one row past the start", {}, At(1, 1), {}, below, 1, {2, 1}, {1, 1, lastRow, 1}, {1, 1}},
        {"below, one tick", {}, At(1, 1), {onLastRow, below}, below, 1, {lastRow + 1, 1}, noSelectionCheck, {-1, -1}},
        {"below, two ticks", {}, At(1, 1), {onLastRow, below}, below, 2, {lastRow + 2, 1}, noSelectionCheck,
         {-1, -1}},
        {"right, one tick", {}, At(1, 1), {onLastColumn, right}, right, 1, {1, lastColumn + 1}, noSelectionCheck,
         {-1, -1}},
        {"above", {0, 75}, At(1, 1), {}, above, 1, {3, 1}, {3, 1, 4, 1}, {3, 1}},
        {"left", {80, 0}, At(1, 1), {}, left, 1, {1, 2}, {1, 2, 1, 3}, {1, 2}},
    };
    for (const Case& c : cases) {
        m_grid->ResetSelectedRange();
        m_grid->horizontalScrollBar()->setValue(c.scroll.x());
        m_grid->verticalScrollBar()->setValue(c.scroll.y());
        m_grid->cursorPosition = [&c] { return c.cursor; };
        Mouse(QEvent::MouseButtonPress, c.press);
        QPoint last = c.press;
        for (const QPoint& move : c.moves)
            Mouse(QEvent::MouseMove, last = move);
        for (int tick = 0; tick < c.ticks; ++tick)
            m_grid->OnAutoScroll();
        Mouse(QEvent::MouseButtonRelease, last, Qt::NoModifier, Qt::LeftButton, Qt::NoButton);
        const CGridCellId focus = m_grid->GetFocusCell();
        EXPECT_EQ(focus, c.focus) << c.what;
        if (!(c.selection == noSelectionCheck)) {
            EXPECT_EQ(m_grid->GetSelectedCellRange(), c.selection) << c.what;
        }
        if (m_grid->IsValid(c.topLeft)) {
            EXPECT_EQ(m_grid->GetTopLeftNonFixedCell(), c.topLeft) << c.what;
        }
        // The focus is in full view, and the selection reaches at least as far.
        QRect rect;
        if (!m_grid->GetCellRect(focus.row, focus.col, rect)) {
            ADD_FAILURE() << c.what << ": the focus is out of view";
            continue;
        }
        EXPECT_LE(rect.top() + m_grid->GetRowHeight(focus.row), client.height()) << c.what;
        EXPECT_LE(rect.left() + m_grid->GetColumnWidth(focus.col), client.width()) << c.what;
        EXPECT_TRUE(m_grid->IsCellSelected(focus.row, focus.col)) << c.what;
    }
    m_grid->cursorPosition = nullptr;
}

TEST_F(GridMouseTest, DroppedTextGoesToTheCellUnderThePointer)
{
    QMimeData data;
    data.setText("7\t8");
    const auto send = [&](QEvent& event) { return QApplication::sendEvent(m_grid->viewport(), &event); };
    QDragEnterEvent refused(At(2, 2), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    send(refused);
    EXPECT_FALSE(refused.isAccepted());  // drag and drop is off by default

    m_grid->EnableDragAndDrop(true);
    QDragEnterEvent enter(At(2, 2), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::ControlModifier);
    send(enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    EXPECT_TRUE(m_grid->GetItemState(2, 2) & GVIS_DROPHILITED);
    QDragMoveEvent move(At(2, 3), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    send(move);
    EXPECT_EQ(move.dropAction(), Qt::MoveAction);
    EXPECT_FALSE(m_grid->GetItemState(2, 2) & GVIS_DROPHILITED);
    EXPECT_TRUE(m_grid->GetItemState(2, 3) & GVIS_DROPHILITED);
    QDropEvent drop(QPointF(At(2, 3)), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    send(drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(m_grid->GetItemText(2, 3), "7");
    EXPECT_EQ(m_grid->GetItemText(2, 4), "8");
    EXPECT_FALSE(m_grid->GetItemState(2, 3) & GVIS_DROPHILITED);

    // A read-only cell takes nothing.
    m_grid->SetItemState(3, 3, m_grid->GetItemState(3, 3) | GVIS_READONLY);
    QDragEnterEvent readOnly(At(3, 3), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    send(readOnly);
    EXPECT_FALSE(readOnly.isAccepted());
}

TEST_F(GridMouseTest, RightClickMovesTheFocusAndTellsTheOwner)
{
    std::vector<std::pair<int, CGridCellId>> clicks;
    m_grid->onNotify = [&](int code, int row, int column) {
        if (code == NM_RCLICK)
            clicks.push_back({code, {row, column}});
    };
    QTest::mouseClick(m_grid->viewport(), Qt::RightButton, {}, At(3, 2));
    QTest::mouseClick(m_grid->viewport(), Qt::RightButton, {}, QPoint(350, 250));  // past the cells
    EXPECT_EQ(m_grid->GetFocusCell(), (CGridCellId{3, 2}));
    EXPECT_EQ(clicks, (std::vector<std::pair<int, CGridCellId>>{{NM_RCLICK, {3, 2}}, {NM_RCLICK, {-1, -1}}}));
}

// Hovering a cell too narrow for its text lays the title tip over the cell's text, in the title-tip colours, with
// the whole text; leaving the cell, a key or opening the editor hides it; a text that fits shows none.
TEST_F(GridMouseTest, TitleTipsShowClippedTextsOverTheCell)
{
    const char* wide = "a text much wider than its forty-pixel cell";
    m_grid->SetItemText(2, 2, wide);
    m_grid->SetTitleTipBackClr(RGB(255, 255, 0));
    m_grid->SetTitleTipTextClr(RGB(0, 0, 255));
    Mouse(QEvent::MouseMove, At(2, 2), Qt::NoModifier, Qt::NoButton, Qt::NoButton);
    CGridTitleTip* tip = m_grid->TitleTip();
    ASSERT_NE(tip, nullptr);
    ASSERT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->Text(), std::string(" ") + wide + " ");
    // Over the cell's text: at its top left, past the margin, as high as the cell.
    const int margin = static_cast<int>(m_grid->GetCell(2, 2)->GetMargin());
    EXPECT_EQ(tip->geometry().topLeft(), m_grid->viewport()->mapToGlobal(QPoint(80 + margin, 50)));
    EXPECT_EQ(tip->height(), 24);
    EXPECT_GT(tip->width(), 40);
    const QImage shown = tip->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.pixel(1, 1), qRgb(255, 255, 0));
    int ink = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            ink += shown.pixel(x, y) == qRgb(0, 0, 255);
    EXPECT_GT(ink, 5) << "the text in the title-tip text colour";

    Mouse(QEvent::MouseMove, At(3, 3), Qt::NoModifier, Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(tip->isVisible());
    Mouse(QEvent::MouseMove, At(2, 2), Qt::NoModifier, Qt::NoButton, Qt::NoButton);
    ASSERT_TRUE(tip->isVisible());
    QTest::keyClick(m_grid.get(), Qt::Key_Shift);
    EXPECT_FALSE(tip->isVisible());
    Mouse(QEvent::MouseMove, At(3, 3), Qt::NoModifier, Qt::NoButton, Qt::NoButton);
    Mouse(QEvent::MouseMove, At(2, 2), Qt::NoModifier, Qt::NoButton, Qt::NoButton);
    ASSERT_TRUE(tip->isVisible());
    ASSERT_TRUE(m_grid->BeginCellEdit(2, 2, Qt::Key_F2));
    EXPECT_FALSE(tip->isVisible()) << "the editor hides the tip";
    m_grid->EndCellEdit();

    Mouse(QEvent::MouseMove, At(3, 3), Qt::NoModifier, Qt::NoButton, Qt::NoButton);
    Mouse(QEvent::MouseMove, At(1, 1), Qt::NoModifier, Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(tip->isVisible()) << "a text that fits";
    m_grid->EnableTitleTips(false);
    Mouse(QEvent::MouseMove, At(2, 2), Qt::NoModifier, Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(tip->isVisible());
}

// A wheel scroll moves other cells under the pointer: the tip of the cell that was there goes, as with every
// other scroll, rather than stay over a cell whose text it is not.
TEST_F(GridMouseTest, AWheelScrollHidesTheTitleTip)
{
    m_grid->SetRowCount(30);
    for (int r = 5; r < 30; ++r)
        m_grid->SetRowHeight(r, 25);
    m_grid->resize(300, 150);
    QApplication::processEvents();
    m_grid->SetItemText(2, 2, "a text much wider than its forty-pixel cell");
    Mouse(QEvent::MouseMove, At(2, 2), Qt::NoModifier, Qt::NoButton, Qt::NoButton);
    CGridTitleTip* tip = m_grid->TitleTip();
    ASSERT_NE(tip, nullptr);
    ASSERT_TRUE(tip->isVisible());
    const auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(At(2, 2)), QPointF(m_grid->viewport()->mapToGlobal(At(2, 2))), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_grid->viewport(), &event);
    };
    wheel(10);  // too little for a line: nothing scrolls and the tip stays
    EXPECT_EQ(m_grid->GetTopLeftNonFixedCell().row, 1);
    EXPECT_TRUE(tip->isVisible());
    wheel(-120);
    EXPECT_GT(m_grid->GetTopLeftNonFixedCell().row, 1);
    EXPECT_FALSE(tip->isVisible());
}

// Where the window system gives the tip the pointer's events because it lies under the pointer, they reach the
// grid all the same: the wheel scrolls it (and the tip goes), a click on the tip clicks the cell, and the grid lets
// go of the mouse it took for the release.
TEST_F(GridMouseTest, ThePointersEventsOverTheTipReachTheGrid)
{
    m_grid->SetRowCount(30);
    for (int r = 5; r < 30; ++r)
        m_grid->SetRowHeight(r, 25);
    m_grid->resize(300, 150);
    QApplication::processEvents();
    m_grid->SetItemText(2, 2, "a text much wider than its forty-pixel cell");
    const auto hover = [&] {
        Mouse(QEvent::MouseMove, At(3, 3), Qt::NoModifier, Qt::NoButton, Qt::NoButton);
        Mouse(QEvent::MouseMove, At(2, 2), Qt::NoModifier, Qt::NoButton, Qt::NoButton);
        CGridTitleTip* tip = m_grid->TitleTip();
        return tip && tip->isVisible() ? tip : nullptr;
    };
    CGridTitleTip* tip = hover();
    ASSERT_NE(tip, nullptr);
    const QPointF global(m_grid->viewport()->mapToGlobal(At(2, 2)));
    const QPointF local(tip->mapFromGlobal(global));
    QWheelEvent wheel(local, global, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(tip, &wheel);
    EXPECT_GT(m_grid->GetTopLeftNonFixedCell().row, 1);
    EXPECT_FALSE(tip->isVisible());

    m_grid->verticalScrollBar()->setValue(0);
    ASSERT_EQ(hover(), tip);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tip, &press);
    EXPECT_FALSE(tip->isVisible());
    EXPECT_EQ(QWidget::mouseGrabber(), m_grid->viewport());
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(tip, &release);
    EXPECT_EQ(m_grid->GetFocusCell(), (CGridCellId{2, 2}));
    EXPECT_EQ(m_grid->GetSelectedCellRange(), (CGridCellRange{2, 2, 2, 2}));
    EXPECT_EQ(m_grid->GetMouseMode(), CGridCtrl::MouseMode::Nothing);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

// A mouse grab lost in the middle of a drag (a popup opens, the window loses the activation) ends the drag: the
// auto-scroll stops and the mouse mode goes back to none, as it does for a resize.
TEST_F(GridMouseTest, ALostMouseGrabEndsADragAndItsAutoScroll)
{
    Mouse(QEvent::MouseButtonPress, At(2, 2));
    ASSERT_TRUE(m_grid->IsAutoScrolling());
    ASSERT_EQ(m_grid->GetMouseMode(), CGridCtrl::MouseMode::SelectCells);
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(m_grid.get(), &popup);
    EXPECT_FALSE(m_grid->IsAutoScrolling());
    EXPECT_EQ(m_grid->GetMouseMode(), CGridCtrl::MouseMode::Nothing);
    Mouse(QEvent::MouseButtonRelease, At(2, 2), Qt::NoModifier, Qt::LeftButton, Qt::NoButton);

    // Sizing a column: the window losing the activation ends it and takes its line away.
    const QImage before = [&] {
        QImage image(m_grid->viewport()->size(), QImage::Format_RGB32);
        m_grid->Render(image);
        return image;
    }();
    Mouse(QEvent::MouseMove, QPoint(119, 10), Qt::NoModifier, Qt::NoButton, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, QPoint(119, 10));
    ASSERT_EQ(m_grid->GetMouseMode(), CGridCtrl::MouseMode::SizingColumn);
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(m_grid.get(), &deactivate);
    EXPECT_EQ(m_grid->GetMouseMode(), CGridCtrl::MouseMode::Nothing);
    QImage after(m_grid->viewport()->size(), QImage::Format_RGB32);
    m_grid->Render(after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(m_grid->GetColumnWidth(2), 40);
}

// The cell under the pointer hears it enter and leave, and chooses the cursor over it.
TEST_F(GridMouseTest, CellsHearThePointerEnterAndLeaveAndChooseTheCursor)
{
    static std::vector<std::string> heard;
    heard.clear();
    class Hovered : public CGridCell
    {
    public:
        void OnMouseEnter() override { heard.push_back("enter " + GetText()); }
        void OnMouseLeave() override { heard.push_back("leave " + GetText()); }
        bool OnSetCursor(Qt::CursorShape& cursor) const override
        {
            cursor = Qt::PointingHandCursor;
            return true;
        }
    };
    for (int c = 2; c <= 3; ++c) {
        ASSERT_TRUE(m_grid->SetCellType(2, c, CGridModel::CellType<Hovered>()));
        m_grid->SetItemText(2, c, std::to_string(c));
    }
    Mouse(QEvent::MouseMove, At(2, 2), Qt::NoModifier, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(m_grid->viewport()->cursor().shape(), Qt::PointingHandCursor);
    Mouse(QEvent::MouseMove, At(2, 3), Qt::NoModifier, Qt::NoButton, Qt::NoButton);
    Mouse(QEvent::MouseMove, At(3, 3), Qt::NoModifier, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(m_grid->viewport()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(heard, (std::vector<std::string>{"enter 2", "leave 2", "enter 3", "leave 3"}));
}
