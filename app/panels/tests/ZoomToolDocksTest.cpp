// The zoom dock and the tools dock in the main frame, on documents of the program's registry: the magnifier's
// pixels, cross-hair and overlay checked on its rendered picture, the navigator's frame against the view's scroll,
// the settings in the profile, and the tool palette starting and dropping creations.
#include "panels/CMeasureAnnotationDockWnd.h"
#include "panels/CThumbnailDockWnd.h"
#include "panels/CZoomDockWnd.h"
#include "panels/CZoomNavigatorWnd.h"
#include "panels/CZoomViewWnd.h"
#include "panels/ZoomToolDocks.h"

#include "document/CVistrelDoc.h"
#include "document/DocumentRegistry.h"
#include "frame/CMainFrame.h"
#include "frame/CommandIds.h"
#include "frame/tests/MainFrameTestFolder.h"
#include "view/CImageDispWnd.h"
#include "view/CVistrelView.h"

#include "gobjects/CQvGObject.h"
#include "gobjects/CQvGObjectContainer.h"
#include "gobjects/GObjectCatalogue.h"
#include "profile/CAppProfile.h"
#include "qvimage/CQvImage.h"
#include "resources/StringTable.h"
#include "testing/MessageBoxRecorder.h"
#include "testing/RenderCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QMdiArea>
#include <QDockWidget>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>

using namespace testing_support;

namespace {

// The test image is 80 by 60, so every x and y fits in one byte. Gradient and SourceColour can
// then give each pixel a colour of its own, and any rendered pixel can be traced back to the image
// pixel it came from.
constexpr int kWidth = 80;
constexpr int kHeight = 60;

// Every pixel tells where it came from: blue x, green y, red 0 (marked pixels: red 255).
CQvImage Gradient()
{
    // The bytes are written blue, green, red, matching SourceColour's qRgb(red, y, x). For
    // example, pixel (5, 7) gets bytes 5, 7, 0 and is expected to appear as qRgb(0, 7, 5).
    CQvImage image;
    image.Create(QV_RGB24, kWidth, kHeight, 0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            BYTE* p = image.GetPixel(x, y);
            p[0] = static_cast<BYTE>(x);
            p[1] = static_cast<BYTE>(y);
            p[2] = 0;
        }
    return image;
}

// This is the colour a correct rendering gives image pixel (x, y). Coordinates off the image give
// white, which is what the magnifier shows past the image's edges (the ZoomSample test checks this
// on row and column 9). For example, (-1, 0) gives white, and (3, 2) with marked set gives
// qRgb(255, 2, 3).
QRgb SourceColour(int x, int y, bool marked = false)
{
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
        return qRgb(255, 255, 255);
    return qRgb(marked ? 255 : 0, y, x);
}

// The fixture builds a shown main frame through MainFrameTestFolder, which also supplies frame,
// view, doc, profile and OpenPicture. It attaches a fresh document registry and installs the zoom
// and tools docks against it, so the docks follow that registry's active document.
class ZoomToolDocksTest : public MainFrameTestFolder
{
protected:
    void SetUp() override
    {
        MainFrameTestFolder::SetUp();
        // The recorder is installed and emptied so that boxes and queued answers from an earlier
        // test never reach this one.
        MessageBoxes().Install();
        MessageBoxes().Reset();
        MakeMainFrame();
        frame->show();
        registry = std::make_unique<DocumentRegistry>();
        registry->AttachMainFrame(frame.get());
        InstallZoomAndToolDocks(*frame, *registry);
        // qobject_cast yields null if a pane holds a widget of another type. A fatal assert in
        // SetUp ends the test before any body dereferences these pointers.
        zoom = qobject_cast<CZoomDockWnd*>(frame->Pane(PANE_MAGNIFIER)->widget());
        tools = qobject_cast<CMeasureAnnotationDockWnd*>(frame->Pane(PANE_TOOLS)->widget());
        ASSERT_NE(zoom, nullptr);
        ASSERT_NE(tools, nullptr);
    }

    void OpenDocument(const CQvImage& image)
    {
        // OpenPicture sets doc and view; the wrapper turns its fatal failures into a stop for the
        // caller. A newly opened document must become the registry's active one, or the docks
        // would be watching another document.
        ASSERT_NO_FATAL_FAILURE(OpenPicture(image));
        ASSERT_EQ(registry->GetActiveDocument(), doc);
    }

    void TearDown() override
    {
        // The registry goes before the frame it was attached to. Posted deferred deletions are
        // then flushed so widgets queued for deletion do not outlive the test.
        registry.reset();
        frame.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MessageBoxes().Reset();
        MainFrameTestFolder::TearDown();
    }

    CImageDispWnd& Wnd() { return *view->GetDispWnd(); }
    CQvGObjectContainer& Objects() { return doc->GetGObjectContainer(); }
    QPoint At(CPoint image)
    {
        // This maps an image pixel to viewport coordinates at the view's current zoom, so mouse
        // events land on that pixel whatever the zoom is.
        const CPoint p = Wnd().GetZoomedPoint(image);
        return {p.x, p.y};
    }
    // Moving the mouse over the viewport is what moves the magnifier; the first test asserts that
    // its Centre then equals this image point.
    void MoveTo(CPoint image) { QTest::mouseMove(Wnd().viewport(), At(image)); }

    CZoomDockWnd* zoom = nullptr;
    CMeasureAnnotationDockWnd* tools = nullptr;
};

// The image pixel a magnifier pixel shows, given the square's middle and the cell size.
int SourceOf(int screen, int middle, int cell, int centre)
{
    // This is a floor division of the distance from the left edge of the middle cell. With cell 2,
    // middle 30 and centre 10: screen 29 and 30 give offset 0 and 1, so source 10; screen 28 gives
    // offset -1, so source 9.
    const int offset = screen - middle + cell / 2;
    // C++ integer division truncates towards zero. The negative branch rounds down instead;
    // without it, offset -1 would give 0, and the cell left of the middle would be taken for the
    // centre pixel.
    return centre + (offset >= 0 ? offset / cell : -((-offset + cell - 1) / cell));
}

TEST_F(ZoomToolDocksTest, TheMagnifierShowsThePixelsUnderTheMouseEnlargedWithTheCrossHairOnThem)
{
    // Each case below resizes the same magnifier, which stays attached to the document's display
    // window for the whole loop.
    OpenDocument(Gradient());
    CZoomViewWnd* magnifier = zoom->Magnifier();
    ASSERT_EQ(magnifier->AttachedWindow(), &Wnd());
    // size is the magnifier's widget size, and cursor is the image pixel under the mouse. cell is
    // the expected number of screen pixels per image pixel, which the checks use to map every
    // screen pixel back to its source.
    struct Case
    {
        QSize size;
        int cells;
        int factor;  // 0: the cell count form
        CPoint cursor;
        int cell;
    };
    // In the first case the side is 40 and there are 20 cells, so each cell is 2 pixels. In the
    // second, the cells reach x 80 and y 60, so the last column and row must be white. In the
    // third, the square is 101 wide with factor 2, and cursor (1, 0) puts white above and to the
    // left.
    const Case cases[] = {
        {{60, 40}, 20, 0, CPoint(10, 12), 2},  // 40 / 20
        {{80, 90}, 20, 0, CPoint(70, 50), 4},  // 80 / 20, near the far corner
        {{121, 101}, 0, 2, CPoint(1, 0), 2},   // the calibration form, white above and left of the image
        {{100, 100}, 0, 4, CPoint(40, 30), 4},
    };
    for (const Case& c : cases) {
        // Only one form is set per case. A nonzero factor uses the factor form and zero uses the
        // cell count form, and the expected cell sizes in the table follow from which one was set.
        magnifier->resize(c.size);
        if (c.factor)
            magnifier->SetFactor(c.factor);
        else
            magnifier->SetCellCount(c.cells);
        MoveTo(c.cursor);
        ASSERT_EQ(magnifier->Centre(), c.cursor);
        const QImage shown = magnifier->Render();
        const CRect square = magnifier->DisplaySquare();
        // The display square is the largest square that fits, centred. The +1 puts an odd leftover
        // pixel on the left or top: for 121 by 101, the side is 101, left is (20 + 1) / 2 = 10 and
        // top is 0.
        const int side = std::min(c.size.width(), c.size.height());
        ASSERT_EQ(square.Width(), side);
        ASSERT_EQ(square.left, (c.size.width() - side + 1) / 2);
        ASSERT_EQ(square.top, (c.size.height() - side + 1) / 2);
        // The middle lines are where the cross-hair is drawn. For 60 by 40, left is 10 and the
        // side is 40, so midX is 30 and midY is 20.
        const int midX = square.left + side / 2;
        const int midY = square.top + side / 2;
        const QRgb cross = qRgb(255, 0, 0);
        int wrong = 0;
        // The scan stays off the square's outermost pixels, where the frame is drawn. It compares
        // each remaining pixel with the colour of the image pixel that SourceOf maps it to.
        for (int y = square.top + 1; y < square.bottom - 1; ++y)
            for (int x = square.left + 1; x < square.right - 1; ++x) {
                // The cross-hair's row and column are red whatever lies under them, so they are
                // left out of the pixel comparison.
                if (x == midX || y == midY)
                    continue;
                const QRgb expected =
                    SourceColour(SourceOf(x, midX, c.cell, c.cursor.x), SourceOf(y, midY, c.cell, c.cursor.y));
                // The mask drops the alpha byte so only RGB is compared. Mismatches are counted
                // rather than asserted one by one, so a failing case reports a single count
                // together with its size and cell.
                wrong += (shown.pixel(x, y) & 0xFFFFFF) != (expected & 0xFFFFFF);
            }
        EXPECT_EQ(wrong, 0) << c.size.width() << "x" << c.size.height() << " cell " << c.cell;
        // The cross-hair runs through the middle of the cursor pixel's cell, edge to edge.
        EXPECT_EQ(PixelAt(shown, midX, square.top + 1) & 0xFFFFFF, cross & 0xFFFFFF);
        // The two checks above test the cross-hair just inside the frame, at the top of its column
        // and the left of its row, showing that it reaches the edges.
        EXPECT_EQ(PixelAt(shown, square.left + 1, midY) & 0xFFFFFF, cross & 0xFFFFFF);
        // The point midX - cell/2 gives an offset of 0 in SourceOf, so it is the first pixel of
        // the cursor's own cell. With cells of 2 or 4 it lies off the cross lines.
        EXPECT_EQ(PixelAt(shown, midX - c.cell / 2, midY - c.cell / 2) & 0xFFFFFF,
                  SourceColour(c.cursor.x, c.cursor.y) & 0xFFFFFF);
        EXPECT_EQ(PixelAt(shown, square.left, square.top) & 0xFFFFFF, 0u) << "the black frame";
    }
    // With no document left the dock lets go of the window and shows the empty face.
    MessageBoxes().QueueAnswers({IDNO});
    // The queued No answers a message box the close may show. After the close, both the magnifier
    // and the navigator must hold no window, and the rendered face must be a single colour,
    // counted against its top-left pixel.
    ASSERT_TRUE(registry->CloseDocument(doc));
    EXPECT_EQ(magnifier->AttachedWindow(), nullptr);
    EXPECT_EQ(zoom->Navigator()->AttachedWindow(), nullptr);
    const QImage empty = magnifier->Render();
    EXPECT_EQ(CountColour(empty, empty.pixel(0, 0)), empty.width() * empty.height());
}

// Sample returns a square of 2 × 10 + 1 pixels around the centre, with the centre at (10, 10). A
// centre at (0, 0) therefore puts row 9 and column 9 on image coordinate -1.
TEST(ZoomSample, GreyIndexedAndFourByteImagesGiveTheirColours)
{
    struct Case
    {
        int model;
        QRgb expected;
    };
    RGBQUAD palette[4] = {};
    // RGBQUAD is stored blue, green, red, so index 3 must come out as qRgb(0x30, 0x20, 0x10). For
    // grey, value 3 gives qRgb(3, 3, 3).
    palette[3] = RGBQUAD{0x10, 0x20, 0x30, 0};  // blue, green, red
    for (const Case& c : {Case{QV_GRAY8, qRgb(3, 3, 3)}, Case{QV_INDEX8, qRgb(0x30, 0x20, 0x10)},
                          Case{QV_RGBA32, qRgb(0x33, 0x22, 0x11)}}) {
        // Create is expected to return 1 when it succeeds, for each of the three models.
        CQvImage image;
        ASSERT_EQ(image.Create(c.model, 4, 4, 0), 1);
        if (c.model == QV_INDEX8)
            image.SetPalette(palette, 4);
        BYTE* p = image.GetPixel(0, 0);
        if (c.model == QV_RGBA32) {
            p[0] = 0x11;
            p[1] = 0x22;
            p[2] = 0x33;
            p[3] = 0x99;
        } else {
            p[0] = 3;
        }
        // For the four-byte image, the bytes 0x11, 0x22, 0x33 read as blue, green, red, giving
        // qRgb(0x33, 0x22, 0x11). The whole pixel, alpha included, must equal that opaque colour,
        // so the fourth byte 0x99 must not reach the sample.
        const QImage sample = CZoomViewWnd::Sample(image, CPoint(0, 0), 20);
        ASSERT_EQ(sample.size(), QSize(21, 21));
        EXPECT_EQ(sample.pixel(10, 10), c.expected) << c.model;
        // Above and left of the image: white.
        for (int i = 0; i < 21; ++i) {
            // These pixels are image row -1 and column -1, which lie outside the image, so each
            // must be plain white.
            EXPECT_EQ(sample.pixel(i, 9), qRgb(255, 255, 255));
            EXPECT_EQ(sample.pixel(9, i), qRgb(255, 255, 255));
        }
    }
}

TEST_F(ZoomToolDocksTest, TheOverlayLandsOnTheMagnifiedPixelsItWasDrawnOn)
{
    // Row 30 is marked red from x 30 to 50. The annotation line drawn from 32 to 48 lies wholly on
    // those marked pixels, so any pixel the overlay changes can be traced back to check that it
    // belongs to that row.
    CQvImage image = Gradient();
    constexpr int kRow = 30;
    for (int x = 30; x <= 50; ++x)
        image.GetPixel(x, kRow)[2] = 255;
    OpenDocument(image);
    ASSERT_TRUE(doc->AddObjectOfType(SHAPE_ANNO_LINE));
    // The line is drawn with a click, a move and a click; the right click then ends the tool, so
    // the list holds only this line, as asserted below.
    QTest::mouseClick(Wnd().viewport(), Qt::LeftButton, Qt::NoModifier, At(CPoint(32, kRow)));
    QTest::mouseMove(Wnd().viewport(), At(CPoint(48, kRow)));
    QTest::mouseClick(Wnd().viewport(), Qt::LeftButton, Qt::NoModifier, At(CPoint(48, kRow)));
    QTest::mouseClick(Wnd().viewport(), Qt::RightButton, Qt::NoModifier, At(CPoint(48, kRow)));
    ASSERT_EQ(Objects().GetMainObjList().size(), 1u);
    CZoomViewWnd* magnifier = zoom->Magnifier();
    // Each size renders once without the overlay and once with it. Every pixel that differs must
    // map back, through SourceOf, to row 30 between x 30 and 50, which shows the overlay uses the
    // same mapping as the magnified pixels.
    for (int factorCase : {2, 4}) {
        // 40 x 40 with 20 cells: 2 pixels a cell; 80 x 80: 4.
        magnifier->resize(20 * factorCase, 20 * factorCase);
        // Centring on row 32 keeps the horizontal cross-hair two rows below the line, so the
        // cross-hair never hides or stands in for the overlay.
        magnifier->SetCellCount(20);
        MoveTo(CPoint(40, kRow + 2));
        magnifier->SetOverlay(false);
        const QImage plain = magnifier->Render();
        magnifier->SetOverlay(true);
        const QImage drawn = magnifier->Render();
        const CRect square = magnifier->DisplaySquare();
        const int midX = square.left + square.Width() / 2;
        const int midY = square.top + square.Width() / 2;
        int changed = 0;
        int offRow = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (drawn.pixel(x, y) != plain.pixel(x, y)) {
                    ++changed;
                    const int sx = SourceOf(x, midX, factorCase, 40);
                    const int sy = SourceOf(y, midY, factorCase, kRow + 2);
                    offRow += !(sy == kRow && sx >= 30 && sx <= 50);
                }
        // The drawn line covers image x 32 to 48, that is 16 pixels, all inside the 20 columns
        // around x 40. Each pixel is factorCase screen pixels wide, hence at least 16 × factorCase
        // changed pixels.
        EXPECT_GE(changed, 16 * factorCase) << factorCase;
        EXPECT_EQ(offRow, 0) << factorCase;
        // On a misplaced overlay, the render is saved with its factor in the file name so it can
        // be looked at.
        if (offRow)
            drawn.save(FailureImageFolder() + QString("/magnifier-overlay-%1.png").arg(factorCase));
    }
    // The objects are read when painting: a deleted one is never drawn (ASan would catch a stale pointer).
    Objects().DeleteObject(Objects().GetMainObjList().front());
    EXPECT_EQ(CountDifferences(magnifier->Render(),
                               [&] {
                                   magnifier->SetOverlay(false);
                                   return magnifier->Render();
                               }()),
              0);
}

TEST_F(ZoomToolDocksTest, TheNavigatorFramesThePartTheViewShowsAndScrollsItByDragging)
{
    OpenDocument(Gradient());
    CZoomNavigatorWnd* navigator = zoom->Navigator();
    // The navigator is 160 by 120, the same 4:3 shape as the 640 by 480 image at zoom 8, so the
    // fitted picture fills it exactly.
    navigator->resize(160, 120);
    // The view sits inside an MDI subwindow somewhere up its parent chain. Shrinking that
    // subwindow makes the view show only part of the zoomed image, so there is something to
    // scroll.
    for (QWidget* w = view; w; w = w->parentWidget())
        if (auto* child = qobject_cast<QMdiSubWindow*>(w))
            child->resize(260, 220);
    Wnd().SetZoom(QVZOOM_8);
    // Pending resize events are handled first, so the client rect read below reflects the new
    // subwindow size.
    QApplication::processEvents();
    ASSERT_LT(Wnd().GetClientRect().Width(), 8 * kWidth);
    ASSERT_LT(Wnd().GetClientRect().Height(), 8 * kHeight);
    zoom->Refresh(0);
    const CRect fitted = navigator->FittedRect();
    ASSERT_EQ(fitted, CRect(0, 0, 160, 120));
    const double scale = navigator->Scale();
    // The scale is navigator width over zoomed image width: 160 / 640 = 0.25.
    ASSERT_DOUBLE_EQ(scale, 160.0 / (8.0 * kWidth));
    for (CPoint scroll : {CPoint(0, 0), CPoint(100, 40), CPoint(240, 200)}) {
        // Scroll positions may be limited by the view, so the frame is checked against the
        // position read back, not the one asked for. For example, (100, 40) puts the frame's
        // corner at (25, 10).
        Wnd().ScrollToPosition(scroll);
        const CPoint at = Wnd().GetScrollPosition();
        const CRect frameRect = navigator->VisibleFrame();
        EXPECT_EQ(frameRect.left, static_cast<int>(at.x * scale));
        EXPECT_EQ(frameRect.top, static_cast<int>(at.y * scale));
        EXPECT_EQ(frameRect.Width(), static_cast<int>(Wnd().GetClientRect().Width() * scale));
        const QImage shown = navigator->Render();
        // The frame's left edge is two red pixels wide. It is sampled three pixels below the top,
        // away from the corner.
        EXPECT_EQ(PixelAt(shown, frameRect.left, frameRect.top + 3) & 0xFFFFFF, qRgb(255, 0, 0) & 0xFFFFFF);
        EXPECT_EQ(PixelAt(shown, frameRect.left + 1, frameRect.top + 3) & 0xFFFFFF, qRgb(255, 0, 0) & 0xFFFFFF);
    }
    Wnd().ScrollToPosition(CPoint(0, 0));
    // The drag moves 20 by 5 navigator pixels, which is 80 by 20 view pixels at a scale of 0.25.
    // The view started at (0, 0), so it must end at (80, 20).
    QTest::mousePress(navigator, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseMove(navigator, QPoint(30, 15));
    QMouseEvent move(QEvent::MouseMove, QPointF(30, 15), QPointF(30, 15), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    // A hand-built move event carries the held left button in its button state, as a real drag
    // would, so the navigator treats it as a drag and not a hover.
    QApplication::sendEvent(navigator, &move);
    QTest::mouseRelease(navigator, Qt::LeftButton, Qt::NoModifier, QPoint(30, 15));
    EXPECT_EQ(Wnd().GetScrollPosition(), CPoint(80, 20)) << "20 and 5 navigator pixels at a quarter";
}

TEST_F(ZoomToolDocksTest, TheCellCountStaysEvenInItsRangeAndIsKeptInTheProfile)
{
    struct Stored
    {
        int stored;
        int used;
    };
    // The stored-to-used pairs show a range of 10 to 20 with only even values: 0, 7 and -4 give
    // 10, 15 gives 14 and 99 gives 20. The spin box shows the same value the magnifier uses.
    for (const Stored s : {Stored{0, 10}, Stored{7, 10}, Stored{15, 14}, Stored{99, 20}, Stored{-4, 10}}) {
        ASSERT_TRUE(profile.WriteProfileInt("ZOOM", "CELL", s.stored));
        CZoomDockWnd dock(&profile, UI_LANGUAGE_ENGLISH);
        EXPECT_EQ(dock.Magnifier()->CellCount(), s.used) << s.stored;
        EXPECT_EQ(dock.findChild<QSpinBox*>("103")->value(), s.used);
    }
    {
        CZoomDockWnd dock(&profile, UI_LANGUAGE_ENGLISH);
        auto* spin = dock.findChild<QSpinBox*>("103");
        // The spin box named "103" drives the cell count, and the line edit named "102" shows the
        // resulting square.
        spin->setValue(14);
        EXPECT_EQ(dock.findChild<QLineEdit*>("102")->text(), "14x14 Pixel");
        spin->setValue(17);
        // An odd entry is turned into the even value below it: 17 becomes 16.
        EXPECT_EQ(spin->value(), 16) << "never odd";
        // The check box named "100" sets the overlay. The profile is read only after this dock has
        // been destroyed at the end of its scope.
        dock.findChild<QCheckBox*>("100")->setChecked(true);
        dock.Magnifier()->SetCrossPen(2, 3, RGB(0x12, 0x34, 0x56));
    }
    EXPECT_EQ(profile.GetProfileInt("ZOOM", "CELL", 0), 16);
    EXPECT_EQ(profile.GetProfileInt("ZOOM", "OVERLAY", 0), 1);
    EXPECT_EQ(profile.GetProfileInt("ZOOM", "LineType", 0), 2);
    EXPECT_EQ(profile.GetProfileInt("ZOOM", "LineWeight", 0), 3);
    std::vector<BYTE> colour;
    ASSERT_TRUE(profile.GetProfileBinary("ZOOM", "LineColor", colour));
    // The colour is stored as four bytes of the COLORREF that RGB builds, low byte first: red,
    // green, blue, then 0.
    EXPECT_EQ(colour, (std::vector<BYTE>{0x12, 0x34, 0x56, 0x00}));
    // A new dock built from the same profile must come back with the cell count, overlay and
    // cross-hair colour that were stored.
    CZoomDockWnd again(&profile, UI_LANGUAGE_ENGLISH);
    EXPECT_EQ(again.Magnifier()->CellCount(), 16);
    EXPECT_TRUE(again.Magnifier()->Overlay());
    EXPECT_EQ(again.Magnifier()->CrossColour(), RGB(0x12, 0x34, 0x56));

    // An edited profile never gives a pen the drawing cannot make.
    struct Pen
    {
        int style, width, usedStyle, usedWidth;
    };
    // The cases show styles outside the cases' 0 to 5 becoming 0, and widths being clamped to
    // between 1 and 10: 999 gives 10, -3 and 0 give 1, and 3 with 10 is kept.
    for (const Pen p : {Pen{42, 999, 0, 10}, Pen{-1, -3, 0, 1}, Pen{5, 0, 5, 1}, Pen{3, 10, 3, 10}}) {
        ASSERT_TRUE(profile.WriteProfileInt("ZOOM", "LineType", p.style));
        ASSERT_TRUE(profile.WriteProfileInt("ZOOM", "LineWeight", p.width));
        CZoomDockWnd dock(&profile, UI_LANGUAGE_ENGLISH);
        EXPECT_EQ(dock.Magnifier()->CrossStyle(), p.usedStyle) << p.style;
        EXPECT_EQ(dock.Magnifier()->CrossWidth(), p.usedWidth) << p.width;
    }
}

// A left-button click on the row of the tool with that shape.
void ClickTool(CMeasureAnnotationDockWnd::ToolPage& page, int shape, const tagGObjInfo* tools, int count)
{
    // Rows store, under Qt::UserRole, an index into the given tool table. The index < count check
    // keeps the lookup inside that table. The page is made large enough for the row to be on
    // screen before its rectangle is taken.
    for (int row = 0; row < page.count(); ++row) {
        const int index = page.item(row)->data(Qt::UserRole).toInt();
        if (index < count && tools[index].shape == shape) {
            page.resize(300, 600);
            QTest::mouseClick(page.viewport(), Qt::LeftButton, Qt::NoModifier,
                              page.visualItemRect(page.item(row)).center());
            return;
        }
    }
    // The failure is non-fatal, so the test goes on and its later checks show the effect of the
    // missing click.
    ADD_FAILURE() << "no tool of shape " << shape;
}

TEST_F(ZoomToolDocksTest, PickingAToolStartsItsCreationAndPickingItAgainSwitchesItOffInThePalette)
{
    using Kind = CMeasureAnnotationDockWnd::PageKind;
    auto& page = *tools->Page(Kind::Measurement);
    // Without a document nothing starts and nothing is highlighted.
    ClickTool(page, SHAPE_LINE, Get2DMeasureInfo(), Get2DMeasureInfoCount());
    // Highlighted() returns -1 when no row is highlighted. With no document open, a click neither
    // arms anything nor highlights a row.
    EXPECT_EQ(page.Highlighted(), -1);

    OpenDocument(Gradient());
    ClickTool(page, SHAPE_LINE, Get2DMeasureInfo(), Get2DMeasureInfoCount());
    const int row = page.Highlighted();
    ASSERT_GE(row, 0);
    ASSERT_NE(Objects().GetCreatingObject(), nullptr);
    EXPECT_EQ(Objects().GetCreatingObject()->GetObjShape(), SHAPE_LINE);
    // A second click on the highlighted tool clears both the highlight and the list's selection.
    ClickTool(page, SHAPE_LINE, Get2DMeasureInfo(), Get2DMeasureInfoCount());
    EXPECT_EQ(page.Highlighted(), -1);
    EXPECT_TRUE(page.selectedItems().isEmpty());

    // Finishing a creation drops the pick, so the same tool starts the next object at once.
    ClickTool(page, SHAPE_LINE, Get2DMeasureInfo(), Get2DMeasureInfoCount());
    // The line is finished with a click, a move, a click and a right click. That drops the
    // highlight, so the next click on the line tool starts a new line instead of switching the
    // tool off.
    ASSERT_GE(page.Highlighted(), 0);
    QTest::mouseClick(Wnd().viewport(), Qt::LeftButton, Qt::NoModifier, At(CPoint(10, 10)));
    QTest::mouseMove(Wnd().viewport(), At(CPoint(40, 10)));
    QTest::mouseClick(Wnd().viewport(), Qt::LeftButton, Qt::NoModifier, At(CPoint(40, 10)));
    QTest::mouseClick(Wnd().viewport(), Qt::RightButton, Qt::NoModifier, At(CPoint(40, 10)));
    EXPECT_EQ(page.Highlighted(), -1);
    ClickTool(page, SHAPE_LINE, Get2DMeasureInfo(), Get2DMeasureInfoCount());
    EXPECT_GE(page.Highlighted(), 0);

    // Clicking the empty part of a page changes nothing.
    const int before = page.Highlighted();
    // This point is in the bottom corner of the 300 by 600 page that ClickTool sized, below the
    // rows, so no tool is under it.
    QTest::mouseClick(page.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(295, 595));
    EXPECT_EQ(page.Highlighted(), before);
}

// The dock shows the tool the active document is armed with: after a switch to a document armed with none,
// nothing is highlighted, so a click on that tool arms the new document instead of dropping a stale highlight.
TEST_F(ZoomToolDocksTest, TheToolsDockShowsTheToolOfTheActiveDocument)
{
    using Kind = CMeasureAnnotationDockWnd::PageKind;
    auto& page = *tools->Page(Kind::Measurement);
    // A fatal assert inside the lambda only returns from the lambda. Callers therefore wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test.
    const auto activate = [this](CVistrelDoc* document) {
        QWidget* widget = document->GetImageView();
        while (widget && !qobject_cast<QMdiSubWindow*>(widget))
            widget = widget->parentWidget();
        ASSERT_NE(widget, nullptr);
        // Making the subwindow active is how the registry's active document changes here.
        // Processing events lets the registry and the dock see the change before the check.
        frame->MdiArea()->setActiveSubWindow(static_cast<QMdiSubWindow*>(widget));
        QApplication::processEvents();
        ASSERT_EQ(registry->GetActiveDocument(), document);
    };
    OpenDocument(Gradient());
    CVistrelDoc* first = doc;
    ClickTool(page, SHAPE_LINE, Get2DMeasureInfo(), Get2DMeasureInfoCount());
    const int lineRow = page.Highlighted();
    ASSERT_GE(lineRow, 0);

    OpenDocument(Gradient());
    CVistrelDoc* second = doc;
    EXPECT_EQ(page.Highlighted(), -1) << "the new document is armed with nothing";
    ASSERT_NO_FATAL_FAILURE(activate(first));
    EXPECT_EQ(page.Highlighted(), lineRow) << "the first document is still armed with the line";
    ASSERT_NO_FATAL_FAILURE(activate(second));
    EXPECT_EQ(page.Highlighted(), -1);
    ClickTool(page, SHAPE_LINE, Get2DMeasureInfo(), Get2DMeasureInfoCount());
    EXPECT_EQ(page.Highlighted(), lineRow);
    ASSERT_NE(second->GetGObjectContainer().GetCreatingObject(), nullptr) << "the click armed it";
}

// The thumbnail strip's highlight is the active document's tile, whichever way it became active.
TEST_F(ZoomToolDocksTest, TheThumbnailHighlightFollowsTheActiveDocument)
{
    // The strip browses an empty temporary folder. Reading and writing the last folder are stubbed
    // out, so the profile is not involved.
    QTemporaryDir top;
    ThumbnailDockOptions options;
    options.roots = {{"Top", top.path().toStdString()}};
    options.readLastFolder = [] { return std::string(); };
    options.writeLastFolder = [](const std::string&) {};
    CThumbnailDockWnd thumbnails(options);
    // Watching the registry is what makes the strip's current and selected names follow document
    // activation.
    thumbnails.WatchDocuments(registry.get());
    CThumbnailMain* strip = thumbnails.GetThumbnailMain();

    OpenDocument(Gradient());
    CVistrelDoc* first = doc;
    // Titles are set so the two documents have different display names; the assert below confirms
    // it before the names are compared.
    first->SetTitle("first");
    EXPECT_EQ(strip->GetCurrentName(), first->DisplayName());
    OpenDocument(Gradient());
    CVistrelDoc* second = doc;
    second->SetTitle("second");
    ASSERT_NE(first->DisplayName(), second->DisplayName());
    EXPECT_EQ(strip->GetCurrentName(), second->DisplayName());
    EXPECT_EQ(strip->GetSelectedNames(), std::vector<std::string>{second->DisplayName()});

    QWidget* widget = first->GetImageView();
    while (widget && !qobject_cast<QMdiSubWindow*>(widget))
        widget = widget->parentWidget();
    ASSERT_NE(widget, nullptr);
    // The first document is activated through the MDI area, not by opening a file, and the
    // highlight must follow either way.
    frame->MdiArea()->setActiveSubWindow(static_cast<QMdiSubWindow*>(widget));
    QApplication::processEvents();
    ASSERT_EQ(registry->GetActiveDocument(), first);
    EXPECT_EQ(strip->GetCurrentName(), first->DisplayName());
    EXPECT_EQ(strip->GetSelectedNames(), std::vector<std::string>{first->DisplayName()});
}

// A click as the window system delivers it, through the top-level window: a widget that holds the mouse gets it
// wherever it lands.
void WindowClick(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    // Events sent to the top-level QWindow go through Qt's normal routing, so a widget that has
    // grabbed the mouse receives them wherever they land. A widget with no native window fails the
    // assert.
    QWindow* window = widget->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    const QPoint p = widget->mapTo(widget->window(), at);
    QTest::mouseMove(window, p);
    QTest::mouseClick(window, button, Qt::NoModifier, p);
}

// The centre of the row of the tool with that shape, in the page's viewport, scrolled into view.
QPoint ToolRow(CMeasureAnnotationDockWnd::ToolPage& page, int shape)
{
    // The row is scrolled into view before its rectangle is taken, so the returned centre is a
    // point inside the viewport. If no row has the shape, (0, 0) is returned after a non-fatal
    // failure.
    for (int row = 0; row < page.count(); ++row) {
        const int index = page.item(row)->data(Qt::UserRole).toInt();
        if (index < Get2DMeasureInfoCount() && Get2DMeasureInfo()[index].shape == shape) {
            page.scrollToItem(page.item(row));
            return page.visualItemRect(page.item(row)).center();
        }
    }
    ADD_FAILURE() << "no tool of shape " << shape;
    return {};
}

TEST_F(ZoomToolDocksTest, AClickOnTheToolsDockPicksTheToolWhateverTheViewWasDoing)
{
    OpenDocument(Gradient());
    auto& page = *tools->Page(CMeasureAnnotationDockWnd::PageKind::Measurement);
    // WindowClick relies on the page being shown, because a hidden page would have no visible rows
    // to hit.
    ASSERT_TRUE(page.isVisible());
    QWidget* viewport = Wnd().viewport();
    auto finished = [this] {
        // This collects every object the container has marked finished, telling completed shapes
        // apart from the one being created.
        std::vector<CQvGObject*> done;
        for (CQvGObject* object : Objects().GetMainObjList())
            if (object->GetState() == GS_FINISHED)
                done.push_back(object);
        return done;
    };
    auto expectFreshCreation = [&](int shape, const char* when) {
        SCOPED_TRACE(when);
        // A fresh creation means the chosen shape is waiting for its first point, no widget holds
        // the mouse, and the highlighted row is the current row.
        CQvGObject* creating = Objects().GetCreatingObject();
        ASSERT_NE(creating, nullptr);
        EXPECT_EQ(creating->GetObjShape(), shape) << "the tool switched";
        EXPECT_EQ(creating->GetState(), GS_FIRST_POINT) << "the click on the dock is no point";
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << "the view let go of the mouse";
        EXPECT_EQ(page.currentRow(), page.Highlighted());
        EXPECT_GE(page.Highlighted(), 0);
    };

    WindowClick(page.viewport(), ToolRow(page, SHAPE_LINE));
    ASSERT_NO_FATAL_FAILURE(expectFreshCreation(SHAPE_LINE, "the first pick"));

    // Between the two clicks of a line the view holds the mouse; a click on the dock still picks the circle and
    // the line begun is given up.
    WindowClick(viewport, At(CPoint(10, 10)));
    // After the first point of a line, the viewport holds the mouse. The next click therefore goes
    // through the grab, which is why WindowClick is used instead of clicking the page directly.
    ASSERT_EQ(QWidget::mouseGrabber(), viewport) << "the rubber band follows the mouse anywhere";
    WindowClick(page.viewport(), ToolRow(page, SHAPE_CIRCLE));
    ASSERT_NO_FATAL_FAILURE(expectFreshCreation(SHAPE_CIRCLE, "in the middle of a line"));
    // Switching tools in the middle of a line must not leave the half-drawn line behind as a
    // finished object.
    EXPECT_TRUE(finished().empty());

    // A finished line: the tool has begun the next line by itself, yet the next click on the dock picks the circle.
    WindowClick(page.viewport(), ToolRow(page, SHAPE_LINE));
    // Two clicks finish a line. The tool then repeats and waits for a new first point without
    // grabbing the mouse.
    WindowClick(viewport, At(CPoint(10, 10)));
    WindowClick(viewport, At(CPoint(70, 50)));
    ASSERT_EQ(finished().size(), 1u);
    ASSERT_NE(Objects().GetCreatingObject(), nullptr);
    EXPECT_EQ(Objects().GetCreatingObject()->GetObjShape(), SHAPE_LINE) << "the tool repeats";
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << "waiting for a first point, the view holds nothing";
    WindowClick(page.viewport(), ToolRow(page, SHAPE_CIRCLE));
    ASSERT_NO_FATAL_FAILURE(expectFreshCreation(SHAPE_CIRCLE, "after a finished line"));
    ASSERT_EQ(finished().size(), 1u);
    const CQvGObject* line = finished().front();
    // The finished line has exactly its two clicked points, both inside the image, so the click on
    // the dock added no point of its own.
    ASSERT_EQ(line->GetPointCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_GE(line->GetPoint()[i].x, 0);
        EXPECT_LT(line->GetPoint()[i].x, kWidth);
        EXPECT_GE(line->GetPoint()[i].y, 0);
        EXPECT_LT(line->GetPoint()[i].y, kHeight);
    }

    // The circle is drawn where it is clicked.
    WindowClick(viewport, At(CPoint(30, 30)));
    // Two clicks in the view finish the circle, making a second finished object, and it is the
    // later one in the list.
    WindowClick(viewport, At(CPoint(40, 40)));
    EXPECT_EQ(finished().size(), 2u);
    EXPECT_EQ(finished().back()->GetObjShape(), SHAPE_CIRCLE);
}

TEST_F(ZoomToolDocksTest, ToolIconsLetThePageShowThroughTheirBackground)
{
    using Kind = CMeasureAnnotationDockWnd::PageKind;
    auto& page = *tools->Page(Kind::Measurement);
    ASSERT_GT(page.count(), 0);
    const QList<QSize> sizes = page.item(0)->icon().availableSizes();
    ASSERT_FALSE(sizes.isEmpty());
    // The first available size is enough, since the check looks only at the top-left pixel after
    // converting to ARGB32.
    const QImage icon = page.item(0)->icon().pixmap(sizes.first()).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << "the strip's background corner is masked out";
}

TEST_F(ZoomToolDocksTest, AnAutomaticToolIsRefusedOnTheLiveView)
{
    OpenDocument(Gradient());
    view->SetLive(true);
    auto& page = *tools->Page(CMeasureAnnotationDockWnd::PageKind::AutoMeasure);
    ClickTool(page, GetAutoMeasureInfo()[0].shape, GetAutoMeasureInfo(), GetAutoMeasureInfoCount());
    // Exactly one message box must be shown, with text 770 from the "Vistrel" string table.
    // Nothing is armed and nothing is highlighted.
    ASSERT_EQ(MessageBoxes().Boxes().size(), 1u);
    EXPECT_EQ(MessageBoxes().Boxes()[0].text, LoadString("Vistrel", 770));
    EXPECT_EQ(Objects().GetCreatingObject(), nullptr);
    EXPECT_EQ(page.Highlighted(), -1);
    // The view is taken off live before the test ends.
    view->SetLive(false);
}

// An automatic line picked on the tools dock's page and drawn roughly in the view snaps to the image's edge, on
// grey, 24-bit and 32-bit images; drawn where there is no edge it leaves nothing and the tool is ready again.
TEST_F(ZoomToolDocksTest, AnAutomaticLineFromTheDockSnapsToTheEdgeOfTheActiveImage)
{
    // Each model is opened as a new document. The objects are cleared at the end of each pass so
    // the object counts stay per pass.
    for (int type : {QV_GRAY8, QV_RGB24, QV_RGBA32}) {
        SCOPED_TRACE(type);
        CQvImage image;
        image.Create(type, kWidth, kHeight, 0);
        // The bytes per pixel are 1, 3 or 4. Every byte gets the same value, so colour images are
        // grey too, dark (30) left of x 40 and light (210) from x 40 on.
        const int bytes = image.GetBitsPerPixel() / 8;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (int b = 0; b < bytes; ++b)
                    image.GetPixel(x, y)[b] = x < 40 ? 30 : 210;
        OpenDocument(image);
        auto& page = *tools->Page(CMeasureAnnotationDockWnd::PageKind::AutoMeasure);
        ClickTool(page, SHAPE_AUTO_LINE, GetAutoMeasureInfo(), GetAutoMeasureInfoCount());
        ASSERT_NE(Objects().GetCreatingObject(), nullptr);
        EXPECT_EQ(Objects().GetCreatingObject()->GetObjShape(), SHAPE_AUTO_LINE);
        // The line is drawn across the edge between columns 39 and 40, from x 37 to 43. Snapping
        // must move both ends to within 1 of 39.5.
        QTest::mouseClick(Wnd().viewport(), Qt::LeftButton, Qt::NoModifier, At(CPoint(37, 8)));
        MoveTo(CPoint(43, 52));
        QTest::mouseClick(Wnd().viewport(), Qt::LeftButton, Qt::NoModifier, At(CPoint(43, 52)));
        // With repetition on, a next line may already wait for its first point.
        ASSERT_GE(Objects().GetMainObjList().size(), 1u);
        // The snapped line is first in the list. CancelObject drops the creation waiting behind
        // it, so the next ClickTool starts from a clean state.
        CQvGObject* line = Objects().GetMainObjList().front();
        ASSERT_EQ(line->GetState(), GS_FINISHED);
        Objects().CancelObject();
        EXPECT_NEAR(line->GetPoint()[0].x, 39.5, 1.0);
        EXPECT_NEAR(line->GetPoint()[1].x, 39.5, 1.0);

        // No edge under the second line: nothing is added.
        ClickTool(page, SHAPE_AUTO_LINE, GetAutoMeasureInfo(), GetAutoMeasureInfoCount());
        // Columns 12 to 14 are all 30, so there is no edge to snap to. The count of finished
        // objects must stay at 1.
        QTest::mouseClick(Wnd().viewport(), Qt::LeftButton, Qt::NoModifier, At(CPoint(12, 8)));
        MoveTo(CPoint(14, 52));
        QTest::mouseClick(Wnd().viewport(), Qt::LeftButton, Qt::NoModifier, At(CPoint(14, 52)));
        size_t finished = 0;
        for (CQvGObject* object : Objects().GetMainObjList())
            finished += object->GetState() == GS_FINISHED ? 1 : 0;
        EXPECT_EQ(finished, 1u);
        // The objects are cleared from this pass's document before the next model opens its own.
        doc->GetGObjectContainer().RemoveAll();
    }
}

}  // namespace
