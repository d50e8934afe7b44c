#include "caliper/CaliperMain.h"

#include "caliper/CaliperCursors.h"
#include "caliper/CaliperDialog.h"
#include "caliper/CaliperStrings.h"
#include "common/ModuleFolder.h"
#include "framepool/CQvFramePool.h"
#include "qvimage/QvImageOps.h"
#include "qvplglib/CPlgView.h"
#include "ui/MessageBox.h"

#include <QAbstractScrollArea>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>

using namespace caliper;

// ---- folders

std::string caliper::SettingsFolderOfModule(const std::string& modulePath)
{
    std::string folder = modulePath;
    // components/Plug-Ins/Caliper.so: three cuts leave the program folder.
    for (int cut = 0; cut < 3; ++cut) {
        const size_t slash = folder.find_last_of('/');
        folder = slash == std::string::npos ? std::string() : folder.substr(0, slash);
    }
    return folder + "/components/Applications/";
}

std::string caliper::UserSettingsFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (config && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && home[0] ? home : "/tmp") + "/.config";
    }
    return base + "/QRX/Caliper/";
}

// ---- CaliperMain

CaliperMain::CaliperMain(CPlgApplication& application) : m_application(application) {}

CaliperMain::~CaliperMain()
{
    Exit();
}

CCaliperSession::Hooks CaliperMain::SessionHooks()
{
    return CCaliperSession::Hooks{[this] { RefreshProfile(); }, [this] { m_application.UpdateReport(); }};
}

void CaliperMain::RefreshProfile() const
{
    if (m_dialog)
        m_dialog->RefreshProfile();
}

int CaliperMain::Init(const std::string& settingsFolder, const std::string& userFolder)
{
    // The record is read once per program run; later starts keep what the earlier runs set. A module kept loaded
    // past a host that named another user's folder reads the record of that folder.
    if (!m_settings.IsBoundTo(userFolder))
        m_settings.Bind(settingsFolder, userFolder);
    DiscardAllSessions();
    return 1;
}

CCaliperSession* CaliperMain::SessionOf(const CPlgView& view) const
{
    for (const auto& session : m_sessions)
        if (&session->View() == &view)
            return session.get();
    return nullptr;
}

int CaliperMain::AddSession(CPlgView& view)
{
    m_sessions.push_back(std::make_unique<CCaliperSession>(view, m_settings, SessionHooks()));
    m_currentIndex = static_cast<int>(m_sessions.size()) - 1;
    m_current = m_sessions.back().get();
    ActivateCurrent();
    return 1;
}

int CaliperMain::RemoveSession(CPlgView& view)
{
    const auto at = std::find_if(m_sessions.begin(), m_sessions.end(),
                                 [&view](const auto& session) { return &session->View() == &view; });
    if (at == m_sessions.end()) {
        AfxMessageBox(Text(kStrDeleteError), MB_OK);
        return 0;
    }
    m_sessions.erase(at);
    m_currentIndex = static_cast<int>(m_sessions.size()) - 1;
    ActivateCurrent();
    return 1;
}

void CaliperMain::ForgetView(CPlgView& view)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), &view), m_views.end());
    const auto at = std::find_if(m_sessions.begin(), m_sessions.end(),
                                 [&view](const auto& session) { return &session->View() == &view; });
    if (at == m_sessions.end())
        return;
    // The last document with the caliper closed: the caliper ends as the dialog ends it, settings kept and the
    // dialog gone (no session is left for it to show).
    if (m_sessions.size() == 1 && m_views.empty() && !m_ending) {
        DeleteAllSessions();
        m_settings.SaveDefault();
        m_dialog.reset();
        return;
    }
    const bool wasCurrent = at->get() == m_current;
    m_sessions.erase(at);
    if (wasCurrent || m_currentIndex >= static_cast<int>(m_sessions.size())) {
        m_currentIndex = static_cast<int>(m_sessions.size()) - 1;
        m_current = m_currentIndex >= 0 ? m_sessions[static_cast<size_t>(m_currentIndex)].get() : nullptr;
    } else {
        const auto current = std::find_if(m_sessions.begin(), m_sessions.end(),
                                          [this](const auto& session) { return session.get() == m_current; });
        m_currentIndex = static_cast<int>(current - m_sessions.begin());
    }
    if (wasCurrent && m_dialog)
        m_dialog->Refresh();
}

int CaliperMain::Activate(CPlgView& view)
{
    if (m_current && &m_current->View() == &view)
        return 1;
    for (size_t i = 0; i < m_sessions.size(); ++i) {
        if (&m_sessions[i]->View() == &view) {
            m_currentIndex = static_cast<int>(i);
            ActivateCurrent();
            return 1;
        }
    }
    return 0;
}

void CaliperMain::ActivateCurrent()
{
    if (m_currentIndex < 0 || m_currentIndex >= static_cast<int>(m_sessions.size())) {
        m_currentIndex = -1;
        m_current = nullptr;
        return;
    }
    m_current = m_sessions[static_cast<size_t>(m_currentIndex)].get();
    if (m_dialog) {
        m_dialog->Refresh();
    } else if (m_dialogFactory) {
        m_dialog = m_dialogFactory(*this);
    }
    if (m_dialog)
        m_dialog->Show();
}

void CaliperMain::DeleteAllSessions()
{
    m_sessions.clear();
    m_currentIndex = -1;
    m_current = nullptr;
}

void CaliperMain::DiscardAllSessions()
{
    for (const auto& session : m_sessions)
        session->PutBackUntouched();
    DeleteAllSessions();
}

void CaliperMain::Exit()
{
    // The plug-in writes no temporary files, so it deletes none: above all nothing in the process's current folder.
    DeleteAllSessions();
    m_dialog.reset();
}

void CaliperMain::KeyDown(UINT key, UINT, UINT)
{
    if (m_current)
        m_current->KeyDown(key);
}

void CaliperMain::RestartSessions()
{
    CPlgView* currentView = m_current ? &m_current->View() : nullptr;
    // The new sessions take the pictures as they were before the discarded tools were drawn.
    DiscardAllSessions();
    // Every view the caliper is attached to keeps a session of its own, so no input lands in another view's image.
    for (CPlgView* view : m_views)
        if (view != currentView)
            m_sessions.push_back(std::make_unique<CCaliperSession>(*view, m_settings, SessionHooks()));
    if (currentView) {
        AddSession(*currentView);
    } else {
        m_currentIndex = static_cast<int>(m_sessions.size()) - 1;
        ActivateCurrent();
    }
    // The report pages show no row of a discarded tool.
    for (const auto& session : m_sessions)
        session->RebuildReport();
}

void CaliperMain::EndCaliper()
{
    if (m_ending)
        return;
    m_ending = true;
    m_settings.SaveDefault();
    // Destroy runs each view's OnClose (which takes it out of the array) and deletes it: walk a copy.
    const std::vector<CPlgView*> views = m_views;
    for (CPlgView* view : views)
        view->Destroy();
    m_views.clear();
    DeleteAllSessions();
    m_application.Destroy();
    // Ended from the dialog: it goes (once its handler has returned) even when the host keeps the module.
    m_dialog.reset();
    m_ending = false;
}

void CaliperMain::BringBackDialog()
{
    if (m_dialog)
        m_dialog->BringBack();
}

// ---- CCaliperView

CCaliperView::~CCaliperView()
{
    // A view deleted without OnClose (its document closed) takes its session with it.
    m_main.ForgetView(*this);
    BusyFlag() = 0;
}

bool CCaliperView::ConvertToRgba(const CQvImage& image, CQvImage& rgba)
{
    m_wasGrey = image.GetColorModel() == QV_GRAY || image.GetColorModel() == QV_GRAY8;
    if (!rgba.Create(QV_RGBA32, image.GetWidth(), image.GetHeight(), 0) ||
        QvConvert2RGBA(&image, &rgba) != 1) {
        AfxMessageBox(Text(kStrUnsupportedImage), MB_OK);
        return false;
    }
    return true;
}

int CCaliperView::Run()
{
    // Run again (the menu entry while the caliper runs): the user looks for the dialog.
    if (m_running) {
        m_main.BringBackDialog();
        return 1;
    }
    CQvFramePool* pool = GetFramePool();
    if (!pool || pool->GetImage().IsEmpty())
        return 0;
    CQvImage rgba;
    if (!ConvertToRgba(pool->GetImage(), rgba))
        return 0;
    // The undo point gives the picture back as it was, its colour model too, when the caliper closes.
    pool->PushImage(CRect(-1, -1, -1, -1));
    pool->GetImage() = rgba;
    m_pushesAtRun = pool->PushCount();
    m_changedMeanwhile = false;
    m_running = true;
    m_main.Views().push_back(this);
    m_main.AddSession(*this);
    return 1;
}

void CCaliperView::OnUpdatedImage()
{
    if (BusyFlag() || !m_running)
        return;
    CQvFramePool* pool = GetFramePool();
    if (!pool || pool->GetImage().IsEmpty())
        return;
    CQvImage& image = pool->GetImage();
    // No undo point here: the plug-in that changed the image kept its own, and a second one would be what its
    // Cancel, or the user's Undo, takes back instead.
    if (image.GetColorModel() != QV_RGBA32) {
        CQvImage rgba;
        if (!ConvertToRgba(image, rgba))
            return;
        image = rgba;
    }
    m_changedMeanwhile = true;
    // The view's own session follows its image, current or not. The other plug-in worked on the picture with the
    // caliper's drawing in it: the session takes the picture without it as its clean copy, then draws its tools
    // over it again.
    if (CCaliperSession* session = m_main.SessionOf(*this)) {
        session->EraseDrawingFrom(image);
        session->Begin();
        session->Render();
        session->Push();
    }
}

CReportListCtrl* CCaliperView::CreateReportControl(QWidget* parent)
{
    auto* control = new CCaliperReportCtrl(parent);
    control->SetWindowText(Text(kStrCaliper));
    m_reportControl = control;
    return GetReportControl();
}

void CCaliperView::OnActivate(int active)
{
    if (active)
        m_main.Activate(*this);
}

void CCaliperView::OnClose()
{
    BusyFlag() = 1;
    CQvFramePool* pool = GetFramePool();
    // Undo gives back the picture exactly as it was before Run while the caliper's undo point is the latest and
    // nothing changed the picture since; otherwise it would take back another plug-in's change, or bring back the
    // drawn picture that plug-in kept, and the session's clean copy (which holds that change) is put back instead.
    const bool undo = m_running && pool && !m_changedMeanwhile && pool->PushCount() == m_pushesAtRun;
    if (m_running && !undo)
        if (CCaliperSession* session = m_main.SessionOf(*this))
            session->PutBackUntouched();
    m_main.RemoveSession(*this);
    m_main.Views().erase(std::remove(m_main.Views().begin(), m_main.Views().end(), this), m_main.Views().end());
    if (undo)
        pool->Undo();
    m_running = false;
    RedrawWindow();
    BusyFlag() = 0;
}

void CCaliperView::OnKeyDown(UINT key, UINT repeatCount, UINT flags)
{
    m_main.KeyDown(key, repeatCount, flags);
    CPlgView::OnKeyDown(key, repeatCount, flags);
}

void CCaliperView::OnLButtonDblClk(UINT, CPoint point)
{
    ClientToImage(point, 0);
}

void CCaliperView::OnLButtonDown(UINT flags, CPoint point)
{
    const CPoint p = ClientToImage(point, 0);
    if (p.x == -1)
        return;
    if (CCaliperSession* session = m_main.Current())
        session->MouseDown(flags, p.x, p.y);
}

void CCaliperView::OnLButtonUp(UINT flags, CPoint point)
{
    CCaliperSession* session = m_main.Current();
    if (!session)
        return;
    CPoint p = ClientToImage(point, 0);
    // Released off the image: the last position on it ends the drag or the rubber band.
    if (p.x == -1)
        p = session->Tools().CurrentPosition();
    session->MouseUp(flags, p.x, p.y);
    m_main.RefreshProfile();
}

void CCaliperView::OnMouseMoveOnImage(UINT flags, CPoint point)
{
    if (CCaliperSession* session = m_main.Current())
        session->MouseMove(flags, point.x, point.y);
}

BOOL CCaliperView::OnSetCursor(QWidget* window, UINT, UINT)
{
    QWidget* target = window;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(window))
        target = area->viewport();
    if (!target)
        return 1;
    switch (m_main.Settings().ToolMode()) {
    case 1:
        target->setCursor(LineCursor());
        break;
    case 2:
        target->setCursor(CircleCursor());
        break;
    default:
        target->setCursor(Qt::ArrowCursor);
        break;
    }
    return 1;
}

// ---- CCaliperPlgApp

CCaliperPlgApp::CCaliperPlgApp() : m_main(*this)
{
    m_main.SetDialogFactory([](CaliperMain& main) { return MakeCaliperDialog(main); });
}

CCaliperPlgApp::~CCaliperPlgApp() = default;

void CCaliperPlgApp::SetSettingsFolders(std::string settingsFolder, std::string userFolder)
{
    m_settingsFolder = std::move(settingsFolder);
    m_userFolder = std::move(userFolder);
}

int CCaliperPlgApp::CreatePlgView(int index, int, CPlgView** out)
{
    if (index != 0 || !out)
        return 0;
    *out = new CCaliperView(m_main);
    return 1;
}

int CCaliperPlgApp::InitPlgApp()
{
    if (m_settingsFolder.empty()) {
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(&SettingsFolderOfModule), &info) && info.dli_fname)
            m_settingsFolder = SettingsFolderOfModule(info.dli_fname);
        m_hostNamesUserFolder = true;
    }
    // The user's folder is asked afresh at every start: the module can outlive the host that named it.
    if (m_hostNamesUserFolder) {
        m_userFolder = PlugInDataFolder();
        if (m_userFolder.empty())
            m_userFolder = UserSettingsFolder();
    }
    return m_main.Init(m_settingsFolder, m_userFolder);
}

int CCaliperPlgApp::ExitPlgApp()
{
    m_main.Exit();
    return 1;
}
