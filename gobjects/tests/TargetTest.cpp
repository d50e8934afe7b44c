/*
 * Tests for the Target shape. Each test builds its own MarkerScene and sets the gap, calibration
 * factor and ring flags in g_GOPropertyTotal before clicking, so the target is made with them. The
 * tests then check what it paints (a cross-hair plus circles and/or squares per flag bit), how its
 * gap follows calibration changes and the minimum spacing, the record's tail on writing and what
 * reading it back yields, picking and repaint area, and that only rings meeting the visible window
 * are drawn.
 */
#include "gobjects/shapes/CQvGObjectTarget.h"
#include "MarkerScene.h"
#include "testing/MessageBoxRecorder.h"

#include "gdi/CRecordingDC.h"
#include "stream/LeStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

using testing_support::CountColour;
using testing_support::ImagesMatch;
using testing_support::PixelAt;

namespace {

// Whether anything black lies on the pixel or next to it (ellipses may round a pixel either way).
bool InkNear(const QImage& image, int x, int y)
{
    // Counts black pixels in the 3 x 3 box centred on (x, y), from x-1, y-1 through x+1, y+1.
    return CountColour(image, 0x000000, QRect(x - 1, y - 1, 3, 3)) > 0;
}

// A target clicked at (100, 75) in black with the given defaults.
CQvGObjectTarget* ClickTarget(MarkerScene& s, float gap, double factor, int32_t flags)
{
    // Set before the click: OneClickMakesItWithTheShapesDefaults expects the new target to carry
    // exactly these values.
    g_GOPropertyTotal.SetTargetGap(gap);
    g_GOPropertyTotal.SetTargetFactor(factor);
    g_GOPropertyTotal.SetTargetFlags(flags);
    auto* target = dynamic_cast<CQvGObjectTarget*>(s.Click(SHAPE_TARGET, {CPoint(100, 75)}));
    // Click may yield null or a non-Target, so the colour is set only on a real target; callers
    // check the result themselves.
    if (target)
        target->GetProperty().SetLineColor(0x000000);
    return target;
}

// Ring probes around (100, 75): on the circle of radius 20 (12, 16 away) and on the right side of the square of
// half-side 20 (20, 10 away); neither lies on the cross-hair.
constexpr CPoint kOnCircle20(112, 91);
// Worked distances from (100, 75): (112, 91) is sqrt(12*12 + 16*16) = 20 away; (120, 85) has x =
// 100 + 20 with |10| < 20, so it is on the square's right side.
constexpr CPoint kOnSquare20(120, 85);
// On the circle of radius 10.
constexpr CPoint kOnCircle10(106, 83);

}  // namespace

TEST(Target, OneClickMakesItWithTheShapesDefaults)
{
    MarkerScene s;
    CQvGObjectTarget* target = ClickTarget(s, 15.0f, 0.5, CQvGObjectTarget::kCircles | CQvGObjectTarget::kSquares);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetState(), GS_FINISHED);
    EXPECT_EQ(target->GetPointCount(), 1);
    EXPECT_EQ(target->GetGap(), 15.0);
    EXPECT_EQ(target->GetCalibrationFactor(), 0.5);
    EXPECT_EQ(target->GetShapeFlags(), 3);
    // The clicked point (100, 75) times the factor 0.5 gives (50.00, 37.50).
    EXPECT_EQ(target->GetDefaultDataString(), "(50.00,37.50)");
    EXPECT_EQ(target->GetLabelCount(), 1);
    EXPECT_EQ(target->IsDisplayValue(), 0);
    EXPECT_EQ(target->NeedROP(), 0);
}

// A fresh profile holds no ring shape: a new Target draws its cross-hair alone.
TEST(Target, FreshDefaultsDrawTheCrossHairAlone)
{
    MarkerScene s;
    s.container.SetDisplayData(0);
    s.calib.SetUnitsPerPixel(1.0);
    // Resetting the defaults clears the ring flags, so only the cross-hair is expected.
    g_GOPropertyTotal.Initialize();
    auto* target = dynamic_cast<CQvGObjectTarget*>(s.Click(SHAPE_TARGET, {CPoint(100, 75)}));
    ASSERT_NE(target, nullptr);
    target->GetProperty().SetLineColor(0x000000);
    EXPECT_EQ(target->GetShapeFlags(), 0);
    EXPECT_FALSE(InkNear(s.Paint(), kOnCircle20.x, kOnCircle20.y));
}

TEST(Target, RingsDrawnPerShapeBitAcrossAFullImageCrossHair)
{
    struct Case
    {
        int32_t flags;
        bool circle, square;
    };
    // One case for each combination of bit 1 (circles) and bit 2 (squares).
    const Case cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}};
    for (const Case& c : cases) {
        MarkerScene s;
        s.container.SetDisplayData(0);
        s.calib.SetUnitsPerPixel(1.0);
        ClickTarget(s, 20.0f, 1.0, c.flags);
        const QImage surface = s.Paint();
        EXPECT_EQ(InkNear(surface, kOnCircle20.x, kOnCircle20.y), c.circle) << c.flags;
        EXPECT_EQ(PixelAt(surface, kOnSquare20.x, kOnSquare20.y) == 0x000000u, c.square) << c.flags;
        // Probes near the surface's four edges, showing the cross-hair spans the whole image
        // whatever the flags.
        for (CPoint p : {CPoint(0, 75), CPoint(198, 75), CPoint(100, 0), CPoint(100, 148)})
            EXPECT_EQ(PixelAt(surface, p.x, p.y), 0x000000u) << c.flags << " " << p.x << "," << p.y;
    }
}

TEST(Target, RingsKeepTheirPixelSpacingWhenTheCalibrationChanges)
{
    MarkerScene s;
    s.container.SetDisplayData(0);
    s.calib.SetUnitsPerPixel(1.0);
    CQvGObjectTarget* target = ClickTarget(s, 20.0f, 1.0, CQvGObjectTarget::kCircles);
    const QImage before = s.Paint();
    EXPECT_TRUE(InkNear(before, kOnCircle20.x, kOnCircle20.y));

    // Gap 20 units at 1 unit per pixel is 20 pixels; at 0.5 units per pixel the same 20 pixels is
    // 10 units, so the gap and factor are re-based and the picture is unchanged.
    s.calib.SetUnitsPerPixel(0.5);
    EXPECT_DOUBLE_EQ(target->GetCurrentGap(), 10.0);
    const QImage after = s.Paint();
    EXPECT_DOUBLE_EQ(target->GetGap(), 10.0);
    EXPECT_EQ(target->GetCalibrationFactor(), 0.5);
    EXPECT_TRUE(ImagesMatch(after, before, "target-recalibrated"));
}

TEST(Target, TooSmallAGapIsRaisedSilentlyWhilePainting)
{
    MarkerScene s;
    s.container.SetDisplayData(0);
    // 3 units at 0.5 units per pixel: 6 pixels.
    CQvGObjectTarget* target = ClickTarget(s, 3.0f, 0.5, CQvGObjectTarget::kCircles);
    const QImage surface = s.Paint();
    // Raised to 5 units, which is 10 pixels at 0.5, so the ring shows at radius 10; no message box
    // is raised and the global default stays 3.
    EXPECT_DOUBLE_EQ(target->GetGap(), 5.0);
    EXPECT_TRUE(InkNear(surface, kOnCircle10.x, kOnCircle10.y));
    EXPECT_TRUE(testing_support::MessageBoxes().Boxes().empty());
    EXPECT_EQ(g_GOPropertyTotal.GetTargetGap(), 3.0f);
}

TEST(Target, PageGapBelowTenPixelsIsRefusedAndTenPixelsTaken)
{
    struct Case
    {
        double gap;
        int accepted;
        double result;
    };
    // The target's factor is expected to be 0.5 after SetGap, so 5.0 units is exactly 10 pixels
    // and is accepted; 4.99, zero, negative and NaN are refused and 5.0 is taken instead, and the
    // defaults follow either way.
    const Case cases[] = {
        {12.7, 1, 12.7}, {5.0, 1, 5.0}, {4.99, 0, 5.0}, {0.0, 0, 5.0}, {-8.0, 0, 5.0},
        {std::numeric_limits<double>::quiet_NaN(), 0, 5.0},
    };
    for (const Case& c : cases) {
        MarkerScene s;
        CQvGObjectTarget* target = ClickTarget(s, 20.0f, 1.0, CQvGObjectTarget::kCircles);
        EXPECT_EQ(target->SetGap(c.gap), c.accepted) << c.gap;
        EXPECT_DOUBLE_EQ(target->GetGap(), c.result) << c.gap;
        EXPECT_EQ(target->GetCalibrationFactor(), 0.5);
        EXPECT_EQ(g_GOPropertyTotal.GetTargetGap(), static_cast<float>(c.result)) << c.gap;
        EXPECT_EQ(g_GOPropertyTotal.GetTargetFactor(), 0.5);
    }
}

TEST(Target, GapTravelsAsAFloatAndRingsStayPutAfterReloading)
{
    MarkerScene s;
    CQvGObjectTarget* target = ClickTarget(s, 20.0f, 1.0, CQvGObjectTarget::kCircles | CQvGObjectTarget::kSquares);
    ASSERT_EQ(target->SetGap(12.7), 1);

    TempStream record;
    ASSERT_EQ(target->Write(record.file(), 1.5f), 1);
    const std::vector<uint8_t> bytes = record.Contents();
    // The record ends in the gap as a 32-bit float and then the shape flags.
    ASSERT_GE(bytes.size(), 8u);
    Bytes tail;
    tail.AddFloat(12.7f);
    tail.Add32(3);
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 8, bytes.end()), tail.data);

    const QImage before = s.Paint();
    ExpectStreamRoundTrip(s, s.Stream());
    auto* reloaded = dynamic_cast<CQvGObjectTarget*>(s.container.GetMainObjList().front());
    ASSERT_NE(reloaded, nullptr);
    // The gap comes back as the float-rounded 12.7, not the double passed to SetGap.
    EXPECT_EQ(reloaded->GetGap(), static_cast<double>(12.7f));
    EXPECT_EQ(reloaded->GetCalibrationFactor(), 0.5);
    EXPECT_EQ(reloaded->GetShapeFlags(), 3);
    EXPECT_TRUE(ImagesMatch(s.Paint(), before, "target-reloaded"));
}

TEST(Target, GapThatIsNoPositiveNumberReadsAsTwenty)
{
    // Zero, negative, infinite and NaN gaps are all expected to read back as 20.
    for (float stored : {0.0f, -4.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        MarkerScene s;
        CQvGObjectTarget* target = ClickTarget(s, 20.0f, 1.0, CQvGObjectTarget::kCircles);
        TempStream record;
        ASSERT_EQ(target->Write(record.file(), 1.5f), 1);
        Bytes bytes;
        bytes.data = record.Contents();
        // Overwrites the gap, which the previous test shows sits 8 bytes before the record's end.
        bytes.PutFloat(bytes.data.size() - 8, stored);

        TempStream in(bytes.data);
        LeReader reader(in.file());
        // The record starts with the shape code; it is consumed here so Read sees the fields after
        // it.
        ASSERT_EQ(reader.Int32(), SHAPE_TARGET);
        CQvGObject* copy = s.container.CreateObject(SHAPE_TARGET);
        copy->SetContainer(&s.container);
        ASSERT_EQ(copy->Read(in.file(), 1.5f), 1) << stored;
        EXPECT_EQ(static_cast<CQvGObjectTarget*>(copy)->GetGap(), 20.0) << stored;
        copy->RemoveAll();
    }
}

TEST(Target, PickedAtItsPointOrLabelAndRepaintedOverTheWholeCanvas)
{
    MarkerScene s;
    CQvGObjectTarget* target = ClickTarget(s, 20.0f, 1.0, CQvGObjectTarget::kCircles);
    EXPECT_EQ(s.Pick(CPoint(100, 75)), target);
    // (30, 20) is away from both the point and the label, so nothing is picked.
    EXPECT_EQ(s.Pick(CPoint(30, 20)), nullptr);
    const CRect label = target->GetLabelObject()->GetMBR();
    EXPECT_EQ(s.Pick(CPoint((label.left + label.right) / 2, (label.top + label.bottom) / 2)), target);
    // A pick on the label centre returns the target and marks that the label was hit.
    EXPECT_EQ(target->GetLabelHit(), 1);

    const CRect dirty = target->GetInvalidateRect();
    // The repaint rectangle covers the canvas corners, since the cross-hair reaches the image
    // edges.
    EXPECT_TRUE(dirty.PtInRect(CPoint(0, 0)));
    EXPECT_TRUE(dirty.PtInRect(CPoint(199, 149)));
}

TEST(Target, OnlyTheRingsThatMeetTheWindowArePainted)
{
    // On a 65536-pixel canvas a target in its middle has 1638 rings. A 200 x 150 window on the canvas's top edge
    // right above the target meets eight of them; at a tiny zoom all of them round to one box, painted twice (as
    // often as painting it 1638 times matters in an inverting mode).
    struct Case
    {
        const char* what;
        float ratio;
        CPoint origin;
        // Upper bound on Ellipse calls; at least half of it is required, so 5 to 10 for the window
        // and 1 to 2 for the tiny zoom.
        int most;
        CPoint onRing;  // a window pixel the outermost ring crosses, away from the cross-hair
    };
    const Case cases[] = {
        {"window above the target", 1.0f, CPoint(100 - 32768, 0), 10, CPoint(60, 8)},
        {"tiny zoom", 1e-30f, CPoint(120, 40), 2, CPoint(121, 41)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MarkerScene s;
        s.calib.SetUnitsPerPixel(1.0);
        s.container.SetDisplayData(0);
        s.container.SetCanvasSize(CSize(65536, 65536));
        ASSERT_NE(ClickTarget(s, 20.0f, 1.0, CQvGObjectTarget::kCircles), nullptr);
        CQvGObject* target = s.container.GetMainObjList().front();
        // Moves the target to the canvas centre after the click so it has room for all its rings.
        target->GetPoint()[0] = _RPOINT{32768, 32768};
        s.container.SetRelative(c.origin);
        s.container.SetRatio(c.ratio);
        QImage surface = testing_support::BlankSurface(MarkerScene::kWidth, MarkerScene::kHeight);
        CRecordingDC dc(surface);
        s.container.Draw(&dc, 2);
        // Counts ring draws from the recorded device-context calls rather than from pixels.
        const auto rings = std::count_if(dc.Calls().begin(), dc.Calls().end(),
                                         [](const std::string& call) { return call.starts_with("Ellipse("); });
        EXPECT_GE(rings, c.most / 2);
        EXPECT_LE(rings, c.most);
        EXPECT_TRUE(InkNear(surface, c.onRing.x, c.onRing.y));
    }
}
