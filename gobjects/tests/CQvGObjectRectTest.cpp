/*
 * Tests of the rectangle shape, built directly with MakeRect or created through the container's
 * mouse handlers. MakeRect stores two corners in the given order and marks the shape finished, so
 * the handle and resize tests can see whether the corners get reordered; Corners reads them back
 * in stored order. Calibrated values come from GetCalData through Value, and label positions are
 * checked against a copy labelled on purpose by LabelBoxAt. Drawing tests render into blank QImage
 * surfaces and compare single pixels or colour counts, with EditionGuard switching the global
 * edition only for the span of a block.
 */
#include "gobjects/CQvGObjectContainer.h"
#include "gobjects/shapes/CQvGObjectPolyLine.h"
#include "gobjects/shapes/CQvGObjectRect.h"
#include "gobjects/CRealtimeResultObjBox.h"
#include "gobjects/Edition.h"

#include "calibkeeper/CCalibKeeper.h"
#include "testing/RenderCheck.h"
#include "gdi/CDC.h"
#include "gdi/GdiDefs.h"
#include "types/WinUser.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using testing_support::BlankSurface;
using testing_support::PixelAt;

constexpr UINT kLeftButton = MK_LBUTTON;  // the mouse handlers' flag for a held left button

// Objects live on the heap and die through RemoveAll, as the container's do.
struct RectDeleter
{
    void operator()(CQvGObjectRect* r) const { r->RemoveAll(); }
};
using RectPtr = std::unique_ptr<CQvGObjectRect, RectDeleter>;

// The container may be null, as in the handle tests. Setting GS_FINISHED directly after the two
// AddPoint calls leaves the points in the order given.
RectPtr MakeRect(CQvGObjectContainer* container, CPoint a, CPoint b, QVGO_TYPE kind = GOTYPE_MEASURE)
{
    RectPtr rect(new CQvGObjectRect);
    rect->SetContainer(container);
    rect->SetGOType(kind);
    rect->AddPoint(a);
    rect->AddPoint(b);
    rect->SetState(GS_FINISHED);
    return rect;
}

// The box a value label of `owner` gets when placed at p. Labels size themselves to their text, so where a label
// was placed shows only by comparing it with one placed on purpose.
CRect LabelBoxAt(const CQvGObjectRect& owner, CPoint p)
{
    // The copy lives in a fresh heap object, so the label is added to the copy and owner's own
    // label list is untouched; the copy goes through RemoveAll when reference leaves scope, after
    // its box has been read.
    RectPtr reference(new CQvGObjectRect);
    *reference = owner;
    return reference->AddLabelObject(p)->GetMBR();
}

// Truncates the two stored points to integers in stored order, not normalised, so a test sees
// whether an operation reordered them.
CRect Corners(CQvGObjectRect& rect)
{
    const _RPOINT* p = rect.GetPoint();
    return CRect(static_cast<int>(p[0].x), static_cast<int>(p[0].y), static_cast<int>(p[1].x),
                 static_cast<int>(p[1].y));
}

double Value(CQvGObjectRect& rect, int kind)
{
    tagCAL_DATA data;
    data.kind = kind;
    // GetCalData returns 1 when it computed the kind; a failure is recorded, but value1 is still
    // returned.
    EXPECT_EQ(rect.GetCalData(data, 0), 1) << "kind " << kind;
    return data.value1;
}

class EditionGuard
{
public:
    // Saves the current global edition before switching, and the destructor puts it back, so a
    // failing assertion inside the block does not carry the edition into later tests.
    explicit EditionGuard(OEM_PRODUCT edition) : m_old(g_OEMProduct) { SetOEMProduct(edition); }
    ~EditionGuard() { SetOEMProduct(m_old); }

private:
    OEM_PRODUCT m_old;
};

}  // namespace

TEST(GObjectRect, ValuesDoNotDependOnTheDirectionItWasDrawnIn)
{
    CQvGObjectContainer container;
    CCalibKeeper calib;
    // Micrometres at 0.5 per pixel, reached by the rectangles through the container they are
    // attached to.
    calib.SetUnit(UNIT_MICROMETER);
    calib.SetUnitsPerPixel(0.5);
    container.ConnectCalibKeeper(&calib);

    // 30 x 40 image pixels, i.e. 15 x 20 micrometres, from each corner to the opposite one.
    const CPoint corners[][2] = {
        {{10, 20}, {40, 60}}, {{40, 60}, {10, 20}}, {{40, 20}, {10, 60}}, {{10, 60}, {40, 20}}};
    // Every order of the two corners, including the two that swap only x or only y, must give the
    // same figures.
    for (const auto& c : corners) {
        RectPtr rect = MakeRect(&container, c[0], c[1]);
        // Worked: width 30 * 0.5 = 15, height 40 * 0.5 = 20, perimeter 2 * (15 + 20) = 70,
        // diagonal sqrt(15² + 20²) = 25, area 15 * 20 = 300.
        EXPECT_DOUBLE_EQ(Value(*rect, CAL_WIDTH), 15.0);
        EXPECT_DOUBLE_EQ(Value(*rect, CAL_HEIGHT), 20.0);
        EXPECT_DOUBLE_EQ(Value(*rect, CAL_LENGTH), 70.0);  // the perimeter
        EXPECT_DOUBLE_EQ(Value(*rect, CAL_DIAGONAL), 25.0);
        EXPECT_DOUBLE_EQ(Value(*rect, CAL_AREA), 300.0);
        // 0.015 mm x 0.020 mm in circular mils.
        EXPECT_NEAR(Value(*rect, CAL_CIRCULAR_MIL), 0.0003 * 1973.5252413880287, 1e-12);
        // The bounding box is normalised whatever the stored order.
        EXPECT_EQ(rect->GetMBR(), CRect(10, 20, 40, 60));
    }
}

TEST(GObjectRect, QuantitiesOutsideItsMaskAreNotComputed)
{
    CQvGObjectContainer container;  // no calibration: one unit per pixel
    RectPtr rect = MakeRect(&container, {0, 0}, {3, 4});
    // SetCalType fills in the shape's own mask of the quantities it computes.
    rect->SetCalType();
    EXPECT_EQ(rect->GetCalType(), 0xC0F);
    // Uncalibrated 3 x 4: the diagonal is the 3-4-5 hypotenuse, and the circular-mil figure uses
    // the area 12 unscaled.
    EXPECT_DOUBLE_EQ(Value(*rect, CAL_DIAGONAL), 5.0);
    EXPECT_DOUBLE_EQ(Value(*rect, CAL_CIRCULAR_MIL), 12.0 * 1973.5252413880287);  // pixels count as they are

    // Kinds outside the mask, and kind 0, fail without touching the output: value1 keeps the 7.0
    // put in as a marker, and the text reads "Not yet".
    for (int kind : {int{CAL_X_ANGLE}, int{CAL_DIAMETER}, int{CAL_POSITION_CENTER}, 0}) {
        tagCAL_DATA data;
        data.kind = kind;
        data.value1 = 7.0;
        EXPECT_EQ(rect->GetCalData(data, 0), 0);
        EXPECT_EQ(data.value1, 7.0);
        EXPECT_EQ(rect->GetDataString(data, 0), "Not yet");
    }
}

TEST(GObjectRect, HandlesMoveTheirCornerOrEdgeOfTheOrderedRectangle)
{
    struct Case
    {
        int handle;
        CRect expected;
    };
    // Handles run clockwise from the top-left: 0, 2, 4 and 6 are corners, 1, 3, 5 and 7 edge
    // middles. A delta of (2, 3) moves only the sides a handle owns: handle 0 moves the left side
    // by 2 and the top by 3, giving (12, 13, 30, 30); handle 1 moves only the top.
    const Case cases[] = {
        {0, {12, 13, 30, 30}}, {1, {10, 13, 30, 30}}, {2, {10, 13, 32, 30}}, {3, {10, 10, 32, 30}},
        {4, {10, 10, 32, 33}}, {5, {10, 10, 30, 33}}, {6, {12, 10, 30, 33}}, {7, {12, 10, 30, 30}},
        {-1, {10, 10, 30, 30}},
    };
    for (const Case& c : cases) {
        // Stored bottom-right first: the handles name the corners of the ordered rectangle.
        RectPtr rect = MakeRect(nullptr, {30, 30}, {10, 10});
        // false: no Shift held.
        rect->ResizeByHandle(c.handle, CSize(2, 3), false);
        // The -1 case changes nothing, yet it still comes back as the ordered (10, 10, 30, 30),
        // not the stored (30, 30, 10, 10).
        EXPECT_EQ(Corners(*rect), c.expected) << "handle " << c.handle;
    }
}

TEST(GObjectRect, ShiftKeepsASquareAndMovesOnlyCornersAlongTheDiagonal)
{
    struct Case
    {
        int handle;
        CSize delta;
        CRect expected;
    };
    // A corner moves only when the delta's signs match its diagonal: the same signs for 0 and 4,
    // opposite signs for 2 and 6. The larger magnitude then moves both sides. Handle 0 with (5, 3)
    // moves 5 and 5 to (15, 15); handle 2 with (2, -5) grows 5 right and 5 up to (10, 5, 35, 30).
    const Case cases[] = {
        {0, {5, -3}, {10, 10, 30, 30}},  // mixed signs: nothing
        {0, {5, 3}, {15, 15, 30, 30}},   // the larger step, both ways
        {0, {-2, -5}, {5, 5, 30, 30}},
        {0, {5, 0}, {10, 10, 30, 30}},   // dy 0: nothing
        {4, {3, 5}, {10, 10, 35, 35}},
        {4, {-5, -1}, {10, 10, 25, 25}},
        {2, {2, -5}, {10, 5, 35, 30}},   // grows
        {2, {-2, 5}, {10, 15, 25, 30}},  // shrinks
        {2, {2, 5}, {10, 10, 30, 30}},
        {6, {-5, 2}, {5, 10, 30, 35}},
        {6, {5, -2}, {15, 10, 30, 25}},
        {1, {0, 5}, {10, 10, 30, 30}},   // edges keep the square
        {3, {5, 0}, {10, 10, 30, 30}},
        {5, {0, 5}, {10, 10, 30, 30}},
        {7, {-5, 0}, {10, 10, 30, 30}},
    };
    for (const Case& c : cases) {
        RectPtr rect = MakeRect(nullptr, {10, 10}, {30, 30});
        // true: Shift held.
        rect->ResizeByHandle(c.handle, c.delta, true);
        EXPECT_EQ(Corners(*rect), c.expected) << "handle " << c.handle << " by " << c.delta.cx << "," << c.delta.cy;
    }

    // The first Shift drag makes a square of the smaller side at corner 1, even when nothing else moves.
    RectPtr wide = MakeRect(nullptr, {50, 40}, {10, 10});
    wide->ResizeByHandle(1, CSize(0, 4), true);
    EXPECT_EQ(Corners(*wide), CRect(10, 10, 40, 40));
}

TEST(GObjectRect, HandleAndCursorPickingFollowsTheHandleOrder)
{
    RectPtr rect = MakeRect(nullptr, {10, 10}, {31, 21});  // middles: x 21, y 16
    const CPoint expectedHandles[] = {{10, 10}, {21, 10}, {31, 10}, {31, 16}, {31, 21}, {21, 21}, {10, 21}, {10, 16}};
    // Opposite handles share one cursor id, so the ids repeat every four handles.
    const UINT expectedCursors[] = {32642, 32645, 32643, 32644, 32642, 32645, 32643, 32644};
    for (int h = 0; h < CQvGObjectRect::kHandleCount; ++h) {
        EXPECT_EQ(rect->GetHandlePoint(h), expectedHandles[h]);
        // A 5 x 5 box centred on the handle point.
        CRect around(expectedHandles[h], CSize(1, 1));
        around.InflateRect(2);
        // GetHandle also stores what it found as the selected handle, as the next check reads.
        EXPECT_EQ(rect->GetHandle(around), h);
        EXPECT_EQ(rect->GetSelectedHandle(), h);
        EXPECT_EQ(rect->GetCursorShape(around), expectedCursors[h]);
    }

    // A box over handles 0 and 1: the last one wins the handle, the first one the cursor.
    const CRect both(5, 5, 25, 12);
    EXPECT_EQ(rect->GetHandle(both), 1);
    EXPECT_EQ(rect->GetCursorShape(both), 32642u);

    // A box inside the rectangle, away from every handle, hits none.
    const CRect inside(15, 13, 18, 15);
    EXPECT_EQ(rect->GetHandle(inside), -1);
    EXPECT_EQ(rect->GetCursorShape(inside), CQvGObject::kNoCursor);

    // While it is being created the far corner follows the mouse wherever it is.
    rect->SetState(GS_ADDING);
    EXPECT_EQ(rect->GetHandle(inside), 4);
}

TEST(GObjectRect, ContainerCreatesItInAnyDirectionAndLabelsItAtTheMiddle)
{
    CQvGObjectContainer container;
    // Without auto-repeat, each AddObject creates a single rectangle, so the loop adds exactly one
    // per case.
    container.SetAutoRepeatCreatingObject(0);
    QImage surface = BlankSurface(120, 120);
    CDC dc(surface);

    struct Case
    {
        CPoint from;
        CPoint to;
    };
    // A down-right, an up-left and a down-left drag over the same box.
    const Case cases[] = {{{10, 10}, {51, 41}}, {{51, 41}, {10, 10}}, {{51, 10}, {10, 41}}};
    for (const Case& c : cases) {
        ASSERT_EQ(container.AddObject(SHAPE_RECT), 1);
        CQvGObject* rect = container.GetCreatingObject();
        // The press and release fix the first corner.
        container.LButtonDown(kLeftButton, c.from);
        container.LButtonUp(0, c.from);
        // The far corner follows the mouse across the fixed one.
        const CPoint middle((c.from.x + c.to.x) / 2, (c.from.y + c.to.y) / 2);
        // The mouse passes the middle and crosses back over the fixed corner before it reaches the
        // far one.
        for (CPoint p : {middle, c.from, c.to})
            container.MouseMove(&dc, 0, p);
        // The second press finishes the rectangle at once.
        container.LButtonDown(kLeftButton, c.to);

        EXPECT_EQ(rect->GetState(), GS_FINISHED);
        EXPECT_EQ(rect->GetPointCount(), 2);
        // Normalised from (10, 10) to (51, 41), whichever way it was dragged.
        EXPECT_EQ(rect->GetMBR(), CRect(10, 10, 51, 41));
        EXPECT_EQ(rect->GetPoint()[0], (_RPOINT{10, 10}));  // ordered when finished
        ASSERT_EQ(rect->GetLabelCount(), 1);
        // The label is placed at the middle, ((10 + 51) / 2, (10 + 41) / 2) = (30, 25) in integer
        // halves.
        EXPECT_EQ(rect->GetLabelObject()->GetMBR(), LabelBoxAt(static_cast<CQvGObjectRect&>(*rect), CPoint(30, 25)));
        container.LButtonUp(0, c.to);
        // Removed, so each case starts with an empty container.
        container.DeleteObject(rect);
    }
}

TEST(GObjectRect, FinishLabelsOnlyMeasurements)
{
    CQvGObjectContainer container;
    RectPtr measurement(new CQvGObjectRect);
    RectPtr annotation(new CQvGObjectRect);
    // The two rectangles differ only in type.
    annotation->SetGOType(GOTYPE_RECT);
    for (CQvGObjectRect* rect : {measurement.get(), annotation.get()}) {
        rect->SetContainer(&container);
        rect->SetState(GS_ADDING);
        // Two points count; a third finishes instead of being stored.
        rect->AddPoint(CPoint(0, 0));
        rect->AddPoint(CPoint(11, 9));
        EXPECT_EQ(rect->GetPointCount(), 2);
        EXPECT_EQ(rect->GetState(), GS_ADDING);
        rect->AddPoint(CPoint(99, 99));
        EXPECT_EQ(rect->GetState(), GS_FINISHED);
        // (99, 99) does not reach the bounding box.
        EXPECT_EQ(rect->GetMBR(), CRect(0, 0, 11, 9));
    }
    ASSERT_EQ(measurement->GetLabelCount(), 1);
    // At ((0 + 11) / 2, (0 + 9) / 2).
    EXPECT_EQ(measurement->GetLabelObject()->GetMBR(), LabelBoxAt(*measurement, CPoint(5, 4)));
    // The plain rectangle finishes without a label.
    EXPECT_EQ(annotation->GetLabelCount(), 0);
}

TEST(GObjectRect, DragOfItsLabelMovesOnlyTheLabelUnlessSeveralAreSelected)
{
    CQvGObjectContainer container;
    container.SetAutoRepeatCreatingObject(0);
    QImage surface = BlankSurface(320, 80);
    CDC dc(surface);
    // Creates a rectangle from a to b with a press, a move and a second press, then releases the
    // button.
    auto create = [&](CPoint a, CPoint b) {
        container.AddObject(SHAPE_RECT);
        CQvGObject* rect = container.GetCreatingObject();
        container.LButtonDown(kLeftButton, a);
        container.MouseMove(&dc, 0, b);
        container.LButtonDown(kLeftButton, b);
        container.LButtonUp(0, b);
        return rect;
    };
    CQvGObject* first = create(CPoint(0, 0), CPoint(100, 60));
    CQvGObject* second = create(CPoint(200, 0), CPoint(300, 60));
    CQvGObject* label = first->GetLabelObject();
    ASSERT_NE(label, nullptr);
    const CRect labelBox = label->GetMBR();

    // (50, 30) is the middle of the 100 x 60 frame, where the label was placed.
    ASSERT_TRUE(first->IsSelected(CPoint(50, 30)));  // on the label, inside the frame
    EXPECT_EQ(first->GetLabelHit(), 1);
    container.SelectObjects(first, 0);
    // With a label hit and a single selection, MoveTo shifts only the label by (5, 6) and leaves
    // the frame in place.
    first->MoveTo(CSize(5, 6));
    EXPECT_EQ(first->GetMBR(), CRect(0, 0, 100, 60));
    CRect moved = labelBox;
    moved.OffsetRect(5, 6);
    EXPECT_EQ(label->GetMBR(), moved);

    // Adding second makes two objects selected, and the same MoveTo now moves the frame and its
    // label together.
    container.SelectObjects(second, 1);
    first->MoveTo(CSize(5, 6));
    EXPECT_EQ(first->GetMBR(), CRect(5, 6, 105, 66));
    moved.OffsetRect(5, 6);
    EXPECT_EQ(label->GetMBR(), moved);
}

TEST(GObjectRect, HitRingIsOneImagePixelWideAboveRatioTwoElseThree)
{
    CQvGObjectContainer container;
    RectPtr rect = MakeRect(&container, {10, 10}, {50, 50});  // handles at 10, 30, 50
    struct Case
    {
        float ratio;
        CPoint p;
        bool hit;
    };
    // Worked at ratio 2: around the left edge x = 10 the ring covers 7 through 12, and around the
    // right edge x = 50 it reaches 52. At 2.01 it shrinks to 9 and 10. The interior point (30, 30)
    // never hits, so the region is a ring, not the filled box.
    const Case cases[] = {
        {2.0f, {7, 20}, true},    {2.0f, {6, 20}, false},   {2.0f, {12, 20}, true},  {2.0f, {13, 20}, false},
        {2.0f, {52, 20}, true},   {2.0f, {53, 20}, false},  {2.01f, {9, 20}, true},  {2.01f, {8, 20}, false},
        {2.01f, {10, 20}, true},  {2.01f, {11, 20}, false}, {2.01f, {30, 30}, false},
        // Grip squares of +-4 around the handles reach beyond the ring.
        {2.01f, {30, 13}, true},  {2.01f, {20, 13}, false}, {2.01f, {46, 30}, true}, {2.01f, {33, 53}, true},
        {2.01f, {34, 53}, false},
    };
    for (const Case& c : cases) {
        container.SetRatio(c.ratio);
        CRgn rgn;
        // GetHitTestRgn returns 1 when it built a region; a new region is built for each ratio.
        ASSERT_EQ(rect->GetHitTestRgn(rgn), 1);
        EXPECT_EQ(rgn.PtInRegion(c.p) != 0, c.hit) << "ratio " << c.ratio << " at " << c.p.x << "," << c.p.y;
    }
}

TEST(GObjectRect, DrawsItsOutlineIncludingTheFarCornerAndItsGrips)
{
    // Stored reversed; the outline covers the ordered box (10, 10, 20, 15).
    RectPtr rect = MakeRect(nullptr, {20, 15}, {10, 10});
    QImage surface = BlankSurface(80, 60);
    CDC dc(surface);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    dc.SelectObject(&pen);
    dc.SelectStockObject(HOLLOW_BRUSH);
    // Window coordinates are image coordinates times the ratio plus the origin: (10, 10) maps to
    // (25, 25) and (20, 15) to (45, 35).
    const CPoint origin(5, 5);
    const float ratio = 2.0f;
    rect->DrawShape(&dc, &origin, &ratio, 0);  // window box (25, 25) to (45, 35), both included

    // The middle pixel of each side and the far corner (45, 35) are black.
    for (QPoint black : {QPoint(25, 30), QPoint(45, 30), QPoint(35, 25), QPoint(35, 35), QPoint(45, 35)})
        EXPECT_EQ(PixelAt(surface, black.x(), black.y()), 0x000000u) << black.x() << "," << black.y();
    // One pixel past the right and bottom edges, the centre under the hollow brush, and one pixel
    // before the left edge all stay white.
    for (QPoint white : {QPoint(46, 30), QPoint(35, 36), QPoint(35, 30), QPoint(24, 30)})
        EXPECT_EQ(PixelAt(surface, white.x(), white.y()), 0xFFFFFFu) << white.x() << "," << white.y();

    RectPtr square = MakeRect(nullptr, {10, 10}, {30, 30});
    {
        // The guard restores the edition at the end of the block, before the second edition is
        // tried.
        EditionGuard edition(6);
        QImage grips = BlankSurface(100, 100);
        CDC gripDc(grips);
        square->DrawSelection(&gripDc, &origin, &ratio);
        // Handle 1 at image (20, 10), window (45, 25): inverted from (41, 21) to (48, 28).
        EXPECT_EQ(PixelAt(grips, 41, 21), 0x000000u);
        EXPECT_EQ(PixelAt(grips, 48, 28), 0x000000u);
        EXPECT_EQ(PixelAt(grips, 49, 21), 0xFFFFFFu);
        // Eight 8 x 8 grip squares, one per handle; on a 20 x 20 square at ratio 2 the handles lie
        // 20 window pixels apart, so the squares do not overlap.
        EXPECT_EQ(testing_support::CountColour(grips, 0x000000), 8 * 64);
    }
    {
        EditionGuard edition(1);
        QImage grips = BlankSurface(100, 100);
        CDC gripDc(grips);
        square->DrawSelection(&gripDc, &origin, &ratio);
        // Under edition 1 the same eight grips come out in that colour instead of inverted, still
        // 8 * 64 pixels.
        EXPECT_EQ(testing_support::CountColour(grips, 0xFFFF00), 8 * 64);  // yellow
    }
}

TEST(GObjectRect, BothPrimitivesFeedTheLiveResultBoxWhileDrawnAndHideItWhenFinished)
{
    CQvGObjectContainer container;
    container.SetAutoRepeatCreatingObject(0);
    // Real-time display is on, so a creating object reports to the live result box.
    container.SetDisplayRealtime(1);
    QImage surface = BlankSurface(100, 100);
    CDC dc(surface);
    struct LiveBox
    {
        // Creates the global box for this test and destroys it when the test ends, even after a
        // failed assertion.
        LiveBox() { CreateRealTimeResultBox_PZ(); }
        ~LiveBox() { DestroyRealTimeResultBox_PZ(); }
    } liveBox;
    ASSERT_NE(pRealtimeResultBox, nullptr);

    struct Case
    {
        OBJ_SHAPE shape;
        int quantity;
        const char* value;
    };
    // Uncalibrated, the rectangle from (10, 10) to (50, 40) is 40 wide, and the poly-line segment
    // between the same points is sqrt(40² + 30²) = 50 long.
    const Case cases[] = {{SHAPE_RECT, CAL_WIDTH, "40.000"}, {SHAPE_POLYLINE, CAL_LENGTH, "50.000"}};
    for (const Case& c : cases) {
        ASSERT_EQ(container.AddObject(c.shape), 1);
        CQvGObject* obj = container.GetCreatingObject();
        // Picks the quantity the live box shows for this object.
        obj->SetDispType(c.quantity);
        container.LButtonDown(kLeftButton, CPoint(10, 10));
        container.MouseMove(&dc, 0, CPoint(50, 40));
        // The box is visible as soon as the mouse moves after the first press.
        EXPECT_TRUE(pRealtimeResultBox->IsWindowVisible()) << c.shape;
        EXPECT_EQ(pRealtimeResultBox->GetText(), c.value);

        // The poly-line takes the point before the right click ends it: one point alone measures nothing.
        if (c.shape == SHAPE_POLYLINE)
            container.LButtonDown(kLeftButton, CPoint(50, 40));
        // The right click finishes either shape and hides the box.
        container.RButtonDown(0, CPoint(50, 40));
        EXPECT_EQ(obj->GetState(), GS_FINISHED);
        EXPECT_FALSE(pRealtimeResultBox->IsWindowVisible()) << c.shape;
        // Releases the button still held since the last press.
        container.LButtonUp(0, CPoint(50, 40));
    }
}

TEST(GObjectRect, BothPrimitivesRubberBandWithoutLeavingATrace)
{
    for (OBJ_SHAPE shape : {SHAPE_RECT, SHAPE_POLYLINE}) {
        CQvGObjectContainer container;
        container.SetRatio(1.5f);
        const QImage blank = BlankSurface(160, 160);
        QImage surface = blank;
        CDC dc(surface);

        ASSERT_EQ(container.AddObject(shape), 1);
        CQvGObject* obj = container.GetCreatingObject();
        obj->GetProperty().SetFillPattern(0);  // a filled rectangle inverts its inside too
        container.LButtonDown(kLeftButton, CPoint(40, 40));
        // Fixes the first point, then starts the rubber band.
        container.MouseMove(&dc, 0, CPoint(70, 20));
        container.LButtonDown(kLeftButton, CPoint(70, 20));
        // These moves swing the band across the whole surface, over and past the fixed point.
        for (CPoint p : {CPoint(71, 21), CPoint(90, 75), CPoint(5, 90), CPoint(20, 10)})
            container.MouseMove(&dc, 0, p);
        // Something is on the surface after the moves.
        EXPECT_GT(testing_support::CountDifferences(surface, blank), 0) << shape;

        const CPoint origin = container.GetRelativePoint();
        const float ratio = container.GetRatio();
        // R2_NOT inverts every pixel the outline touches.
        dc.SetROP2(R2_NOT);
        obj->Draw(&dc, &origin, &ratio, 1);
        // Inverting the object as it now stands gives back the blank surface, so the surface held
        // exactly that one inverted outline, and every earlier position had been erased.
        EXPECT_EQ(testing_support::CountDifferences(surface, blank), 0) << shape;
    }
}
