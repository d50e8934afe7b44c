/*
 * Binds the application's command ids to CAppCommands handlers through a static map that the
 * constructor registers once. Handlers either act directly (new and open), call a hook that a
 * later part plugs in (about box, calibration manager, preferences, plug-in menu), or run a
 * companion module from the plug-in folder through the plug-in hosting hook. Update handlers
 * enable an entry only when its hook is set, or when a document is active and no resident plug-in
 * holds the others. The focus indicator also connects each loaded copy of its module to the
 * acquisition host and the active view, then redraws the live view's decorations.
 */
#include "commands/AppCommands.h"

#include "commands/CommandStrings.h"
#include "core/CVistrelApp.h"
#include "core/ProgramServices.h"
#include "document/CVistrelDoc.h"
#include "document/DocumentCreation.h"
#include "document/NativeFileSave.h"
#include "frame/CommandIds.h"
#include "view/CImageDispWnd.h"
#include "view/CVistrelView.h"

#include "cliprecorder/CClipRecorderManager.h"
#include "qvcodec/CQvImageCodec.h"
#include "resources/UiLanguage.h"
#include "strings/Format.h"
#include "ui/FileDialog.h"

using namespace cmd;

namespace {

using Commands = CAppCommands;

// Each entry pairs an id with its handler and, where given, its update handler; CommandIdEntry and
// CommandRangeEntry handlers receive the id that fired, which lets OnReticle and OnExecutePlugIn
// tell their commands apart.
const CommandMapEntry<CAppCommands> kAppCommands[] = {
    CommandEntry(ID_APP_ABOUT, &Commands::OnAppAbout, &Commands::OnUpdateAppAbout),
    CommandEntry(ID_FILE_OPEN, &Commands::OnFileOpen),
    CommandEntry(ID_FILE_NEW, &Commands::OnFileNew),
    CommandEntry(ID_CALIBRATION_MANAGER, &Commands::OnCalibrationManager, &Commands::OnUpdateCalibrationManager),
    CommandEntry(ID_DEPTH_STACK_MODULE, &Commands::OnDepthStackModule, &Commands::OnUpdateModuleCommand),
    CommandEntry(ID_DEPTH_STACK, &Commands::OnDepthStack, &Commands::OnUpdateModuleCommand),
    CommandEntry(ID_AUTO_COUNT, &Commands::OnAutoCount, &Commands::OnUpdateDisabled),
    CommandEntry(ID_REMOTE_SAVE, &Commands::OnRemoteSave, &Commands::OnUpdateModuleCommand),
    CommandEntry(ID_IMAGE_DATABASE, &Commands::OnImageDatabase),
    CommandEntry(ID_PREFERENCES, &Commands::OnPreferences, &Commands::OnUpdatePreferences),
    CommandEntry(ID_FOCUS_INDICATOR, &Commands::OnFocusIndicator, &Commands::OnUpdateFocusIndicator),
    CommandIdEntry(ID_RETICLE_GENERATOR, &Commands::OnReticle),
    CommandIdEntry(ID_RETICLE_LOAD, &Commands::OnReticle),
    // One update entry covers the reticle commands and the four ids between them.
    CommandMapEntry<CAppCommands>{ID_RETICLE_GENERATOR, ID_RETICLE_LOAD, nullptr, nullptr, &Commands::OnUpdateDisabled},
    CommandEntry(ID_FLUORESCENCE, &Commands::OnFluorescence, &Commands::OnUpdateDisabled),
    CommandRangeEntry(ID_PLUGIN_FIRST, ID_PLUGIN_LAST, &Commands::OnExecutePlugIn, &Commands::OnUpdateExecutePlugIn),
    CommandEntry(ID_AUTO_MEASURE_APP, &Commands::OnAutoMeasure),
    CommandEntry(ID_COMPANION_APP, &Commands::OnCompanionProgram),
    CommandEntry(ID_PORE_SCAN, &Commands::OnPoreScan, &Commands::OnUpdateModuleCommand),
    CommandEntry(ID_ACQ_SELECT_DEVICE, &Commands::OnSelectDevice, &Commands::OnUpdateSelectDevice),
    CommandEntry(ID_ACQ_CAPTURE, &Commands::OnImageCapture, &Commands::OnUpdateCaptureCommand),
    CommandEntry(ID_ACQ_MULTI_CAPTURE, &Commands::OnMultiCapture, &Commands::OnUpdateCaptureCommand),
    CommandEntry(ID_ACQ_LIVE, &Commands::OnLiveImage, &Commands::OnUpdateLiveImage),
    CommandEntry(ID_ACQ_RESIZE_CAPTURE, &Commands::OnResizeCapture, &Commands::OnUpdateResizeCapture),
    CommandEntry(ID_ACQ_CROSS_LINE, &Commands::OnCrossLine, &Commands::OnUpdateCrossLine),
    CommandEntry(ID_ACQ_LIVE_MEASURE, &Commands::OnLiveMeasure, &Commands::OnUpdateDisabled),
    CommandEntry(ID_ACQ_FULL_SCREEN, &Commands::OnFullScreen, &Commands::OnUpdateDisabled),
    CommandEntry(ID_ACQ_VIDEO_RECORDER, &Commands::OnVideoRecorder),
    CommandEntry(ID_ACQ_DEVICE_SETTINGS, &Commands::OnDeviceSettings, &Commands::OnUpdateCaptureCommand),
};

}  // namespace

// Companion services start from their defaults; tests swap them through Services() after
// construction.
CAppCommands::CAppCommands(CVistrelApp& app, ProgramServices& program)
    : m_app(app), m_program(program), m_services(CompanionServices::Defaults())
{
    AddCommandMap(kAppCommands);
}

CAppCommands::~CAppCommands()
{
    // The recorder takes the acquisition host's frames: it goes before the host does.
    GetClipRecorderManager()->Close();
}

void CAppCommands::OnUpdateDisabled(CCmdUI* ui)
{
    // The entry stays disabled even though its handler still runs when called directly.
    ui->Enable(false);
}

// ---- file, help, settings

void CAppCommands::OnFileNew()
{
    NewBlankDocument();
}

void CAppCommands::OnFileOpen()
{
    OpenDocumentImage(std::string());
}

void CAppCommands::OnAppAbout()
{
    if (m_hooks.aboutBox)
        m_hooks.aboutBox();
}

void CAppCommands::OnUpdateAppAbout(CCmdUI* ui)
{
    // Offered only once the about box is plugged in: a menu entry that does nothing looks broken.
    ui->Enable(static_cast<bool>(m_hooks.aboutBox));
    // Only an OEM record whose `present` is exactly 1 replaces the menu text; otherwise the text
    // is left as it is.
    const tagOEM_INFO& oem = m_app.OemInfo();
    if (oem.present != 1)
        return;
    // The OEM title is taken in Korean when the interface language is Korean, and in English for
    // every other language.
    const std::string& title = GetUiLanguage() == UI_LANGUAGE_KOREAN ? oem.kor.title : oem.eng.title;
    ui->SetText(Format(AppCommandString(appstr::IDS_ABOUT_OEM).c_str(), title.c_str()));
}

void CAppCommands::OnCalibrationManager()
{
    if (m_hooks.calibrationManager)
        m_hooks.calibrationManager();
}

void CAppCommands::OnUpdateCalibrationManager(CCmdUI* ui)
{
    ui->Enable(static_cast<bool>(m_hooks.calibrationManager));
}

void CAppCommands::OnPreferences()
{
    // The dialog applies and stores what the user chose on OK, to the program and the active document.
    if (m_hooks.preferencesDialog)
        m_hooks.preferencesDialog();
}

void CAppCommands::OnUpdatePreferences(CCmdUI* ui)
{
    ui->Enable(static_cast<bool>(m_hooks.preferencesDialog));
}

// ---- plug-ins

void CAppCommands::OnExecutePlugIn(UINT id)
{
    // Without plug-in hosting the command does nothing, and no repaint follows either.
    if (!m_hooks.executePlugIn)
        return;
    m_hooks.executePlugIn(id);
    // The plug-in may have changed the active image.
    if (CVistrelDoc* doc = m_app.GetActiveDocument())
        if (CVistrelView* view = doc->GetImageView())
            view->GetDispWnd()->InvalidateRect(nullptr);
}

void CAppCommands::OnUpdateExecutePlugIn(CCmdUI* ui)
{
    // While a resident plug-in holds the others, its own entry stays on: running it again brings its window back.
    const bool held = CVistrelDoc::PlugInHold() && !(m_hooks.isPlugInRunning && m_hooks.isPlugInRunning(ui->m_nID));
    // An empty isPlugInEnabled hook leaves every plug-in entry disabled.
    ui->Enable(m_hooks.isPlugInEnabled && m_hooks.isPlugInEnabled(ui->m_nID) && !held);
}

void CAppCommands::OnUpdateModuleCommand(CCmdUI* ui)
{
    ui->Enable(m_app.GetActiveDocument() != nullptr && !CVistrelDoc::PlugInHold());
}

std::string CAppCommands::PlugInPath(const char* module) const
{
    // The module's file name is appended to the plug-in folder exactly as ModuleFolder returns it.
    return m_app.ModuleFolder(AppFolder::PlugIn) + module;
}

int CAppCommands::RunExtensionModule(const std::string& path)
{
    // Without plug-in hosting no module runs; the command then does nothing, as for a module that fails to load.
    return m_hooks.runExtPlugIn ? m_hooks.runExtPlugIn(path, -1) : 0;
}

void CAppCommands::OnAutoCount()
{
    // The mode is set before the module runs and stays set after it returns.
    m_program.PlugInMode() = "AutoCount";
    RunExtensionModule(PlugInPath(kAutoCountModule));
}

void CAppCommands::OnRemoteSave()
{
    RunExtensionModule(PlugInPath(kRemoteSaveModule));
}

void CAppCommands::OnFluorescence()
{
    RunExtensionModule(PlugInPath(kFluorescenceModule));
}

void CAppCommands::OnFocusIndicator()
{
    const std::string path = PlugInPath(kFocusIndicatorModule);
    // The module runs first; only the copies loaded afterwards are wired to the host and the view.
    RunExtensionModule(path);
    if (!m_hooks.loadedPlugInModules)
        return;
    CVistrelDoc* doc = m_app.GetActiveDocument();
    // The view is null when there is no active document, and the module's SetViewWindow export is
    // then handed null.
    CVistrelView* view = doc ? doc->GetImageView() : nullptr;
    // Each loaded copy that exports these symbols gets the acquisition host and the view; a copy
    // that lacks a symbol is simply skipped for that call.
    for (ILoadedModule* module : m_hooks.loadedPlugInModules(path)) {
        if (auto connect = reinterpret_cast<AcquireContainerConnectExport>(module->Symbol("CAcquireContainerConnect")))
            connect(m_app.AcquireHost());
        if (auto setView = reinterpret_cast<SetViewWindowExport>(module->Symbol("SetViewWindow")))
            setView(view);
    }
    // The live view redraws its decorations, so the focus square appears as soon as the module is
    // reported loaded.
    if (CVistrelView* live = m_app.FindLiveView())
        live->RefreshLiveDecorations();
}

void CAppCommands::OnUpdateFocusIndicator(CCmdUI* ui)
{
    // Beyond the module-command conditions, the focus indicator also needs a live view to draw on.
    ui->Enable(m_app.GetActiveDocument() != nullptr && !CVistrelDoc::PlugInHold() && m_app.FindLiveView() != nullptr);
}
