// How the grid paints: one changed cell repaints alone, the two paint paths agree, cells end a long text in "...",
// the geometry of cells and ranges, an owner's own OnDraw, and printed cells and pages.
#include "GridCtrlFixture.h"

#include "gdi/CDC.h"
#include "gdi/GdiDefs.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPalette>

#include <utility>
#include <vector>

namespace {

class GridDrawingTest : public GridCtrlTest
{
protected:
    QImage Shown() const { return m_grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

// Records the region of every paint the viewport gets.
class PaintRecorder : public QObject
{
public:
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

QImage Cell(const QImage& image, int row, int column)
{
    return image.copy(40 * column, 25 * row, 40, 25);
}

}  // namespace

// A change to one cell repaints that cell (and the pixel right and below it, its grid lines) and nothing else.
TEST_F(GridDrawingTest, AChangedCellRepaintsAlone)
{
    PaintRecorder recorder;
    m_grid->viewport()->installEventFilter(&recorder);
    QApplication::processEvents();
    recorder.painted = {};
    m_grid->SetItemText(2, 2, "x");
    QApplication::processEvents();
    EXPECT_EQ(recorder.painted, QRegion(80, 50, 41, 26));
    recorder.painted = {};
    m_grid->SetItemBkColour(3, 4, RGB(200, 0, 0));
    m_grid->InvalidateCellRange({1, 3, 1, 4});
    QApplication::processEvents();
    EXPECT_EQ(recorder.painted, QRegion(160, 75, 41, 26) + QRegion(120, 25, 81, 26));
    m_grid->viewport()->removeEventFilter(&recorder);
}

// Double buffering on or off, the window shows what Render draws; RedrawCell into a DC draws the cell with its grid
// lines as the whole paint does.
TEST_F(GridDrawingTest, BothPaintPathsAndRedrawCellDrawTheSamePixels)
{
    m_grid->SetItemBkColour(2, 3, RGB(0, 128, 0));
    const QImage rendered = Grab();
    EXPECT_TRUE(m_grid->GetDoubleBuffering());
    EXPECT_EQ(Shown(), rendered);
    m_grid->SetDoubleBuffering(false);
    EXPECT_EQ(Shown(), rendered);
    m_grid->update();
    EXPECT_EQ(Shown(), rendered);

    QImage image(m_grid->viewport()->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CDC dc(image);
        m_grid->RedrawCell(2, 3, &dc);
    }
    EXPECT_EQ(image.copy(120, 50, 40, 25), rendered.copy(120, 50, 40, 25));
}

// The default format ends a text too long for its cell in "...": the cell shows a shortened text plus "..." as a
// plain cell would show it, not the text cut off at the edge.
TEST_F(GridDrawingTest, ALongTextEndsInAnEllipsis)
{
    const std::string text = "1234567890123";
    m_grid->SetItemText(3, 2, text);
    const QImage ellipsis = Cell(Grab(), 3, 2);
    m_grid->SetItemFormat(3, 2, m_grid->GetItemFormat(3, 2) & ~DT_END_ELLIPSIS);
    EXPECT_NE(Cell(Grab(), 3, 2), ellipsis) << "cut off differs";
    bool found = false;
    for (std::string prefix = text.substr(0, text.size() - 1); !prefix.empty() && !found; prefix.pop_back()) {
        m_grid->SetItemText(3, 2, prefix + "...");
        found = Cell(Grab(), 3, 2) == ellipsis;
    }
    EXPECT_TRUE(found);
}

// Origins and rectangles follow the scrolling; a range partly scrolled away starts at its first cell in view.
TEST_F(GridDrawingTest, CellOriginsAndRangeRectangles)
{
    QPoint origin;
    ASSERT_TRUE(m_grid->GetCellOrigin(2, 3, origin));
    EXPECT_EQ(origin, QPoint(120, 50));
    QRect rect;
    ASSERT_TRUE(m_grid->GetCellRangeRect({1, 1, 2, 2}, rect));
    EXPECT_EQ(rect, QRect(40, 25, 80, 50));
    ASSERT_TRUE(m_grid->GetCellRangeRect({0, 0, 0, 4}, rect));
    EXPECT_EQ(rect, QRect(0, 0, 200, 25));
    EXPECT_FALSE(m_grid->GetCellRangeRect({1, 1, 9, 2}, rect));
    EXPECT_FALSE(m_grid->GetCellOrigin(7, 1, origin));

    m_grid->SetColumnCount(20);
    m_grid->SetRowCount(30);
    m_grid->EnsureVisible(1, 19);
    const CGridCellId topLeft = m_grid->GetTopLeftNonFixedCell();
    ASSERT_GT(topLeft.col, 1);
    EXPECT_FALSE(m_grid->GetCellOrigin(1, 1, origin));
    ASSERT_TRUE(m_grid->GetCellRangeRect({1, 1, 1, topLeft.col}, rect));
    EXPECT_EQ(rect.left(), m_grid->GetFixedColumnWidth());
    EXPECT_EQ(rect.width(), m_grid->GetColumnWidth(topLeft.col));

    QRect area;
    const CGridCellRange visible = m_grid->GetVisibleNonFixedCellRange(&area);
    EXPECT_EQ(visible.minCol, topLeft.col);
    EXPECT_EQ(area.topLeft(), QPoint(0, 0));
    EXPECT_LE(area.right(), m_grid->viewport()->width() - 1);
    EXPECT_EQ(area.bottom(), m_grid->viewport()->height() - 1) << "30 rows run past the bottom";
}

// An owner's OnDraw paints over (or instead of) the grid's, in both paint paths.
TEST_F(GridDrawingTest, AnOwnersOnDrawPaints)
{
    class Marked : public CGridCtrl
    {
    public:
        using CGridCtrl::CGridCtrl;
        void OnDraw(CDC& dc, const QRect& clip) const override
        {
            CGridCtrl::OnDraw(dc, clip);
            dc.FillSolidRect(0, 0, 5, 5, RGB(255, 0, 255));
        }
    };
    Marked grid(3, 3, 1, 1);
    grid.resize(200, 100);
    grid.show();
    QApplication::processEvents();
    QImage image(grid.viewport()->size(), QImage::Format_RGB32);
    grid.Render(image);
    EXPECT_EQ(image.pixel(2, 2), qRgb(255, 0, 255));
    EXPECT_EQ(grid.viewport()->grab().toImage().pixel(2, 2), qRgb(255, 0, 255));
    EXPECT_NE(image.pixel(7, 7), qRgb(255, 0, 255));
}

// A heading cell prints with its 3-D edges (light along the top and left, dark along the right and bottom) and a
// long text ends in "..." on paper too.
TEST_F(GridDrawingTest, PrintedHeadingsHaveTheirEdgesAndTextsTheirEllipsis)
{
    const QRgb light = QApplication::palette().color(QPalette::Light).rgb();
    const QRgb dark = QApplication::palette().color(QPalette::Dark).rgb();
    ASSERT_NE(light, dark);
    QImage paper(200, 60, QImage::Format_RGB32);
    paper.fill(Qt::white);
    {
        QPainter painter(&paper);
        // Column 3 is not the focus cell's: raised. Column 1 heads the focus cell: sunken.
        ASSERT_TRUE(m_grid->GetCell(0, 3)->PrintCell(painter, 0, 3, QRect(10, 10, 40, 20), false, false));
        ASSERT_TRUE(m_grid->GetCell(0, 1)->PrintCell(painter, 0, 1, QRect(100, 10, 40, 20), false, false));
    }
    for (const auto& [x, colour] : {std::pair{0, light}, std::pair{90, dark}}) {
        const QRgb other = colour == light ? dark : light;
        EXPECT_EQ(paper.pixel(x + 20, 10), colour) << x;
        EXPECT_EQ(paper.pixel(x + 10, 20), colour) << x;
        EXPECT_EQ(paper.pixel(x + 49, 20), other) << x;
        EXPECT_EQ(paper.pixel(x + 20, 29), other) << x;
    }

    const auto ink = [](const QImage& image) {
        int right = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    right = std::max(right, x);
        return right;
    };
    m_grid->SetItemText(2, 2, "a long text that runs far past its cell");
    QImage body(300, 40, QImage::Format_RGB32);
    body.fill(Qt::white);
    {
        QPainter painter(&body);
        ASSERT_TRUE(m_grid->GetCell(2, 2)->PrintCell(painter, 2, 2, QRect(0, 0, 60, 20), false, false));
    }
    EXPECT_GE(ink(body), 20);
    EXPECT_LT(ink(body), 60) << "the text stays within its cell";
}
