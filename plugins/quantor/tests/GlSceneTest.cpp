/*
 * Tests the plot scene against a recording OpenGL seam that logs each call, so the order of
 * operations and their arguments can be checked without a real context. The fixture binds a
 * CGridPlot to the recorder, gives it one 3 x 3 record and then resets the log, so each test sees
 * only the calls its own steps cause. Tests read gl.Ops() for the sequence of operations and
 * gl.calls for matrix modes and numeric arguments. Together they cover projection, per-frame
 * state, clear colour, timer spins, mouse drags, the demo scene, font binding and the glyph table.
 */
#include "quantor/GlScene.h"
#include "quantor/SurfacePlotModel.h"
#include "quantor/tests/RecordingGlSeam.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quantor {
namespace {

using testing::GlOp;
using testing::RecordingGlSeam;

// A plot with one 3 x 3 record, bound to a recorder.
struct SceneFixture : ::testing::Test {
    RecordingGlSeam gl;
    CGridPlot plot;
    void SetUp() override
    {
        plot.Attach(&gl);
        plot.InitGrids(3, 3, 0, 1);
        // Attach already logs ClearDepth, EnableDepthTest, UnpackAlignment and BuildFont (see the
        // binding test); clearing the log keeps those calls out of every fixture test's
        // expectations.
        gl.Reset();
    }
};

TEST(GlSceneProjection, AspectFollowsTheClientAndAZeroHeightTakesOne)
{
    const struct {
        int w, h;
        double aspect;
    } cases[] = {{640, 480, 640.0 / 480}, {300, 600, 0.5}, {640, 0, 1.0}, {0, 0, 1.0}};
    for (const auto& c : cases) {
        const Projection p = ProjectionFor(c.w, c.h);
        EXPECT_DOUBLE_EQ(p.aspect, c.aspect) << c.w << "x" << c.h;
        EXPECT_EQ(p.fovy, 40);
        EXPECT_EQ(p.zNear, 1);
        EXPECT_EQ(p.zFar, 15);
    }
}

TEST_F(SceneFixture, ReshapeSetsViewportAndPerspectiveAndReturnsToTheModelview)
{
    plot.Reshape(400, 200);
    // Expected sequence: viewport, switch to the projection matrix, reset it, set the perspective,
    // then switch back to modelview so later drawing does not change the projection.
    ASSERT_EQ(gl.Ops(), (std::vector<GlOp>{GlOp::Viewport, GlOp::MatrixMode, GlOp::LoadIdentity, GlOp::Perspective,
                                           GlOp::MatrixMode}));
    EXPECT_EQ(gl.calls[0].args[2], 400);
    EXPECT_EQ(gl.calls[0].args[3], 200);
    EXPECT_EQ(gl.calls[1].matrix, GlMatrix::Projection);
    // The perspective call's second argument is the aspect, 400 / 200 = 2.
    EXPECT_EQ(gl.calls[3].args[1], 2.0);
    EXPECT_EQ(gl.calls[4].matrix, GlMatrix::Modelview);
}

// A painter pass between two frames turns depth testing off and leaves its own matrix mode and alignment: every
// frame must set them again before it clears, or the second frame draws without hidden-surface removal.
TEST_F(SceneFixture, EveryFrameSetsItsStateAgainBeforeClearing)
{
    // Two frames are needed because the second frame is the one that would inherit state left by
    // the first or by a foreign pass.
    for (int frame = 0; frame < 2; ++frame) {
        gl.Reset();
        plot.Render();
        const auto ops = gl.Ops();
        const auto clear = std::find(ops.begin(), ops.end(), GlOp::Clear);
        ASSERT_NE(clear, ops.end());
        // Each of these operations must appear before the first Clear, not merely somewhere in the
        // frame.
        for (GlOp needed : {GlOp::ResetForeignState, GlOp::EnableDepthTest, GlOp::ClearDepth, GlOp::UnpackAlignment,
                            GlOp::MatrixMode})
            EXPECT_NE(std::find(ops.begin(), clear, needed), clear) << "frame " << frame << " op " << int(needed);
        // The first matrix-mode switch in the frame must select modelview.
        const auto mode = std::find_if(gl.calls.begin(), gl.calls.end(),
                                       [](const testing::GlCall& c) { return c.op == GlOp::MatrixMode; });
        EXPECT_EQ(mode->matrix, GlMatrix::Modelview);
        EXPECT_EQ(gl.Count(GlOp::PushMatrix), gl.Count(GlOp::PopMatrix));
        EXPECT_EQ(ops.back(), GlOp::Finish);
    }
}

TEST_F(SceneFixture, TheClearColourIsTheGridsBackgroundAndBlackForTheDemo)
{
    plot.CurrentGrid()->m_fBackColor = {0.25f, 0.5f, 0.75f};
    plot.Render();
    const auto clearColour = [this] {
        return *std::find_if(gl.calls.begin(), gl.calls.end(),
                             [](const testing::GlCall& c) { return c.op == GlOp::ClearColor; });
    };
    // The recorder keeps six argument slots; ClearColor fills the first four with RGB and alpha 1,
    // leaving the last two at zero.
    EXPECT_EQ(clearColour().args, (std::array<double, 6>{0.25, 0.5, 0.75, 1, 0, 0}));
    // A fresh plot with no grid shows the demo, and its clear colour is black.
    CGridPlot demo;
    demo.Attach(&gl);
    gl.Reset();
    demo.Render();
    EXPECT_EQ(clearColour().args, (std::array<double, 6>{0, 0, 0, 1, 0, 0}));
}

TEST_F(SceneFixture, TimerIdsSpinTheirAxesAndOthersOnlyRedraw)
{
    const struct {
        int id;
        float dx, dy, dz;
    } cases[] = {{0, 3, 0, 0}, {1, 0, 3, 0}, {2, 0, 0, 3}, {3, 2, 3, 0}, {4, 2, 0, 3}, {5, 0, 2, 3},
                 {6, 1, 2, 3}, {7, 0, 0, 0}, {-1, 0, 0, 0}, {100, 0, 0, 0}};
    for (const auto& c : cases) {
        CGridData& g = *plot.CurrentGrid();
        g.m_fRotX = g.m_fRotY = g.m_fRotZ = 0;
        EXPECT_TRUE(plot.OnTimer(c.id));
        EXPECT_EQ(g.m_fRotX, c.dx) << c.id;
        EXPECT_EQ(g.m_fRotY, c.dy) << c.id;
        EXPECT_EQ(g.m_fRotZ, c.dz) << c.id;
        EXPECT_EQ(CGLScene::IsTimerId(c.id), c.id >= 0 && c.id <= 6);
    }
    // With animation off, a spin timer leaves the rotation unchanged.
    plot.m_bAnimate = 0;
    plot.OnTimer(0);
    EXPECT_EQ(plot.CurrentGrid()->m_fRotX, 0);
}

TEST_F(SceneFixture, ShiftDragMovesAShownLegendAndWithTheLegendHiddenChangesNothingAtAll)
{
    CGridData& g = *plot.CurrentGrid();
    plot.OnButtonDown(100, 100);
    g.m_bShowLegend = 0;
    // A shift-drag with the legend hidden returns false and does not even update the last point.
    // Because of that, the next drag still measures from (100, 100).
    EXPECT_FALSE(plot.OnMouseMove(true, 130, 80, 400, 300));
    EXPECT_EQ(plot.m_ptLastX, 100);
    EXPECT_EQ(plot.m_ptLastY, 100);
    EXPECT_EQ(g.m_nLegendX, 0);
    EXPECT_EQ(g.m_fPanX, 0);

    g.m_bShowLegend = 1;
    // The legend moves by (130 - 100, 100 - 80) = (30, 20): its Y grows as the mouse moves up the
    // screen. The pan is untouched.
    EXPECT_TRUE(plot.OnMouseMove(true, 130, 80, 400, 300));
    EXPECT_EQ(g.m_nLegendX, 30);
    EXPECT_EQ(g.m_nLegendY, 20);
    EXPECT_EQ(plot.m_ptLastX, 130);
    EXPECT_EQ(g.m_fPanX, 0);
}

// The pan moves by the drag's share of the client size: integer division would leave it at 0 for any drag
// shorter than the whole client.
TEST_F(SceneFixture, DragPansByTheShareOfTheClientAndRotatesInTheOtherModes)
{
    CGridData& g = *plot.CurrentGrid();
    plot.OnButtonDown(100, 100);
    // The drag (40, 30) over a 400 x 300 client is a share of 0.1 on each axis. The X pan takes it
    // negated and the Y pan takes it as is.
    EXPECT_TRUE(plot.OnMouseMove(false, 140, 130, 400, 300));
    EXPECT_FLOAT_EQ(g.m_fPanX, -0.1f);
    EXPECT_FLOAT_EQ(g.m_fPanY, 0.1f);
    EXPECT_EQ(plot.m_nClientWidth, 400);

    g.m_nMouseMode = 1;
    g.m_fRotX = g.m_fRotY = 0;
    EXPECT_TRUE(plot.OnMouseMove(false, 110, 160, 400, 300));  // from (140, 130)
    EXPECT_FLOAT_EQ(g.m_fRotX, 10.0f);                          // -= (130 - 160) / 3
    EXPECT_FLOAT_EQ(g.m_fRotY, 10.0f);                          // += (140 - 110) / 3

    // Mode 5 neither pans nor rotates, but the call still returns true and records the new last
    // point.
    g.m_nMouseMode = 5;
    EXPECT_TRUE(plot.OnMouseMove(false, 0, 0, 400, 300));
    EXPECT_FLOAT_EQ(g.m_fRotX, 10.0f);
    EXPECT_EQ(plot.m_ptLastX, 0);

    // A client of no size does not divide by zero; released, the mouse does nothing.
    g.m_nMouseMode = 0;
    const float panX = g.m_fPanX, panY = g.m_fPanY;
    // A zero-size client leaves the pan unchanged instead of dividing by zero, yet still reports a
    // redraw.
    EXPECT_TRUE(plot.OnMouseMove(false, 50, 50, 0, 0));
    EXPECT_EQ(g.m_fPanX, panX);
    EXPECT_EQ(g.m_fPanY, panY);
    plot.OnButtonUp();
    // After the button is released, a move returns false and the last point stays at (50, 50).
    EXPECT_FALSE(plot.OnMouseMove(false, 70, 70, 400, 300));
    EXPECT_EQ(plot.m_ptLastX, 50);
}

TEST(GlSceneDemo, WithoutAGridTheDemoSpinsACubeAndAnOliveWireSphere)
{
    RecordingGlSeam gl;
    CGridPlot demo;
    demo.Attach(&gl);
    EXPECT_TRUE(demo.ShowsDemo());
    EXPECT_FALSE(demo.OnMouseMove(false, 1, 1, 10, 10));
    // One render advances every demo angle; 355 plus the step passes 360 and wraps to 0.
    demo.m_fDemoAngles[2] = 355;
    gl.Reset();
    demo.Render();
    EXPECT_FLOAT_EQ(demo.m_fDemoAngles[0], 10.2f);
    EXPECT_FLOAT_EQ(demo.m_fDemoAngles[1], 55.2f);
    EXPECT_EQ(demo.m_fDemoAngles[2], 0);  // past 360 starts again
    ASSERT_EQ(gl.primitives.size(), 2u);
    EXPECT_EQ(gl.primitives[0].type, GlPrimitive::QuadStrip);
    EXPECT_EQ(gl.primitives[0].vertices.size(), 10u);
    EXPECT_EQ(gl.primitives[1].type, GlPrimitive::Quads);
    EXPECT_EQ(gl.primitives[1].vertices.size(), 8u);
    // Every demo vertex is coloured by its position: red from z, green from x and blue from y,
    // each shifted by 0.5.
    for (const auto& p : gl.primitives)
        for (const auto& v : p.vertices)
            EXPECT_EQ(v.colour, (std::array<float, 3>{v.z + 0.5f, v.x + 0.5f, v.y + 0.5f}));
    ASSERT_EQ(gl.Count(GlOp::WireSphere), 1u);
    const auto sphere = std::find_if(gl.calls.begin(), gl.calls.end(),
                                     [](const testing::GlCall& c) { return c.op == GlOp::WireSphere; });
    EXPECT_EQ(sphere->args[0], 1);
    EXPECT_EQ(sphere->args[1], 16);
    EXPECT_EQ(sphere->args[2], 16);
    // The last colour set is olive, (128, 128, 0) scaled to 0..1, which is the sphere's colour.
    EXPECT_EQ(gl.colour, (std::array<float, 3>{128.0f / 255, 128.0f / 255, 0}));
}

TEST(GlSceneBinding, AttachBuildsTheFontAndReleaseFreesIt)
{
    RecordingGlSeam gl;
    CGridPlot plot;
    // Attaching no seam fails, and rendering while unbound must not crash or log anything.
    EXPECT_FALSE(plot.Attach(nullptr));
    plot.Render();  // unbound: nothing to draw with, nothing happens
    EXPECT_TRUE(plot.Attach(&gl));
    // Binding first sets depth and unpack state, then builds the font; the font base the seam
    // returns is stored in the plot.
    EXPECT_EQ(gl.Ops(), (std::vector<GlOp>{GlOp::ClearDepth, GlOp::EnableDepthTest, GlOp::UnpackAlignment,
                                           GlOp::BuildFont}));
    EXPECT_EQ(plot.m_nFontBase, gl.fontBase);
    plot.Release();
    // Release deletes the font as its last call and leaves the plot without a seam.
    EXPECT_EQ(gl.calls.back().op, GlOp::DeleteFont);
    EXPECT_EQ(plot.Seam(), nullptr);
}

TEST(GlSceneFont, EveryPrintableGlyphButTheSpaceHasPixels)
{
    const GlyphTable& glyphs = PlotFontGlyphs();
    // Glyphs are indexed from kGlyphFirst; only the first one, the space, may have no set bits.
    for (int i = 0; i < kGlyphCount; ++i) {
        int bits = 0;
        for (uint8_t row : glyphs[i])
            bits += __builtin_popcount(row);
        EXPECT_EQ(bits == 0, i == 0) << char(kGlyphFirst + i);
    }
}

}  // namespace
}  // namespace quantor
