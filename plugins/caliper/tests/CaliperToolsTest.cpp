/*
 * Checks the caliper's geometry helpers and its tool list without a host. LineSamples,
 * EllipseSamples and CContourTracer are compared with exact point lists or with properties of
 * their output (closure, 8-connected steps, staying inside bounds). CMarkerList is checked for
 * marker endpoints, label placement, drawing and removal by tool id. CCaliperToolList is driven
 * only through SetMode, MouseDown, MouseMove, MouseUp and KeyDown after SetImageSize, and the
 * tests check selection, dragging, clamping to the image and deletion of tools together with their
 * labels.
 */
#include "caliper/CaliperToolList.h"
#include "caliper/CaliperTools.h"
#include "caliper/ContourTracer.h"

#include "gdi/CDC.h"
#include "types/WinUser.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstdlib>
#include <numbers>

using namespace caliper;

namespace {

using Points = std::vector<CPoint>;

// A black RGB32 picture in which only the listed pixels are white, used as input for the contour
// tracer.
QImage Bitmap(int w, int h, const Points& white)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(0);
    for (const CPoint& p : white)
        image.setPixel(p.x, p.y, qRgb(255, 255, 255));
    return image;
}

// A complete line from a to b, drawn with two clicks.
CCaliperTool* DrawLine(CCaliperToolList& list, CPoint a, CPoint b)
{
    // In line mode the first click starts the line and the second completes it. Current is read
    // before the list goes back to select mode.
    list.SetMode(kLineTool);
    list.MouseDown(MK_LBUTTON, a.x, a.y);
    list.MouseDown(MK_LBUTTON, b.x, b.y);
    CCaliperTool* line = list.Current();
    list.SetMode(CCaliperToolList::kSelectMode);
    return line;
}

}  // namespace

TEST(CaliperTools, LineSamples)
{
    struct Case
    {
        const char* what;
        CPoint from, to;
        Points expected;
    };
    // Each sample list starts at `from` and ends at `to`. The diagonal from (0,0) to (3,3) gives
    // five samples with (1,1) twice, and its reverse repeats (2,2).
    const Case cases[] = {
        {"horizontal", {10, 5}, {14, 5}, {{10, 5}, {11, 5}, {12, 5}, {13, 5}, {14, 5}}},
        {"horizontal reversed", {14, 5}, {10, 5}, {{14, 5}, {13, 5}, {12, 5}, {11, 5}, {10, 5}}},
        {"vertical upwards", {3, 9}, {3, 6}, {{3, 9}, {3, 8}, {3, 7}, {3, 6}}},
        {"one pixel", {3, 3}, {3, 3}, {{3, 3}}},
        {"diagonal repeats a pixel", {0, 0}, {3, 3}, {{0, 0}, {1, 1}, {1, 1}, {2, 2}, {3, 3}}},
        {"diagonal reversed", {3, 3}, {0, 0}, {{3, 3}, {2, 2}, {2, 2}, {1, 1}, {0, 0}}},
        {"steep", {0, 0}, {1, 4}, {{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}}},
        {"shallow", {0, 0}, {4, 1}, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LineSamples(c.from, c.to), c.expected) << c.what;
}

TEST(CaliperTools, ContourTracerFollowsTheOutlineBackToItsStart)
{
    // A single white pixel traces to itself alone.
    EXPECT_EQ(CContourTracer(Bitmap(5, 5, {{2, 2}})).Trace(qRgb(255, 255, 255), 2, 2), (Points{{2, 2}}));

    Points square;
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 3; ++x)
            square.emplace_back(x, y);
    // The 3×3 square is traced from (1,1) down the left side, along the bottom, up the right side
    // and back along the top, ending on the start pixel: 9 points for 8 border pixels.
    EXPECT_EQ(CContourTracer(Bitmap(5, 5, square)).Trace(qRgb(255, 255, 255), 1, 1),
              (Points{{1, 1}, {1, 2}, {1, 3}, {2, 3}, {3, 3}, {3, 2}, {3, 1}, {2, 1}, {1, 1}}));

    const Points ell = {{1, 1}, {1, 2}, {1, 3}, {2, 3}, {3, 3}};
    // A shape one pixel thick is traced out along the ell and back over the same pixels, (2,3) and
    // (1,2) again, to the start.
    EXPECT_EQ(CContourTracer(Bitmap(5, 5, ell)).Trace(qRgb(255, 255, 255), 1, 1),
              (Points{{1, 1}, {1, 2}, {1, 3}, {2, 3}, {3, 3}, {2, 3}, {1, 2}, {1, 1}}));

    // Pixels on the border of the buffer: the neighbours outside are never read.
    EXPECT_EQ(CContourTracer(Bitmap(2, 1, {{0, 0}, {1, 0}})).Trace(qRgb(255, 255, 255), 0, 0),
              (Points{{0, 0}, {1, 0}, {0, 0}}));
}

TEST(CaliperTools, CircleSamplesAreAClosedOutlineFromTheTopRow)
{
    // The box's right and bottom edges are exclusive, so every point has x from 10 to 30 and y
    // from 10 to 24; 50, 50 bounds the points to the image.
    const Points outline = EllipseSamples(CRect(10, 10, 31, 25), 50, 50);
    ASSERT_GT(outline.size(), 20u);
    EXPECT_LT(outline.size(), 65536u);
    EXPECT_EQ(outline.front().y, 10);
    // The outline is closed: the first point is repeated at the end, and consecutive points differ
    // by at most 1 on each axis.
    EXPECT_EQ(outline.front(), outline.back());
    for (size_t i = 1; i < outline.size(); ++i) {
        EXPECT_LE(std::abs(outline[i].x - outline[i - 1].x), 1) << i;
        EXPECT_LE(std::abs(outline[i].y - outline[i - 1].y), 1) << i;
        EXPECT_TRUE(outline[i].x >= 10 && outline[i].x < 31 && outline[i].y >= 10 && outline[i].y < 25) << i;
    }
    // Boxes one pixel high or one pixel wide give no samples at all.
    EXPECT_TRUE(EllipseSamples(CRect(10, 10, 31, 11), 50, 50).empty()) << "a 1-pixel-high box";
    EXPECT_TRUE(EllipseSamples(CRect(10, 10, 11, 30), 50, 50).empty()) << "a 1-pixel-wide box";
    // A circle reaching over the image's border stays on the image.
    for (const CPoint& p : EllipseSamples(CRect(-10, -10, 20, 20), 15, 15))
        EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x < 15 && p.y < 15);
}

TEST(CaliperTools, TagGeometry)
{
    CMarkerList markers;
    // The first argument is the tool id that Markers and RemoveMarkers select by; angle 0 points
    // right.
    CCaliperTag* tag = markers.AddMarker(3, 50, 50, "P0", 0.0);
    ASSERT_NE(tag, nullptr);
    // The tag runs 20 pixels from the edge point, here from (50,50) to (70,50).
    EXPECT_EQ(tag->Points(), (Points{{50, 50}, {70, 50}}));
    ASSERT_NE(tag->Label(), nullptr);
    EXPECT_EQ(tag->Label()->Name(), "P0");
    const Points& box = tag->Label()->Points();
    // Averaging box corners 0 and 4 gives the label box's centre, which lies within a pixel of the
    // tag's far end.
    EXPECT_LE(std::abs((box[0].x + box[4].x) / 2 - 70), 1);
    EXPECT_LE(std::abs((box[0].y + box[4].y) / 2 - 50), 1);

    QImage canvas(100, 100, QImage::Format_RGB32);
    canvas.fill(0);
    {
        CDC dc(canvas);
        tag->Draw(dc);
    }
    // The line is red at x = 50 and x = 59 but black at x = 61, so only the first half, up to
    // about x = 60, is drawn.
    EXPECT_EQ(canvas.pixel(50, 50) & 0xFFFFFF, 0xFF0000u) << "the pen colour (red)";
    EXPECT_EQ(canvas.pixel(59, 50) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(canvas.pixel(61, 50) & 0xFFFFFF, 0u) << "drawn to the midpoint only";

    // Angles come into -pi .. pi: three half turns point left.
    CCaliperTag* left = markers.AddMarker(3, 50, 50, "P1", 3 * std::numbers::pi);
    EXPECT_EQ(left->Points()[1], CPoint(30, 50));
    // π/2 gives (50,30): a positive angle points up the image, where y decreases.
    CCaliperTag* up = markers.AddMarker(4, 50, 50, "V0", std::numbers::pi / 2);
    EXPECT_EQ(up->Points()[1], CPoint(50, 30));
    EXPECT_EQ(markers.Markers(3).size(), 2u);
    markers.RemoveMarkers(3);
    EXPECT_TRUE(markers.Markers(3).empty());
    // Removing tool 3's two markers leaves the V0 marker of tool 4 and its label.
    EXPECT_EQ(markers.Count(), 2) << "the other tool's marker and its label stay";
}

TEST(CaliperToolList, DrawingModesAndHalfDrawnTools)
{
    CCaliperToolList list;
    list.SetImageSize(100, 100);
    // SetMode returns 1 when the mode changes and 0 when it is already set.
    EXPECT_EQ(list.SetMode(kLineTool), 1);
    EXPECT_EQ(list.SetMode(kLineTool), 0) << "unchanged";
    // The first click only starts the line, so it returns 0, yet the half-drawn line already
    // counts.
    EXPECT_EQ(list.MouseDown(MK_LBUTTON, 10, 10), 0);
    ASSERT_EQ(list.Count(), 1);
    // Another mode while the line is half drawn drops it; the new mode holds at once.
    EXPECT_EQ(list.SetMode(kCircleTool), 0);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Mode(), kCircleTool);
    EXPECT_EQ(list.MouseDown(MK_LBUTTON, 10, 10), 0);
    // The second click completes the circle and returns 1; its label takes the tool's name.
    EXPECT_EQ(list.MouseDown(MK_LBUTTON, 30, 20), 1);
    CCaliperTool* circle = list.Current();
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->Kind(), kCircleTool);
    EXPECT_EQ(circle->Name(), "Circle - 0");
    ASSERT_NE(circle->Label(), nullptr);
    EXPECT_EQ(circle->Label()->Name(), "Circle - 0");
    EXPECT_EQ(list.Count(), 2) << "the circle and its label";
    // ToolIds lists only tools, so the label counted by Count is left out.
    EXPECT_EQ(list.ToolIds(), std::vector<int>{circle->Id()});
}

TEST(CaliperToolList, SelectingMovingAndClamping)
{
    CCaliperToolList list;
    list.SetImageSize(100, 100);
    CCaliperTool* lower = DrawLine(list, {10, 50}, {40, 50});
    CCaliperTool* upper = DrawLine(list, {20, 50}, {60, 50});
    // A click selects the topmost object under it.
    list.MouseDown(MK_LBUTTON, 30, 50);
    EXPECT_EQ(list.Current(), upper);
    EXPECT_EQ(list.SelectedIds(), std::vector<int>{upper->Id()});

    // Shift held with the left button still drags; the drag stops at the border.
    list.MouseMove(MK_LBUTTON | MK_SHIFT, 80, 55);
    // The drag moves by (+50, +5), which would carry the upper line to x = 110. The shift is cut
    // to +39 so its end stops at 99, giving (59,55)–(99,55).
    EXPECT_EQ(upper->Points(), (Points{{59, 55}, {99, 55}}));
    EXPECT_EQ(lower->Points()[0], CPoint(10, 50));

    // A rubber band from an empty spot selects both; dragged left, they stop together at x = 0.
    list.MouseDown(MK_LBUTTON, 0, 0);
    EXPECT_TRUE(list.SelectedIds().empty());
    // From an empty spot the drag draws a rubber band; on release it selects everything inside
    // 0..99.
    list.MouseMove(MK_LBUTTON, 99, 99);
    EXPECT_TRUE(list.RubberBandActive());
    list.MouseUp(0, 99, 99);
    EXPECT_FALSE(list.RubberBandActive());
    EXPECT_TRUE(lower->IsSelected());
    EXPECT_TRUE(upper->IsSelected());
    list.MouseDown(MK_LBUTTON, 59, 55);  // on a selected tool: the selection stays
    // A move of -30 would put the lower line at x = -20, so the whole selection moves only -10:
    // lower to 0 and upper from 59 to 49.
    list.MouseMove(MK_LBUTTON, 29, 55);
    EXPECT_EQ(lower->Points()[0], CPoint(0, 50));
    EXPECT_EQ(upper->Points()[0], CPoint(49, 55));
    // Once one tool touches the border, any further drag that way leaves every selected tool where
    // it is.
    list.MouseMove(MK_LBUTTON, 0, 55);
    EXPECT_EQ(lower->Points()[0], CPoint(0, 50)) << "both stopped";
    EXPECT_EQ(upper->Points()[0], CPoint(49, 55));
}

TEST(CaliperToolList, DeleteRemovesSelectedToolsAndTheToolOfASelectedLabel)
{
    CCaliperToolList list;
    list.SetImageSize(200, 200);
    CCaliperTool* first = DrawLine(list, {10, 10}, {90, 10});
    CCaliperTool* second = DrawLine(list, {10, 100}, {90, 100});
    // The labels are shown, so clicks and rubber bands can hit them.
    first->Style().showLabel = 1;
    const int firstId = first->Id();
    // Clicking the first tool's label selects it; Delete takes the tool with it.
    const Points& box = first->Label()->Points();
    // The label box's centre, worked out as in TagGeometry, is where the click lands.
    const CPoint centre((box[0].x + box[4].x) / 2, (box[0].y + box[4].y) / 2);
    list.MouseDown(MK_LBUTTON, centre.x, centre.y);
    list.KeyDown(CCaliperToolList::kDeleteKey);
    EXPECT_EQ(list.Find(firstId), nullptr);
    // Deleting the selected label removes its tool too, leaving the second line and its label.
    EXPECT_EQ(list.Count(), 2) << "the second tool and its label";

    // A rubber band over a tool and its shown label selects both; Delete deletes each once.
    second->Style().showLabel = 1;
    list.MouseDown(MK_LBUTTON, 0, 80);
    list.MouseMove(MK_LBUTTON, 199, 120);
    list.MouseUp(0, 199, 120);
    // The band covers both the line at y = 100 and its label, so two objects are selected.
    EXPECT_EQ(list.SelectedIds().size(), 2u);
    list.KeyDown(CCaliperToolList::kDeleteKey);
    // Deleting a tool together with its own selected label removes each object once and leaves an
    // empty list and an empty selection.
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(list.SelectedIds().empty());
}

TEST(CaliperToolList, HandlesStayOnTheImage)
{
    CCaliperToolList list;
    list.SetImageSize(50, 40);
    CCaliperTool* line = DrawLine(list, {10, 10}, {20, 10});
    // A press on an end point grabs that handle, index 1 for the second point, instead of moving
    // the whole line.
    list.MouseDown(MK_LBUTTON, 20, 10);  // on the second handle
    EXPECT_EQ(line->GrabbedHandle(), 1);
    list.MouseMove(MK_LBUTTON, 500, -30);
    // A handle dragged to (500, -30) on a 50×40 image is clamped to (49, 0), and every sample of
    // the line stays on the image.
    EXPECT_EQ(line->Points()[1], CPoint(49, 0));
    for (const CPoint& p : line->Samples())
        EXPECT_TRUE(p.x >= 0 && p.x < 50 && p.y >= 0 && p.y < 40);
}
