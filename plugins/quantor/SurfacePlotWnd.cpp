/*
 * Hosts the surface plot in an OpenGL widget. SetImage copies the image's size, depth and row
 * pointers into m_image, hands the plot a pointer to that member and rebuilds the grid.
 * initializeGL makes the seam and attaches the plot to it. ReleaseGl undoes that once, from
 * whichever comes first: the context's aboutToBeDestroyed signal or the destructor. Paint, size,
 * timer and mouse events go to the plot, which reports whether the view changed, so the widget
 * repaints only then. Capture keeps one packed DIB of the frame buffer, which PrintCapture and
 * SaveBitmap then use.
 */
#include "quantor/SurfacePlotWnd.h"

#include "quantor/DibScreen.h"
#include "quantor/OpenGlSeam.h"
#include "quantor/QuantorStrings.h"

#include "qvimage/CQvImage.h"
#include "strings/Format.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QPainter>
#include <QTimerEvent>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace quantor {

namespace {

// SetImage resets the step to this value each time it is given an image, so a step chosen for the
// previous image does not carry over.
constexpr int kDefaultStep = 5;

}  // namespace

CSurfacePlotWnd::CSurfacePlotWnd(QWidget* parent) : QOpenGLWidget(parent)
{
    // The format has to be set before the widget gets its context; once the context exists, a
    // later call has no effect on it.
    setFormat(PlotFormat());
    // The plot paints every pixel of each frame itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CSurfacePlotWnd::~CSurfacePlotWnd()
{
    // The base's destructor destroys the context: by then this part of the window is gone.
    QObject::disconnect(m_contextGoes);
    // When the aboutToBeDestroyed handler has already run, m_seam is null and this call returns at
    // once.
    ReleaseGl();
}

QSurfaceFormat CSurfacePlotWnd::PlotFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    return format;
}

void CSurfacePlotWnd::ReleaseGl()
{
    // A null seam means either initializeGL never ran or the release has already happened, so a
    // second call is harmless.
    if (!m_seam)
        return;
    // The font's display lists go with the context that made them.
    if (context()) {
        makeCurrent();
        m_plot.Release();
        doneCurrent();
    }
    m_seam.reset();
}

void CSurfacePlotWnd::SetImage(CQvImage* image)
{
    // The reset comes first, so an empty image leaves width and height at 0. The plot then treats
    // it as smaller than one step and shows the demo. A null image hands the plot null instead.
    m_image = PlotImage{};
    if (image && !image->IsEmpty()) {
        m_image.width = image->GetWidth();
        m_image.height = image->GetHeight();
        m_image.bitCount = image->GetBitsPerPixel();
        m_image.rows = image->Get2DBuffer();
    }
    // m_image lives as long as the window, so the pointer the plot keeps stays valid. Its rows
    // point into the image's own buffer.
    m_plot.SetImage(image ? &m_image : nullptr, 0);
    m_plot.SetStep(kDefaultStep);
    Rebuild();
}

void CSurfacePlotWnd::Rebuild()
{
    m_plot.BuildFromImage();
}

void CSurfacePlotWnd::initializeGL()
{
    m_seam = std::make_unique<OpenGlSeam>();
    // The plot keeps only the raw pointer; m_seam owns the seam, and ReleaseGl is what destroys
    // it.
    m_plot.Attach(m_seam.get());
    // The context goes before the widget's destructor runs when the window leaves its top-level window.
    QObject::disconnect(m_contextGoes);
    m_contextGoes = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] { ReleaseGl(); });
}

void CSurfacePlotWnd::resizeGL(int width, int height)
{
    m_plot.Reshape(width, height);
}

void CSurfacePlotWnd::paintGL()
{
    const qreal ratio = devicePixelRatioF();
    // The plot is reshaped on every frame from the logical size times the device pixel ratio. For
    // example, 400 x 300 at a ratio of 1.5 becomes 600 x 450, so the viewport covers the whole
    // frame buffer.
    m_plot.Reshape(static_cast<int>(width() * ratio), static_cast<int>(height() * ratio));
    m_plot.Render();
    // The demo text is painted over the finished GL frame with a QPainter.
    if (m_plot.ShowsDemo()) {
        QPainter painter(this);
        painter.setPen(Qt::black);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("Hello world !"));
    }
}

void CSurfacePlotWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Only the left button starts a drag. Every event still reaches the base class.
        const QPoint p = event->position().toPoint();
        m_plot.OnButtonDown(p.x(), p.y());
    }
    QOpenGLWidget::mousePressEvent(event);
}

void CSurfacePlotWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_plot.OnButtonUp();
    QOpenGLWidget::mouseReleaseEvent(event);
}

void CSurfacePlotWnd::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // Positions and sizes are in logical pixels. Shift is passed to the plot as a flag.
    if (m_plot.OnMouseMove(event->modifiers().testFlag(Qt::ShiftModifier), p.x(), p.y(), width(), height()))
        update();
    QOpenGLWidget::mouseMoveEvent(event);
}

void CSurfacePlotWnd::StartTimer(int id)
{
    // IsTimerId guards the index into the seven timers. The interval is read at start time, so
    // changing it later affects only timers started afterwards.
    if (CGLScene::IsTimerId(id))
        m_timers[static_cast<size_t>(id)].start(m_plot.m_nTimerInterval, this);
}

void CSurfacePlotWnd::StopTimer(int id)
{
    if (CGLScene::IsTimerId(id))
        m_timers[static_cast<size_t>(id)].stop();
}

void CSurfacePlotWnd::timerEvent(QTimerEvent* event)
{
    // A timer event is matched to one of this window's timers by its id; events from any other
    // timer fall through to the base class.
    for (size_t id = 0; id < m_timers.size(); ++id)
        if (m_timers[id].timerId() == event->timerId()) {
            if (m_plot.OnTimer(static_cast<int>(id)))
                update();
            return;
        }
    QOpenGLWidget::timerEvent(event);
}

const PackedDib& CSurfacePlotWnd::Capture()
{
    // The old capture is freed first, so a failed grab leaves the capture empty rather than stale.
    FreeCapture();
    if (width() <= 0 || height() <= 0)
        return m_capture;
    // The grabbed frame is converted to 24-bit RGB before it is packed.
    const QImage frame = grabFramebuffer().convertToFormat(QImage::Format_RGB888);
    if (frame.isNull() || frame.width() <= 0 || frame.height() <= 0)
        return m_capture;
    m_capture = BitmapToPackedDib(frame, nullptr);
    return m_capture;
}

int CSurfacePlotWnd::PrintCapture(QPainter& printer)
{
    const int dibWidth = GetDibWidth(m_capture);
    const int dibHeight = GetDibHeight(m_capture);
    QPaintDevice* device = printer.device();
    if (m_capture.empty() || dibWidth <= 0 || dibHeight <= 0 || device == nullptr)
        return 0;
    // The capture is scaled to the page's width and its height follows from the two dpi values.
    // For example, an 800 x 600 capture on a 4800-pixel page at 600 x 600 dpi gives 600 x 600 x
    // 4800 / (800 x 600) = 3600. The 64-bit product keeps a number like 1.7e9 from overflowing an
    // int. Clamping the horizontal dpi to at least 1 rules out a division by zero.
    const int64_t pageWidth = device->width();
    const int64_t height = int64_t{dibHeight} * device->logicalDpiY() * pageWidth /
                           (int64_t{dibWidth} * std::max(device->logicalDpiX(), 1));
    const QRect dest(0, 0, static_cast<int>(pageWidth), static_cast<int>(height));
    return DrawDib(printer, dest, m_capture, QRect(0, 0, dibWidth, dibHeight), nullptr);
}

bool CSurfacePlotWnd::LoadMap(FILE* file, char letter)
{
    // The colour source decides which grid counts as shown: sources from kVolumeLayers up show the
    // map's grid, lower ones the plot's.
    const bool shown = m_plot.m_nColorSource >= kVolumeLayers ? m_map.CurrentGrid() != nullptr
                                                              : m_plot.CurrentGrid() != nullptr;
    // The question is asked only when a grid is shown; answering No leaves both models untouched.
    if (shown && AfxMessageBox(QuantorString(IDS_REPLACE_MAP), MB_YESNO) != IDYES)
        return false;
    const bool loaded = m_map.LoadVolume(file, letter);
    if (loaded)
        update();
    return loaded;
}

void CSurfacePlotWnd::OnLoadMarkers()
{
    FileDialogRequest request;
    request.filter = QuantorString(IDS_MARKER_FILTER);
    const std::string path = ChooseFile(request);
    // An empty path means the dialog was cancelled. The widget repaints only when the markers were
    // taken.
    if (!path.empty() && m_plot.LoadMarkers(path))
        update();
}

void CSurfacePlotWnd::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* markers = menu.addAction(QString::fromStdString(QuantorString(IDS_LOAD_MARKERS)));
    // LoadMarkers needs a current grid, so the item is disabled without one.
    markers->setEnabled(CurrentGrid() != nullptr);
    connect(markers, &QAction::triggered, this, [this] { OnLoadMarkers(); });
    // exec blocks until the menu closes, and the triggered lambda runs inside that call.
    menu.exec(event->globalPos());
}

void CSurfacePlotWnd::SaveBitmap()
{
    // Taking a copy lets FreeCapture run at once, so the kept capture is freed whatever happens
    // next while the copy is written.
    const PackedDib dib = Capture();
    FreeCapture();
    if (dib.empty()) {
        AfxMessageBox(QuantorString(IDS_NO_CAPTURE), MB_OK);
        return;
    }
    FileDialogRequest request;
    request.save = true;
    request.title = QuantorString(IDS_SAVE_TITLE);
    request.filter = QuantorString(IDS_SAVE_FILTER);
    request.defaultExtension = ".bmp";
    request.initialFile = "3D";
    request.overwritePrompt = true;
    const std::string path = ChooseFile(request);
    if (path.empty())
        return;
    // The wait cursor is restored before any failure message appears.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written = WriteDibToPath(dib, path);
    QGuiApplication::restoreOverrideCursor();
    if (!written)
        AfxMessageBox(Format(QuantorString(IDS_CANNOT_SAVE).c_str(), path.c_str()), MB_OK);
}

}  // namespace quantor
