// The creation state machine of the container, driven through its mouse and key entry points with real lines.
#include "gobjects/CQvGObject.h"
#include "gobjects/CQvGObjectContainer.h"
#include "FakeCanvas.h"
#include "MarkerScene.h"
#include "gobjects/FiguronCursors.h"
#include "TestGObject.h"

#include "types/WinUser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Button-state flag passed with every button-down; button-ups pass 0.
constexpr UINT kLeftButton = MK_LBUTTON;

// The number after the last "-" of an automatic name.
int NameNumber(const CQvGObject* obj)
{
    const std::string& name = obj->GetProperty().GetName();
    // For "Line-7" this gives 7. With no '-' in the name, npos + 1 wraps to 0 and the whole name
    // is parsed. An empty or non-numeric name makes stoi throw.
    return std::stoi(name.substr(name.rfind('-') + 1));
}

class ContainerCreation : public ::testing::Test
{
protected:
    // The fake canvas is the window the container captures, invalidates and sets cursors on. The
    // tests read those effects back from it.
    void SetUp() override { container.SetCanvasWnd(&canvas); }

    // Two clicks with a move between them: a finished line from a to b.
    void DrawLine(CPoint a, CPoint b)
    {
        auto dc = canvas.GetSurfaceDC();
        container.LButtonDown(kLeftButton, a);
        container.LButtonUp(0, a);
        container.MouseMove(dc.get(), 0, b);
        container.LButtonDown(kLeftButton, b);
        container.LButtonUp(0, b);
    }

    FakeCanvas canvas;
    CQvGObjectContainer container;
};

TEST_F(ContainerCreation, ClicksFinishALineAndRepetitionStartsTheNextNumber)
{
    ASSERT_EQ(container.AddObject(SHAPE_LINE), 1);
    CQvGObject* first = container.GetCreatingObject();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetProperty().GetName().rfind("Line-", 0), 0u);
    const int number = NameNumber(first);
    // Before any click the container waits for the first point.
    EXPECT_EQ(container.GetObjState(), GS_FIRST_POINT);

    auto dc = canvas.GetSurfaceDC();
    container.LButtonDown(kLeftButton, CPoint(10, 10));
    EXPECT_EQ(container.GetObjState(), GS_ADDING);
    // The first click fixes point 0 and adds point 1, which follows the mouse until the next
    // click.
    EXPECT_EQ(first->GetPointCount(), 2);
    EXPECT_TRUE(canvas.captured);
    container.MouseMove(dc.get(), 0, CPoint(50, 10));
    EXPECT_EQ(first->GetPoint()[1].x, 50.0);
    // Auto-repeat is on in this fixture. So finishing the line starts a second one, with the next
    // number, in the first-point state.
    container.LButtonDown(kLeftButton, CPoint(50, 10));

    EXPECT_EQ(first->GetState(), GS_FINISHED);
    EXPECT_EQ(first->GetPointCount(), 2);
    EXPECT_EQ(first->GetLabelCount(), 1);
    EXPECT_EQ(container.GetObjState(), GS_FIRST_POINT);
    ASSERT_EQ(container.GetMainObjList().size(), 2u);
    CQvGObject* second = container.GetCreatingObject();
    EXPECT_NE(second, first);
    EXPECT_EQ(NameNumber(second), number + 1);

    // Escape drops the new object and gives its number back.
    container.KeyDown(27, 1, 0);
    EXPECT_EQ(container.GetObjState(), GS_IDLE);
    EXPECT_EQ(container.GetMainObjList().size(), 1u);
    EXPECT_FALSE(canvas.captured);
    EXPECT_EQ(container.GetSelectedObjectCount(), 0);
    ASSERT_EQ(container.AddObject(SHAPE_LINE), 1);
    // The dropped object's number is free again, so the next line gets number + 1 once more.
    EXPECT_EQ(NameNumber(container.GetCreatingObject()), number + 1);
}

TEST_F(ContainerCreation, CancellingAnUnnamedObjectLeavesTheCounterAlone)
{
    container.SetAutoRepeatCreatingObject(0);
    ASSERT_EQ(container.AddObject(SHAPE_LINE), 1);
    const int number = NameNumber(container.GetCreatingObject());
    DrawLine(CPoint(10, 10), CPoint(40, 10));

    // Annotation lines get no automatic name.
    ASSERT_EQ(container.AddObject(SHAPE_ANNO_LINE), 1);
    EXPECT_EQ(container.GetCreatingObject()->GetProperty().GetName(), "");
    EXPECT_EQ(container.GetCreatingObject()->GetGOType(), GOTYPE_LINE);
    container.KeyDown(27, 1, 0);

    ASSERT_EQ(container.AddObject(SHAPE_LINE), 1);
    // If cancelling an unnamed object decremented the counter, this line would get number, already
    // shown on the first line.
    EXPECT_EQ(NameNumber(container.GetCreatingObject()), number + 1) << "a number already shown came back";
}

TEST_F(ContainerCreation, StartingAnotherCreationDropsTheUnfinishedObject)
{
    ASSERT_EQ(container.AddObject(SHAPE_LINE), 1);
    const int number = NameNumber(container.GetCreatingObject());
    container.LButtonDown(kLeftButton, CPoint(10, 10));  // half drawn
    // Starting a new creation removes the half-drawn line. The new object starts with no points
    // and takes the same number.
    ASSERT_EQ(container.AddObject(SHAPE_LINE), 1);

    ASSERT_EQ(container.GetMainObjList().size(), 1u);
    EXPECT_EQ(container.GetCreatingObject()->GetPointCount(), 0);
    EXPECT_EQ(NameNumber(container.GetCreatingObject()), number);
}

TEST_F(ContainerCreation, RightClickCancelsBeforeTheFirstPointAndFinishesAfterIt)
{
    container.SetAutoRepeatCreatingObject(0);
    ASSERT_EQ(container.AddObject(SHAPE_LINE), 1);
    // A right click before any point cancels the creation.
    container.RButtonDown(0, CPoint(5, 5));
    EXPECT_EQ(container.GetObjState(), GS_IDLE);
    EXPECT_TRUE(container.GetMainObjList().empty());

    ASSERT_EQ(container.AddObject(SHAPE_LINE), 1);
    CQvGObject* line = container.GetCreatingObject();
    container.LButtonDown(kLeftButton, CPoint(10, 10));
    auto dc = canvas.GetSurfaceDC();
    container.MouseMove(dc.get(), 0, CPoint(30, 20));
    // A right click after the first point finishes the object. With repeat off the container stays
    // finished.
    container.RButtonDown(0, CPoint(30, 20));
    EXPECT_EQ(line->GetState(), GS_FINISHED);
    EXPECT_EQ(container.GetObjState(), GS_FINISHED);
    EXPECT_EQ(container.GetMainObjList().size(), 1u);
}

TEST_F(ContainerCreation, DraggingWithTheButtonAddsPointsOnlyToShapesThatTakeThem)
{
    struct Case
    {
        OBJ_SHAPE shape;
        int pointsAfterDrag;
    };
    // With the button held, each move adds a point to a poly-line: 2 after the click, then 4 after
    // two moves. A line keeps 2, and its last point just follows the mouse.
    for (const Case& c : {Case{SHAPE_POLYLINE, 4}, Case{SHAPE_LINE, 2}})
    {
        ASSERT_EQ(container.AddObject(c.shape), 1);
        CQvGObject* obj = container.GetCreatingObject();
        auto dc = canvas.GetSurfaceDC();
        container.LButtonDown(kLeftButton, CPoint(0, 0));
        container.MouseMove(dc.get(), kLeftButton, CPoint(10, 0));
        container.MouseMove(dc.get(), kLeftButton, CPoint(20, 5));
        EXPECT_EQ(obj->GetPointCount(), c.pointsAfterDrag) << c.shape;
        EXPECT_EQ(obj->GetPoint()[c.pointsAfterDrag - 1].x, 20.0) << c.shape;
        // Escape drops the object so the next case starts from an empty list.
        container.KeyDown(27, 1, 0);
    }
}

TEST_F(ContainerCreation, NoRedrawKeepsTheCanvasUntouched)
{
    for (int noRedraw : {0, 1})
    {
        container.SetNoRedraw(noRedraw);
        ASSERT_EQ(container.AddObject(SHAPE_LINE), 1);
        const int before = canvas.invalidations;
        container.KeyDown(27, 1, 0);
        // Cancelling invalidates the canvas once unless no-redraw is set.
        EXPECT_EQ(canvas.invalidations - before, noRedraw ? 0 : 1);
    }
}

TEST_F(ContainerCreation, UnknownCodesCreateNothing)
{
    for (int code : {22, 23, 29, 33, 40, 41, 99, -1})
    {
        // A code with no shape behind it returns 0 and changes nothing.
        EXPECT_EQ(container.AddObject(static_cast<OBJ_SHAPE>(code)), 0) << code;
        EXPECT_EQ(container.GetObjState(), GS_IDLE) << code;
        EXPECT_TRUE(container.GetMainObjList().empty()) << code;
    }
}

TEST_F(ContainerCreation, FactoryGivesAnnotationFormsTheirKind)
{
    struct Case
    {
        OBJ_SHAPE code;
        QVGO_TYPE kind;
    };
    for (const Case& c : {Case{SHAPE_LINE, GOTYPE_MEASURE}, Case{SHAPE_RECT, GOTYPE_MEASURE},
                          Case{SHAPE_POLYLINE, GOTYPE_MEASURE}, Case{SHAPE_ANNO_LINE, GOTYPE_LINE},
                          Case{SHAPE_ANNO_RECT, GOTYPE_RECT}, Case{SHAPE_ANNO_POLYLINE, GOTYPE_POLYLINE},
                          Case{SHAPE_LABEL, CQvGObject::kLabelKind}})
    {
        // Measurement forms take the measure kind. The annotation forms take the kind of the
        // figure they draw.
        CQvGObject* obj = container.CreateObject(c.code);
        ASSERT_NE(obj, nullptr) << c.code;
        EXPECT_EQ(obj->GetGOType(), c.kind) << c.code;
        obj->RemoveAll();
    }
}

TEST_F(ContainerCreation, AutomaticColoursCycleThroughThePalette)
{
    const COLORREF palette[] = {0x000000, 0x004080, 0x008000, 0xFFFF00, 0xFF8000};
    container.SetAutoChangeColorMode(1);
    ASSERT_EQ(container.AddObject(SHAPE_LINE), 1);
    const COLORREF first = container.GetCreatingObject()->GetProperty().GetLineColor();
    int start = 0;
    // The first colour depends on where the palette stood, so its index is found first.
    while (start < 5 && palette[start] != first)
        ++start;
    ASSERT_LT(start, 5);
    // Six objects run past five colours, so the sequence must wrap. With start = 3, i = 1 gives
    // index 4 and i = 2 gives index 0.
    for (int i = 1; i <= 6; ++i)
    {
        ASSERT_EQ(container.AddObject(SHAPE_LINE), 1);
        const CQvGObjectProperty& look = container.GetCreatingObject()->GetProperty();
        EXPECT_EQ(look.GetLineColor(), palette[(start + i) % 5]) << i;
        EXPECT_EQ(look.GetTextColor(), palette[(start + i) % 5]) << i;
    }
}

TEST_F(ContainerCreation, FailedObjectIsDiscardedOnButtonUpAndTheToolStartsAgain)
{
    // A shape that cannot be built from its first point, as an automatic edge tool without an edge.
    class FailingShape : public TestGObject
    {
    public:
        int AddPoint(CPoint) override
        {
            m_state = GS_FAILED;
            return 0;
        }
    };
    ASSERT_EQ(container.AddObject(SHAPE_LINE), 1);
    CQvGObject* line = container.GetCreatingObject();
    auto* failing = new FailingShape();
    failing->SetContainer(&container);
    // In the first-point state, the next button-down is handed to its AddPoint.
    failing->SetState(GS_FIRST_POINT);
    // The failing shape takes the line's place in both the main and the selection list, so the
    // container drives it as the object being created.
    container.GetMainObjList().back() = failing;
    container.GetSelectObjList().front() = failing;
    line->RemoveAll();

    container.LButtonDown(kLeftButton, CPoint(10, 10));
    // The failure shows at once in the container's state, but the object is only discarded on
    // button-up.
    EXPECT_EQ(container.GetObjState(), GS_FAILED);
    container.LButtonUp(0, CPoint(10, 10));

    ASSERT_EQ(container.GetMainObjList().size(), 1u);
    // The tool restarts with the shape code that AddObject was given.
    CQvGObject* next = container.GetCreatingObject();
    EXPECT_NE(next, failing);
    EXPECT_EQ(next->GetObjShape(), SHAPE_LINE);
    EXPECT_EQ(container.GetObjState(), GS_FIRST_POINT);
}

// A measurement whose creation ends without extent (every point the same, or a box without width or height)
// measures nothing: it is discarded as a failed object is, by button-up or by the right click that finished it,
// and the tool starts again (the horizontal guides keep their first x, so two clicks on one row are one point).
// Shapes that are one point by nature and annotations are kept.
TEST(ContainerCreationExtent, MeasurementsWithoutExtentAreDiscardedLikeFailedObjects)
{
    const struct
    {
        const char* what;
        OBJ_SHAPE shape;
        std::vector<CPoint> clicks;
        bool rightClickFinishes;
        bool kept;
    } cases[] = {
        {"circle click-click", SHAPE_CIRCLE, {{50, 50}, {50, 50}}, false, false},
        {"circle horizontal drag", SHAPE_CIRCLE, {{50, 50}, {90, 50}}, false, false},
        {"circle from centre click-click", SHAPE_CIRCLE_FROM_CENTER, {{50, 50}, {50, 50}}, false, false},
        {"rectangle horizontal drag", SHAPE_RECT, {{50, 50}, {90, 50}}, false, false},
        {"ellipse vertical drag", SHAPE_ELLIPSE, {{50, 50}, {50, 90}}, false, false},
        {"line click-click", SHAPE_LINE, {{50, 50}, {50, 50}}, false, false},
        {"poly-line on one point", SHAPE_POLYLINE, {{50, 50}, {50, 50}, {50, 50}}, true, false},
        {"best-fit line right-clicked after its first point", SHAPE_BESTFIT_LINE, {{60, 30}}, true, false},
        {"line", SHAPE_LINE, {{50, 50}, {60, 50}}, false, true},
        {"circle", SHAPE_CIRCLE, {{50, 50}, {90, 90}}, false, true},
        {"horizontal guides on one row", SHAPE_HLINE, {{50, 50}, {90, 50}}, false, false},
        {"horizontal guides", SHAPE_HLINE, {{50, 50}, {50, 60}}, false, true},
        {"point", SHAPE_POINT, {{50, 50}}, false, true},
        {"rectangle annotation", SHAPE_ANNO_RECT, {{50, 50}, {90, 50}}, false, true},
    };
    for (const auto& c : cases) {
        for (int repeat : {0, 1}) {
            SCOPED_TRACE(std::string(c.what) + (repeat ? " repeating" : ""));
            MarkerScene s;
            s.container.SetAutoRepeatCreatingObject(repeat);
            ASSERT_EQ(s.container.AddObject(c.shape), 1);
            for (const CPoint& p : c.clicks) {
                // Moving to each point first puts the rubber-band point where the click lands.
                s.container.MouseMove(s.dc.get(), 0, p);
                s.container.LButtonDown(kLeftButton, p);
                s.container.LButtonUp(0, p);
            }
            if (c.rightClickFinishes)
                s.RightClick(c.clicks.back());
            const size_t finished = c.kept ? 1 : 0;
            // With repeat, one new unfinished object stays in the list. A discarded case gives 0 +
            // 1, and a kept case without repeat gives 1.
            ASSERT_EQ(s.container.GetMainObjList().size(), finished + (repeat ? 1 : 0));
            if (c.kept) {
                EXPECT_EQ(s.container.GetMainObjList().front()->GetState(), GS_FINISHED);
            }
            // The container waits for a new first point exactly when repeating, and in no case
            // stays failed.
            EXPECT_EQ(s.container.GetObjState() == GS_FIRST_POINT, repeat == 1);
            EXPECT_NE(s.container.GetObjState(), GS_FAILED);
        }
    }
}

TEST_F(ContainerCreation, CursorFollowsTheStateAndTheWindowCursorSetting)
{
    // While idle the container sets no cursor and returns 0.
    EXPECT_EQ(container.SetCursorShape(CPoint(1, 1)), 0);
    ASSERT_EQ(container.AddObject(SHAPE_LINE), 1);
    EXPECT_EQ(container.SetCursorShape(CPoint(1, 1)), 1);
    ASSERT_EQ(canvas.cursors.size(), 1u);
    EXPECT_EQ(canvas.cursors.back(), CreationCursorId());

    container.SetUseWindowCursor(1);
    // With the window cursor in use the call still reports 1 but adds no cursor to the canvas.
    EXPECT_EQ(container.SetCursorShape(CPoint(1, 1)), 1);
    EXPECT_EQ(canvas.cursors.size(), 1u);
}

}  // namespace
