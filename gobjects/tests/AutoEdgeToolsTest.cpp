#include "AutoEdgeScene.h"

#include "gobjects/geometry/EdgeCircleFit.h"
#include "gobjects/geometry/EdgeProfile.h"
#include "gobjects/geometry/GeoConversions.h"
#include "gobjects/geometry/GeoFunctions.h"
#include "gobjects/shapes/CQvGObjectAutoArc.h"
#include "gobjects/shapes/CQvGObjectAutoCircle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

double Value(CQvGObject* obj, int32_t kind)
{
    return MarkerScene::Value(obj, kind);
}

// How far the line a b turns from the direction `degrees`, either way round.
double TurnFrom(const _RPOINT& a, const _RPOINT& b, double degrees)
{
    return std::abs(std::remainder(GetLineAngle360(a.x, a.y, b.x, b.y) - degrees, 180.0));
}

}  // namespace

// A roughly drawn line within 8 pixels of a straight edge snaps onto it, on grey and colour images, and keeps the
// drawn direction (start on the side of the first click).
TEST(AutoLine, SnapsToStraightEdgesOnEveryImageKind)
{
    const struct
    {
        double degrees;
        CPoint from, to;
    } cases[] = {
        {90.0, {96, 20}, {105, 130}},   // vertical edge through x = 100.3, drawn downwards
        {0.0, {20, 81}, {180, 70}},     // horizontal through y = 75.3
        {30.0, {45, 103}, {150, 47}},   // 30 degrees through (100.3, 75.3)
    };
    for (int type : {QV_GRAY8, QV_RGB24, QV_RGBA32})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(type) + " at " + std::to_string(c.degrees));
            AutoEdgeScene scene(EdgeImage(type, 200, 150, 40, 200, HalfPlane(100.3, 75.3, c.degrees)));
            CQvGObject* line = scene.Draw(SHAPE_AUTO_LINE, {c.from, c.to});
            ASSERT_NE(line, nullptr);
            ASSERT_EQ(line->GetState(), GS_FINISHED);
            const _RPOINT* p = line->GetPoint();
            EXPECT_LT(DistanceFromLine(p[0], 100.3, 75.3, c.degrees), 1.0);
            EXPECT_LT(DistanceFromLine(p[1], 100.3, 75.3, c.degrees), 1.0);
            EXPECT_LT(TurnFrom(p[0], p[1], c.degrees), 0.5);
            EXPECT_LT(std::hypot(p[0].x - c.from.x, p[0].y - c.from.y), std::hypot(p[1].x - c.from.x, p[1].y - c.from.y));
            EXPECT_EQ(line->GetLabelCount(), 1);
        }
}

// No edge, too short a line, or pure noise: the object is discarded on button up and, with repetition on, the
// next one waits for its first point.
TEST(AutoLine, FailedDetectionLeavesNoObjectAndLetsTheUserDrawAgain)
{
    std::mt19937 random(3);
    std::normal_distribution<double> noise(0.0, 20.0);
    CQvImage noisy;
    noisy.Create(QV_GRAY8, 200, 150, 0);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            *noisy.GetPixel(x, y) = static_cast<BYTE>(std::clamp(128 + std::lround(noise(random)), 0L, 255L));
    const CQvImage flat = EdgeImage(QV_GRAY8, 200, 150, 90, 90, HalfPlane(0, 0, 0));
    const CQvImage edge = EdgeImage(QV_GRAY8, 200, 150, 40, 200, HalfPlane(100.3, 75.3, 90));
    const struct
    {
        const char* what;
        const CQvImage& image;
        CPoint from, to;
    } cases[] = {
        {"flat", flat, {96, 20}, {105, 130}},
        {"noise", noisy, {96, 20}, {105, 130}},
        {"shorter than 5", edge, {99, 70}, {101, 73}},
    };
    for (const auto& c : cases) {
        for (OBJ_SHAPE shape : {SHAPE_AUTO_LINE, SHAPE_AUTO_CIRCLE}) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(shape));
            AutoEdgeScene scene(c.image);
            scene.container.SetAutoRepeatCreatingObject(1);
            scene.Click(shape, {c.from, c.to});
            // Only the next object, waiting for its first point, is left.
            ASSERT_EQ(scene.Count(), 1u);
            ASSERT_NE(scene.container.GetCreatingObject(), nullptr);
            EXPECT_EQ(scene.container.GetCreatingObject(), scene.container.GetMainObjList().back());
            EXPECT_EQ(scene.container.GetCreatingObject()->GetState(), GS_FIRST_POINT);
        }
    }
}

// Profiles that leave the picture's inset are skipped and have no say in whether the edge points agree: a line
// drawn along an edge mostly beyond the picture, and a disc mostly off it, still snap to the edge the profiles on
// the picture see. Profiles on the picture that see no edge do count: a circle drawn across a straight edge, whose
// few edge points lie on a chord of it, still fails.
TEST(AutoEdgeTools, ProfilesOffThePictureHaveNoSayInTheAgreement)
{
    {
        AutoEdgeScene scene(EdgeImage(QV_GRAY8, 200, 150, 40, 200, HalfPlane(100.3, 75.3, 0)));
        CQvGObject* line = scene.Draw(SHAPE_AUTO_LINE, {{150, 76}, {330, 74}});
        ASSERT_NE(line, nullptr);
        EXPECT_LT(DistanceFromLine(line->GetPoint()[0], 100.3, 75.3, 0), 1.0);
        EXPECT_LT(DistanceFromLine(line->GetPoint()[1], 100.3, 75.3, 0), 1.0);
    }
    {
        AutoEdgeScene scene(EdgeImage(QV_GRAY8, 200, 150, 220, 30, Disc(183.4, 74.6, 40)));
        CQvGObject* circle = scene.Draw(SHAPE_AUTO_CIRCLE, {{140, 75}, {228, 75}});
        ASSERT_NE(circle, nullptr);
        const _RPOINT* p = circle->GetPoint();
        EXPECT_NEAR((p[0].x + p[1].x) / 2, 183.4, 1.0);
        EXPECT_NEAR((p[0].y + p[1].y) / 2, 74.6, 1.0);
        EXPECT_NEAR((p[1].y - p[0].y) / 2, 40, 1.0);
    }
    AutoEdgeScene across(EdgeImage(QV_GRAY8, 200, 150, 40, 200, HalfPlane(100.3, 75.3, 90)));
    EXPECT_EQ(across.Draw(SHAPE_AUTO_CIRCLE, {{60, 75}, {105, 75}}), nullptr);
}

// Two parallel edges inside the band: the one met first from the right-hand side of the drawn direction wins.
TEST(AutoLine, TheEdgeOnTheRightHandSideWins)
{
    // Bright stripe from x = 97 to x = 104: edges at 97 and 104.
    const CQvImage stripe = EdgeImage(QV_GRAY8, 200, 150, 30, 220, [](double x, double) { return x > 97 && x < 104; });
    AutoEdgeScene down(stripe);
    CQvGObject* a = down.Draw(SHAPE_AUTO_LINE, {{100, 20}, {101, 130}});  // downwards: right-hand side is x < 100
    ASSERT_NE(a, nullptr);
    EXPECT_NEAR(a->GetPoint()[0].x, 97.0, 1.0);
    AutoEdgeScene up(stripe);
    CQvGObject* b = up.Draw(SHAPE_AUTO_LINE, {{101, 130}, {100, 20}});
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(b->GetPoint()[0].x, 104.0, 1.0);
}

// A rough circle within 20 pixels of a disc's rim snaps to it, on every image kind; one drawn no larger than 30
// is scanned to its centre.
TEST(AutoCircle, SnapsToADisc)
{
    for (int type : {QV_GRAY8, QV_RGB24, QV_RGBA32}) {
        SCOPED_TRACE(type);
        AutoEdgeScene scene(EdgeImage(type, 200, 150, 220, 30, Disc(100.2, 74.6, 50)));
        CQvGObject* circle = scene.Draw(SHAPE_AUTO_CIRCLE, {{42, 70}, {158, 82}});
        ASSERT_NE(circle, nullptr);
        ASSERT_EQ(circle->GetState(), GS_FINISHED);
        const _RPOINT* p = circle->GetPoint();
        EXPECT_NEAR((p[0].x + p[1].x) / 2, 100.2, 0.5);
        EXPECT_NEAR((p[0].y + p[1].y) / 2, 74.6, 0.5);
        EXPECT_NEAR(Value(circle, CAL_MAX_RADIUS), 0.5 * 50, 0.5 * 0.5);  // 0.5 units per pixel
        EXPECT_EQ(p[0].x, p[1].x);  // the vertical diameter
    }
    AutoEdgeScene small(EdgeImage(QV_GRAY8, 200, 150, 220, 30, Disc(100, 75, 12)));
    CQvGObject* circle = small.Draw(SHAPE_AUTO_CIRCLE, {{78, 75}, {122, 75}});  // radius 22: down to radius 1
    ASSERT_NE(circle, nullptr);
    EXPECT_NEAR(Value(circle, CAL_DIAMETER), 0.5 * 24, 0.5);
}

// A circle drawn just outside a disc whose rim is blurred by 3 pixels: each profile, starting on the drawn circle,
// crosses the rim 2 pixels from its start, with a part of the rim's height before it. Every profile still sees
// the rim, and the circle snaps to it, wherever it is drawn round the disc.
TEST(AutoCircle, SnapsWhenDrawnCloseToABlurredRim)
{
    const double cx = 100.3, cy = 75.4, r = 50.0;
    for (int turn = 0; turn < 6; ++turn) {
        SCOPED_TRACE(turn);
        AutoEdgeScene scene(BlurredEdgeImage(200, 150, 80, 100, 3.0, 1.0, 40 + turn,
                                             [&](double x, double y) { return r - std::hypot(x - cx, y - cy); }));
        const double t = turn * M_PI / 6.0, drawn = r + 2.0;
        CQvGObject* circle = scene.Draw(
            SHAPE_AUTO_CIRCLE,
            {CPoint(static_cast<int>(std::lround(cx + drawn * std::cos(t))),
                    static_cast<int>(std::lround(cy + drawn * std::sin(t)))),
             CPoint(static_cast<int>(std::lround(cx - drawn * std::cos(t))),
                    static_cast<int>(std::lround(cy - drawn * std::sin(t))))});
        ASSERT_NE(circle, nullptr);
        const _RPOINT* p = circle->GetPoint();
        EXPECT_NEAR((p[0].x + p[1].x) / 2, cx, 0.1);
        EXPECT_NEAR((p[0].y + p[1].y) / 2, cy, 0.1);
        EXPECT_NEAR((p[1].y - p[0].y) / 2, r, 0.1);
    }
}

// Edge points on a straight line give singular normal equations: the tool fails, nothing is thrown.
TEST(AutoCircle, CollinearEdgePointsFailWithoutAnException)
{
    AutoEdgeScene scene(EdgeImage(QV_GRAY8, 200, 150, 40, 200, HalfPlane(100.3, 75.3, 90)));
    EXPECT_EQ(scene.Draw(SHAPE_AUTO_CIRCLE, {{60, 75}, {105, 75}}), nullptr);
    EXPECT_EQ(scene.Count(), 0u);
    _RPOINT centre{};
    double radius = 0.0;
    const std::vector<_RPOINT> line = {{10, 40}, {20, 40}, {30, 40}, {40, 40}, {50, 40}};
    EXPECT_FALSE(FitEdgeCircle(line, centre, radius));
    const std::vector<_RPOINT> vertical = {{5, 10}, {5, 20}, {5, 30}, {5, 40}};
    EXPECT_FALSE(FitEdgeCircle(vertical, centre, radius));
    EXPECT_FALSE(FitEdgeCircle({{1, 1}, {2, 2}, {3, 3}}, centre, radius));
    EXPECT_FALSE(FitEdgeCircle({{1, 1}, {1, 1}, {1, 1}, {1, 1}}, centre, radius));
    EXPECT_TRUE(FitEdgeCircle({{0, 10}, {10, 0}, {20, 10}, {10, 20}}, centre, radius));
    EXPECT_NEAR(radius, 10.0, 1e-9);
}

// The arc meant is the one that holds the third click: a 240-degree arc whose third point lies near either end,
// and a 90-degree arc, measure what was drawn; the drawing covers the third point.
TEST(AutoArc, MeasuresTheArcThatHoldsTheThirdClick)
{
    const _RPOINT c{100.2, 74.6};
    const double r = 50.0;
    auto at = [&](double degrees) {
        _RPOINT p{c.x + (r + 3) * std::cos(degrees * M_PI / 180), c.y - (r + 3) * std::sin(degrees * M_PI / 180)};
        return CPoint(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
    };
    const struct
    {
        double end0, end1, third, extent;
    } cases[] = {
        {10, 250, 220, 240},  // third point near the far end
        {10, 250, 40, 240},
        {250, 10, 130, 240},
        {20, 110, 60, 90},
        {110, 20, 300, 270},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.end0) + " " + std::to_string(k.end1) + " " + std::to_string(k.third));
        AutoEdgeScene scene(EdgeImage(QV_GRAY8, 200, 150, 220, 30, Disc(c.x, c.y, r)));
        CQvGObject* arc = scene.Draw(SHAPE_AUTO_ARC, {at(k.end0), at(k.end1), at(k.third)});
        ASSERT_NE(arc, nullptr);
        ASSERT_EQ(arc->GetState(), GS_FINISHED);
        // The ends sit where the scan found edges, a little inside the drawn ends.
        EXPECT_NEAR(Value(arc, CAL_ANGLE), k.extent, 8.0);
        EXPECT_NEAR(Value(arc, CAL_MAX_RADIUS), 0.5 * r, 0.5 * 0.5);
        // The third point's direction is on the measured arc.
        double start = 0, extent = 0;
        const _RPOINT* p = arc->GetPoint();
        CQvGObjectAutoArc::ArcHolding(c, p[0], p[1], p[2], start, extent);
        const double third = std::fmod(k.third - start + 720.0, 360.0);
        EXPECT_LT(third, extent);
    }
}

// The circle of many points is the one closest to them, of any size: a short stretch of a large circle, its
// points off it by up to a third of a pixel as the sample grid leaves them, gives back its radius, where the
// algebraic circle alone comes out far too small; the radius's uncertainty says how loosely the points hold it.
TEST(AutoCircle, FitsTheCircleClosestToItsPointsOfAnySize)
{
    const double r = 5000.0;
    const _RPOINT c{640.3, 5500.6};
    for (double chord : {300.0, 1000.0}) {
        SCOPED_TRACE(chord);
        std::vector<_RPOINT> points;
        for (double x = -chord / 2; x <= chord / 2; x += 5) {
            const double y = c.y - std::sqrt(r * r - x * x);
            // Rounded to a whole pixel across the rim, as the profiles' sample grid rounds it.
            points.push_back({c.x + x, std::round(y)});
        }
        _RPOINT centre{};
        double radius = 0.0;
        ASSERT_TRUE(FitEdgeCircle(points, centre, radius));
        double worst = 0.0;
        for (const _RPOINT& p : points)
            worst = std::max(worst, std::abs(std::hypot(p.x - centre.x, p.y - centre.y) - radius));
        EXPECT_LT(worst, 0.6);
        const double uncertainty = RadiusUncertainty(points, centre, radius, 0.0);
        EXPECT_LT(std::abs(radius - r), 3 * uncertainty + 1.0);
        if (chord == 1000.0)
            EXPECT_NEAR(radius, r, 0.02 * r);
        else
            EXPECT_GT(uncertainty, 0.02 * r / 3);  // a 300-pixel chord bows 2.25 pixels: the radius is not held
    }
    // Exactly on a circle, the fit is exact; a circle of a million pixels is a circle.
    std::vector<_RPOINT> exact;
    for (int k = 0; k < 40; ++k)
        exact.push_back({c.x + 1e6 * std::cos(k * 1e-4), c.y + 1e6 * std::sin(k * 1e-4)});
    _RPOINT centre{};
    double radius = 0.0;
    ASSERT_TRUE(FitEdgeCircle(exact, centre, radius));
    EXPECT_NEAR(radius, 1e6, 1.0);
}

// Edge points under noise on a short stretch of a circle: the circle closest to them has the right radius on the
// average, where the algebraic circle comes out small (by 2 % on 30 degrees of a radius of 300 under noise of half
// a pixel, by 5 % on 40 degrees of 100).
TEST(AutoCircle, NoisyShortStretchesGiveTheirRadiusOnTheAverage)
{
    const struct
    {
        double radius, degrees, noise;
    } cases[] = {{300, 30, 0.5}, {100, 40, 0.5}};
    for (const auto& k : cases) {
        SCOPED_TRACE("radius " + std::to_string(k.radius) + " over " + std::to_string(k.degrees) + " degrees");
        std::mt19937 random(5);
        std::normal_distribution<double> noise(0.0, k.noise);
        constexpr int kTrials = 300;
        double error = 0.0;
        for (int t = 0; t < kTrials; ++t) {
            std::vector<_RPOINT> points;
            // One point every 5 pixels of the stretch, as the profiles find them.
            for (double a = 0.0; a <= k.degrees * M_PI / 180.0 + 1e-12; a += 5.0 / k.radius)
                points.push_back({400.3 + k.radius * std::cos(a) + noise(random),
                                  300.6 + k.radius * std::sin(a) + noise(random)});
            _RPOINT centre{};
            double radius = 0.0;
            ASSERT_TRUE(FitEdgeCircle(points, centre, radius));
            error += radius - k.radius;
        }
        EXPECT_NEAR(error / kTrials, 0.0, 0.01 * k.radius);
    }
}

// The stretch of a circle its points cover reaches half a profile step beyond the first and the last of them.
TEST(AutoCircle, CoverageCountsEachPointsProfileStep)
{
    const _RPOINT c{0, 0};
    std::vector<_RPOINT> points;
    for (int k = 0; k < 5; ++k)
        points.push_back({100 * std::cos(k * 5.0 * M_PI / 180), 100 * std::sin(k * 5.0 * M_PI / 180)});
    points.push_back({0, 150});  // not on the circle
    EXPECT_NEAR(CoveredDegrees(points, c, 100, 2.0, 5.0), 25.0, 1e-9);
    EXPECT_NEAR(CoveredDegrees(points, c, 100, 2.0, 0.0), 20.0, 1e-9);
    EXPECT_EQ(CoveredDegrees({points[0]}, c, 100, 2.0, 5.0), 0.0);
    for (int k = 5; k < 72; ++k)
        points.push_back({100 * std::cos(k * 5.0 * M_PI / 180), 100 * std::sin(k * 5.0 * M_PI / 180)});
    EXPECT_NEAR(CoveredDegrees(points, c, 100, 2.0, 5.0), 360.0, 1e-9);
}

// The scans tell whether they found an edge point, not how many profiles they laid.
TEST(AutoEdgeTools, ScansReportWhetherTheyFoundAnEdge)
{
    const CQvImage flat = EdgeImage(QV_GRAY8, 200, 150, 90, 90, HalfPlane(0, 0, 0));
    const CQvImage disc = EdgeImage(QV_GRAY8, 200, 150, 220, 30, Disc(100.2, 74.6, 50));
    for (const CQvImage* image : {&flat, &disc}) {
        const bool edge = image == &disc;
        const CGreyPixels grey(image);
        std::vector<_RPOINT> edges;
        CQvGObjectAutoLine line;
        EXPECT_EQ(line.FindAutoEdge(grey, edges, {40, 60}, {40, 90}, {60, 90}) != 0, edge);
        EXPECT_EQ(!edges.empty(), edge);
        edges.clear();
        CQvGObjectAutoCircle circle;
        EXPECT_EQ(circle.FindAutoEdge(grey, edges, {100, 75}, 35, 65, 1) != 0, edge);
        EXPECT_EQ(!edges.empty(), edge);
        edges.clear();
        CQvGObjectAutoArc arc;
        EXPECT_EQ(arc.FindAutoEdge(grey, edges, {100, 75}, 40, 60, 0, -90, 1) != 0, edge);
        EXPECT_EQ(!edges.empty(), edge);
    }
}

TEST(AutoArc, CollinearClicksFail)
{
    AutoEdgeScene scene(EdgeImage(QV_GRAY8, 200, 150, 220, 30, Disc(100, 75, 50)));
    EXPECT_EQ(scene.Draw(SHAPE_AUTO_ARC, {{40, 20}, {160, 20}, {100, 20}}), nullptr);
    EXPECT_EQ(scene.Count(), 0u);
}

// Three clicks nearly on one line, the third beyond an end, draw the long way round a circle of 25,000 pixels,
// nearly all of it off the picture: the arc is refused without laying its thirty thousand profiles (a few pixels
// less off the line and the scan would lay a hundred million, for minutes). An arc drawn nearly all the way round a
// rim on the picture still snaps.
TEST(AutoArc, AnArcMostlyOffThePictureIsRefusedUnscanned)
{
    struct ArcProbe : CQvGObjectAutoArc
    {
        int ProfilesLaid() const { return m_lastProfiles; }
    };
    constexpr int kW = 1280, kH = 1024;
    AutoEdgeScene straight(EdgeImage(QV_GRAY8, kW, kH, 220, 30, HalfPlane(0, 500.3, 0)));
    auto* probe = new ArcProbe;
    probe->SetContainer(&straight.container);
    for (const CPoint p : {CPoint(100, 500), CPoint(600, 501), CPoint(1101, 512)})
        probe->AddPoint(p);
    probe->Finish();
    EXPECT_EQ(probe->GetState(), GS_FAILED);
    // Along twice the picture's perimeter, every 5 pixels.
    EXPECT_LE(probe->ProfilesLaid(), 4 * (kW + kH) / 5 + 1);
    probe->RemoveAll();

    const _RPOINT c{100.3, 90.6};
    AutoEdgeScene rim(EdgeImage(QV_GRAY8, 200, 180, 220, 30, Disc(c.x, c.y, 50)));
    const auto at = [&](double degrees) {
        return CPoint(static_cast<int>(std::lround(c.x + 52 * std::cos(degrees * M_PI / 180))),
                      static_cast<int>(std::lround(c.y - 52 * std::sin(degrees * M_PI / 180))));
    };
    CQvGObject* arc = rim.Draw(SHAPE_AUTO_ARC, {at(89), at(91), at(270)});
    ASSERT_NE(arc, nullptr);
    EXPECT_NEAR(Value(arc, CAL_ANGLE), 357.0, 3.0);
    EXPECT_NEAR(Value(arc, CAL_MAX_RADIUS), 0.5 * 50, 0.5 * 0.5);
}

// A wedge of two edges meeting at 30 degrees: four clicks draw and snap both lines; the value is the wedge's
// angle and the label sits at the centre of the four points' box.
TEST(AutoAngle, MeasuresAWedge)
{
    // Bright where above the horizontal edge y = 100.4 and below the 30-degree edge through (30.2, 100.4).
    auto wedge = [](double x, double y) {
        return y < 100.4 && (x - 30.2) * std::sin(M_PI / 6) - (100.4 - y) * std::cos(M_PI / 6) > 0;
    };
    for (int type : {QV_GRAY8, QV_RGB24}) {
        AutoEdgeScene scene(EdgeImage(type, 200, 150, 30, 210, wedge));
        CQvGObject* angle = scene.Draw(SHAPE_AUTO_ANGLE, {{70, 97}, {180, 104}, {170, 23}, {80, 72}});
        ASSERT_NE(angle, nullptr);
        ASSERT_EQ(angle->GetState(), GS_FINISHED);
        ASSERT_EQ(angle->GetPointCount(), 4);
        EXPECT_NEAR(Value(angle, CAL_ANGLE), 30.0, 0.3);
        const CRect box = angle->GetMBR();
        const CRect label = angle->GetLabelObject()->GetMBR();
        EXPECT_NEAR(label.CenterPoint().x, (box.left + box.right) / 2, 3);
        EXPECT_NEAR(label.CenterPoint().y, (box.top + box.bottom) / 2, 3);
        // Line 1 from the first two clicks, line 2 from the last two.
        EXPECT_NEAR(angle->GetPoint()[0].y, 100.0, 1.0);
        EXPECT_GT(angle->GetPoint()[3].y, angle->GetPoint()[2].y);
    }
}

// Every point of a finished tool shows the sizing arrow, the arc's third point and the angle's second line as
// well as the first two points; away from them the tools show no cursor of their own.
TEST(AutoEdgeTools, EveryPointShowsTheSizingArrow)
{
    auto wedge = [](double x, double y) {
        return y < 100.4 && (x - 30.2) * std::sin(M_PI / 6) - (100.4 - y) * std::cos(M_PI / 6) > 0;
    };
    AutoEdgeScene wedgeScene(EdgeImage(QV_GRAY8, 200, 150, 30, 210, wedge));
    CQvGObject* angle = wedgeScene.Draw(SHAPE_AUTO_ANGLE, {{70, 97}, {180, 104}, {170, 23}, {80, 72}});
    const _RPOINT c{100.2, 74.6};
    auto at = [&](double degrees) {
        return CPoint(static_cast<int>(std::lround(c.x + 53 * std::cos(degrees * M_PI / 180))),
                      static_cast<int>(std::lround(c.y - 53 * std::sin(degrees * M_PI / 180))));
    };
    AutoEdgeScene discScene(EdgeImage(QV_GRAY8, 200, 150, 220, 30, Disc(c.x, c.y, 50)));
    CQvGObject* arc = discScene.Draw(SHAPE_AUTO_ARC, {at(10), at(250), at(220)});
    CQvGObject* circle = discScene.Draw(SHAPE_AUTO_CIRCLE, {at(200), at(20)});
    for (CQvGObject* tool : {angle, arc, circle}) {
        ASSERT_NE(tool, nullptr);
        ASSERT_EQ(tool->GetState(), GS_FINISHED);
        SCOPED_TRACE(tool->GetObjShape());
        for (int i = 0; i < tool->GetPointCount(); ++i) {
            const CPoint p = Rounded(tool->GetPoint()[i]);
            EXPECT_EQ(tool->GetCursorShape(CRect(p.x - 4, p.y - 4, p.x + 4, p.y + 4)), 32646u) << "point " << i;
        }
        EXPECT_EQ(tool->GetCursorShape(CRect(0, 0, 3, 3)), CQvGObject::kNoCursor);
    }
}

TEST(AutoAngle, AFirstLineWithoutEdgeEndsTheObjectASecondOneMayBeDrawnAgain)
{
    auto edge = [](double, double y) { return y < 100.4; };
    AutoEdgeScene first(EdgeImage(QV_GRAY8, 200, 150, 30, 210, edge));
    EXPECT_EQ(first.Draw(SHAPE_AUTO_ANGLE, {{70, 40}, {180, 45}}), nullptr);
    EXPECT_EQ(first.Count(), 0u);

    AutoEdgeScene second(EdgeImage(QV_GRAY8, 200, 150, 30, 210, edge));
    second.Click(SHAPE_AUTO_ANGLE, {{70, 97}, {180, 104}, {60, 30}, {150, 40}});
    ASSERT_EQ(second.Count(), 1u);
    CQvGObject* angle = second.container.GetMainObjList().back();
    EXPECT_EQ(angle->GetState(), GS_ADDING);
    EXPECT_EQ(angle->GetPointCount(), 3);
    // Drawn again along the same edge: parallel lines measure 0.
    for (CPoint p : {CPoint(60, 102), CPoint(150, 98)}) {
        second.container.MouseMove(second.dc.get(), 0, p);
        second.container.LButtonDown(MarkerScene::kLeftButton, p);
        second.container.LButtonUp(0, p);
    }
    ASSERT_EQ(angle->GetState(), GS_FINISHED);
    EXPECT_NEAR(Value(angle, CAL_ANGLE), 0.0, 0.5);
}

// The records are the base record: shape code, point count, the points as doubles; read back they give the
// same values.
TEST(AutoEdgeTools, RecordsRoundTripWithTheirValues)
{
    AutoEdgeScene scene(EdgeImage(QV_GRAY8, 200, 150, 220, 30, Disc(100.2, 74.6, 50)));
    CQvGObject* circle = scene.Draw(SHAPE_AUTO_CIRCLE, {{42, 70}, {158, 82}});
    ASSERT_NE(circle, nullptr);
    const std::vector<uint8_t> record = RecordOf(circle);
    Bytes head;
    head.Add32(SHAPE_AUTO_CIRCLE);
    head.Add32(2);
    head.PutDouble(8, circle->GetPoint()[0].x);
    head.PutDouble(16, circle->GetPoint()[0].y);
    head.PutDouble(24, circle->GetPoint()[1].x);
    head.PutDouble(32, circle->GetPoint()[1].y);
    ASSERT_GE(record.size(), head.data.size());
    EXPECT_EQ(std::vector<uint8_t>(record.begin(), record.begin() + 40), head.data);
    const double diameter = Value(circle, CAL_DIAMETER);
    const std::vector<uint8_t> stream = scene.Stream();
    ExpectStreamRoundTrip(scene, stream);
    ASSERT_EQ(scene.Count(), 1u);
    CQvGObject* read = scene.container.GetMainObjList().front();
    EXPECT_EQ(read->GetObjShape(), SHAPE_AUTO_CIRCLE);
    EXPECT_EQ(Value(read, CAL_DIAMETER), diameter);
}

// The scan band shown while a line is drawn is where the scan happens: 10 image pixels each side at any zoom.
TEST(AutoLine, BandOutlineIsDrawnInImagePixels)
{
    AutoEdgeScene scene(EdgeImage(QV_GRAY8, 200, 150, 40, 200, HalfPlane(100.3, 75.3, 90)));
    scene.container.AddObject(SHAPE_AUTO_LINE);
    CQvGObject* line = scene.container.GetCreatingObject();
    scene.container.LButtonDown(MarkerScene::kLeftButton, CPoint(20, 30));
    scene.container.MouseMove(scene.dc.get(), 0, CPoint(60, 30));
    QImage surface = testing_support::BlankSurface(400, 300);
    CDC dc(surface);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* old = dc.SelectObject(&pen);
    const CPoint origin(0, 0);
    const float ratio = 2.0f;
    line->DrawShape(&dc, &origin, &ratio, CQvGObject::kPaintRubberBand);
    dc.SelectObject(old);
    // At zoom 2 the band's bars reach 20 window pixels above and below the line at y = 60.
    EXPECT_NE(surface.pixel(40, 40), surface.pixel(40, 30));
    EXPECT_EQ(qRed(surface.pixel(40, 40)), 0);
    EXPECT_EQ(qRed(surface.pixel(40, 80)), 0);
    EXPECT_EQ(qRed(surface.pixel(80, 40)), 0);
    EXPECT_EQ(qRed(surface.pixel(80, 80)), 0);
    scene.container.CancelObject();
}

// The tools read the picture's own pixels: on a noisy colour picture whose channels differ, and on an indexed one,
// every tool finishes with exactly the points it finds on the picture's grey work image.
TEST(AutoEdgeTools, FindTheSamePointsOnAPictureAsOnItsWorkImage)
{
    std::mt19937 random(5);
    std::uniform_int_distribution<int> noise(-25, 25);
    auto noisy = [&](CQvImage picture) {
        const int bytes = picture.GetBitsPerPixel() / 8;
        for (int y = 0; y < picture.GetHeight(); ++y)
            for (int x = 0; x < picture.GetWidth(); ++x)
                for (int b = 0; b < std::min(bytes, 3); ++b) {
                    BYTE* p = picture.GetPixel(x, y) + b;
                    *p = static_cast<BYTE>(std::clamp(*p + noise(random) + 10 * b, 0, 255));
                }
        return picture;
    };
    const auto disc = Disc(100.2, 74.6, 50);
    const auto wedgeEdge = HalfPlane(100.3, 75.3, 30);
    std::vector<CQvImage> pictures{noisy(EdgeImage(QV_RGB24, 200, 150, 220, 30, disc)),
                                   noisy(EdgeImage(QV_RGBA32, 200, 150, 40, 200, wedgeEdge))};
    CQvImage indexed;
    indexed.Create(QV_INDEX8, 200, 150, 0);
    std::vector<RGBQUAD> palette(256);
    for (int i = 0; i < 256; ++i)
        palette[static_cast<size_t>(i)] = {static_cast<BYTE>(i / 2), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    indexed.SetPalette(palette.data(), 256);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            *indexed.GetPixel(x, y) = static_cast<BYTE>(disc(x + 0.5, y + 0.5) ? 30 + noise(random) : 220 + noise(random));
    pictures.push_back(indexed);
    const struct
    {
        OBJ_SHAPE shape;
        std::vector<CPoint> clicks;
    } drawings[] = {
        {SHAPE_AUTO_CIRCLE, {{42, 70}, {158, 82}}},
        {SHAPE_AUTO_ARC, {{153, 70}, {64, 113}, {100, 22}}},
        {SHAPE_AUTO_LINE, {{60, 100}, {140, 52}}},
    };
    int compared = 0;
    for (const CQvImage& picture : pictures)
        for (const auto& drawing : drawings) {
            SCOPED_TRACE(std::to_string(picture.GetColorModel()) + " " + std::to_string(drawing.shape));
            CQvImage work;
            work.Create(QV_GRAY8, picture.GetWidth(), picture.GetHeight(), 0);
            ASSERT_EQ(ToGray8(&picture, &work), 1);
            AutoEdgeScene onPicture(picture);
            AutoEdgeScene onWork(work);
            CQvGObject* a = nullptr;
            CQvGObject* b = nullptr;
            if (drawing.clicks.size() == 2) {
                a = onPicture.Draw(drawing.shape, {drawing.clicks[0], drawing.clicks[1]});
                b = onWork.Draw(drawing.shape, {drawing.clicks[0], drawing.clicks[1]});
            } else {
                a = onPicture.Draw(drawing.shape, {drawing.clicks[0], drawing.clicks[1], drawing.clicks[2]});
                b = onWork.Draw(drawing.shape, {drawing.clicks[0], drawing.clicks[1], drawing.clicks[2]});
            }
            ASSERT_EQ(a == nullptr, b == nullptr);
            if (!a)
                continue;
            ASSERT_EQ(a->GetState(), b->GetState());
            ++compared;
            for (int i = 0; i < a->GetPointCount(); ++i) {
                EXPECT_EQ(a->GetPoint()[i].x, b->GetPoint()[i].x) << i;
                EXPECT_EQ(a->GetPoint()[i].y, b->GetPoint()[i].y) << i;
            }
        }
    EXPECT_EQ(compared, 5);  // circle and arc on both discs, the line on the edge
}

namespace {

// Grey 130 under Gaussian noise of `sigma` grey levels, blurred by a Gaussian of `blur` pixels (none at 0).
CQvImage NoisePicture(double sigma, double blur, unsigned seed)
{
    constexpr int kW = 200, kH = 150;
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, sigma);
    std::vector<double> field(kW * kH);
    for (double& v : field)
        v = noise(random);
    if (blur > 0) {
        const int reach = static_cast<int>(std::ceil(3 * blur));
        std::vector<double> kernel;
        double sum = 0;
        for (int k = -reach; k <= reach; ++k)
            sum += kernel.emplace_back(std::exp(-0.5 * k * k / (blur * blur)));
        for (double& k : kernel)
            k /= sum;
        for (bool alongX : {true, false}) {
            std::vector<double> out(field.size(), 0.0);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    for (int k = -reach; k <= reach; ++k) {
                        const int sx = std::clamp(alongX ? x + k : x, 0, kW - 1);
                        const int sy = std::clamp(alongX ? y : y + k, 0, kH - 1);
                        out[y * kW + x] += kernel[k + reach] * field[sy * kW + sx];
                    }
            field = std::move(out);
        }
    }
    CQvImage picture;
    picture.Create(QV_GRAY8, kW, kH, 0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            *picture.GetPixel(x, y) = static_cast<BYTE>(std::clamp(std::lround(130 + field[y * kW + x]), 0L, 255L));
    return picture;
}

// Each tool drawn as in the partial-edge test, on any picture: the number of objects it made.
struct ToolDrawing
{
    OBJ_SHAPE shape;
    std::vector<CPoint> clicks;
};

size_t ObjectsMade(const CQvImage& picture, const ToolDrawing& drawing)
{
    AutoEdgeScene scene(picture);
    scene.container.AddObject(drawing.shape);
    for (const CPoint& p : drawing.clicks) {
        scene.container.MouseMove(scene.dc.get(), 0, p);
        scene.container.LButtonDown(MarkerScene::kLeftButton, p);
        scene.container.LButtonUp(0, p);
    }
    scene.container.RButtonDown(0, drawing.clicks.back());
    size_t finished = 0;
    for (CQvGObject* obj : scene.container.GetMainObjList())
        finished += obj->GetState() == GS_FINISHED ? 1 : 0;
    return finished;
}

}  // namespace

// A clean step edge seen by only a third of the scan, the rest of the band flat: the profiles that find no edge
// have no say, so the line and the angle snap to the part they see. (A circle or an arc seen over a stretch is
// taken only where the stretch holds its radius: AutoEdgeAcceptanceTest.)
TEST(AutoEdgeTools, AnEdgeSeenByAThirdOfTheScanSnaps)
{
    {
        // Bright above y = 75.3 only for 60 <= x < 100: a third of the 120-pixel line.
        AutoEdgeScene scene(EdgeImage(QV_GRAY8, 200, 150, 40, 200, [](double x, double y) {
            return y < 75.3 && x >= 60 && x < 100;
        }));
        CQvGObject* line = scene.Draw(SHAPE_AUTO_LINE, {{20, 78}, {140, 72}});
        ASSERT_NE(line, nullptr);
        EXPECT_LT(DistanceFromLine(line->GetPoint()[0], 100.3, 75.3, 0), 1.0);
        EXPECT_LT(DistanceFromLine(line->GetPoint()[1], 100.3, 75.3, 0), 1.0);
    }
    {
        // The two edges of MeasuresAWedge, each shown along a third of its drawn line by a bright patch 15 pixels
        // deep whose ends run across the edge, so that no other edge enters the scan.
        auto wedge = [](double x, double y) {
            const double along = (x - 30.2) * std::cos(M_PI / 6) - (y - 100.4) * std::sin(M_PI / 6);
            const double across = (x - 30.2) * std::sin(M_PI / 6) + (y - 100.4) * std::cos(M_PI / 6);
            return (y < 100.4 && y > 85 && x >= 110 && x < 145) || (across > 0 && across < 15 && along >= 95 && along < 130);
        };
        AutoEdgeScene scene(EdgeImage(QV_GRAY8, 200, 150, 30, 210, wedge));
        CQvGObject* angle = scene.Draw(SHAPE_AUTO_ANGLE, {{70, 97}, {180, 104}, {170, 23}, {80, 72}});
        ASSERT_NE(angle, nullptr);
        ASSERT_EQ(angle->GetState(), GS_FINISHED);
        // Each line lies on its edge; over 35 pixels of edge the sample grid leaves a few degrees.
        const _RPOINT* p = angle->GetPoint();
        EXPECT_LT(DistanceFromLine(p[0], 30.2, 100.4, 0), 1.0);
        EXPECT_LT(DistanceFromLine(p[1], 30.2, 100.4, 0), 1.0);
        EXPECT_LT(DistanceFromLine(p[2], 30.2, 100.4, 30), 1.0);
        EXPECT_LT(DistanceFromLine(p[3], 30.2, 100.4, 30), 1.0);
        EXPECT_NEAR(Value(angle, CAL_ANGLE), 30.0, 4.0);
    }
}

// Pictures without an edge make no object with any tool: flat, and noise from 1 to 20 grey levels (a contrast of
// 100 at 100 to 5 times the noise), white or blurred by 0.5 to 3 pixels, over several placements each.
TEST(AutoEdgeTools, NoObjectOnFlatOrNoisyPicturesWithoutAnEdge)
{
    const ToolDrawing drawings[] = {
        {SHAPE_AUTO_LINE, {{20, 78}, {140, 72}}},
        {SHAPE_AUTO_LINE, {{96, 20}, {105, 130}}},
        {SHAPE_AUTO_CIRCLE, {{42, 70}, {158, 82}}},
        {SHAPE_AUTO_CIRCLE, {{70, 60}, {120, 90}}},
        {SHAPE_AUTO_ARC, {{153, 100}, {47, 101}, {100, 47}}},
        {SHAPE_AUTO_ANGLE, {{70, 97}, {180, 104}, {170, 23}, {80, 72}}},
    };
    const CQvImage flat = EdgeImage(QV_GRAY8, 200, 150, 90, 90, HalfPlane(0, 0, 0));
    for (const ToolDrawing& d : drawings)
        EXPECT_EQ(ObjectsMade(flat, d), 0u) << "flat " << d.shape;
    const struct
    {
        double sigma, blur;
    } noises[] = {{1, 0}, {5, 0}, {10, 0}, {20, 0}, {20, 0.5}, {20, 1}, {20, 3}, {10, 1}};
    for (const auto& n : noises)
        for (unsigned seed = 1; seed <= 4; ++seed) {
            const CQvImage picture = NoisePicture(n.sigma, n.blur, seed);
            for (const ToolDrawing& d : drawings)
                EXPECT_EQ(ObjectsMade(picture, d), 0u)
                    << "noise " << n.sigma << " blur " << n.blur << " seed " << seed << " shape " << d.shape;
        }
}
