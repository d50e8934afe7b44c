// The window the surface plot is drawn in: an OpenGL widget that owns the plot and the volume map, forwards paint,
// size, timer and mouse events to the plot, builds the plot's grid from the image it is given, and captures what
// it shows as a packed DIB for saving and printing. The capture reads the widget's own frame buffer, so a window
// over the plot is never captured with it. UI thread only.
#pragma once

#include "quantor/PackedDib.h"
#include "quantor/SurfaceMap.h"
#include "quantor/SurfacePlotModel.h"

#include <QBasicTimer>
#include <QOpenGLWidget>

#include <array>
#include <cstdio>
#include <memory>

class CQvImage;

namespace quantor {

class GlSeam;

class CSurfacePlotWnd : public QOpenGLWidget
{
public:
    explicit CSurfacePlotWnd(QWidget* parent = nullptr);
    ~CSurfacePlotWnd() override;

    // The format the plot draws with: a compatibility profile (immediate mode, display lists), depth and stencil.
    static QSurfaceFormat PlotFormat();

    // Gives the plot the image (not owned; it must outlive the window or be replaced) with step 5 and channel 0,
    // and builds the grid. A null image shows the demo.
    void SetImage(CQvImage* image);
    // Store the value only: Rebuild makes the grid again.
    void SetStep(int step) { m_plot.SetStep(step); }
    void SetChannel(int channel) { m_plot.SetChannel(channel); }
    void Rebuild();
    // The grid shown, or null while the demo shows (no image, or one smaller than a step or of another depth).
    CGridData* CurrentGrid() const { return m_plot.CurrentGrid(); }
    void Invert() { m_plot.Invert(); }

    CSurfacePlot& Plot() { return m_plot; }
    CSurfaceMap& Map() { return m_map; }

    // Spin timers of the plot (ids 0..6, the plot's interval apart; other ids start or stop nothing). Nothing in
    // the dialog starts one.
    void StartTimer(int id);
    void StopTimer(int id);

    // The client area as the plot shows it, as a 24-bit packed DIB (empty for an empty window), kept until
    // FreeCapture or the next capture.
    const PackedDib& Capture();
    void FreeCapture() { m_capture = PackedDib(); }
    const PackedDib& KeptCapture() const { return m_capture; }
    // The dialog's "Save": capture, ask for a ".bmp" path, write the BMP file; each failure is told in a message.
    // The capture is freed whatever the outcome.
    void SaveBitmap();
    // Paints the kept capture on a printer's page, fitted to its width: (0, 0) to (page width, capture height x
    // vertical dpi x page width / (capture width x horizontal dpi)) in the device's pixels. The scan lines
    // painted; 0 when no capture is kept.
    int PrintCapture(QPainter& printer);

    // Loads a volume file (CSurfaceMap::LoadVolume) from where the open file stands into the map. When the model
    // the scene shows already has a grid, asks first whether to replace it; false on No or for a refused file.
    bool LoadMap(FILE* file, char letter);
    // The context menu's "Load Markers...": asks for a marker list and puts it on the plot's grid.
    void OnLoadMarkers();

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void ReleaseGl();

    CSurfacePlot m_plot;
    CSurfaceMap m_map;
    std::unique_ptr<GlSeam> m_seam;
    PlotImage m_image;
    std::array<QBasicTimer, 7> m_timers;
    QMetaObject::Connection m_contextGoes;
    PackedDib m_capture;
};

}  // namespace quantor
