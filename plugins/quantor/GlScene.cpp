/*
 * Implements the scene base's colouring and projection helpers and the CGLScene methods that bind
 * to a GlSeam, draw one frame and turn input into view changes. Attach must succeed before Reshape
 * or Render touch the seam, and Release undoes it. Render sets GL state again on every frame, then
 * draws the record through the subclass's DrawScene, or the built-in demo when there is no record.
 * OnTimer and OnMouseMove only change the record's angles, pan and legend fields; ApplyView turns
 * those fields into transforms on the next draw. LoadGrids and SaveGrids wrap the virtual stream
 * reader and writer in size-limited and atomic file access.
 */
#include "quantor/GlScene.h"

#include "quantor/GridFiles.h"

#include "inifile/FileBytes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace quantor {

Projection ProjectionFor(int width, int height)
{
    Projection p;
    // Only the aspect depends on the size: 800 x 600 gives 1.333, and the other fields keep their
    // defaults.
    p.aspect = height == 0 ? 1.0 : static_cast<double>(width) / static_cast<double>(height);
    return p;
}

Colour3 TableColour(uint32_t colorref)
{
    // Red is the lowest byte, so 0x0000FF gives {1, 0, 0} and 0xFF0000 gives {0, 0, 1}.
    return {static_cast<float>(colorref & 0xFF) / 255.0f, static_cast<float>((colorref >> 8) & 0xFF) / 255.0f,
            static_cast<float>((colorref >> 16) & 0xFF) / 255.0f};
}

void BoundBands(CGridData& g)
{
    // A negative count from a file becomes 0, which ValueColour treats as no colouring at all.
    g.m_nGradientSteps = std::clamp(g.m_nGradientSteps, 0, kMaxBands);
    g.m_nTableColors = std::clamp(g.m_nTableColors, 0, static_cast<int>(g.m_arrColorTable.size()));
}

float LegendMinimum(float lo, float hi, float colorFloor)
{
    // The floor is a normalised value in -h..h, so adding 0.5 gives its share of the range: lo 10,
    // hi 20 and floor 0 give 15, and floor -0.5 gives 10. The snap to 0 removes rounding residue
    // such as 1e-7.
    const float raised = lo + (hi - lo) * (colorFloor + 0.5f);
    return std::fabs(raised) < 1e-6f ? 0.0f : raised;
}

bool ValueColour(const CGridData& grid, float value, Colour3& colour)
{
    const float h = kHalfSize;
    // Values under the floor take the background and count as coloured, so they blend into the
    // clear colour that Render uses.
    if (value < grid.m_fColorFloor) {
        colour = grid.m_fBackColor;
        return true;
    }
    const int n = grid.m_bGradient ? grid.m_nGradientSteps : grid.m_nTableColors;
    // The negated range test also rejects NaN, because every comparison with NaN is false.
    if (n <= 0 || !(value >= -h && value <= h))
        return false;
    // The band the value falls in, found directly (a record may name many bands); the neighbours are checked with
    // the bands' own bounds so that a value on a boundary takes the lower band.
    const auto lower = [h, n](int i) { return h * 2.0f * static_cast<float>(i) / static_cast<float>(n) - h; };
    const auto upper = [h, n](int i) { return h * static_cast<float>(2 * i + 2) / static_cast<float>(n) - h; };
    // The guess can be off by rounding, so up to two bands below it and one above are tried.
    // Example with n 10: the value 0.1 gives a guess of 6, so bands 4 to 7 are tried; band 4 ends
    // at 0.0, and band 5 (0.0 to 0.1) takes the value, the lower of the two bands it touches. The
    // value h gives a guess of 10, and the min with n - 1 keeps band 9 in the window.
    const int guess = static_cast<int>((value + h) / (2 * h) * static_cast<float>(n));
    int band = -1;
    for (int i = std::max(guess - 2, 0); i <= std::min(guess + 1, n - 1) && band < 0; ++i)
        if (lower(i) <= value && value <= upper(i))
            band = i;
    if (band < 0)
        return false;
    if (grid.m_bGradient) {
        colour = GradientBand(grid, band, n);
        return true;
    }
    // A file may name more table colours than the table holds.
    if (static_cast<size_t>(band) >= grid.m_arrColorTable.size())
        return false;
    colour = TableColour(grid.m_arrColorTable[static_cast<size_t>(band)]);
    return true;
}

Colour3 GradientBand(const CGridData& grid, int k, int n)
{
    Colour3 c = grid.m_fLowColor;
    // With one band, n - 1 would be 0 in the divisor.
    if (n <= 1)
        return c;
    for (size_t p = 0; p < 3; ++p)
        c[p] += static_cast<float>(k) * (grid.m_fHighColor[p] - grid.m_fLowColor[p]) / static_cast<float>(n - 1);
    return c;
}

namespace {

float FoldAngle(float angle)
{
    // Removes at most one turn per call, so 725 becomes 365, not 5.
    if (angle > 360)
        return angle - 360;
    if (angle < -360)
        return angle + 360;
    return angle;
}

}  // namespace

CGLScene::CGLScene() = default;

CGLScene::~CGLScene() = default;

bool CGLScene::Attach(GlSeam* gl)
{
    // The seam is stored before the null test, so Attach(nullptr) also unbinds the scene.
    m_gl = gl;
    if (!m_gl)
        return false;
    m_gl->ClearDepth(1.0);
    m_gl->EnableDepthTest();
    m_gl->UnpackAlignment(1);
    // A font base of 0 means there is no font: PrintAt then prints nothing and Release deletes
    // nothing.
    m_nFontBase = m_gl->BuildFont(PlotFontGlyphs());
    return true;
}

void CGLScene::Release()
{
    // The font is deleted while the seam is still held; after that the seam pointer is dropped and
    // the base reset.
    if (m_gl && m_nFontBase != 0)
        m_gl->DeleteFont(m_nFontBase);
    if (m_gl)
        m_gl->ReleaseBatches();
    m_nFontBase = 0;
    m_gl = nullptr;
}

void CGLScene::Reshape(int width, int height)
{
    // The size is kept even when the scene is unbound, because ClientRect and the legend read it
    // later.
    m_nClientWidth = width;
    m_nClientHeight = height;
    if (!m_gl)
        return;
    // The modelview mode is left current, so the draws that follow transform the model, not the
    // projection.
    const Projection p = ProjectionFor(width, height);
    m_gl->Viewport(0, 0, width, height);
    m_gl->MatrixMode(GlMatrix::Projection);
    m_gl->LoadIdentity();
    m_gl->Perspective(p.fovy, p.aspect, p.zNear, p.zFar);
    m_gl->MatrixMode(GlMatrix::Modelview);
}

void CGLScene::Render()
{
    // m_bReady stays 0 while a frame is drawn, so a Render entered again during that frame returns
    // at once.
    if (!m_gl || !m_bReady)
        return;
    m_bReady = 0;
    // The foreign state is reset first, so the depth and alignment settings after it are not
    // undone.
    m_gl->ResetForeignState();
    m_gl->ClearDepth(1.0);
    m_gl->EnableDepthTest();
    m_gl->UnpackAlignment(1);
    m_gl->MatrixMode(GlMatrix::Modelview);
    // The clear colour follows the record's background, the same colour ValueColour gives to
    // values under the floor.
    if (m_pGrid)
        m_gl->ClearColor(m_pGrid->m_fBackColor[0], m_pGrid->m_fBackColor[1], m_pGrid->m_fBackColor[2], 1.0f);
    else
        m_gl->ClearColor(0, 0, 0, 1.0f);
    m_gl->ClearColourAndDepth();
    // The push and pop keep the draw's transforms from adding up across frames. DrawLegendOverlay
    // pops and pushes this same saved matrix.
    m_gl->PushMatrix();
    if (m_pGrid)
        DrawScene();
    else
        DrawDemo();
    m_gl->PopMatrix();
    m_gl->Finish();
    m_bReady = 1;
}

bool CGLScene::OnTimer(int id)
{
    if (m_bAnimate && m_pGrid) {
        // One tick with step 3: id 3 adds 2 to X and 3 to Y; id 6 adds 1, 2 and 3 to X, Y and Z.
        const float s = m_fRotateStep;
        CGridData& g = *m_pGrid;
        switch (id) {
        case 0: g.m_fRotX += s; break;
        case 1: g.m_fRotY += s; break;
        case 2: g.m_fRotZ += s; break;
        case 3: g.m_fRotX += s - 1; g.m_fRotY += s; break;
        case 4: g.m_fRotX += s - 1; g.m_fRotZ += s; break;
        case 5: g.m_fRotY += s - 1; g.m_fRotZ += s; break;
        case 6: g.m_fRotX += s - 2; g.m_fRotY += s - 1; g.m_fRotZ += s; break;
        default: break;
        }
    }
    return true;
}

void CGLScene::OnButtonDown(int x, int y)
{
    // Later drags measure their movement from this point.
    m_ptLastX = x;
    m_ptLastY = y;
    m_bMouseDown = 1;
}

bool CGLScene::OnMouseMove(bool shift, int x, int y, int clientWidth, int clientHeight)
{
    if (!m_pGrid || !m_bMouseDown)
        return false;
    CGridData& g = *m_pGrid;
    if (shift) {
        if (!g.m_bShowLegend)
            return false;
        g.m_nLegendX += x - m_ptLastX;
        // The y sign is reversed: dragging down, so that y rises, lowers m_nLegendY.
        g.m_nLegendY += m_ptLastY - y;
    } else {
        m_nClientWidth = clientWidth;
        m_nClientHeight = clientHeight;
        if (g.m_nMouseMode == 0) {
            // Real division: a drag moves the plot by its share of the client size, not by whole client widths.
            if (clientWidth > 0)
                g.m_fPanX -= static_cast<float>(x - m_ptLastX) / static_cast<float>(clientWidth);
            if (clientHeight > 0)
                g.m_fPanY += static_cast<float>(y - m_ptLastY) / static_cast<float>(clientHeight);
        } else if (g.m_nMouseMode == 1 || g.m_nMouseMode == 2) {
            // Pixels are divided by the step: with step 3, moving up by 30 lowers m_fRotX by 10
            // degrees. Mode 2 rotates, but ApplyView gives it no pan window.
            g.m_fRotX -= static_cast<float>(m_ptLastY - y) / m_fRotateStep;
            g.m_fRotY += static_cast<float>(m_ptLastX - x) / m_fRotateStep;
        }
    }
    // The last point moves only on the paths that changed the view.
    m_ptLastX = x;
    m_ptLastY = y;
    return true;
}

void CGLScene::DrawDemo()
{
    // Each demo frame adds 10.2 degrees, and an angle past 360 restarts at 0 instead of being
    // folded.
    for (float& angle : m_fDemoAngles) {
        angle += 10.2f;
        if (angle > 360)
            angle = 0;
    }
    GlSeam& gl = *m_gl;
    // Moving 3 back puts the unit cube between the near plane at 1 and the far plane at 15.
    gl.Translate(0, 0, -3);
    gl.Rotate(m_fDemoAngles[0], 1, 0, 0);
    gl.Rotate(m_fDemoAngles[1], 0, 1, 0);
    gl.Rotate(m_fDemoAngles[2], 0, 0, 1);
    const auto corner = [&gl](float x, float y, float z) {
        // Each channel is a coordinate plus 0.5, so every corner is 0 or 1 in each channel.
        gl.Color3f(z + 0.5f, x + 0.5f, y + 0.5f);
        gl.Vertex3f(x, y, z);
    };
    const float e = 0.5f;
    // Four sides as one strip around z, then the two ends.
    gl.Begin(GlPrimitive::QuadStrip);
    // The first corner is repeated so the strip closes: five pairs of vertices make four quads.
    const float ring[5][2] = {{-e, -e}, {e, -e}, {e, e}, {-e, e}, {-e, -e}};
    for (const auto& p : ring) {
        corner(p[0], p[1], -e);
        corner(p[0], p[1], e);
    }
    gl.End();
    gl.Begin(GlPrimitive::Quads);
    for (float z : {-e, e})
        for (int i = 0; i < 4; ++i)
            corner(ring[i][0], ring[i][1], z);
    gl.End();
    // A small extra turn sets the sphere slightly apart from the cube.
    gl.Rotate(-2, 1, 0, 0);
    gl.Rotate(-2, 0, 1, 0);
    gl.Rotate(-2, 0, 0, 1);
    gl.Color3f(128.0f / 255, 128.0f / 255, 0);
    gl.WireSphere(1, 16, 16);
}

void CGLScene::SetValueColor(float value)
{
    Colour3 c{};
    // When no band holds the value, the GL colour is left as it was.
    if (m_pGrid && ValueColour(*m_pGrid, value, c))
        SetColour(c);
}

void CGLScene::ApplyView(CGridData& g, bool flat)
{
    const float h = m_fHalfSize;
    m_gl->Translate(g.m_fTransX, g.m_fTransY, g.m_fTransZ);
    if (!flat) {
        m_gl->Rotate(g.m_fRotX, 1, 0, 0);
        m_gl->Rotate(g.m_fRotY, 0, 1, 0);
        m_gl->Rotate(g.m_fRotZ, 0, 0, 1);
        // The angles are folded after the rotations have been applied, so folding only affects the
        // next frame.
        g.m_fRotX = FoldAngle(g.m_fRotX);
        g.m_fRotY = FoldAngle(g.m_fRotY);
        g.m_fRotZ = FoldAngle(g.m_fRotZ);
        m_gl->Scale(g.m_fScaleX, g.m_fScaleY, g.m_fScaleZ);
    } else {
        m_gl->Rotate(0, 1, 0, 0);
        m_gl->Rotate(0, 0, 1, 0);
        m_gl->Rotate(0, 0, 0, 1);
        // Scaling z by 0 flattens every height onto one plane for the flat plot.
        m_gl->Scale(g.m_fScaleX, g.m_fScaleY, 0);
    }
    // Mode 2 gets no orthographic window, so the pan fields have no effect in it.
    if (g.m_nMouseMode == 0 || g.m_nMouseMode == 1)
        m_gl->Ortho(g.m_fPanX - h, g.m_fPanX + h, g.m_fPanY - h, g.m_fPanY + h, 1, -1);
}

void CGLScene::DrawBoxEdgesUpTo(float top)
{
    const float h = m_fHalfSize;
    const float corners[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    m_gl->Begin(GlPrimitive::Lines);
    for (const auto& c : corners) {
        m_gl->Vertex3f(c[0], c[1], -h);
        m_gl->Vertex3f(c[0], c[1], top);
    }
    m_gl->End();
    m_gl->Begin(GlPrimitive::LineStrip);
    for (int i = 0; i <= 4; ++i)
        m_gl->Vertex3f(corners[i % 4][0], corners[i % 4][1], top);
    m_gl->End();
}

void CGLScene::DrawBox()
{
    const float h = m_fHalfSize;
    // Requires a record and a bound seam; the subclass draws the posts, and the bottom square is
    // drawn here.
    SetColour(m_pGrid->m_fFrameColor);
    DrawBoxEdges();
    const float corners[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    m_gl->Begin(GlPrimitive::LineStrip);
    for (int i = 0; i <= 4; ++i)
        m_gl->Vertex3f(corners[i % 4][0], corners[i % 4][1], -h);
    m_gl->End();
}

void CGLScene::DrawAxes()
{
    const float h = m_fHalfSize;
    // A flat plot (kind 0) has no Z axis and no Z label.
    const bool flat = m_pGrid->m_nPlotKind == 0;
    SetColour(m_pGrid->m_fFrameColor);
    m_gl->Begin(GlPrimitive::Lines);
    m_gl->Vertex3f(h, -h, -h);
    m_gl->Vertex3f(1.24f * h, -h, -h);
    m_gl->Vertex3f(-h, h, -h);
    m_gl->Vertex3f(-h, 1.3f * h, -h);
    if (!flat) {
        m_gl->Vertex3f(-h, -h, h);
        m_gl->Vertex3f(-h, -h, 1.36f * h);
    }
    m_gl->End();
    // Each label sits just past the tip of its axis line.
    PrintAt(1.26f * h, -h, -h, "X");
    PrintAt(-h, 1.32f * h, -h, "Y");
    if (!flat)
        PrintAt(-h, -h, 1.4f * h, "Z");
}

void CGLScene::PrintAt(float x, float y, float z, const char* text)
{
    m_gl->RasterPos3f(x, y, z);
    if (m_nFontBase != 0)
        m_gl->PrintText(m_nFontBase, text);
}

void CGLScene::DrawLegendOverlay()
{
    // Popping and pushing again restores the matrix that Render saved, dropping the record's view
    // transforms so the legend uses client coordinates, while Render's final pop still matches.
    m_gl->PopMatrix();
    m_gl->PushMatrix();
    m_gl->Translate(0, 0, m_pGrid->m_fTransZ);
    const PlotRect r = ClientRect();
    const double w = r.Width();
    // The window is shifted right by a fifth of the client width.
    m_gl->Ortho2D(r.left + 0.2 * w, r.right + 0.2 * w, r.top, r.bottom);
    DrawLegend(r);
}

bool CGLScene::LoadGrids(const std::string& path)
{
    FILE* file = OpenRegularFile(path, kMaxGridFileBytes);
    if (file == nullptr)
        return false;
    const bool read = ReadGrids(file);
    // The file is closed whatever ReadGrids returns.
    std::fclose(file);
    return read;
}

bool CGLScene::SaveGrids(const std::string& path)
{
    return WriteFileAtomically(path, [this](FILE* file) { return WriteGrids(file); });
}

}  // namespace quantor
