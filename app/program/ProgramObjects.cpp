/*
 * Builds the program's single objects and wires them together. The constructor makes every member
 * in declaration order, gives CVistrelApp non-owning pointers to them through AppParts, and leaves
 * it two factories that call back here: makeCommands for the command object and createMainWindow,
 * whose connect function hooks a new frame to documents, calibration, dialogs, companions and
 * plug-ins. Those hooks capture this and the frame, and ConnectPlugIns tracks the frame's
 * destruction so its menu and action seams then do nothing. The destructor drops the static hooks
 * and the program pointer, then the application object, before the other members go.
 */
#include "program/ProgramObjects.h"

#include "calibration/AutoCalibrationModule.h"
#include "calibration/CalibrationCommands.h"
#include "capture/CaptureHostAdapter.h"
#include "capture/CLiveMeasureDlg.h"
#include "commands/AppCommands.h"
#include "core/BusInstanceGate.h"
#include "program/FrameMainWindow.h"
#include "core/ProgramStandIns.h"
#include "core/RegistryScript.h"
#include "dialogs/CPreferencesDlg.h"
#include "panels/CUIAboutDlg.h"
#include "document/DocumentCreation.h"
#include "document/DocumentRegistry.h"
#include "document/NativeFile.h"
#include "frame/CChildFrame.h"
#include "frame/CMainFrame.h"
#include "frame/CommandActions.h"
#include "gobjects/CQvGObjectPropertyTotal.h"
#include "gobjects/CRealtimeResultObjBox.h"
#include "panels/CKPRExtMessageManager.h"
#include "panels/CKPRFootSwitch.h"
#include "panels/ZoomToolDocks.h"
#include "peers/CompanionHost.h"
#include "plugins/CPlugInHost.h"
#include "report/ReportDockPages.h"
#include "view/CVistrelView.h"
#include "peers/CompanionMailbox.h"
#include "winmsg/LocalPeerBus.h"
#include "profile/CAppProfile.h"
#include "qvcodec/CQvImageCodec.h"

namespace {

// The owner texts and the profile of the program's environment; the drawing defaults are Figuron's.
class ProgramSettings : public IAppSettings
{
public:
    // Forwards to the free profile functions with the program's profile and g_GOPropertyTotal; the
    // referenced ProfileSettings is m_profile, declared before m_settings and so destroyed after
    // it.
    explicit ProgramSettings(ProfileSettings& settings) : m_settings(settings) {}
    tagOEM_INFO ReadOemInfo() override { return ::ReadOemInfo(AppEnvironment()); }
    void LoadProfileSettings() override { ::LoadProfileSettings(AppProfile(), m_settings, g_GOPropertyTotal); }
    void SaveProfileSettings() override { ::SaveProfileSettings(AppProfile(), m_settings, g_GOPropertyTotal); }

private:
    ProfileSettings& m_settings;
};

// Adapts the calibration list to the store interface; a write counts as success only when the list
// returns exactly 1.
class CalibrationListFiles : public ICalibrationStore
{
public:
    explicit CalibrationListFiles(CCalibrationList& list) : m_list(list) {}
    void Read(const std::string& listPath) override { m_list.ReadAtStartUp(listPath); }
    bool Write(const std::string& listPath) override { return m_list.Write(listPath) == 1; }
    void ReadLastCalibration(const std::string& path) override { m_list.ReadLastCalibration(path); }
    bool WriteLastCalibration(const std::string& path) override { return m_list.WriteLastCalibration(path) == 1; }

private:
    CCalibrationList& m_list;
};

}  // namespace

// m_appForReports has its own initializer and is declared before m_plugIns, so it already exists
// when the report-pages lambda copies it here, whatever the order of this list.
ProgramObjects::ProgramObjects(const QStringList& arguments, const std::string& executablePath)
    : m_acquireHost(std::make_unique<CaptureHostAdapter>()),
      m_plugIns(std::make_unique<CPlugInHost>(std::string(), std::make_unique<ReportDockPages>([app = m_appForReports] {
          // The report pages get null both before the pointer is set further down and after the
          // destructor empties it.
          return *app ? (*app)->GetReportPages() : nullptr;
      }))),
      m_codec(std::make_unique<CQvImageCodec>()),
      m_messageWindow(std::make_unique<CKPRExtMessageManager>()),
      m_footSwitch(std::make_unique<CKPRFootSwitch>(std::make_unique<HidFootSwitchDevice>())),
      m_calibrationList(TheCalibrationList()),
      m_calibrations(std::make_unique<CalibrationListFiles>(m_calibrationList)),
      m_environment(AppEnvironment()),
      m_profile(std::make_unique<ProfileSettings>()),
      m_settings(std::make_unique<ProgramSettings>(*m_profile)),
      m_instanceGate(std::make_unique<BusInstanceGate>()),
      m_layoutImporter(std::make_unique<RegistryScriptImporter>()),
      m_documents(std::make_unique<DocumentRegistry>(m_codec.get(), this))
{
    // The parts are only pointers; ownership stays with these members, which the application
    // object reaches through them.
    AppParts parts;
    parts.instanceGate = m_instanceGate.get();
    parts.settings = m_settings.get();
    parts.layoutImporter = m_layoutImporter.get();
    parts.calibrations = m_calibrations.get();
    parts.acquireHost = m_acquireHost.get();
    parts.plugIns = m_plugIns.get();
    parts.messageWindow = m_messageWindow.get();
    parts.footSwitch = m_footSwitch.get();
    parts.documents = m_documents.get();
    parts.codec = m_codec.get();
    // Makes the command object and hands back its ownership, a raw pointer to it and a predicate
    // that is true only when the loadedPlugInModules hook is set and returns a non-empty list for
    // the path.
    parts.makeCommands = [this](CVistrelApp& app) {
        auto commands = std::make_unique<CAppCommands>(app, *this);
        CAppCommands* own = commands.get();
        return AppCommandsParts{std::move(commands), own, [own](const std::string& path) {
            return own->Hooks().loadedPlugInModules && !own->Hooks().loadedPlugInModules(path).empty();
        }};
    };
    // Korean is chosen only when the environment reports Korean; any other language gives the
    // English interface.
    parts.createMainWindow = [this](CVistrelApp& app) -> std::unique_ptr<IMainWindow> {
        MainFrameOptions options;
        options.profile = &AppProfile();
        options.language =
            m_environment.GetLanguage() == CAppEnvironment::kLanguageKorean ? UI_LANGUAGE_KOREAN : UI_LANGUAGE_ENGLISH;
        options.programFolder = app.ProgramFolder();
        options.helpFilePath = HelpPathForPdf(app.HelpFilePath());
        // FrameMainWindow::LoadFrame calls this once the CMainFrame and its thumbnail pane exist
        // and before it installs the report dock; the lambda keeps app by reference.
        return std::make_unique<FrameMainWindow>(options, [this, &app](CMainFrame& frame) {
            frame.SetApplicationTarget(&app);
            MainFrameHooks& hooks = frame.Hooks();
            hooks.decimalPlaces = [this] { return m_profile->preferences.decimalPointRange; };
            hooks.reloadProfileSettings = [this] { m_settings->LoadProfileSettings(); };
            hooks.beforeDestroy = [] { DestroyRealTimeResultBox_PZ(); };
            m_documents->AttachMainFrame(&frame);
            // The runner's callbacks use m_plugInHost, which is set below before the application
            // object that builds any main window exists.
            InstallCalibrationCommands(frame, m_calibrationList, m_environment.GetFolder(AppFolder::Calibration))
                .SetAutoCalibrationRunner(MakeAutoCalibrationModuleRunner(
                    {[this] { return m_environment.GetProgramModuleFolder(AppFolder::PlugIn); },
                     [this](const std::string& path) { return m_plugInHost->RunExtPlugIn(path, -1); },
                     [this](const std::string& path) { return m_plugInHost->HasExtPlugIn(path); }}));
            // The application's dialog commands open the dialogs of the frame they belong to.
            AppCommandHooks& commands = app.Commands().Hooks();
            // True only when the preferences dialog closes with Accepted.
            commands.preferencesDialog = [this, &frame] {
                return RunPreferencesDialog(frame, m_profile->preferences, AppProfile()) == QDialog::Accepted;
            };
            commands.calibrationManager = [&frame] { RunCalibrationManager(frame); };
            commands.aboutBox = [this, &frame] { RunAboutBox(&frame, *this); };
            hooks.showLiveMeasureWindow = [this, &frame, &app] { ShowLiveMeasureWindow(app, *m_documents, frame); };
            // Companions and plug-ins are connected before the zoom and tool docks are installed.
            ConnectCompanions(frame);
            ConnectPlugIns(frame);
            InstallZoomAndToolDocks(frame, *m_documents);
        });
    };
    // m_plugIns was made as a CPlugInHost in the initializer list, so this downcast holds.
    m_plugInHost = static_cast<CPlugInHost*>(m_plugIns.get());
    // The application object is made last, from the completed parts; only then does the report
    // pages' shared pointer get it.
    m_app = std::make_unique<CVistrelApp>(std::move(parts), arguments, executablePath);
    *m_appForReports = m_app.get();
    // TheProgram() returns this object from here until the destructor resets it, as the program
    // test checks.
    SetTheProgram(this);
    // A press of the foot switch runs the image capture as the menu does.
    static_cast<CKPRExtMessageManager&>(*m_messageWindow).SetCaptureCommand([this] {
        // Does nothing once the application object is gone.
        if (m_app)
            m_app->Commands().OnImageCapture();
    });
    // Saving and the document file type go through the file code.
    InstallNativeFileHooks();
    // A live display the host shows over an image window follows the window when it moves.
    CChildFrame::SetMovedHook([this](CChildFrame*) {
        // The host is given a default-constructed CRect, not the moved child's geometry.
        const CRect none;
        m_acquireHost->SetDisplayWindowPos(&none);
    });
}

// m_frame is set here and emptied when the frame is destroyed, so the menu, action and
// update-on-show seams do nothing once it is gone; the other seams go to the documents and the
// application object.
void ProgramObjects::ConnectPlugIns(CMainFrame& frame)
{
    m_frame = &frame;
    QObject::connect(&frame, &QObject::destroyed, [this] { m_frame = nullptr; });
    PlugInHostSeams& seams = m_plugInHost->Seams();
    // Plug-ins are binaries of the build: they live beside the executable, not below the user's root.
    seams.moduleFolder = [this] { return m_environment.GetProgramModuleFolder(AppFolder::PlugIn); };
    seams.activeDocument = [this] { return m_documents->GetActiveDocument(); };
    seams.openDocuments = [this] { return m_documents->Documents(); };
    seams.liveDocument = [this]() -> CVistrelDoc* {
        CVistrelView* live = m_documents->FindLiveView();
        return live ? live->GetDocument() : nullptr;
    };
    seams.newDocument = [this](const std::string& title) { return m_app->NewDocument(title); };
    // Closing goes straight through the document's OnCloseDocument.
    seams.discardDocument = [](CVistrelDoc* doc) { doc->OnCloseDocument(); };
    seams.newImageDocument = [](const std::string& title, int width, int height, int type) {
        return NewDocumentFromImage(title.c_str(), width, height, type, nullptr);
    };
    seams.clearAllSelections = [this] { m_app->ClearAllSelections(); };
    seams.plugInMenu = [this]() -> QMenu* { return m_frame ? m_frame->PluginMenu() : nullptr; };
    seams.routeAction = [this](QAction* action, UINT id) {
        if (m_frame)
            m_frame->Actions().AdoptAction(id, action);
    };
    seams.updateWhenShown = [this](QMenu* menu) {
        if (m_frame)
            m_frame->Actions().UpdateWhenShown(menu);
    };
    // The host gets the address of m_plugInMode, the same string PlugInMode() returns.
    seams.pendingMode = &m_plugInMode;
    AppCommandHooks& commands = m_app->Commands().Hooks();
    commands.executePlugIn = [this](UINT id) { return m_plugInHost->ExecutePlugInCallback(id); };
    // Any non-zero answer from the manager's update check counts as enabled.
    commands.isPlugInEnabled = [this](UINT id) { return m_plugInHost->Manager().OnUpdateCmdUIExecutePlugins(id) != 0; };
    commands.isPlugInRunning = [this](UINT id) { return m_plugInHost->IsResidentRunning(id); };
    commands.runExtPlugIn = [this](const std::string& path, int index) {
        return m_plugInHost->RunExtPlugIn(path, index);
    };
}

// Uses the instance gate's bus when there is one, otherwise a LocalPeerBus kept in m_companionBus;
// the mailbox holds that bus and the companion host and is declared after both, so it is destroyed
// before them.
void ProgramObjects::ConnectCompanions(CMainFrame& frame)
{
    // The gate has claimed the main window's identity by now; its bus is the mailbox. Without one (no peer folder)
    // the program can still message companions, it is only not findable.
    PeerBus* bus = m_instanceGate->Bus();
    if (!bus) {
        m_companionBus = std::make_unique<LocalPeerBus>();
        bus = m_companionBus.get();
    }
    m_companionHost = std::make_unique<ProgramCompanionHost>(*this);
    m_companions = std::make_unique<CompanionMailbox>(*bus, *m_companionHost);
    MainFrameHooks& hooks = frame.Hooks();
    hooks.startImageTiling = [this] { m_companions->StartImageTiling(); };
    hooks.notifyPeersClosing = [this] { m_companions->NotifyTilingClosing(); };
}

// The child-frame moved hook and the capture command capture this, so they are cleared first; the
// shared application pointer is emptied before the application object is reset.
ProgramObjects::~ProgramObjects()
{
    CChildFrame::SetMovedHook(nullptr);
    static_cast<CKPRExtMessageManager&>(*m_messageWindow).SetCaptureCommand(nullptr);
    SetTheProgram(nullptr);
    // Members go in reverse order of their declaration, the application object before the documents and the rest:
    // the documents still open close after it and find no application object through the report pages.
    *m_appForReports = nullptr;
    m_app.reset();
}
