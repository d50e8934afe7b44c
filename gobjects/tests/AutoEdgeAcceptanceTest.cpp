// Which objects the automatic tools make from edges seen by a part of their scan, from gently curved edges, and
// from textured picture without an edge: each picture is rendered here from exact geometry.
#include "AutoEdgeScene.h"

#include "gobjects/geometry/GeoFunctions.h"
#include "gobjects/shapes/CQvGObjectAutoArc.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// Grey `mean` under Gaussian noise blurred by a Gaussian of `blur` pixels; the blurred texture's standard
// deviation is `sigma` when `sigmaAfterBlur`, else that of the noise before the blur.
CQvImage BlurredNoise(int width, int height, double mean, double sigma, double blur, bool sigmaAfterBlur,
                      std::mt19937& random)
{
    std::normal_distribution<double> noise(0.0, 1.0);
    std::vector<double> field(static_cast<size_t>(width) * height);
    for (double& v : field)
        v = noise(random);
    const int reach = static_cast<int>(std::ceil(3 * blur));
    std::vector<double> kernel;
    double sum = 0;
    for (int k = -reach; k <= reach; ++k)
        sum += kernel.emplace_back(std::exp(-0.5 * k * k / (blur * blur)));
    double squares = 0;
    for (double& k : kernel) {
        k /= sum;
        squares += k * k;
    }
    for (bool alongX : {true, false}) {
        std::vector<double> out(field.size(), 0.0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                double v = 0;
                for (int k = -reach; k <= reach; ++k) {
                    const int sx = std::clamp(alongX ? x + k : x, 0, width - 1);
                    const int sy = std::clamp(alongX ? y : y + k, 0, height - 1);
                    v += kernel[static_cast<size_t>(k + reach)] * field[static_cast<size_t>(sy) * width + sx];
                }
                out[static_cast<size_t>(y) * width + x] = v;
            }
        field = std::move(out);
    }
    // The blur leaves white noise of unit deviation with the deviation sqrt(squares) along each axis.
    const double scale = sigmaAfterBlur ? sigma / squares : sigma;
    CQvImage picture;
    picture.Create(QV_GRAY8, width, height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *picture.GetPixel(x, y) = static_cast<BYTE>(
                std::clamp(std::lround(mean + scale * field[static_cast<size_t>(y) * width + x]), 0L, 255L));
    return picture;
}

// Draws the tool with the clicks and finishes it; the object it left, finished, or, for the angle, waiting with a
// snapped first line (the clicks then stop after the third); null when it left none.
CQvGObject* DrawTool(AutoEdgeScene& scene, OBJ_SHAPE shape, const std::vector<CPoint>& clicks)
{
    scene.container.SetAutoRepeatCreatingObject(0);
    scene.container.AddObject(shape);
    for (const CPoint& p : clicks) {
        scene.container.MouseMove(scene.dc.get(), 0, p);
        scene.container.LButtonDown(MarkerScene::kLeftButton, p);
        scene.container.LButtonUp(0, p);
    }
    if (shape != SHAPE_AUTO_ANGLE || clicks.size() == 4)
        scene.container.RButtonDown(0, clicks.back());
    for (CQvGObject* obj : scene.container.GetMainObjList())
        if (obj->GetState() == GS_FINISHED || (shape == SHAPE_AUTO_ANGLE && obj->GetPointCount() >= 3))
            return obj;
    return nullptr;
}

CPoint Click(double x, double y)
{
    return CPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

// The point at `degrees` (screen, counter-clockwise) on the circle about (cx, cy).
CPoint OnCircle(double cx, double cy, double r, double degrees)
{
    const double t = degrees * M_PI / 180.0;
    return Click(cx + r * std::cos(t), cy - r * std::sin(t));
}

// The counter-clockwise offset of `degrees` from `from`, in [0, 360).
double Ccw(double from, double degrees)
{
    return std::fmod(std::fmod(degrees - from, 360.0) + 720.0, 360.0);
}

// The circle through a made arc's three points and the arc it measures (screen degrees, counter-clockwise).
struct MeasuredArc
{
    _RPOINT centre{};
    double radius = 0, start = 0, extent = 0;
};
bool Measure(const CQvGObject* arc, MeasuredArc& m)
{
    const _RPOINT* p = arc->GetPoint();
    _RPOINT a{}, b{};
    double ignored = 0;
    if (CQvGObjectAutoArc::GetArcFrom3Points(p[0], p[1], p[2], m.centre, m.radius, a, ignored, b, ignored, ignored) != 1)
        return false;
    CQvGObjectAutoArc::ArcHolding(m.centre, p[0], p[1], p[2], m.start, m.extent);
    return true;
}

// The screen angle of p seen from c.
double AngleOf(const _RPOINT& c, const _RPOINT& p)
{
    return GetLineAngle360(c.x, c.y, p.x, p.y);
}

}  // namespace

// Textured picture without an edge: 1,000 pictures of white noise of standard deviation 20 to 60 grey levels about
// 128 blurred by 1 to 3 pixels, and 250 far harsher ones whose deviation is that after the blur (smooth hills of up
// to a third of the grey range), each under a random drawing of each of the four tools: no tool makes an object,
// and no angle keeps a first line. On the harsher pictures a few steps still line up as an edge's now and then,
// but they stand between hills and hollows of any grey, not between two levels as an edge's do.
TEST(AutoEdgeAcceptance, BlurredNoiseMakesNoObject)
{
    constexpr int kW = 160, kH = 120;
    std::mt19937 random(46);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    int runs = 0;
    const OBJ_SHAPE shapes[] = {SHAPE_AUTO_LINE, SHAPE_AUTO_CIRCLE, SHAPE_AUTO_ARC, SHAPE_AUTO_ANGLE};
    constexpr int kPictures = 1000, kHarsher = 250;
    for (int picture = 0; picture < kPictures + kHarsher; ++picture) {
        const double blur = 1.0 + 2.0 * u(random);
        const double sigma = 20.0 + 40.0 * u(random);
        const bool after = picture >= kPictures;
        const CQvImage image = BlurredNoise(kW, kH, 128.0, sigma, blur, after, random);
        auto anywhere = [&](double margin) {
            return _RPOINT{margin + (kW - 2 * margin) * u(random), margin + (kH - 2 * margin) * u(random)};
        };
        auto line = [&](std::vector<CPoint>& clicks) {
            const _RPOINT a = anywhere(12);
            const double t = 2 * M_PI * u(random), length = 50 + 70 * u(random);
            clicks.push_back(Click(a.x, a.y));
            clicks.push_back(Click(std::clamp(a.x + length * std::cos(t), 8.0, kW - 8.0),
                                   std::clamp(a.y + length * std::sin(t), 8.0, kH - 8.0)));
        };
        for (size_t tool = 0; tool < 4; ++tool) {
            std::vector<CPoint> clicks;
            if (shapes[tool] == SHAPE_AUTO_LINE) {
                line(clicks);
            } else if (shapes[tool] == SHAPE_AUTO_CIRCLE) {
                const double r = 15 + 40 * u(random);
                const _RPOINT c = anywhere(std::min(r, 50.0));
                const double t = 360 * u(random);
                clicks = {OnCircle(c.x, c.y, r, t), OnCircle(c.x, c.y, r, t + 180)};
            } else if (shapes[tool] == SHAPE_AUTO_ARC) {
                const double r = 25 + 45 * u(random);
                const _RPOINT c = anywhere(std::min(r, 50.0));
                const double from = 360 * u(random), extent = 40 + 250 * u(random);
                clicks = {OnCircle(c.x, c.y, r, from), OnCircle(c.x, c.y, r, from + extent),
                          OnCircle(c.x, c.y, r, from + extent * (0.2 + 0.6 * u(random)))};
            } else {
                line(clicks);
                line(clicks);
            }
            ++runs;
            AutoEdgeScene run(image);
            if (DrawTool(run, shapes[tool], clicks))
                ADD_FAILURE() << "picture " << picture << (after ? " (harsher)" : "") << " blur " << blur << " sigma "
                              << sigma << ", shape " << shapes[tool];
        }
    }
    EXPECT_EQ(runs, 4 * (kPictures + kHarsher));
}

// Steps of one height and sense that lie on a line, a little blurred and under little noise, each between its own
// two grey levels: where the levels beside them jump from one profile to the next, as beside steps of texture, the
// line makes no object; one pair of levels throughout, or levels that drift along the line as shading makes them
// (here by the whole contrast over the line's length), snap.
TEST(AutoEdgeAcceptance, StepsBetweenChangingGreyLevelsAreNoEdge)
{
    constexpr int kW = 160, kH = 120;
    constexpr double kEdgeY = 60.3, kContrast = 90.0;
    // Profiles lie every 5 pixels from the drawn line's start at x = 20; each reads the patch of 5 columns about it.
    const struct
    {
        const char* levels;
        std::function<double(int)> dark;  // the dark level of the patch read by profile k
        bool snaps;
    } cases[] = {
        {"jumping", [](int k) { return std::array{40.0, 125.0, 70.0, 150.0, 55.0, 110.0}[static_cast<size_t>(k % 6)]; },
         false},
        {"one pair", [](int) { return 70.0; }, true},
        {"drifting", [](int k) { return 40.0 + kContrast * k / 24.0; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.levels);
        std::mt19937 random(5);
        std::normal_distribution<double> noise(0.0, 1.0);
        CQvImage image;
        image.Create(QV_GRAY8, kW, kH, 0);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const int k = static_cast<int>(std::floor((x + 0.5 - 17.5) / 5.0));
                const double share = 0.5 * std::erfc((y + 0.5 - kEdgeY) / std::sqrt(2.0));
                const double grey = c.dark(std::max(k, 0)) + kContrast * share + noise(random);
                *image.GetPixel(x, y) = static_cast<BYTE>(std::clamp(std::lround(grey), 0L, 255L));
            }
        AutoEdgeScene scene(image);
        CQvGObject* line = DrawTool(scene, SHAPE_AUTO_LINE, {{20, 62}, {140, 59}});
        ASSERT_EQ(line != nullptr, c.snaps);
        for (int i = 0; line && i < 2; ++i)
            EXPECT_NEAR(line->GetPoint()[i].y, kEdgeY, 0.5);
    }
}

// A straight edge of contrast 100 on a picture whose both sides carry smooth hills of texture (deviation 10 and
// 15 after a blur of 2 and 3 pixels) stands out of them: the levels beside its points wander with the hills, and
// it still snaps, close to where it is.
TEST(AutoEdgeAcceptance, EdgesOverTexturedSidesSnap)
{
    constexpr int kW = 200, kH = 160;
    std::mt19937 random(21);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (double blur : {2.0, 3.0})
        for (double sigma : {10.0, 15.0})
            for (int run = 0; run < 8; ++run) {
                SCOPED_TRACE("blur " + std::to_string(blur) + " sigma " + std::to_string(sigma) + " run " +
                             std::to_string(run));
                const CQvImage hills = BlurredNoise(kW, kH, 128.0, sigma, blur, true, random);
                const double degrees = 180 * u(random), cx = 100 + 10 * (u(random) - 0.5),
                             cy = 80 + 10 * (u(random) - 0.5);
                const double t = degrees * M_PI / 180;
                CQvImage picture = BlurredEdgeImage(kW, kH, 60, 100, 1.0, 2.0, 50 + run, [&](double x, double y) {
                    return -(x - cx) * std::sin(t) - (y - cy) * std::cos(t);
                });
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW; ++x) {
                        BYTE* p = picture.GetPixel(x, y);
                        *p = static_cast<BYTE>(std::clamp(*p + *hills.GetPixel(x, y) - 128, 0, 255));
                    }
                AutoEdgeScene scene(picture);
                CQvGObject* line = DrawTool(scene, SHAPE_AUTO_LINE,
                                            {Click(cx - 60 * std::cos(t), cy + 60 * std::sin(t)),
                                             Click(cx + 60 * std::cos(t), cy - 60 * std::sin(t))});
                ASSERT_NE(line, nullptr);
                for (int i = 0; i < 2; ++i)
                    EXPECT_LT(DistanceFromLine(line->GetPoint()[i], cx, cy, degrees), 2.0);
            }
}

// Lines drawn too short for four profiles (11 to 15 pixels: three profiles) along a fully seen edge (contrast 30
// and 100 times the noise, blurred by 1 pixel) snap to it, for the line and for both lines of the angle; the same
// short drawings on blurred texture (as above) make no object.
TEST(AutoEdgeAcceptance, ShortLinesSnapToAFullySeenEdgeOnly)
{
    constexpr int kW = 160, kH = 120;
    std::mt19937 random(31);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (double cnr : {30.0, 100.0})
        for (double length : {11.0, 13.0, 15.0})
            for (double degrees : {0.0, 35.0, 80.0, 145.0, 250.0}) {
                SCOPED_TRACE("C/N " + std::to_string(cnr) + " length " + std::to_string(length) + " at " +
                             std::to_string(degrees));
                const double t = degrees * M_PI / 180, cx = 80 + u(random), cy = 60 + u(random);
                AutoEdgeScene scene(BlurredEdgeImage(kW, kH, 60, 100, 1.0, 100 / cnr, 5, [&](double x, double y) {
                    return -(x - cx) * std::sin(t) - (y - cy) * std::cos(t);
                }));
                const double off = 2 * (u(random) - 0.5);
                const _RPOINT a{cx - length / 2 * std::cos(t) - off * std::sin(t),
                                cy + length / 2 * std::sin(t) - off * std::cos(t)};
                const CPoint end = Click(a.x + length * std::cos(t), a.y - length * std::sin(t));
                CQvGObject* line = DrawTool(scene, SHAPE_AUTO_LINE, {Click(a.x, a.y), end});
                ASSERT_NE(line, nullptr);
                for (int i = 0; i < 2; ++i)
                    EXPECT_LT(DistanceFromLine(line->GetPoint()[i], cx, cy, degrees), 1.0);
            }
    {
        // The angle: both its lines 13 pixels long, on the two edges of a 30-degree wedge.
        const _RPOINT vertex{40.3, 90.6};
        AutoEdgeScene scene(BlurredEdgeImage(kW, kH, 60, 100, 1.0, 1.0, 9, [&](double x, double y) {
            const double first = -(y - vertex.y);
            const double second = (x - vertex.x) * std::sin(M_PI / 6) + (y - vertex.y) * std::cos(M_PI / 6);
            return std::min(first, second);
        }));
        auto along = [&](double degrees, double reach) {
            const double t = degrees * M_PI / 180;
            return Click(vertex.x + reach * std::cos(t), vertex.y - reach * std::sin(t));
        };
        CQvGObject* angle =
            DrawTool(scene, SHAPE_AUTO_ANGLE, {along(0, 60), along(0, 73), along(30, 73), along(30, 60)});
        ASSERT_NE(angle, nullptr);
        ASSERT_EQ(angle->GetState(), GS_FINISHED);
        EXPECT_NEAR(MarkerScene::Value(angle, CAL_ANGLE), 30.0, 3.0);
    }
    int objects = 0;
    for (int picture = 0; picture < 200; ++picture) {
        const double blur = 1.0 + 2.0 * u(random);
        const double sigma = 20.0 + 40.0 * u(random);
        const CQvImage image = BlurredNoise(kW, kH, 128.0, sigma, blur, picture % 2 == 1, random);
        for (int k = 0; k < 5; ++k) {
            const double x = 20 + 120 * u(random), y = 20 + 80 * u(random), t = 2 * M_PI * u(random);
            const double length = 11 + 4.9 * u(random);
            AutoEdgeScene run(image);
            const bool angle = k == 4;
            std::vector<CPoint> clicks = {Click(x, y), Click(x + length * std::cos(t), y + length * std::sin(t))};
            if (angle)
                clicks.insert(clicks.end(), {Click(x + 20, y - 15), Click(x + 20 + length, y - 15)});
            if (DrawTool(run, angle ? SHAPE_AUTO_ANGLE : SHAPE_AUTO_LINE, clicks)) {
                ++objects;
                ADD_FAILURE() << "picture " << picture << " blur " << blur << " sigma " << sigma << " drawing " << k;
            }
        }
    }
    EXPECT_EQ(objects, 0);
}

namespace {

// A straight edge through `through` at `degrees` (screen), bright on its left, shown only where the position along
// it lies in [from, to) and within `depth` of it: elsewhere the picture is flat.
struct PartEdge
{
    _RPOINT through;
    double degrees, from, to, depth;

    double Along(double x, double y) const
    {
        const double t = degrees * M_PI / 180.0;
        return (x - through.x) * std::cos(t) - (y - through.y) * std::sin(t);
    }
    // Signed distance, bright side positive; NaN off the shown part.
    double Distance(double x, double y) const
    {
        const double t = degrees * M_PI / 180.0;
        const double d = -(x - through.x) * std::sin(t) - (y - through.y) * std::cos(t);
        const double a = Along(x, y);
        return a >= from && a < to && std::abs(d) < depth ? d : NAN;
    }
    _RPOINT At(double along, double across) const
    {
        const double t = degrees * M_PI / 180.0;
        return {through.x + along * std::cos(t) - across * std::sin(t),
                through.y - along * std::sin(t) - across * std::cos(t)};
    }
};

}  // namespace

// Clean edges (contrast 100 at 30 and 100 times the noise, blurred by 1 pixel) shown over 33, 50 and 75 % of the
// scan, the rest of the band flat, at the start, the middle or the end of the drawing: the line, the circle and
// the angle snap to them, and measure them.
TEST(AutoEdgeAcceptance, CleanEdgesSeenOverAPartOfTheBandSnap)
{
    constexpr int kW = 240, kH = 180;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (double cnr : {30.0, 100.0})
        for (double seen : {1.0 / 3.0, 0.5, 0.75})
            for (int place = 0; place < 3; ++place) {
                SCOPED_TRACE("C/N " + std::to_string(cnr) + " seen " + std::to_string(seen) + " place " +
                             std::to_string(place));
                const double noise = 100.0 / cnr;
                const double where = place / 2.0 * (1.0 - seen);  // share of the drawing before the seen part
                {
                    // The line: 140 pixels drawn within 2 pixels of the edge.
                    const PartEdge edge{{120 + 5 * u(random), 90 + 5 * u(random)}, 25 * u(random), 0, 0, 40};
                    PartEdge shown = edge;
                    shown.from = -70 + 140 * where;
                    shown.to = shown.from + 140 * seen;
                    AutoEdgeScene scene(BlurredEdgeImage(kW, kH, 60, 100, 1.0, noise, 11 + place,
                                                         [&](double x, double y) { return shown.Distance(x, y); }));
                    const _RPOINT a = edge.At(-70, 2 * u(random)), b = edge.At(70, 2 * u(random));
                    CQvGObject* line = DrawTool(scene, SHAPE_AUTO_LINE, {Click(a.x, a.y), Click(b.x, b.y)});
                    ASSERT_NE(line, nullptr) << "line";
                    for (int i = 0; i < 2; ++i)
                        EXPECT_LT(DistanceFromLine(line->GetPoint()[i], edge.through.x, edge.through.y, edge.degrees),
                                  1.5);
                }
                {
                    // The circle: a disc of radius 40 to 60 whose rim shows over a sector, drawn 2 to 8 pixels out.
                    const double r = 50 + 10 * u(random), cx = 120 + 5 * u(random), cy = 90 + 5 * u(random);
                    const double from = 180 * u(random) + 360 * where;
                    AutoEdgeScene scene(
                        BlurredEdgeImage(kW, kH, 60, 100, 1.0, noise, 21 + place, [&](double x, double y) {
                            const double a = Ccw(from, std::atan2(cy - y, x - cx) * 180 / M_PI);
                            return a < 360 * seen ? r - std::hypot(x - cx, y - cy) : NAN;
                        }));
                    const double t = 180 * u(random), reach = r + 5 + 3 * u(random);
                    CQvGObject* circle = DrawTool(scene, SHAPE_AUTO_CIRCLE,
                                                  {OnCircle(cx, cy, reach, t), OnCircle(cx, cy, reach, t + 180)});
                    ASSERT_NE(circle, nullptr) << "circle";
                    const _RPOINT* p = circle->GetPoint();
                    EXPECT_NEAR((p[0].x + p[1].x) / 2, cx, 1.0);
                    EXPECT_NEAR((p[0].y + p[1].y) / 2, cy, 1.0);
                    EXPECT_NEAR((p[1].y - p[0].y) / 2, r, 0.02 * r);
                }
                {
                    // The angle: two edges 30 degrees apart, each shown over a part of its 110-pixel drawing.
                    const double turn = 20 * u(random);
                    const PartEdge first{{120, 60}, turn, -55 + 110 * where, -55 + 110 * (where + seen), 25};
                    const PartEdge second{{120, 125}, turn + 30, -55 + 110 * where, -55 + 110 * (where + seen), 25};
                    AutoEdgeScene scene(
                        BlurredEdgeImage(kW, kH, 60, 100, 1.0, noise, 31 + place, [&](double x, double y) {
                            const double d = first.Distance(x, y);
                            return std::isnan(d) ? second.Distance(x, y) : d;
                        }));
                    const _RPOINT a = first.At(-55, 2 * u(random)), b = first.At(55, 2 * u(random));
                    const _RPOINT c = second.At(-55, 2 * u(random)), d = second.At(55, 2 * u(random));
                    CQvGObject* angle = DrawTool(scene, SHAPE_AUTO_ANGLE,
                                                 {Click(a.x, a.y), Click(b.x, b.y), Click(c.x, c.y), Click(d.x, d.y)});
                    ASSERT_NE(angle, nullptr) << "angle";
                    ASSERT_EQ(angle->GetState(), GS_FINISHED);
                    EXPECT_NEAR(MarkerScene::Value(angle, CAL_ANGLE), 30.0, 3.0);
                }
            }
}

// Arcs and circles on rims shown over anything from a tenth of the drawing to all of it, with the third click
// anywhere on the drawn arc (on the unseen part too): every object made has its radius within 2 % and lies over
// the part of the drawn arc where the rim shows (give or take a profile step), holding no more of the circle.
TEST(AutoEdgeAcceptance, PartlySeenArcsAndCirclesAreRightOrRefused)
{
    constexpr int kW = 320, kH = 240;
    std::mt19937 random(59);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    int madeArcs = 0;
    for (int run = 0; run < 120; ++run) {
        const bool arcTool = run % 3 != 0;
        const double r = 40 + 80 * u(random), cx = kW / 2.0 + 20 * (u(random) - 0.5),
                     cy = kH / 2.0 + 20 * (u(random) - 0.5);
        const double drawnFrom = 360 * u(random), drawnExtent = arcTool ? 60 + 240 * u(random) : 360.0;
        const double seenShare = 0.1 + 0.9 * u(random);
        const double seenFrom = drawnFrom + drawnExtent * (1 - seenShare) * u(random),
                     seenExtent = drawnExtent * seenShare;
        const double cnr = run % 2 ? 30.0 : 100.0;
        SCOPED_TRACE("run " + std::to_string(run) + " r " + std::to_string(r) + " seen " + std::to_string(seenExtent) +
                     " of " + std::to_string(drawnExtent));
        AutoEdgeScene scene(BlurredEdgeImage(kW, kH, 60, 100, 1.0, 100.0 / cnr, 100 + run, [&](double x, double y) {
            return Ccw(seenFrom, std::atan2(cy - y, x - cx) * 180 / M_PI) < seenExtent ? r - std::hypot(x - cx, y - cy)
                                                                                       : NAN;
        }));
        const double reach = r + 4 * (u(random) - 0.5);
        std::vector<CPoint> clicks;
        if (arcTool)
            clicks = {OnCircle(cx, cy, reach, drawnFrom), OnCircle(cx, cy, reach, drawnFrom + drawnExtent),
                      OnCircle(cx, cy, reach, drawnFrom + drawnExtent * (0.1 + 0.8 * u(random)))};
        else
            clicks = {OnCircle(cx, cy, reach + 5, drawnFrom), OnCircle(cx, cy, reach + 5, drawnFrom + 180)};
        CQvGObject* obj = DrawTool(scene, arcTool ? SHAPE_AUTO_ARC : SHAPE_AUTO_CIRCLE, clicks);
        if (!obj)
            continue;
        const _RPOINT* p = obj->GetPoint();
        const _RPOINT truth{cx, cy};
        if (!arcTool) {
            EXPECT_NEAR((p[1].y - p[0].y) / 2, r, 0.02 * r);
            continue;
        }
        ++madeArcs;
        MeasuredArc m;
        ASSERT_TRUE(Measure(obj, m));
        const auto& [centre, radius, start, extent] = m;
        EXPECT_NEAR(radius, r, 0.02 * r);
        // The measured arc's ends and middle, seen from the disc's centre, lie on the shown part of the rim.
        const double slack = 5.0 / r * 180 / M_PI + 1.0;
        for (double along : {0.0, 0.5, 1.0}) {
            _RPOINT q{centre.x + radius, centre.y};
            RotatePoints(start + along * extent, centre.x, centre.y, &q, 1);
            const double offset = Ccw(seenFrom - slack, AngleOf(truth, q));
            EXPECT_LE(offset, seenExtent + 2 * slack) << "at " << along;
        }
        EXPECT_LE(extent, seenExtent + 2 * slack);
    }
    EXPECT_GT(madeArcs, 20);
}

// The example of a partly seen arc whose third click lies on the unseen part: a bright disc of radius 59.8 whose
// rim shows next to the first click, over 24 degrees (too short a stretch to hold the radius: no object) or more
// (an arc over that stretch alone). Never the complement of the seen stretch, whose ends lie at the largest gap
// between the edge points.
TEST(AutoEdgeAcceptance, AnArcSeenNextToItsFirstClickIsNeverItsComplement)
{
    const _RPOINT c{131.8, 135.1};
    const double r = 59.8;
    const double first = AngleOf(c, {172, 181});
    int made = 0;
    for (const double seen : {24.0, 45.0, 60.0, 80.0}) {
        SCOPED_TRACE("seen over " + std::to_string(seen) + " degrees");
        AutoEdgeScene scene(BlurredEdgeImage(280, 260, 60, 100, 1.0, 1.0, 3, [&](double x, double y) {
            return Ccw(first - 4, std::atan2(c.y - y, x - c.x) * 180 / M_PI) < seen ? r - std::hypot(x - c.x, y - c.y)
                                                                                   : NAN;
        }));
        CQvGObject* arc = DrawTool(scene, SHAPE_AUTO_ARC, {{172, 181}, {173, 89}, {188, 143}});
        if (!arc)
            continue;
        ++made;
        MeasuredArc m;
        ASSERT_TRUE(Measure(arc, m));
        const auto& [centre, radius, start, extent] = m;
        EXPECT_LT(extent, seen + 6.0);
        EXPECT_GT(extent, seen - 12.0);
        EXPECT_NEAR(radius, r, 0.02 * r);
    }
    EXPECT_GT(made, 0);
}

// An edge seen over a part of the band, the rest of the band harsh texture (white noise of deviation 60 blurred by
// 1 pixel) instead of flat picture: now and then a step of the texture falls on the fit by chance, off the seen
// stretch. The arc and the line made still lie over the stretch where the edge shows (give or take a profile
// step), never reaching out to such a stray point.
TEST(AutoEdgeAcceptance, PartlySeenEdgesBesideTextureEndWhereTheEdgeShows)
{
    constexpr int kW = 240, kH = 200;
    std::mt19937 random(83);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    // The edge's picture where `shown` holds, the texture elsewhere.
    const auto beside = [&](const CQvImage& edge, const CQvImage& texture, const auto& shown) {
        CQvImage picture = texture;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (shown(x + 0.5, y + 0.5))
                    *picture.GetPixel(x, y) = *edge.GetPixel(x, y);
        return picture;
    };
    int madeArcs = 0, madeLines = 0;
    for (int run = 0; run < 24; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const CQvImage texture = BlurredNoise(kW, kH, 128.0, 60.0, 1.0, false, random);
        {
            const double r = 60 + 20 * u(random), cx = kW / 2.0 + 10 * (u(random) - 0.5),
                         cy = kH / 2.0 + 10 * (u(random) - 0.5);
            const double drawnFrom = 360 * u(random), seenFrom = drawnFrom + 30 + 40 * u(random), seenExtent = 150;
            const auto inSector = [&](double x, double y) {
                return Ccw(seenFrom, std::atan2(cy - y, x - cx) * 180 / M_PI) < seenExtent;
            };
            const CQvImage edge = BlurredEdgeImage(kW, kH, 60, 100, 1.0, 1.0, 200 + run, [&](double x, double y) {
                return r - std::hypot(x - cx, y - cy);
            });
            AutoEdgeScene scene(beside(edge, texture, [&](double x, double y) {
                return inSector(x, y) && std::abs(std::hypot(x - cx, y - cy) - r) < 15;
            }));
            const double drawnExtent = seenExtent + 60 + 60 * u(random);
            CQvGObject* arc = DrawTool(scene, SHAPE_AUTO_ARC,
                                       {OnCircle(cx, cy, r + 1, drawnFrom), OnCircle(cx, cy, r + 1, drawnFrom + drawnExtent),
                                        OnCircle(cx, cy, r + 1, seenFrom + seenExtent / 2)});
            if (arc) {
                ++madeArcs;
                const _RPOINT* p = arc->GetPoint();
                const double slack = 5.0 / r * 180 / M_PI + 1.0;
                for (int i = 0; i < 2; ++i)
                    EXPECT_LE(Ccw(seenFrom - slack, AngleOf({cx, cy}, p[i])), seenExtent + 2 * slack) << "arc end " << i;
            }
        }
        {
            const PartEdge edge{{120 + 5 * u(random), 100 + 5 * u(random)}, 30 * (u(random) - 0.5), 0, 0, 15};
            PartEdge shown = edge;
            shown.from = -80 + 40 * u(random);
            shown.to = shown.from + 70;
            const PartEdge whole{edge.through, edge.degrees, -1e9, 1e9, 1e9};
            const CQvImage edgePicture = BlurredEdgeImage(kW, kH, 60, 100, 1.0, 1.0, 300 + run,
                                                          [&](double x, double y) { return whole.Distance(x, y); });
            AutoEdgeScene scene(
                beside(edgePicture, texture, [&](double x, double y) { return !std::isnan(shown.Distance(x, y)); }));
            const _RPOINT a = edge.At(-90, 1), b = edge.At(90, 1);
            CQvGObject* line = DrawTool(scene, SHAPE_AUTO_LINE, {Click(a.x, a.y), Click(b.x, b.y)});
            if (line) {
                ++madeLines;
                for (int i = 0; i < 2; ++i) {
                    const double along = edge.Along(line->GetPoint()[i].x, line->GetPoint()[i].y);
                    EXPECT_GE(along, shown.from - 6.0) << "line end " << i;
                    EXPECT_LE(along, shown.to + 6.0) << "line end " << i;
                }
            }
        }
    }
    EXPECT_GT(madeArcs, 12);
    EXPECT_GT(madeLines, 12);
}

// A rim that stops short of the drawn arc's ends: the measured arc ends where the rim stops, though the scan's
// profiles lie 5 pixels (here 5.7 degrees) apart, wherever the rim's ends fall between them, and never beyond.
TEST(AutoArc, EndsWhereTheRimStopsBetweenTheProfiles)
{
    const _RPOINT c{100.3, 90.6};
    const double r = 50.0;
    const struct
    {
        double from, extent, before, beyond, cnr;
    } cases[] = {
        {20, 240, 3.0, 8.0, 100}, {20, 240, 4.4, 5.1, 100}, {200, 120, 6.0, 3.3, 100}, {95, 200, 7.5, 6.2, 100},
        {20, 240, 3.6, 7.0, 30},  {300, 150, 5.2, 4.0, 30},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE("rim from " + std::to_string(k.from) + " over " + std::to_string(k.extent) + ", C/N " +
                     std::to_string(k.cnr) + ", clicked " + std::to_string(k.before) + " before");
        AutoEdgeScene scene(BlurredEdgeImage(200, 180, 60, 100, 1.0, 100.0 / k.cnr, 7, [&](double x, double y) {
            return Ccw(k.from, std::atan2(c.y - y, x - c.x) * 180 / M_PI) < k.extent ? r - std::hypot(x - c.x, y - c.y)
                                                                                    : NAN;
        }));
        CQvGObject* arc = DrawTool(scene, SHAPE_AUTO_ARC,
                                   {OnCircle(c.x, c.y, r + 2, k.from - k.before),
                                    OnCircle(c.x, c.y, r + 2, k.from + k.extent + k.beyond),
                                    OnCircle(c.x, c.y, r + 2, k.from + k.extent / 2)});
        ASSERT_NE(arc, nullptr);
        MeasuredArc m;
        ASSERT_TRUE(Measure(arc, m));
        const auto& [centre, radius, start, extent] = m;
        EXPECT_NEAR(Ccw(k.from - 180, start), 180.0, 1.5);
        EXPECT_NEAR(extent, k.extent, 2.0);
    }
}

// A gently curved edge on a 1280 x 1024 picture: rims of radius 1000 to 8000 drawn as arcs over chords of 300 to
// 1000 pixels snap with their radius within 2 %; an arc is refused only where it bows less than 4 pixels off its
// chord (its sagitta), which leaves the radius loosely held. The rim's middle faces up (profiles along the pixel
// columns), or the picture's diagonal, or lies on its side, under noise (where a profile's pixels fall, and the
// noise, move each edge point a little; the fit must not take that for the bow).
TEST(AutoArc, GentlyCurvedEdgesSnapOverLongChords)
{
    constexpr int kW = 1280, kH = 1024;
    struct Facing
    {
        double degrees, noise;
    };
    for (const Facing facing : {Facing{90, 0.0}, Facing{135, 3.3}, Facing{200, 3.3}})
        for (double r : {1000.0, 2000.0, 3000.0, 5000.0, 8000.0}) {
            const double t = facing.degrees * M_PI / 180;
            const _RPOINT c{kW / 2.0 + 0.3 - r * std::cos(t), kH / 2.0 + 0.4 + r * std::sin(t)};
            AutoEdgeScene scene(BlurredEdgeImage(kW, kH, 60, 100, 1.0, facing.noise, 1, [&](double x, double y) {
                return r - std::hypot(x - c.x, y - c.y);
            }));
            for (double chord : {300.0, 500.0, 700.0, 1000.0}) {
                const double half = std::asin(chord / 2 / r) * 180 / M_PI;
                const double sagitta = r - std::sqrt(r * r - chord * chord / 4);
                SCOPED_TRACE("facing " + std::to_string(facing.degrees) + " radius " + std::to_string(r) + " chord " +
                             std::to_string(chord) + " sagitta " + std::to_string(sagitta));
                AutoEdgeScene run(scene.image);
                const double middle = facing.degrees;
                CQvGObject* arc = DrawTool(run, SHAPE_AUTO_ARC,
                                           {OnCircle(c.x, c.y, r, middle + half), OnCircle(c.x, c.y, r, middle - half),
                                            OnCircle(c.x, c.y, r, middle + half / 3)});
                if (!arc) {
                    EXPECT_LT(sagitta, 4.0);
                    continue;
                }
                const _RPOINT* p = arc->GetPoint();
                _RPOINT centre{};
                double radius = 0, ignored = 0;
                _RPOINT a{}, b{};
                ASSERT_EQ(CQvGObjectAutoArc::GetArcFrom3Points(p[0], p[1], p[2], centre, radius, a, ignored, b, ignored,
                                                               ignored),
                          1);
                EXPECT_NEAR(radius, r, 0.02 * r);
            }
        }
}
