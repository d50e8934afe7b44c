/*
 * Handles CSurfaceMap's record keeping, its file reads and writes, and the drawing of its scene
 * and legend. The records live in m_records, and m_pCurGrid and m_pGrid point into its grid
 * vector, so each path that replaces the records resets both pointers afterwards. Reads fill a
 * local GridScene, which is adopted only when ReadSceneFromFile succeeds, so a failed read leaves
 * the map as it was.
 */
#include "quantor/SurfaceMap.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quantor {

void CSurfaceMap::InitGrids(int nx, int ny, int nz, int kind, int count)
{
    m_records.m_arrGrids.clear();
    for (int i = 0; i < count; ++i)
        m_records.m_arrGrids.push_back(MakeVolumeRecord(nx, ny, nz, kind));
    // Reset after the rebuild because clearing and growing the vector invalidate pointers into it.
    m_pCurGrid = m_pGrid = m_records.Current();
}

void CSurfaceMap::AdoptRecords(GridScene&& records)
{
    m_records = std::move(records);
    for (CGridData& g : m_records.m_arrGrids) {
        KeepCutsInside(g);
        BoundBands(g);
    }
    m_nColorSource = m_records.m_nColorSource;
    m_pCurGrid = m_pGrid = m_records.Current();
}

void CSurfaceMap::Normalize(int kind, int count)
{
    (void)kind;  // every volume kind carries values
    // Also bounded by the number of records, so a count above it is harmless.
    for (int i = 0; i < count && static_cast<size_t>(i) < m_records.m_arrGrids.size(); ++i)
        NormalizeRecord(m_records.m_arrGrids[static_cast<size_t>(i)], true);
}

void CSurfaceMap::DrawScene()
{
    // Needs a current grid, so InitGrids or AdoptRecords must have run first.
    CGridData& g = *m_pCurGrid;
    ApplyView(g, false);
    if (g.m_bShowAxes)
        DrawAxes();
    if (g.m_bShowBox)
        DrawBox();
    if (g.m_nPlotKind == 3)
        DrawVolume();
    if (g.m_bShowLegend)
        DrawLegendOverlay();
}

void CSurfaceMap::DrawLegend(const PlotRect& r)
{
    CGridData& g = *m_pCurGrid;
    const int c = m_nLegendCell;
    const float keptMin = g.m_fMinV;
    // The lower end is replaced by LegendMinimum's value while the column and labels are drawn,
    // and restored at the end, so the record keeps its own minimum.
    g.m_fMinV = LegendMinimum(g.m_fMinV, g.m_fMaxV, g.m_fColorFloor);
    const int n = g.m_bGradient ? g.m_nGradientSteps : g.m_nTableColors;
    const int x0 = g.m_nLegendX + r.right - r.left;
    // Centres the column of n cells of c pixels in the client height, then shifts it by the legend
    // offset: height 400, n 10 and c 20 give (400 - 200) / 2 = 100 before the offset.
    const int y0 = (r.bottom - n * c - r.top) / 2 + g.m_nLegendY;
    const auto vertex = [this](int x, int y) { m_gl->Vertex3f(static_cast<float>(x), static_cast<float>(y), 0); };
    for (int k = 0; k < n; ++k) {
        if (g.m_bGradient) {
            SetColour(GradientBand(g, k, n));
        } else {
            if (static_cast<size_t>(k) >= g.m_arrColorTable.size())
                break;
            SetColour(TableColour(g.m_arrColorTable[static_cast<size_t>(k)]));
        }
        m_gl->Begin(GlPrimitive::Quads);
        vertex(x0, y0 + k * c);
        vertex(x0 + 2 * c, y0 + k * c);
        vertex(x0 + 2 * c, y0 + (k + 1) * c);
        vertex(x0, y0 + (k + 1) * c);
        m_gl->End();
    }
    // The gradient column is framed one pixel outside on every side, the table only left and right.
    const int out = g.m_bGradient ? 1 : 0;
    SetColour(g.m_fFrameColor);
    m_gl->Begin(GlPrimitive::LineLoop);
    vertex(x0 - 1, y0 - out);
    vertex(x0 + 2 * c + 1, y0 - out);
    vertex(x0 + 2 * c + 1, y0 + n * c + out);
    vertex(x0 - 1, y0 + n * c + out);
    m_gl->End();
    // Draws n + 1 labels at the cell boundaries: min 0, max 1 and n 4 give 0.00, 0.25, 0.50, 0.75
    // and 1.00. The n > 0 test keeps an n of 0 from dividing by zero.
    for (int k = 0; k <= n && n > 0; ++k) {
        CPlotString text;
        text.Format("%-10.2f", static_cast<double>(g.m_fMinV + (g.m_fMaxV - g.m_fMinV) * static_cast<float>(k)
                                                   / static_cast<float>(n)));
        PrintAt(static_cast<float>(x0 + 5 * c / 2), static_cast<float>(y0 + k * c - c / 4), 0, text.CStr());
    }
    g.m_fMinV = keptMin;
}

bool CSurfaceMap::LoadVolume(FILE* file, char letter)
{
    GridScene records;
    const auto read = [letter](const uint8_t* data, size_t size, GridScene& scene) {
        return quantor::LoadVolume(data, size, letter, scene);
    };
    if (!ReadSceneFromFile(file, read, records))
        return false;
    // The map keeps its own name rather than the file's, whereas ReadGrids takes the stream's
    // name.
    records.m_strName = m_strName;
    AdoptRecords(std::move(records));
    return true;
}

bool CSurfaceMap::ReadGrids(FILE* file)
{
    GridScene records;
    if (!ReadSceneFromFile(file, ReadVolumeStream, records))
        return false;
    m_strName = records.m_strName;
    AdoptRecords(std::move(records));
    return true;
}

bool CSurfaceMap::WriteGrids(FILE* file)
{
    // The name and colour source are copied into the records before writing, so they stay changed
    // even when the write fails.
    m_records.m_strName = m_strName;
    m_records.m_nColorSource = m_nColorSource;
    return WriteStreamToFile(file, m_records, true);
}

}  // namespace quantor
