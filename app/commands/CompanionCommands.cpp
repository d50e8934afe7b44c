// The commands that hand work to companion modules and programs.
#include "commands/AppCommands.h"

#include "commands/BitmapFile.h"
#include "commands/CommandStrings.h"
#include "core/CCalibrationList.h"
#include "core/CVistrelApp.h"
#include "core/ProgramServices.h"
#include "core/VistrelIni.h"
#include "document/CVistrelDoc.h"
#include "document/DocumentRegistry.h"
#include "document/PlugInDrawing.h"
#include "frame/CommandIds.h"
#include "peers/CompanionMailbox.h"
#include "peers/CompanionMessages.h"
#include "peers/CompanionTempFolder.h"
#include "view/CImageDispWnd.h"
#include "view/CVistrelView.h"

#include "gobjects/CQvGObject.h"
#include "gobjects/CQvGObjectContainer.h"
#include "inifile/FileBytes.h"
#include "profile/CRegKey.h"
#include "qvcodec/CQvImageCodec.h"
#include "qvimage/CQvImage.h"
#include "strings/Format.h"
#include "ui/MessageBox.h"
#include "winmsg/PeerBus.h"

#include <QDir>
#include <QFileInfo>

#include <deque>

namespace {

// The scanner reads the length of a pixel in this unit.
constexpr int kPoreScanUnit = UNIT_MILLIMETER;
// The depth-stack result's title.
constexpr const char* kMultiFocusTitle = "Multi-Focus";

// An empty string when the key cannot be opened or the value cannot be read; IsFile then rejects
// the empty path, so the program counts as not installed.
std::string ReadProductValue(const char* name)
{
    CRegKey key;
    std::string value;
    if (key.Open(HKEY_CURRENT_USER, kProductKey, KEY_READ) != ERROR_SUCCESS ||
        key.QueryStringValue(name, value) != ERROR_SUCCESS)
        return std::string();
    return value;
}

// True only for an existing regular file; an empty path is refused before QFileInfo is built.
bool IsFile(const std::string& path)
{
    return !path.empty() && QFileInfo(QString::fromStdString(path)).isFile();
}

// completeBaseName drops only the last suffix: "db.viewer.exe" gives "db.viewer".
QString ProgramIdentity(const std::string& program)
{
    // A companion program becomes findable under its file's name (without extension) once it is up.
    return QFileInfo(QString::fromStdString(program)).completeBaseName();
}

// ToggleZoomFit flips the state, so it is called only when the preference asks for fitting and the
// view is not fitted already.
void FitPerZoomFitMode(CVistrelDoc* doc)
{
    CVistrelView* view = doc ? doc->GetImageView() : nullptr;
    if (view && GetZoomFitMode() && !view->IsZoomFit())
        view->ToggleZoomFit();
}

// A document title as a file name: no folder separators, never empty.
std::string FileNameOf(const std::string& title)
{
    // A title "a/b;c" becomes "a_b_c".
    std::string name = title;
    for (char& c : name)
        if (c == '/' || c == ';' || c == '\0')  // ';' would split the path list the database reads
            c = '_';
    return name.empty() ? std::string("image") : name;
}

// The program's mailbox for companion programs; null before the main window exists.
CompanionMailbox* Mailbox()
{
    ProgramServices* program = TheProgram();
    return program ? program->Companions() : nullptr;
}

// Without a mailbox nothing is sent and nothing is reported.
void ShareWithCompanions(const char* message, const std::string& text)
{
    if (CompanionMailbox* mailbox = Mailbox())
        mailbox->BroadcastWithText(message, text);
}

}  // namespace

// ---- companion modules

void CAppCommands::WriteDepthStackSettings()
{
    // Create opens the key or makes it; both depth-stack commands write these two values before
    // the module is loaded.
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, kDepthStackKey) != ERROR_SUCCESS)
        return;
    key.SetDWORDValue("Align Enable", 1);
    key.SetDWORDValue("FM Enable", 0);
}

void CAppCommands::OnDepthStackModule()
{
    WriteDepthStackSettings();
    RunExtensionModule(PlugInPath(kDepthStackModule));
}

void CAppCommands::OnDepthStack()
{
    WriteDepthStackSettings();
    DocumentRegistry* registry = DocumentRegistry::Instance();
    if (!registry)
        return;
    // The thumbnails of the open images, the live-measurement window's left out.
    const std::string liveTitle = AppCommandString(appstr::IDS_LIVE_MEASURE);
    std::vector<CVistrelDoc*> sources;
    std::vector<CQvImage*> images;
    // Each picture without what a running plug-in draws into it.
    std::deque<CQvImage> held;
    for (CVistrelDoc* doc : registry->Documents())
        if (doc->GetTitle() != liveTitle && doc->GetImage().GetWidth() > 0) {
            CQvImage* picture = PictureToWrite(*doc, held.emplace_back());
            // One image that cannot be prepared abandons the whole stack rather than stacking a
            // subset.
            if (!picture)
                return;
            sources.push_back(doc);
            images.push_back(picture);
        }

    std::unique_ptr<ILoadedModule> module =
        m_services.loadModule ? m_services.loadModule(PlugInPath(kDepthStackModule)) : nullptr;
    if (!module)
        return;
    auto stack = reinterpret_cast<DepthStackExport>(module->Symbol("DepthStack"));
    // With no source images the command ends here, so images[0] below is never read from an empty
    // list.
    if (!stack || images.empty())
        return;
    CQvImage result;
    // The result takes the first image's size.
    if (!result.Create(QV_RGB24, images[0]->GetWidth(), images[0]->GetHeight(), 0))
        return;
    // A zero return from the export counts as failure and the result is dropped.
    if (stack(images.data(), static_cast<int>(images.size()), &result) == 0)
        return;
    // Only result is used from here on, so the library is unloaded before the document is built.
    module.reset();

    CVistrelDoc* doc = m_app.NewDocument(kMultiFocusTitle);
    if (!doc)
        return;
    doc->SetImage(kMultiFocusTitle, &result);
    // The scale marker of the first image belongs to the stack as well: the images share their magnification.
    if (const CQvGObject* marker = sources[0]->GetGObjectContainer().GetFirstObject(SHAPE_SCALE_MARKER)) {
        CQvGObjectContainer& overlay = doc->GetGObjectContainer();
        // With auto-repeat off, AddObject creates a single marker, which gets the first image's
        // marker copied into it; auto-repeat is switched back on afterwards.
        overlay.SetAutoRepeatCreatingObject(0);
        if (overlay.AddObject(SHAPE_SCALE_MARKER))
            if (CQvGObject* copy = overlay.GetCreatingObject())
                *copy = *marker;
        overlay.SetAutoRepeatCreatingObject(1);
        overlay.SelectionMode(1);
        overlay.UnSelectAll();
    }
    FitPerZoomFitMode(doc);
}

// The current folder is restored on both paths, whether or not the module loaded.
void CAppCommands::OnReticle(UINT id)
{
    // The module finds its reticle files beside it, through the current folder.
    const QString saved = QDir::currentPath();
    const std::string folder = m_app.Folder(AppFolder::CustomReticle);
    QDir::setCurrent(QString::fromStdString(folder));
    std::unique_ptr<ILoadedModule> module =
        m_services.loadModule ? m_services.loadModule(folder + kCustomReticleModule) : nullptr;
    if (module) {
        // The generator command calls one entry; every other id loads a reticle.
        const char* entry = id == cmd::ID_RETICLE_GENERATOR ? "ExtPlgConnectGenerator" : "ExtPlgConnectLoadReticle";
        if (auto connect = reinterpret_cast<ReticleConnectExport>(module->Symbol(entry)))
            connect();
        QDir::setCurrent(saved);
        return;
    }
    // Shown only when the module failed to load; a module without the entry does nothing and shows
    // nothing.
    AfxMessageBox(kModuleNotFound);
    QDir::setCurrent(saved);
}

// ---- companion programs

bool CAppCommands::StartCompanion(const std::string& program, const QString& identity)
{
    // The program starts in its own folder; ours stays where it is.
    const std::string folder = QFileInfo(QString::fromStdString(program)).absolutePath().toStdString();
    // Returns false with no start service or a failed start; WaitForPeer's answer is ignored, so a
    // program slow to appear still counts as started.
    if (!m_services.startProcess || !m_services.startProcess(program, {}, folder))
        return false;
    if (PeerBus* bus = m_services.bus ? m_services.bus() : nullptr)
        WaitForPeer(*bus, identity, m_services.peerPolls, m_services.peerPollIntervalMs);
    return true;
}

// A running live-measure view is captured first, so its frame is kept; then live video stops and
// the acquisition servers are released, and InstallAcquisitionServers takes them back when a start
// fails.
void CAppCommands::HandOverCamera()
{
    if (LiveMeasureViewExists() && m_app.GetMainWnd())
        m_app.GetMainWnd()->ExecuteCommand(cmd::ID_ACQ_CAPTURE);
    if (IAcquireHost* host = m_app.AcquireHost()) {
        host->StopOverlay();
        host->ReleaseServers();
    }
}

void CAppCommands::OnImageDatabase()
{
    const std::string program = ReadProductValue("DB_PRODUCT_PATH");
    if (!IsFile(program)) {
        AfxMessageBox(AppCommandString(appstr::IDS_DATABASE_NOT_FOUND), MB_ICONERROR);
        return;
    }
    if (!StartCompanion(program, ProgramIdentity(program))) {
        AfxMessageBox(AppCommandString(appstr::IDS_DATABASE_CANNOT_START));
        return;
    }
    CVistrelDoc* doc = m_app.GetActiveDocument();
    CVistrelView* view = doc ? doc->GetImageView() : nullptr;
    const std::string folder = CompanionTempFolder();
    if (!view || folder.empty())
        return;
    // The picture goes to the exchange folder under a name made from the document title, and the
    // trailing ';' ends the path list sent to the database.
    const std::string path = folder + FileNameOf(doc->GetTitle()) + ".bmp";
    CQvImage held;
    CQvImage* picture = PictureToWrite(*doc, held);
    if (!picture)
        return;
    constexpr int kImageWithObjects = 0x01 | 0x02 | 0x04;
    // If writing fails, the started database is simply not told of any file.
    if (!WriteBitmapFile(path, view->GetDispWnd()->RenderToImage(kImageWithObjects, picture)))
        return;
    ShareWithCompanions(companion::kToImageDatabase, path + ";");
}

void CAppCommands::OnAutoMeasure()
{
    const std::string folder = m_app.Folder(AppFolder::Mensurix);
    const std::string program = folder + kAutoMeasureProgram;
    if (!IsFile(program)) {
        AfxMessageBox(AppCommandString(appstr::IDS_AUTO_MEASURE_NOT_FOUND));
        return;
    }
    const CCalibKeeper& calibration = *TheCalibrationList().GetCurrentCalibration();
    // The calibration file holds the units per pixel, then the unit's stored name on the next
    // line; whether it was written is not checked.
    const std::string info =
        Format("%f\n%s", calibration.GetUnitsPerPixel(), CCalibKeeper::GetStoredUnitName(calibration.GetUnit()));
    WriteFileAtomically(folder + kAutoMeasureCalibrationFile, [&info](FILE* file) {
        return std::fwrite(info.data(), 1, info.size(), file) == info.size();
    });
    // The camera is handed over before the start, so the companion finds it free.
    HandOverCamera();
    if (!StartCompanion(program, ProgramIdentity(program))) {
        // The camera goes back to this program, and the companion is not told of a folder nobody reads.
        m_app.InstallAcquisitionServers();
        AfxMessageBox(AppCommandString(appstr::IDS_AUTO_MEASURE_CANNOT_START));
        return;
    }
    ShareWithCompanions(companion::kToAutoMeasure, folder + ";");
}

void CAppCommands::OnCompanionProgram()
{
    const std::string program = ReadProductValue("JV_PRODUCT_PATH");
    if (!IsFile(program)) {
        AfxMessageBox(AppCommandString(appstr::IDS_COMPANION_NOT_FOUND), MB_ICONERROR);
        return;
    }
    HandOverCamera();
    // Unlike the automatic measurement, the message comes before the servers are taken back.
    if (!StartCompanion(program, ProgramIdentity(program))) {
        AfxMessageBox(AppCommandString(appstr::IDS_COMPANION_CANNOT_START));
        m_app.InstallAcquisitionServers();
    }
}

void CAppCommands::OnPoreScan()
{
    ProgramServices* program = &m_program;
    CVistrelDoc* doc = m_app.GetActiveDocument();
    CompanionMailbox* mailbox = Mailbox();
    PeerBus* bus = m_services.bus ? m_services.bus() : nullptr;
    // Any missing piece ends the command quietly, before anything is written.
    if (!program || !doc || !mailbox || !bus)
        return;
    // The user asked for the scan: an image that cannot be saved or handed over is reported, never dropped quietly.
    const std::string temp = CompanionTempFolder();
    const std::string imagePath = temp.empty() ? std::string() : temp + kPoreScanImageName;
    CQvImage held;
    CQvImage* picture = PictureToWrite(*doc, held);
    if (!picture)
        return;
    // Save must return 1; a missing exchange folder is reported the same way as a failed save.
    if (imagePath.empty() || program->Codec().Save(imagePath.c_str(), picture, nullptr) != 1) {
        AfxMessageBox(kPoreScanHandOverFailed, MB_ICONERROR);
        return;
    }

    const QString scanner = QString::fromLatin1(companion::kPoreScanWindowClass);
    // The scanner is started only when its window is not already on the bus, from the install
    // folder stored in the registry.
    if (!bus->FindWindow(scanner)) {
        CRegKey key;
        std::string installFolder;
        if (key.Open(HKEY_CURRENT_USER, kProductKey, KEY_READ) != ERROR_SUCCESS ||
            key.QueryStringValue("PoreScanInstPath", installFolder) != ERROR_SUCCESS) {
            AfxMessageBox(kPoreScanNotInstalled);
            return;
        }
        const std::string executable = QDir(QString::fromStdString(installFolder))
                                           .filePath(QString::fromLatin1(kPoreScanProgram))
                                           .toStdString();
        if (!m_services.startProcess || !m_services.startProcess(executable, {}, installFolder)) {
            AfxMessageBox(kPoreScanInvalidProgram, MB_ICONERROR);
            return;
        }
        // Unlike StartCompanion, a scanner that never shows its window is reported and gets no
        // image.
        if (!WaitForPeer(*bus, scanner, m_services.peerPolls, m_services.peerPollIntervalMs)) {
            AfxMessageBox(kPoreScanNoAnswer, MB_ICONERROR);
            return;
        }
    }

    double unitsPerPixel = TheCalibrationList().GetCurrentCalibration()->GetUnitsPerPixel();
    // unitsPerPixel is passed to ChangeUnit with the calibration's unit and kPoreScanUnit, and the
    // value after the call is what the scanner receives.
    CCalibKeeper::ChangeUnit(TheCalibrationList().GetCurrentCalibration()->GetUnit(), kPoreScanUnit, unitsPerPixel);
    if (!mailbox->HandOverToPoreScan(scanner, unitsPerPixel, imagePath))
        AfxMessageBox(kPoreScanHandOverFailed, MB_ICONERROR);
}
