/*
 * Shows a document's picture with its two overlay containers, its grid and the plug-in views
 * attached to it, and turns the toolkit's window, key and mouse events into the handler calls
 * those parts expect. Bind hands the window a document's frame pool, object and region containers,
 * grid, calibration and plug-in list; SyncContainers then keeps each container's ratio, origin and
 * canvas size in step with the window's zoom and scroll. Mouse and key input goes to the plug-in
 * views (unless the tool mode masks them), then to the input container, and then to ToolModeStep,
 * which moves the tool-mode word between creating, selection, region and calibration and tells the
 * host. Any call that can run outside code is bracketed by a DocumentWatch, and the handler stops
 * if the window or its document went away meanwhile. Painting, key handling and right-button
 * handling on the objects happen under the frame lock that DisplayFrameLock returns.
 */
#include "view/CImageDispWnd.h"

#include "core/CAppEnvironment.h"
#include "core/ProgramServices.h"
// The document header keeps its child frame in a QPointer, which needs the complete class.
#include <QPainter>
#include <QMdiSubWindow>

#include "document/CVistrelDoc.h"
#include "document/ClipboardImage.h"
#include "document/PlugInDrawing.h"
#include "frame/CommandIds.h"
#include "view/ViewCommands.h"

#include "calibkeeper/CCalibKeeper.h"
#include "framepool/CQvFramePool.h"
#include "gobjects/CQvGObject.h"
#include "gobjects/CQvGObjectContainer.h"
#include "gobjects/FiguronCursors.h"
#include "latticer/CLatticer.h"
#include "qvimage/CClientDC.h"
#include "qvimage/CQvImage.h"
#include "qvimage/QvImageOps.h"
#include "qvcodec/CQvImageCodec.h"
#include "qvplglib/CPlgView.h"
#include "resources/StringTable.h"
#include "types/WinUser.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// What a plug-in view's OnSetCursor is told: the pointer is over the client area during a mouse move.
constexpr UINT kHitClient = 1;
constexpr UINT kMouseMoveMessage = 0x0200;

// The message kinds that ToolModeStep and RegionToolStep compare against; only equality with these
// constants is ever tested.
constexpr UINT kMsgKeyDown = 256;
constexpr UINT kMsgMouseMove = 512;
constexpr UINT kMsgLButtonDown = 513;
constexpr UINT kMsgLButtonUp = 514;
constexpr UINT kMsgRButtonDown = 516;
constexpr UINT kMsgRButtonUp = 517;

// Thirty steps ten milliseconds apart: the pointer reaches the viewport's centre about 300 ms
// after GlideCursorToCentre starts.
constexpr int kGlideSteps = 30;
constexpr int kGlideIntervalMs = 10;

// The string-table module under which the texts below are registered and from which LoadString
// reads them.
constexpr const char* kModule = "Vistrel";
constexpr UINT IDS_NO_RIGHT_BUTTON_WHILE_CALIBRATING = 764;
// The context menu's captions.
constexpr UINT IDS_MENU_CUT = 8260;
constexpr UINT IDS_MENU_COPY = 8261;
constexpr UINT IDS_MENU_PASTE = 8262;
constexpr UINT IDS_MENU_PROPERTIES = 8263;

// Registered during static initialisation, so the captions exist before any window is made; each
// id carries an English and a Korean text.
const StringTableRegistrar kDisplayWindowStrings(
    kModule,
    {
        {IDS_NO_RIGHT_BUTTON_WHILE_CALIBRATING, "The right mouse button cannot be used while calibrating",
         "교정시에는 마우스 우측버튼을 사용 할 수 없습니다"},
        {IDS_MENU_CUT, "Cu&t", "잘라내기(&T)"},
        {IDS_MENU_COPY, "&Copy", "복사(&C)"},
        {IDS_MENU_PASTE, "&Paste", "붙여넣기(&P)"},
        {IDS_MENU_PROPERTIES, "P&roperties", "속성(&R)"},
    });

// Used only when TheProgram returns null. Being a function-local static, it is built on first use.
// Being recursive, a thread that already holds it may lock it again.
std::recursive_mutex& ModuleFrameLock()
{
    static std::recursive_mutex lock;
    return lock;
}

// GS_FIRST_POINT means waiting for the first point, GS_ADDING means more points are being added;
// no other state counts as creating.
bool IsCreatingState(int state)
{
    return state == GS_FIRST_POINT || state == GS_ADDING;
}

}  // namespace

// Snapshot taken just before a call that can run outside code (a container's handler, a plug-in's
// Run, a host command). Gone compares the snapshot with the window afterwards. m_owned records
// whether an owner existed at all, so a document that never had one is not mistaken for a deleted
// one.
class CImageDispWnd::DocumentWatch
{
public:
    explicit DocumentWatch(CImageDispWnd* wnd)
        : m_wnd(wnd), m_owner(wnd->m_doc.owner), m_owned(!wnd->m_doc.owner.isNull()), m_objects(wnd->m_doc.objects),
          m_regions(wnd->m_doc.regions)
    {
    }
    // The window was deleted, its document deleted, or the window let go of the document (the view unbinds it
    // when the document announces it is closing).
    bool Gone() const
    {
        // The container pointers are only compared, never dereferenced. Unbind resets m_doc, so
        // its pointers become null and differ from the snapshot, and binding another document
        // changes them too. m_wnd is checked first, so m_doc is read only while the window lives.
        return !m_wnd || (m_owned && !m_owner) || m_wnd->m_doc.objects != m_objects ||
               m_wnd->m_doc.regions != m_regions;
    }

private:
    // QPointer becomes null when the window is destroyed, which is how Gone detects deletion
    // without reading freed memory.
    QPointer<CImageDispWnd> m_wnd;
    QPointer<QObject> m_owner;
    bool m_owned;
    const CQvGObjectContainer* m_objects;
    const CQvGObjectContainer* m_regions;
};

// The program's own frame lock is preferred, so the display and the rest of the program serialise
// on one mutex; the module lock is a fallback.
std::recursive_mutex& DisplayFrameLock()
{
    if (ProgramServices* program = TheProgram())
        return program->FrameLock();
    return ModuleFrameLock();
}

CImageDispWnd::CImageDispWnd(QWidget* parent) : CQvDispWnd(parent)
{
    setObjectName(kWindowName);
    setFocusPolicy(Qt::StrongFocus);
    // The child frame draws the edge; a border of the window's own would take the client area the frame is sized
    // for, and an image shown 1:1 would get scroll bars.
    setFrameShape(QFrame::NoFrame);
    // The focus may sit on the window or its viewport; the plug-in views hear which window had it or takes it.
    connect(qApp, &QApplication::focusChanged, this, &CImageDispWnd::OnFocusChanged);
}

// Unbind detaches the containers that still point at this window, so none keeps a canvas pointer
// to a destroyed widget; it also drops any mouse grab and the application-wide event filter.
CImageDispWnd::~CImageDispWnd()
{
    Unbind();
}

// Unbind comes first so the previous document's containers stop drawing into this window. Both
// containers get this window as canvas and a pixel centre of 1. The canvas takes the image's size,
// and SyncContainers runs before the first paint so the overlay already matches the current zoom
// and scroll.
void CImageDispWnd::Bind(const DispWndDocument& document)
{
    Unbind();
    m_doc = document;
    for (CQvGObjectContainer* container : {m_doc.objects, m_doc.regions})
        if (container) {
            container->SetCanvasWnd(this);
            container->SetPixelCenter(1);
        }
    if (CQvImage* image = Image())
        SetCanvasSize(CSize(image->GetWidth(), image->GetHeight()));
    SyncContainers();
    Invalidate();
}

void CImageDispWnd::Unbind()
{
    // Only a container still pointing here is detached; a container whose canvas another window
    // has taken is left alone.
    for (CQvGObjectContainer* container : {m_doc.objects, m_doc.regions})
        if (container && container->GetCanvasWnd() == this)
            container->SetCanvasWnd(nullptr);
    ReleaseMouse();
    // After this reset Image, InputContainer and the draw paths all see null members, and any live
    // DocumentWatch reports Gone.
    m_doc = DispWndDocument{};
}

CQvImage* CImageDispWnd::Image() const
{
    // The image lives in the frame pool; it is null while no document is bound.
    return m_doc.framePool ? &m_doc.framePool->GetImage() : nullptr;
}

CQvGObjectContainer* CImageDispWnd::InputContainer() const
{
    // Region mode sends pointer input to the region container; every other mode sends it to the
    // measurement objects. Either may be null.
    return (m_toolMode & kRegionMode) ? m_doc.regions : m_doc.objects;
}

// Only records that are present, activated and have a view are called. The pointers are copied
// first, so a plug-in that removes its record from inside a handler does not disturb the loop.
template <class Call>
void CImageDispWnd::ForEachPlugInView(Call call)
{
    if (!m_doc.plugIns)
        return;
    // A plug-in may detach itself from inside a handler; walk a copy of the views.
    std::vector<CPlgView*> views;
    for (const auto& record : *m_doc.plugIns)
        if (record && record->activation && record->view)
            views.push_back(record->view);
    for (CPlgView* view : views)
        call(view);
}

// The plug-in views hear the event only when the tool mode has none of the mask's bits set.
template <class Call>
void CImageDispWnd::OfferToPlugIns(int mask, Call call)
{
    if ((m_toolMode & mask) == 0)
        ForEachPlugInView(call);
}

// In live mode the window is repainted when SetLivePicture hands it a new frame, so overlay edits
// do not force a repaint of their own.
void CImageDispWnd::InvalidateUnlessLive()
{
    if (!IsLive())
        Invalidate(0);
}

// ---------------------------------------------------------------------------------------------------------------
// Zoom and synchronisation

void CImageDispWnd::Zoom(int in, CPoint anchor)
{
    // Every zoom change is followed by SyncContainers, because the containers keep their own
    // copies of the ratio and the image origin and would otherwise draw at the old scale.
    CQvDispWnd::Zoom(in, anchor);
    SyncContainers();
}

void CImageDispWnd::SetZoom(_QVZOOM level, CPoint anchor)
{
    CQvDispWnd::SetZoom(level, anchor);
    SyncContainers();
}

void CImageDispWnd::SetZoom(float ratio, CPoint anchor)
{
    // This overload does nothing while m_zoomForm is null or zero; the other two always zoom.
    if (!m_zoomForm)
        return;
    CQvDispWnd::SetZoom(ratio, anchor);
    SyncContainers();
}

// Each container gets the window's ratio, the window position of image point (0,0), and the image
// size. With no image the size passed is a default CSize. Both containers always get the same
// values, so objects and regions line up.
void CImageDispWnd::SyncContainers()
{
    CSize imageSize;
    if (CQvImage* image = Image())
        imageSize = CSize(image->GetWidth(), image->GetHeight());
    for (CQvGObjectContainer* container : {m_doc.objects, m_doc.regions})
        if (container) {
            container->SetRatio(GetRatio());
            container->SetRelative(GetZoomedPoint(CPoint(0, 0)));
            container->SetCanvasSize(imageSize);
        }
}

// Plug-in views hear the size first; the containers are synced after the base class has taken the
// new size, since a resize can move the image origin.
void CImageDispWnd::OnSize(UINT type, int cx, int cy)
{
    CQvDispWnd::OnSize(type, cx, cy);
    ForEachPlugInView([&](CPlgView* view) { view->OnSize(type, cx, cy); });
    SyncContainers();
}

void CImageDispWnd::OnScrollPositionChanged()
{
    CQvDispWnd::OnScrollPositionChanged();
    SyncContainers();
}

// Plug-in views hear the timer before the base class handles it.
void CImageDispWnd::OnTimer(UINT id)
{
    ForEachPlugInView([&](CPlgView* view) { view->OnTimer(id); });
    CQvDispWnd::OnTimer(id);
}

// Only forwards to the plug-in views; closeEvent calls it before the base class handles the close.
void CImageDispWnd::OnClose()
{
    ForEachPlugInView([](CPlgView* view) { view->OnClose(); });
}

void CImageDispWnd::OnDestroy()
{
    ForEachPlugInView([](CPlgView* view) { view->OnDestroy(); });
}

void CImageDispWnd::OnSysChar(UINT character, UINT repeatCount, UINT flags)
{
    ForEachPlugInView([&](CPlgView* view) { view->OnSysChar(character, repeatCount, flags); });
}

void CImageDispWnd::OnWindowPosChanging(WINDOWPOS* position)
{
    ForEachPlugInView([&](CPlgView* view) { view->OnWindowPosChanging(position); });
}

void CImageDispWnd::OnWindowPosChanged(WINDOWPOS* position)
{
    ForEachPlugInView([&](CPlgView* view) { view->OnWindowPosChanged(position); });
    SyncContainers();
}

void CImageDispWnd::OnMove(int x, int y)
{
    ForEachPlugInView([&](CPlgView* view) { view->OnMove(x, y); });
}

void CImageDispWnd::OnSetFocus(QWidget* oldFocus)
{
    ForEachPlugInView([&](CPlgView* view) { view->OnSetFocus(oldFocus); });
}

void CImageDispWnd::OnKillFocus(QWidget* newFocus)
{
    // Only when a window takes the focus: the focus leaving the program tells nothing.
    if (newFocus)
        ForEachPlugInView([&](CPlgView* view) { view->OnKillFocus(newFocus); });
}

// The window and its viewport count as one. Focus moving between the two is told to nobody; focus
// arriving from elsewhere is OnSetFocus, and focus leaving is OnKillFocus.
void CImageDispWnd::OnFocusChanged(QWidget* old, QWidget* now)
{
    const auto mine = [this](QWidget* widget) { return widget && (widget == this || widget == viewport()); };
    if (mine(now) && !mine(old))
        OnSetFocus(old);
    else if (mine(old) && !mine(now))
        OnKillFocus(now);
}

void CImageDispWnd::closeEvent(QCloseEvent* event)
{
    OnClose();
    CQvDispWnd::closeEvent(event);
}

// The toolkit reports moves and resizes only after they happen, so the plug-in views hear
// "changing" and "changed" together, both describing the current geometry. Anything a plug-in
// writes into the WINDOWPOS is discarded.
void CImageDispWnd::PlaceChanged()
{
    WINDOWPOS position;
    position.hwnd = this;
    position.x = x();
    position.y = y();
    position.cx = width();
    position.cy = height();
    OnWindowPosChanging(&position);
    OnWindowPosChanged(&position);
}

// The plug-in views hear the position change first and then the move itself, at the new
// coordinates.
void CImageDispWnd::moveEvent(QMoveEvent* event)
{
    CQvDispWnd::moveEvent(event);
    PlaceChanged();
    OnMove(x(), y());
}

void CImageDispWnd::resizeEvent(QResizeEvent* event)
{
    CQvDispWnd::resizeEvent(event);
    PlaceChanged();
}

namespace {

// Alt with a character key, as Windows sends WM_SYSCHAR for it: the character, or 0.
UINT SystemCharacter(const QKeyEvent& event)
{
    // Only Alt without Ctrl, on a key whose code lies from space to tilde, counts. When the event
    // carries no text, the key code is lowered: Alt+A with empty text gives 'a'.
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (!(modifiers & Qt::AltModifier) || (modifiers & Qt::ControlModifier) || event.key() < Qt::Key_Space ||
        event.key() > Qt::Key_AsciiTilde)
        return 0;
    const QString text = event.text();
    return text.isEmpty() ? static_cast<UINT>(QChar(event.key()).toLower().unicode())
                          : static_cast<UINT>(text.at(0).unicode());
}

}  // namespace

bool CImageDispWnd::event(QEvent* event)
{
    // A key goes to the shortcuts first: the focus window hears of it as ShortcutOverride. A system character that a
    // shortcut (the menu bar's mnemonic) takes never arrives as a key press, so the plug-in views hear it here, and
    // the shortcut still runs; the key press that follows when none took it is not told again.
    if (event->type() == QEvent::ShortcutOverride)
        if (const UINT character = SystemCharacter(*static_cast<QKeyEvent*>(event))) {
            // Remembers which key was already told, so keyPressEvent does not tell the plug-ins a
            // second time.
            m_toldSystemKey = static_cast<QKeyEvent*>(event)->key();
            OnSysChar(character, 1, static_cast<QKeyEvent*>(event)->isAutoRepeat() ? KF_REPEAT : 0);
        }
    // Any key release clears the mark, so the next press of that key is told again.
    if (event->type() == QEvent::KeyRelease)
        m_toldSystemKey = 0;
    return CQvDispWnd::event(event);
}

void CImageDispWnd::keyPressEvent(QKeyEvent* event)
{
    // Alt with a character key is the system's: the plug-in views hear it as such, once, and the key goes on to the
    // frame, as an unhandled system character does.
    if (const UINT character = SystemCharacter(*event)) {
        // Skipped only when ShortcutOverride already told this same key.
        if (m_toldSystemKey != event->key())
            OnSysChar(character, 1, event->isAutoRepeat() ? KF_REPEAT : 0);
        m_toldSystemKey = 0;
        // Ignored so that the key press travels on to the parent widgets and the frame.
        event->ignore();
        return;
    }
    CQvDispWnd::keyPressEvent(event);
}

// Recomputes the measurement labels before the host is told, so the host reads current values;
// then repaints unless live and announces a new thumbnail. SendNotify and the right-button path
// call it.
void CImageDispWnd::AfterObjectEdit()
{
    if (m_doc.objects)
        m_doc.objects->UpdateAllObjectDataLabel();
    if (m_host)
        m_host->ObjectsChanged();
    InvalidateUnlessLive();
    UpdateThumbnail();
}

void CImageDispWnd::UpdateThumbnail()
{
    emit ThumbnailChanged();
}

// The canvas is resized only when the image's dimensions actually changed. SyncContainers runs
// after the resize, so the containers get the new size; the host is told before ImageChanged is
// emitted.
void CImageDispWnd::OnImageChanged()
{
    if (CQvImage* image = Image()) {
        const CSize size(image->GetWidth(), image->GetHeight());
        if (size != GetCanvasSize())
            SetCanvasSize(size);
    }
    SyncContainers();
    InvalidateUnlessLive();
    if (m_host)
        m_host->ImageChanged();
    emit ImageChanged();
    UpdateThumbnail();
}

// Selection mode on the region container is switched off before every region is removed.
void CImageDispWnd::ClearRegion()
{
    if (!m_doc.regions)
        return;
    m_doc.regions->SelectionMode(0);
    m_doc.regions->RemoveAll();
}

// StopGlide first, so at most one glide timer runs. The step counter is shared because the lambda
// is copied into the connection. Each tick moves the pointer linearly from the start captured
// once: with start (0,0), target (300,150) and step 10, t is 1/3 and the pointer goes to (100,50).
// At step 30, t is 1, so the pointer lands exactly on the target; the timer then stops and the
// window takes the focus.
void CImageDispWnd::GlideCursorToCentre()
{
    StopGlide();
    const QPoint start = QCursor::pos();
    const QPoint target = viewport()->mapToGlobal(viewport()->rect().center());
    auto* timer = new QTimer(this);
    timer->setInterval(kGlideIntervalMs);
    auto step = std::make_shared<int>(0);
    connect(timer, &QTimer::timeout, this, [this, timer, step, start, target] {
        ++*step;
        const double t = static_cast<double>(*step) / kGlideSteps;
        QCursor::setPos(start.x() + static_cast<int>(std::lround((target.x() - start.x()) * t)),
                        start.y() + static_cast<int>(std::lround((target.y() - start.y()) * t)));
        if (*step >= kGlideSteps) {
            timer->stop();
            timer->deleteLater();
            setFocus();
        }
    });
    m_glide = timer;
    timer->start();
}

// deleteLater rather than delete, because StopGlide can be called while the toolkit is still
// handling the timer.
void CImageDispWnd::StopGlide()
{
    // A press means the user has taken the pointer where they want it: the glide must not pull it away.
    if (m_glide) {
        m_glide->stop();
        m_glide->deleteLater();
    }
}

// A view that is already activated, or any view during deactivation, only hears OnActivate. A view
// not yet activated is first Run when activating, and it is marked activated and told OnActivate
// only if Run returns non-zero. So a failing view is run again on the next activation.
void CImageDispWnd::ActivatePlugInViews(int activate)
{
    if (!m_doc.plugIns)
        return;
    for (const auto& record : *m_doc.plugIns) {
        if (!record || !record->view)
            continue;
        CPlgView* view = record->view;
        if (!view)
            continue;
        if (record->activation || !activate) {
            view->OnActivate(activate);
            continue;
        }
        // The view's first run on this document may keep the picture aside and draw into the image.
        const DocumentWatch document(this);
        // No drawing watch without a frame pool, since there is then no picture to keep aside.
        std::optional<PlugInDrawingWatch> drawing;
        if (m_doc.framePool)
            drawing.emplace(*m_doc.framePool);
        const int ran = view->Run();
        // Done is skipped when Run closed or unbound the document, because the watched frame pool
        // belonged to it.
        if (drawing && !document.Gone())
            drawing->Done();
        if (ran) {
            record->activation = 1;
            view->OnActivate(activate);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Painting

int CImageDispWnd::OnCreate()
{
    // The exit button sits hidden at the viewport's top-left, 23 by 23 pixels. A click leaves full
    // screen only when the host reports being in it; otherwise the click does nothing.
    if (CQvDispWnd::OnCreate() == -1)
        return -1;
    m_exitButton = new QPushButton(viewport());
    m_exitButton->setObjectName(QString::number(kExitButtonId));
    m_exitButton->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    m_exitButton->setFixedSize(23, 23);
    m_exitButton->move(0, 0);
    m_exitButton->hide();
    connect(m_exitButton, &QPushButton::clicked, this, [this] {
        if (m_host && m_host->IsFullScreen())
            m_host->LeaveFullScreen();
    });
    return 0;
}

void CImageDispWnd::OnDraw(CDC* dc)
{
    // Declared before the lock guard, so Drawn is emitted on every return path and after the lock
    // has been released.
    struct AfterDrawing
    {
        CImageDispWnd* window;
        ~AfterDrawing() { emit window->Drawn(); }
    } afterDrawing{this};
    std::lock_guard lock(DisplayFrameLock());
    CQvImage* image = Image();
    // In live mode, or with no picture, only the background is drawn, then the live frame at the
    // image origin at its own pixel size, not scaled by the ratio. Overlay and grid are not drawn
    // in this branch.
    if (IsLive() || !image || image->IsEmpty()) {
        DrawImage(dc, nullptr);
        if (IsLive() && !m_livePicture.isNull()) {
            const CPoint origin = GetZoomedPoint(CPoint(0, 0));
            dc->GetPainter().drawImage(QPoint(origin.x, origin.y), m_livePicture);
        }
        return;
    }
    // Drawn in this order, so the regions sit above the measurement objects and the grid above
    // both.
    DrawImage(dc, image);
    if (m_doc.objects)
        m_doc.objects->Draw(dc, CQvGObjectContainer::kDrawAllWithGrips);
    if (m_doc.regions)
        m_doc.regions->Draw(dc, CQvGObjectContainer::kDrawAllWithGrips);
    DrawGrid(dc);
}

void CImageDispWnd::SetLivePicture(QImage picture)
{
    m_livePicture = std::move(picture);
    Invalidate();
}

// The grid is rebuilt on every paint from the image size and the calibration's units per pixel (1
// without a calibration), so a new image or calibration shows at once. Its ruler is forced on each
// time.
void CImageDispWnd::DrawGrid(CDC* dc)
{
    CLatticer* grid = m_doc.grid;
    CQvImage* image = Image();
    if (!grid || !grid->IsShow() || !image)
        return;
    const double upp = m_doc.calibration ? m_doc.calibration->GetUnitsPerPixel() : 1.0;
    grid->Update(grid->GetType(), SIZE{image->GetWidth(), image->GetHeight()}, upp, grid->GetGap());
    grid->ShowRuler(1);
    const CPoint origin = GetZoomedPoint(CPoint(0, 0));
    grid->Draw(dc, POINT{origin.x, origin.y}, GetRatio(), 100);
}

// Renders at the image's own size, 1:1 whatever the window's zoom, on a black fill. Bit 0x01 draws
// a picture: the one passed in; else the held original when a plug-in hold is active, bit 0x02 is
// clear and the original can be read; else the current image. Bit 0x02 or 0x04 adds the overlay.
// An empty QImage comes back when there is no image.
QImage CImageDispWnd::RenderToImage(int flags, CQvImage* picture)
{
    CQvImage* image = Image();
    if (!image || image->IsEmpty())
        return {};
    QImage result(image->GetWidth(), image->GetHeight(), QImage::Format_RGB32);
    // A device pixel ratio of 1 keeps painter coordinates equal to image pixels.
    result.setDevicePixelRatio(1.0);
    result.fill(Qt::black);
    CDC dc(result);
    if (flags & 0x01) {
        CQvImage original;
        CQvImage* shown = picture ? picture : image;
        if (!picture && !(flags & 0x02) && CVistrelDoc::PlugInHold() && ReadHeldOriginal(original))
            shown = &original;
        DrawImage(&dc, shown, CRect(0, 0, shown->GetWidth(), shown->GetHeight()), 1.0f);
    }
    if ((flags & 0x06) && m_doc.objects) {
        // The overlay draws at the window's zoom; for the picture it draws 1:1 and goes back afterwards.
        CQvGObjectContainer* objects = m_doc.objects;
        const float ratio = objects->GetRatio();
        const CPoint origin = objects->GetRelative();
        const int noRedraw = objects->GetNoRedraw();
        // Ratio, origin and no-redraw are restored to the values read before, not to fixed
        // defaults, so the window's view of the overlay is as it was.
        objects->SetNoRedraw(1);
        objects->SetRatio(1.0f);
        objects->SetRelative(CPoint(0, 0));
        objects->Draw(&dc, CQvGObjectContainer::kDrawAll);
        objects->SetRatio(ratio);
        objects->SetRelative(origin);
        objects->SetNoRedraw(noRedraw);
    }
    return result.convertToFormat(QImage::Format_RGB888);
}

// The frame pool's copy is tried first. Otherwise the file named after the picture's complete base
// name with ".org" is read from the temp folder: "/data/cells.a.tif" gives "<temp>/cells.a.org".
// The result counts only when the codec returns 1 and the decoded image is not empty.
bool CImageDispWnd::ReadHeldOriginal(CQvImage& original) const
{
    if (m_doc.framePool && m_doc.framePool->PictureUnderDrawing(original) == CQvFramePool::UnderDrawing::kCopied)
        return true;
    ProgramServices* program = TheProgram();
    if (!program || !m_doc.framePool)
        return false;
    std::string folder;
    if (!program->Environment().GetKZTempFolder(folder) || folder.empty())
        return false;
    const std::string title = QFileInfo(QString::fromStdString(m_doc.framePool->GetFileName())).completeBaseName()
                                  .toStdString();
    if (title.empty())
        return false;
    // A separator is added only when the folder lacks a trailing slash.
    if (folder.back() != '/')
        folder += '/';
    const std::string path = folder + title + ".org";
    return program->Codec().Read(path.c_str(), &original, nullptr, 0, 0, 0) == 1 && !original.IsEmpty();
}

// Runs the overlay's Draw only for its effect on the objects; the output goes to a 1x1 scratch
// picture and is thrown away.
void CImageDispWnd::LayOutOverlay()
{
    CQvGObjectContainer* objects = m_doc.objects;
    if (!objects)
        return;
    // Drawn into a scratch picture: the window's own surface and the screen stay as they are.
    QImage scratch(1, 1, QImage::Format_RGB32);
    CDC dc(scratch);
    const int noRedraw = objects->GetNoRedraw();
    objects->SetNoRedraw(1);
    objects->Draw(&dc, CQvGObjectContainer::kDrawAllWithGrips);
    objects->SetNoRedraw(noRedraw);
}

// Draws the image 1:1, then the chosen overlay kinds, and turns the result into a colour image. If
// that conversion fails, nothing is removed and the image stays. Only after success are the burnt
// kinds removed and the image replaced, so the marks are never both burnt in and still present as
// objects.
void CImageDispWnd::BurnObjects(int flags)
{
    CQvImage* image = Image();
    CQvGObjectContainer* objects = m_doc.objects;
    if (!image || image->IsEmpty() || !objects)
        return;
    QImage picture(image->GetWidth(), image->GetHeight(), QImage::Format_RGB32);
    picture.setDevicePixelRatio(1.0);
    {
        // The painter must have finished with the picture before its pixels are read.
        CDC dc(picture);
        DrawImage(&dc, image, CRect(0, 0, image->GetWidth(), image->GetHeight()), 1.0f);
        const float ratio = objects->GetRatio();
        const CPoint origin = objects->GetRelative();
        const int noRedraw = objects->GetNoRedraw();
        objects->SetNoRedraw(1);
        objects->SetRatio(1.0f);
        objects->SetRelative(CPoint(0, 0));
        if (flags & kBurnMeasurements)
            objects->Draw(&dc, CQvGObjectContainer::kDrawMeasurements);
        if (flags & kBurnAnnotations)
            objects->Draw(&dc, CQvGObjectContainer::kDrawAnnotations);
        objects->SetRatio(ratio);
        objects->SetRelative(origin);
        objects->SetNoRedraw(noRedraw);
    }
    CQvImage burnt;
    if (!QImageToColourImage(picture, burnt))
        return;
    if (flags & kBurnMeasurements)
        objects->RemoveMeasurement();
    if (flags & kBurnAnnotations)
        objects->RemoveAnnotation();
    *image = std::move(burnt);
    OnImageChanged();
}

// ---------------------------------------------------------------------------------------------------------------
// Mouse

void CImageDispWnd::mousePressEvent(QMouseEvent* event)
{
    // A press outside the viewport reaches the window only while a button pressed inside is still down: no point.
    if (viewport()->rect().contains(event->position().toPoint()))
        CQvDispWnd::mousePressEvent(event);
}

// This filter is installed only between CaptureMouse and ReleaseMouse. A press counts as inside
// only when it came to the window that holds the viewport and lies within the viewport's
// rectangle; a press on a toolbar of the same main window therefore also releases the grab.
bool CImageDispWnd::eventFilter(QObject* watched, QEvent* event)
{
    // Seen at the window the press came to, before the toolkit hands it to the widget that holds the mouse. The
    // window holds it from click to click while an object is drawn; a press anywhere else (a tool palette, a
    // toolbar, a menu, another window) is meant for what lies under the pointer, never for a point: the window
    // lets go first, so the press, its release and its context menu all go there.
    if (event->type() == QEvent::MouseButtonPress && watched->isWindowType() &&
        QWidget::mouseGrabber() == viewport()) {
        const QPointF global = static_cast<QMouseEvent*>(event)->globalPosition();
        const bool inside = watched == viewport()->window()->windowHandle() &&
                            viewport()->rect().contains(viewport()->mapFromGlobal(global.toPoint()));
        if (!inside)
            ReleaseMouse();
    }
    // The event always goes on; the filter never consumes it.
    return CQvDispWnd::eventFilter(watched, event);
}

// The plug-in views hear the press before the overlay, unless masked. The region flag is read
// before the container and ToolModeStep can change the tool mode, so the branch below follows the
// mode the press started in.
void CImageDispWnd::OnLButtonDown(UINT flags, CPoint point)
{
    StopGlide();
    OfferToPlugIns(kPlugInMouseMask, [&](CPlgView* view) { view->OnLButtonDown(flags, point); });
    const CPoint p = GetRealPoint(point, 1);
    const bool region = (m_toolMode & kRegionMode) != 0;
    if (CQvGObjectContainer* container = InputContainer()) {
        const DocumentWatch watch(this);
        container->LButtonDown(flags, p);
        if (watch.Gone())
            return;
    }
    ToolModeStep(kMsgLButtonDown);

    if (region) {
        InvalidateUnlessLive();
    } else if ((m_toolMode & kCalibrationMode) && !(m_toolMode & kSelectionMode)) {
        // The calibration line is done with its second click: from then on it can only be selected and moved.
        if (++m_calibrationClicks >= 2) {
            m_calibrationClicks = 0;
            ModifyToolMode(kCreating, kSelectionMode);
            if (CQvGObjectContainer* objects = m_doc.objects) {
                objects->UnSelectAll();
                objects->SelectionMode(1);
                if (!objects->GetObjects().empty())
                    objects->SelectObjects(objects->GetObjects().back(), 0);
            }
            InvalidateUnlessLive();
        }
    }
    CQvDispWnd::OnLButtonDown(flags, point);
}

void CImageDispWnd::OnLButtonUp(UINT flags, CPoint point)
{
    OfferToPlugIns(kPlugInMouseMask, [&](CPlgView* view) { view->OnLButtonUp(flags, point); });
    const CPoint p = GetRealPoint(point, 1);
    const bool region = (m_toolMode & kRegionMode) != 0;
    // Read before ToolModeStep, which can clear kCreating when this release finishes a shape, so
    // the release that ends a drawing still notifies the host.
    const bool wasCreating = (m_toolMode & kCreating) != 0;
    if (CQvGObjectContainer* container = InputContainer()) {
        const DocumentWatch watch(this);
        container->LButtonUp(flags, p);
        if (watch.Gone())
            return;
    }
    ToolModeStep(kMsgLButtonUp);

    if (region) {
        if (m_host) {
            // Without a region the area is the canvas with inclusive edges: a 320x240 picture
            // gives (0,0,319,239). With one, the first region's bounding box is widened by one on
            // the right and bottom: (10,20,110,80) becomes (10,20,111,81).
            CRect area(0, 0, GetCanvasSize().cx - 1, GetCanvasSize().cy - 1);
            if (m_doc.regions && !m_doc.regions->GetMainObjList().empty()) {
                area = m_doc.regions->GetMainObjList().front()->GetMBR();
                area.right += 1;
                area.bottom += 1;
            }
            m_host->SetAcquisitionArea(area);
        }
    } else if (!(m_toolMode & kCalibrationMode) && m_host && (wasCreating || (m_toolMode & kSelectionMode))) {
        m_host->ObjectsChanged();
        UpdateThumbnail();
    }
    CQvDispWnd::OnLButtonUp(flags, point);
}

void CImageDispWnd::OnLButtonDblClk(UINT flags, CPoint point)
{
    ForEachPlugInView([&](CPlgView* view) { view->OnLButtonDblClk(flags, point); });
    // The properties command runs only with a selection, outside creation and with a host; it can
    // close the document, hence the watch.
    if (m_doc.objects && m_doc.objects->GetSelectedObjectCount() > 0 && !(m_toolMode & kCreating) && m_host) {
        const DocumentWatch watch(this);
        m_host->RunViewCommand(cmd::ID_OBJECT_PROPERTIES);
        if (watch.Gone())
            return;
    }
    CQvDispWnd::OnLButtonDblClk(flags, point);
}

void CImageDispWnd::OnRButtonDown(UINT flags, CPoint point)
{
    StopGlide();
    OfferToPlugIns(kPlugInRightDownMask, [&](CPlgView* view) { view->OnRButtonDown(flags, point); });
    // In calibration mode the right button shows a message and stops here: the overlay, the tool
    // step and the base class never see the press, though the plug-in views may already have heard
    // it.
    if (m_toolMode & kCalibrationMode) {
        MessageBox(LoadString(kModule, IDS_NO_RIGHT_BUTTON_WHILE_CALIBRATING), std::string(),
                   MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const CPoint p = GetRealPoint(point, 1);
    if (m_toolMode & kRegionMode) {
        if (m_doc.regions) {
            const DocumentWatch watch(this);
            m_doc.regions->RButtonDown(flags, p);
            if (watch.Gone())
                return;
        }
        ToolModeStep(kMsgRButtonDown);
    } else {
        {
            // The lock covers only the overlay and the tool step. AfterObjectEdit runs after it is
            // released, so the host's callbacks run unlocked.
            std::lock_guard lock(DisplayFrameLock());
            if (m_doc.objects) {
                const DocumentWatch watch(this);
                m_doc.objects->RButtonDown(flags, p);
                if (watch.Gone())
                    return;
            }
            ToolModeStep(kMsgRButtonDown);
        }
        AfterObjectEdit();
    }
    CQvDispWnd::OnRButtonDown(flags, point);
}

void CImageDispWnd::OnRButtonUp(UINT flags, CPoint point)
{
    OfferToPlugIns(kPlugInMouseMask, [&](CPlgView* view) { view->OnRButtonUp(flags, point); });
    // No DocumentWatch here: the tool step and the base class run even if the container's handler
    // changed the document.
    if (CQvGObjectContainer* container = InputContainer())
        container->RButtonUp(flags, GetRealPoint(point, 1));
    ToolModeStep(kMsgRButtonUp);
    CQvDispWnd::OnRButtonUp(flags, point);
}

void CImageDispWnd::OnRButtonDblClk(UINT flags, CPoint point)
{
    ForEachPlugInView([&](CPlgView* view) { view->OnRButtonDblClk(flags, point); });
    CQvDispWnd::OnRButtonDblClk(flags, point);
}

void CImageDispWnd::OnMButtonDown(UINT flags, CPoint point)
{
    StopGlide();
    ForEachPlugInView([&](CPlgView* view) { view->OnMButtonDown(flags, point); });
    CQvDispWnd::OnMButtonDown(flags, point);
}

void CImageDispWnd::OnMButtonUp(UINT flags, CPoint point)
{
    ForEachPlugInView([&](CPlgView* view) { view->OnMButtonUp(flags, point); });
    CQvDispWnd::OnMButtonUp(flags, point);
}

void CImageDispWnd::OnMButtonDblClk(UINT flags, CPoint point)
{
    ForEachPlugInView([&](CPlgView* view) { view->OnMButtonDblClk(flags, point); });
    CQvDispWnd::OnMButtonDblClk(flags, point);
}

void CImageDispWnd::OnMouseMove(UINT flags, CPoint point)
{
    OfferToPlugIns(kPlugInMouseMask, [&](CPlgView* view) { view->OnMouseMove(flags, point); });
    const CPoint p = GetRealPoint(point, 1);
    // Only points inside the image reach OnMouseMoveOnImage: for a 320x240 picture, (319,239) is
    // told and (320,10) is not.
    if (const CQvImage* image = Image(); image && p.x >= 0 && p.y >= 0 && p.x < image->GetWidth() &&
                                          p.y < image->GetHeight())
        OfferToPlugIns(kPlugInMouseMask, [&](CPlgView* view) { view->OnMouseMoveOnImage(flags, p); });
    if (CQvGObjectContainer* container = InputContainer()) {
        // The DC is null while the window has no surface, and the container is called with null
        // then.
        std::unique_ptr<CDC> dc = GetSurfaceDC();
        container->MouseMove(dc.get(), flags, p);
    }
    ToolModeStep(kMsgMouseMove);
    if (m_host) {
        // The host shows the position in calibrated units: with 0.5 units per pixel, image point
        // (100,40) shows as (50,20).
        const double upp = m_doc.calibration ? m_doc.calibration->GetUnitsPerPixel() : 1.0;
        m_host->ShowMousePosition(p.x * upp, p.y * upp);
    }
    ChooseCursor(p);
    CQvDispWnd::OnMouseMove(flags, point);
    emit CursorMoved(QPoint(point.x, point.y));
}

// The anchor point is ignored, so Zoom runs with its default anchor; the event is always reported
// as handled.
BOOL CImageDispWnd::OnMouseWheel(UINT, short delta, CPoint)
{
    // Towards the user zooms in.
    Zoom(delta < 0 ? 1 : 0);
    if (m_host)
        m_host->ZoomChanged();
    return 1;
}

void CImageDispWnd::ChooseCursor(CPoint imagePoint)
{
    int chosen = 0;
    // Every plug-in view is asked, with no short-circuit, so each hears the cursor request even
    // after another has set a cursor.
    ForEachPlugInView(
        [&](CPlgView* view) { chosen |= view->OnSetCursor(this, kHitClient, kMouseMoveMessage) ? 1 : 0; });
    if (CQvGObjectContainer* objects = m_doc.objects; objects && !(m_toolMode & kRegionMode))
        chosen |= objects->SetCursorShape(imagePoint);
    if (chosen)
        return;
    // When neither the plug-ins nor the overlay set a cursor, the hand tool takes precedence over
    // selection mode; with neither, the viewport falls back to its default cursor.
    if (m_toolMode & kHandTool)
        viewport()->setCursor(Qt::OpenHandCursor);
    else if (m_toolMode & kSelectionMode)
        viewport()->setCursor(Qt::ArrowCursor);
    else
        viewport()->unsetCursor();
}

// ---------------------------------------------------------------------------------------------------------------
// Tool modes

void CImageDispWnd::ShowColoursOf(const CQvGObject* object, bool creating)
{
    if (!m_host || !object)
        return;
    // Always the object's own line colour. The text colour comes from a measurement's label object
    // once the measurement exists, but from the object itself while it is being created.
    const COLORREF line = object->GetProperty().GetLineColor();
    COLORREF text = object->GetProperty().GetTextColor();
    const bool measurement = object->GetGOType() == GOTYPE_MEASURE || object->GetGOType() == GOTYPE_MEASURE_ALT;
    if (!creating && measurement)
        if (const CQvGObject* label = object->GetLabelObject())
            text = label->GetProperty().GetTextColor();
    m_host->ShowObjectColours(line, text);
}

void CImageDispWnd::RegionToolStep(UINT message)
{
    CQvGObjectContainer* regions = m_doc.regions;
    const int state = regions ? regions->GetObjState() : GS_IDLE;
    // Right button while no region is being drawn: region mode is dropped, auto-scroll stops and
    // the mouse is released.
    if (state == GS_IDLE && message == kMsgRButtonDown) {
        SetModeWord(m_toolMode & ~kRegionMode);
        SetAutoScroll(0);
        ReleaseMouse();
        return;
    }
    if (state == GS_IDLE || IsCreatingState(state)) {
        // SetModeWord replaces the whole word, so every other bit is cleared while a region is
        // drawn.
        SetModeWord(kRegionMode);
        SetAutoScroll(1);
        return;
    }
    // A finished or selected region becomes the image's region of interest only on a button
    // release; presses and moves just stop auto-scroll and release the mouse.
    if (state & (GS_FINISHED | GS_SELECTION)) {
        if (message == kMsgLButtonUp || message == kMsgRButtonUp)
            SetRegionOfInterestFromOverlay();
        SetAutoScroll(0);
        ReleaseMouse();
    }
}

void CImageDispWnd::SetRegionOfInterestFromOverlay()
{
    CQvImage* image = Image();
    if (!m_doc.regions || !image || image->IsEmpty() || m_doc.regions->GetMainObjList().empty())
        return;
    CQvGObject* shape = m_doc.regions->GetMainObjList().front();
    int kind = QV_ROI_NONE;
    // Rectangle maps to a rectangular ROI, circle-from-centre and ellipse to an elliptical one,
    // polygon to a polygon. Any other shape leaves the image's ROI untouched.
    switch (shape->GetObjShape()) {
    case SHAPE_ANNO_RECT: kind = QV_ROI_RECT; break;
    case SHAPE_ANNO_CIRCLE_FROM_CENTER:
    case SHAPE_ANNO_ELLIPSE: kind = QV_ROI_ELLIPSE; break;
    case SHAPE_ANNO_POLYGON: kind = QV_ROI_POLYGON; break;
    default: return;
    }
    // Rectangles and ellipses pass at most their first two points; polygons pass all of them.
    const int count = kind == QV_ROI_POLYGON ? shape->GetPointCount() : std::min(2, shape->GetPointCount());
    if (count <= 0)
        return;
    // The coordinates are stored as x,y pairs, and the buffer's ownership moves into the image.
    auto points = std::make_unique<int[]>(2 * static_cast<size_t>(count));
    const _RPOINT* source = shape->GetPoint();
    for (int i = 0; i < count; ++i) {
        // Points dragged past the edge still name a region inside the image.
        points[2 * i] = std::clamp(static_cast<int>(source[i].x), 0, image->GetWidth() - 1);
        points[2 * i + 1] = std::clamp(static_cast<int>(source[i].y), 0, image->GetHeight() - 1);
    }
    image->SetRoi(kind, std::move(points), count);
}

void CImageDispWnd::ToolModeStep(UINT message)
{
    // In region mode only RegionToolStep runs; the measurement objects' state is not consulted.
    if (m_toolMode & kRegionMode) {
        RegionToolStep(message);
        return;
    }
    CQvGObjectContainer* objects = m_doc.objects;
    if (!objects)
        return;
    const int state = objects->GetObjState();
    if (IsCreatingState(state)) {
        // Waiting for a first point there is nothing to follow: the mouse stays free (the overlay held it on when
        // the tool began the next object by itself), so that moving to another tool neither scrolls the image
        // nor takes the click that picks the tool.
        if (state == GS_FIRST_POINT)
            ReleaseMouse();
        ModifyToolMode(kSelectionMode, kCreating);
        const CQvGObject* creating = objects->GetCreatingObject();
        // Auto-scroll is off while a text object takes its typing, so the image does not scroll
        // under the caret.
        const bool textTyping = creating && creating->GetObjShape() == SHAPE_TEXT && state == GS_ADDING;
        SetAutoScroll(textTyping ? 0 : 1);
        if (message == kMsgLButtonDown)
            ShowColoursOf(creating, true);
        return;
    }
    // Outside creation the host hears of object changes on every step, including plain mouse
    // moves.
    if (m_host)
        m_host->ObjectsChanged();
    SetAutoScroll(0);
    // Creation ends when creating was marked and the overlay has returned to idle. The latch is
    // reset so ContextMenuCommands swallows the next menu: a right click that finishes a polygon
    // shows no menu.
    if ((m_toolMode & kCreating) && state == GS_IDLE) {
        ModifyToolMode(kCreating, kSelectionMode);
        objects->SelectionMode(1);
        m_contextLatch = 0;
        emit CreationEnded();
    } else {
        // Any other non-creating state just clears the creating bit and keeps the rest of the
        // word.
        SetModeWord(m_toolMode & ~kCreating);
    }
    if ((m_toolMode & kSelectionMode) && message == kMsgLButtonDown && objects->GetSelectedObjectCount() == 1)
        ShowColoursOf(objects->GetSelection().front(), false);
}

// ---------------------------------------------------------------------------------------------------------------
// Keys

void CImageDispWnd::OnKeyDown(UINT key, UINT repeatCount, UINT flags)
{
    // Escape in full screen only leaves full screen; the overlay and the plug-in views never see
    // that key.
    if (key == VK_ESCAPE && m_host && m_host->IsFullScreen()) {
        m_host->LeaveFullScreen();
        return;
    }
    // The key itself is not passed on: the plug-ins, the base class and the zoom handling below do
    // not hear it.
    if (m_toolMode & kCreating) {
        // Any key abandons the shape being drawn; a calibration line drawn next counts its clicks from the first.
        {
            std::lock_guard lock(DisplayFrameLock());
            if (m_doc.objects)
                m_doc.objects->CancelObject();
            m_calibrationClicks = 0;
            ToolModeStep(kMsgKeyDown);
        }
        InvalidateUnlessLive();
        return;
    }
    const bool zoomKey = key == VK_ADD || key == VK_SUBTRACT;
    // Calibration mode swallows every key but + and -, before the plug-in views hear it.
    if ((m_toolMode & kCalibrationMode) && !zoomKey)
        return;
    ForEachPlugInView([&](CPlgView* view) { view->OnKeyDown(key, repeatCount, flags); });

    if ((m_toolMode & kRegionMode) && key == VK_DELETE) {
        CQvImage* image = Image();
        // A non-null image implies a frame pool, since Image returns null without one. The current
        // picture is pushed into the pool before QVSetFill changes it.
        if (m_doc.regions && !m_doc.regions->GetMainObjList().empty() && image && !image->IsEmpty()) {
            m_doc.framePool->PushImage(-1, -1, -1, -1);
            QVSetFill(image, 255, 0);
            if (m_host)
                m_host->ImageEdited();
            InvalidateUnlessLive();
        }
    } else if (m_toolMode & kRegionMode) {
        // The region takes only Delete; the measurement objects still hear the other keys (Escape cancels one
        // being drawn). The region's own mode word is left as it is.
        {
            std::lock_guard lock(DisplayFrameLock());
            if (m_doc.objects)
                m_doc.objects->KeyDown(key, repeatCount, flags);
        }
        if (m_host)
            m_host->ObjectsChanged();
        InvalidateUnlessLive();
        UpdateThumbnail();
    } else {
        std::lock_guard lock(DisplayFrameLock());
        if (m_doc.objects)
            m_doc.objects->KeyDown(key, repeatCount, flags);
        ToolModeStep(kMsgKeyDown);
        // The host is told after the overlay's key handling only in selection mode or on Escape.
        if (((m_toolMode & kSelectionMode) || key == VK_ESCAPE) && m_host) {
            m_host->ObjectsChanged();
            UpdateThumbnail();
        }
    }
    // Zoom keys zoom only after the overlay and the plug-in views have had the key; + zooms in.
    if (zoomKey) {
        Zoom(key == VK_ADD ? 1 : 0);
        if (m_host)
            m_host->ZoomChanged();
    }
    CQvDispWnd::OnKeyDown(key, repeatCount, flags);
}

void CImageDispWnd::OnKeyUp(UINT key, UINT repeatCount, UINT flags)
{
    ForEachPlugInView([&](CPlgView* view) { view->OnKeyUp(key, repeatCount, flags); });
    CQvDispWnd::OnKeyUp(key, repeatCount, flags);
}

void CImageDispWnd::OnChar(UINT character, UINT repeatCount, UINT flags)
{
    ForEachPlugInView([&](CPlgView* view) { view->OnChar(character, repeatCount, flags); });
    CQvDispWnd::OnChar(character, repeatCount, flags);
}

// ---------------------------------------------------------------------------------------------------------------
// Context menu

std::vector<UINT> CImageDispWnd::ContextMenuCommands()
{
    // Nothing is offered while a companion module holds the menu or a shape is being drawn. The
    // latch swallows exactly one request after a drawing ended. A selection offers all four
    // commands; otherwise Paste appears only when the clipboard holds something pasteable.
    if (CompanionModuleHoldsContextMenu() || (m_toolMode & kCreating))
        return {};
    if (!m_contextLatch) {
        // The right click that ended a drawing is used up.
        m_contextLatch = 1;
        return {};
    }
    if (m_doc.objects && m_doc.objects->GetSelectedObjectCount() > 0)
        return {cmd::ID_EDIT_CUT, cmd::ID_EDIT_COPY, cmd::ID_EDIT_PASTE, cmd::ID_OBJECT_PROPERTIES};
    if (ClipboardHasPasteableContent())
        return {cmd::ID_EDIT_PASTE};
    return {};
}

void CImageDispWnd::contextMenuEvent(QContextMenuEvent* event)
{
    if (!viewport()->rect().contains(event->pos()))
        return;  // the right button went down inside and came up outside
    const std::vector<UINT> commands = ContextMenuCommands();
    if (commands.empty() || !m_host)
        return;
    static const std::pair<UINT, UINT> kCaptions[] = {
        {cmd::ID_EDIT_CUT, IDS_MENU_CUT},
        {cmd::ID_EDIT_COPY, IDS_MENU_COPY},
        {cmd::ID_EDIT_PASTE, IDS_MENU_PASTE},
        {cmd::ID_OBJECT_PROPERTIES, IDS_MENU_PROPERTIES},
    };
    // One menu per window: the previous one is deleted (deleting null does nothing) before a fresh
    // one is built, because the available commands change between clicks.
    delete m_contextMenu;
    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName("ImageContextMenu");
    for (UINT id : commands)
        for (const auto& [captionId, caption] : kCaptions)
            if (captionId == id) {
                QAction* action = m_contextMenu->addAction(QString::fromStdString(LoadString(kModule, caption)));
                action->setData(id);
                action->setEnabled(m_host->IsViewCommandEnabled(id));
                // m_host is checked again when the action fires, since the menu stays open after
                // this handler returns.
                connect(action, &QAction::triggered, this, [this, id] {
                    if (m_host)
                        m_host->RunViewCommand(id);
                });
            }
    m_contextMenu->popup(event->globalPos());
}

// ---------------------------------------------------------------------------------------------------------------
// IGObjectCanvas

void CImageDispWnd::InvalidateRect(const CRect* rect)
{
    // The surface is redrawn whole by OnDraw, so only the screen update can be narrowed to the rectangle.
    Invalidate(0);
    // NormalizeRect makes an inverted rectangle usable: (50,50,10,10) becomes (10,10,50,50),
    // updating 40 by 40 pixels.
    if (rect) {
        CRect area = *rect;
        area.NormalizeRect();
        viewport()->update(area.left, area.top, area.Width(), area.Height());
    }
}

void CImageDispWnd::CaptureMouse()
{
    viewport()->grabMouse();
    // Watches for presses elsewhere while the grab lasts (eventFilter).
    qApp->installEventFilter(this);
}

void CImageDispWnd::ReleaseMouse()
{
    // The filter is removed even when the grab belongs to another widget, so the press watch never
    // outlives our own grab.
    qApp->removeEventFilter(this);
    // Only a grab of our own is let go: another widget's must stay.
    if (QWidget::mouseGrabber() == viewport())
        viewport()->releaseMouse();
}

void CImageDispWnd::ReleaseCursorClip()
{
    // The pointer is never confined on this platform; auto-scroll follows it past the edge instead.
}

void CImageDispWnd::SetCursor(UINT id)
{
    viewport()->setCursor(LoadFiguronCursor(id));
}

// Only a property change of an object is acted on; every other notification is ignored.
void CImageDispWnd::SendNotify(UINT message)
{
    if (message == WM_GOBJECT_PROPERTY_CHANGED)
        AfterObjectEdit();
}

std::unique_ptr<CDC> CImageDispWnd::GetSurfaceDC()
{
    // Null until the base class has a surface; OnMouseMove passes that null on to the container.
    if (GetSurface().isNull())
        return nullptr;
    return std::make_unique<CClientDC>(this);
}
