// The best-fit line: clicked points with crosses while it is drawn, a least-squares segment once finished, through
// the container's mouse entry points.
#include "gobjects/shapes/CQvGObjectBestFitLine.h"
#include "LineFamilyScene.h"

#include "testing/RenderCheck.h"
#include "gdi/CRgn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using testing_support::BlankSurface;
using testing_support::PixelAt;

// Colours as PixelAt reports them: white is the blank surface, and black is the line colour the
// drawing tests set.
constexpr QRgb kWhite = 0xFFFFFF;
constexpr QRgb kBlack = 0x000000;

// Clicks every point, then moves the mouse to `finishAt` and finishes with a right click.
CQvGObjectBestFitLine* FitThrough(LineFamilyScene& s, const std::vector<CPoint>& clicks, CPoint finishAt)
{
    // Returns nullptr when the container refuses the shape, which is why every caller asserts the
    // result; the dynamic_cast below also yields nullptr if the object being created is not a
    // best-fit line.
    if (!s.container.AddObject(SHAPE_BESTFIT_LINE))
        return nullptr;
    auto* fit = dynamic_cast<CQvGObjectBestFitLine*>(s.container.GetCreatingObject());
    // A MouseMove comes before each press, so the point that trails the mouse already sits at p
    // when it is clicked; each click is released before the next.
    for (CPoint p : clicks) {
        s.container.MouseMove(s.dc.get(), 0, p);
        s.container.LButtonDown(LineFamilyScene::kLeftButton, p);
        s.container.LButtonUp(0, p);
    }
    // The right click finishes the fit with the mouse at finishAt; the first test shows that the
    // trailing point there is left out of the fit.
    s.RightClick(finishAt);
    return fit;
}

}  // namespace

TEST(BestFitLine, TwentyFiveClicksGrowTheArrayAndTheFitLeavesOutThePointUnderTheMouse)
{
    LineFamilyScene s;
    ASSERT_EQ(s.container.AddObject(SHAPE_BESTFIT_LINE), 1);
    auto* fit = dynamic_cast<CQvGObjectBestFitLine*>(s.container.GetCreatingObject());
    ASSERT_NE(fit, nullptr);
    // A fresh fit starts with room for ten points.
    EXPECT_EQ(fit->GetCapacity(), 10);
    // Points on y = x / 2 + 10; the first click also puts down the point that follows the mouse.
    for (int k = 0; k < 25; ++k) {
        const CPoint p(4 * k, 2 * k + 10);
        s.container.MouseMove(s.dc.get(), 0, p);
        s.container.LButtonDown(LineFamilyScene::kLeftButton, p);
        // k + 2: the k + 1 clicks so far plus the point that trails the mouse.
        ASSERT_EQ(fit->GetPointCount(), k + 2);
        // The array grows by ten once the count reaches the capacity: at k = 8 the count hits 10
        // and the capacity becomes 20, and at k = 18 the count hits 20 and it becomes 30.
        EXPECT_EQ(fit->GetCapacity(), k < 8 ? 10 : k < 18 ? 20 : 30) << "click " << k;
        // An empty rectangle still picks handle k + 1, the last point, the one that trails the
        // mouse.
        EXPECT_EQ(fit->GetHandle(CRect()), k + 1);
    }
    // The clicked points are kept in click order and hold the integer clicks exactly.
    for (int k = 0; k < 25; ++k)
        EXPECT_EQ(fit->GetPoint()[k], (_RPOINT{4.0 * k, 2.0 * k + 10})) << k;

    // The point under the mouse is far off the line, and must not pull the fit.
    s.RightClick(CPoint(190, 5));
    EXPECT_EQ(fit->GetState(), GS_FINISHED);
    EXPECT_EQ(s.container.GetObjState(), GS_FINISHED);
    // Finishing replaces all the points with the two ends of the fitted segment.
    ASSERT_EQ(fit->GetPointCount(), 2);
    // The clicks run from x 0 to 96, and y = x / 2 + 10 gives 10 and 58 there; the ends lie
    // exactly on the clicked line, which a fit that included (190, 5) could not give.
    EXPECT_NEAR(fit->GetPoint()[0].x, 0.0, 1e-9);
    EXPECT_NEAR(fit->GetPoint()[0].y, 10.0, 1e-9);
    EXPECT_NEAR(fit->GetPoint()[1].x, 96.0, 1e-9);
    EXPECT_NEAR(fit->GetPoint()[1].y, 58.0, 1e-9);
    EXPECT_EQ(fit->GetLabelCount(), 1);
    // 0.5 units per pixel over a 96 x 48 pixel segment.
    EXPECT_NEAR(LineFamilyScene::Value(fit, CAL_LENGTH), 0.5 * std::sqrt(96.0 * 96 + 48 * 48), 1e-9);
    // 107.33 pixels times 0.5 is 53.665, shown to two decimals.
    EXPECT_EQ(LineFamilyScene::Text(fit, CAL_LENGTH), "53.67");
    // The segment drops 26.57 degrees on screen, since y grows downward, and reads as 360 - 26.57
    // = 333.43.
    EXPECT_EQ(LineFamilyScene::Text(fit, CAL_X_ANGLE), "333.43");
    // The end (96, 58) in pixels is (48, 29) at 0.5 units per pixel.
    EXPECT_EQ(LineFamilyScene::Text(fit, CAL_POSITION_END), "(48.00,29.00)");
    // A segment has no area, so that quantity reads "Not yet".
    EXPECT_EQ(LineFamilyScene::Text(fit, CAL_AREA), "Not yet");
}

TEST(BestFitLine, FitsStayFiniteForEveryPointSpread)
{
    // Each case lists its clicks, the expected ends of the fitted segment, and its length and
    // x-angle texts.
    struct Case
    {
        const char* what;
        std::vector<CPoint> clicks;
        _RPOINT start, end;
        const char* length;
        const char* xAngle;
    };
    const Case cases[] = {
        {"vertical", {{50, 10}, {50, 40}, {50, 25}}, {50, 10}, {50, 40}, "15.00", "270.00"},
        // Spreads taller than wide are fitted along their height (x on y), not across it.
        {"tall rectangle", {{10, 10}, {30, 10}, {30, 70}, {10, 70}}, {20, 10}, {20, 70}, "30.00", "270.00"},
        {"symmetric cross", {{40, 10}, {40, 70}, {30, 40}, {50, 40}}, {40, 10}, {40, 70}, "30.00", "270.00"},
    };
    for (const Case& c : cases) {
        LineFamilyScene s;
        // The finishing point (150, 140) lies away from every spread and is left out as the
        // trailing mouse point.
        CQvGObjectBestFitLine* fit = FitThrough(s, c.clicks, CPoint(150, 140));
        ASSERT_NE(fit, nullptr) << c.what;
        ASSERT_EQ(fit->GetState(), GS_FINISHED) << c.what;
        ASSERT_EQ(fit->GetPointCount(), 2) << c.what;
        // Worked: the tall rectangle has mean x 20 and y from 10 to 70, so the segment is x = 20
        // from 10 to 70, 60 pixels, read as 30.00. In the cross, x spreads only over 30 to 50 but
        // y over 10 to 70, so it too is fitted along y.
        EXPECT_EQ(fit->GetPoint()[0], c.start) << c.what;
        EXPECT_EQ(fit->GetPoint()[1], c.end) << c.what;
        // The vertical case spans 30 pixels, hence 15.00.
        EXPECT_EQ(LineFamilyScene::Text(fit, CAL_LENGTH), c.length) << c.what;
        EXPECT_EQ(LineFamilyScene::Text(fit, CAL_X_ANGLE), c.xAngle) << c.what;
        EXPECT_EQ(fit->GetLabelCount(), 1) << c.what;
    }
}

TEST(BestFitLine, ASteepEdgeWithOnePixelOfJitterReadsItsOwnLengthAndDirection)
{
    // 163 pixels from top to bottom; fitted y on x it read 495.75 units (991.5 pixels) at 350.54 degrees.
    LineFamilyScene s;
    // x is 200 four times and 201 three times, a mean of 1403 / 7 ≈ 200.43; fitting x on y over
    // this spread of y keeps both ends near that mean.
    CQvGObjectBestFitLine* fit = FitThrough(
        s, {{200, 300}, {200, 327}, {201, 354}, {201, 382}, {201, 409}, {200, 436}, {200, 463}}, CPoint(150, 140));
    ASSERT_NE(fit, nullptr);
    ASSERT_EQ(fit->GetState(), GS_FINISHED);
    // The ends take the smallest and the largest clicked y exactly, so the length is 163 pixels,
    // or 81.50 units.
    EXPECT_EQ(fit->GetPoint()[0].y, 300);
    EXPECT_EQ(fit->GetPoint()[1].y, 463);
    EXPECT_NEAR(fit->GetPoint()[0].x, 200.43, 0.01);
    EXPECT_NEAR(fit->GetPoint()[1].x, 200.43, 0.01);
    EXPECT_EQ(LineFamilyScene::Text(fit, CAL_LENGTH), "81.50");
    // The small x drift still prints as 270.00 at two decimals.
    EXPECT_EQ(LineFamilyScene::Text(fit, CAL_X_ANGLE), "270.00");
}

TEST(BestFitLine, FinishingWithoutAClickedPointKeepsNothing)
{
    LineFamilyScene s;
    ASSERT_EQ(s.container.AddObject(SHAPE_BESTFIT_LINE), 1);
    CQvGObject* fit = s.container.GetCreatingObject();
    // Nothing has been clicked, so it cannot finish yet.
    EXPECT_EQ(fit->CanFinish(), 0);
    // Cancelling then leaves a finished object with no point and no label.
    fit->Cancel();
    EXPECT_EQ(fit->GetState(), GS_FINISHED);
    EXPECT_EQ(fit->GetPointCount(), 0);
    EXPECT_EQ(fit->GetLabelCount(), 0);
    EXPECT_EQ(LineFamilyScene::Text(fit, CAL_LENGTH), "Not yet");
    CRgn region;
    // With no points there is no hit region, and the bounding box is empty.
    EXPECT_EQ(fit->GetHitTestRgn(region), 0);
    EXPECT_TRUE(fit->GetMBR().IsRectEmpty());
}

TEST(BestFitLine, FinishedItIsEditedAndHitLikeALineButBoxedTightly)
{
    LineFamilyScene s;
    // Three collinear clicks on y = 30, finished with the mouse over the last click, so the fit is
    // exactly that horizontal segment.
    CQvGObjectBestFitLine* fit = FitThrough(s, {{20, 30}, {60, 30}, {100, 30}}, CPoint(100, 30));
    ASSERT_NE(fit, nullptr);
    ASSERT_EQ(fit->GetPoint()[1], (_RPOINT{100, 30}));
    // The box is exactly the segment, zero pixels tall, with no margin for the pen or the grips.
    EXPECT_EQ(fit->GetMBR(), CRect(20, 30, 100, 30));
    EXPECT_EQ(fit->NeedROP(), 0);
    // A box over the end point gets a cursor; one over the middle, which has no handle, gets
    // kNoCursor.
    EXPECT_EQ(fit->GetCursorShape(CRect(96, 26, 104, 34)), 32646u);
    EXPECT_EQ(fit->GetCursorShape(CRect(56, 26, 64, 34)), CQvGObject::kNoCursor);

    // Two pixels off the line still selects it; fifty pixels off does not.
    EXPECT_TRUE(fit->IsSelected(CPoint(60, 32)));
    EXPECT_FALSE(fit->IsSelected(CPoint(60, 80)));
    const CRect label = fit->GetLabelObject()->GetMBR();
    // The label's bottom-right inner pixel selects as well and records that the hit was on the
    // label.
    EXPECT_TRUE(fit->IsSelected(CPoint(label.right - 1, label.bottom - 1)));
    EXPECT_EQ(fit->GetLabelHit(), 1);

    // Dragging the end handle moves only that end: the segment becomes (20, 30) to (100, 50), 80
    // by 20 pixels, sqrt(6800) ≈ 82.46 pixels, 41.23 units.
    s.Drag(CPoint(100, 30), CPoint(100, 50));
    EXPECT_EQ(fit->GetSelectedHandle(), 1);
    EXPECT_EQ(fit->GetPoint()[1], (_RPOINT{100, 50}));
    EXPECT_EQ(LineFamilyScene::Text(fit, CAL_LENGTH), "41.23");
    // (40, 35) lies on the moved segment but on no handle, so the drag moves the whole line by (5,
    // 5), and its label with it.
    s.Drag(CPoint(40, 35), CPoint(45, 40));
    EXPECT_EQ(fit->GetSelectedHandle(), -1);
    EXPECT_EQ(fit->GetPoint()[0], (_RPOINT{25, 35}));
    EXPECT_EQ(fit->GetPoint()[1], (_RPOINT{105, 55}));
    EXPECT_EQ(fit->GetLabelObject()->GetMBR(), CRect(label.left + 5, label.top + 5, label.right + 5, label.bottom + 5));
}

TEST(BestFitLine, CrossesMarkTheClickedPointsWhileItIsDrawn)
{
    struct Case
    {
        float ratio;
        int arm;  // pixels each arm reaches beyond the centre; -1: no cross at all
    };
    // The arm grows with the zoom ratio: 4 pixels at 1 and 9 at 2; at 0.1 only the centre pixel is
    // drawn, and at 0.09 nothing.
    const Case cases[] = {{1.0f, 4}, {2.0f, 9}, {0.1f, 0}, {0.09f, -1}};
    for (const Case& c : cases) {
        LineFamilyScene s;
        ASSERT_EQ(s.container.AddObject(SHAPE_BESTFIT_LINE), 1);
        CQvGObject* fit = s.container.GetCreatingObject();
        // A black line colour, so the crosses stand out on the white surface.
        fit->GetProperty().SetLineColor(0x000000);
        // Three presses without releases still add three points; the move to (80, 40) then places
        // the trailing fourth.
        for (CPoint p : {CPoint(20, 20), CPoint(40, 20), CPoint(60, 20)}) {
            s.container.MouseMove(s.dc.get(), 0, p);
            s.container.LButtonDown(LineFamilyScene::kLeftButton, p);
        }
        s.container.MouseMove(s.dc.get(), 0, CPoint(80, 40));
        ASSERT_EQ(fit->GetPointCount(), 4);
        ASSERT_EQ(fit->GetState(), GS_ADDING);

        QImage surface = BlankSurface(200, 120);
        CDC dc(surface);
        const CPoint origin(0, 0);
        // Drawn at the ratio with a zero origin, so image point (x, y) lands at (x * ratio, y *
        // ratio) rounded, like the expected centres below.
        fit->Draw(&dc, &origin, &c.ratio, 1);
        const int y = static_cast<int>(20 * c.ratio + 0.5f);
        for (int x : {20, 40, 60}) {
            const int cx = static_cast<int>(x * c.ratio + 0.5f);
            EXPECT_EQ(PixelAt(surface, cx, y), c.arm >= 0 ? kBlack : kWhite) << c.ratio;
            if (c.arm > 0) {
                // The arms reach exactly c.arm pixels right and up, the left arm ends before cx -
                // arm - 1, and the diagonal neighbour stays white, so the mark is a cross, not a
                // box.
                EXPECT_EQ(PixelAt(surface, cx + c.arm, y), kBlack) << c.ratio;
                EXPECT_EQ(PixelAt(surface, cx, y - c.arm), kBlack) << c.ratio;
                EXPECT_EQ(PixelAt(surface, cx - c.arm - 1, y), kWhite) << c.ratio;
                EXPECT_EQ(PixelAt(surface, cx + 1, y + 1), kWhite) << c.ratio;
            }
        }
        // No cross under the mouse and no line between the points.
        const CPoint mouse(static_cast<int>(80 * c.ratio + 0.5f), static_cast<int>(40 * c.ratio + 0.5f));
        EXPECT_EQ(PixelAt(surface, mouse.x, mouse.y), kWhite) << c.ratio;
        EXPECT_EQ(PixelAt(surface, static_cast<int>(30 * c.ratio + 0.5f), y), kWhite) << c.ratio;
    }
}

TEST(BestFitLine, FinishedItPaintsTheSegmentWithItsEndPixel)
{
    LineFamilyScene s;
    // With display data off, the colour count below covers the segment alone.
    s.container.SetDisplayData(0);
    CQvGObjectBestFitLine* fit = FitThrough(s, {{20, 30}, {60, 30}, {100, 30}}, CPoint(100, 30));
    ASSERT_NE(fit, nullptr);
    fit->GetProperty().SetLineColor(0x000000);
    QImage surface = BlankSurface(LineFamilyScene::kWidth, LineFamilyScene::kHeight);
    CDC dc(surface);
    s.container.Draw(&dc, -1);
    for (int x : {20, 60, 100})
        EXPECT_EQ(PixelAt(surface, x, 30), kBlack) << x;
    // x 101 lies just past the end and stays white.
    EXPECT_EQ(PixelAt(surface, 101, 30), kWhite);
    EXPECT_EQ(PixelAt(surface, 20, 25), kWhite);  // the crosses are gone
    // 100 - 20 + 1 = 81 pixels: the segment is all that is drawn in black.
    EXPECT_EQ(testing_support::CountColour(surface, kBlack), 81);
}
