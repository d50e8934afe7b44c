// The application's acquisition commands: choosing the device, live video, the capture commands, the centre
// cross and device settings. The host draws nothing itself: live video is shown in a live view, a document whose
// view takes the host's frames.
#include "commands/AppCommands.h"

#include "capture/CaptureDialogs.h"
#include "capture/CaptureHostAdapter.h"
#include "capture/ImageCapture.h"
#include "commands/CommandStrings.h"
#include "commands/TilingHandOff.h"
#include "core/CVistrelApp.h"
#include "core/ProgramServices.h"
#include "core/ProfileSettings.h"
#include "core/VistrelIni.h"
#include "document/CVistrelDoc.h"
#include "view/CVistrelView.h"

#include "cliprecorder/CClipRecorderManager.h"
#include "qvimage/CQvImage.h"
#include "ui/MessageBox.h"
#include "winmsg/PeerBus.h"
#include "ui/ModalDialog.h"

namespace {

bool LiveRunning(IAcquireHost& host)
{
    int mode = 0;
    host.GetCurrentMode(mode);
    return mode == kAcquireModeLiveOverlay;
}

// The live view stops taking frames and keeps the last one as an ordinary image.
void DetachLiveView(IAcquireHost& host, CVistrelView* live)
{
    host.StopOverlay();
    if (live)
        live->StopLive();
}

}  // namespace

CVistrelDoc* CAppCommands::OpenLiveView(bool measuring)
{
    IAcquireHost* host = m_app.AcquireHost();
    if (!host)
        return nullptr;
    int width = 0, height = 0;
    host->GetWidth(width);
    host->GetHeight(height);
    if (width <= 0 || height <= 0)
        return nullptr;
    CVistrelDoc* doc = m_app.NewDocument(AppCommandString(appstr::IDS_LIVE_MEASURE));
    if (!doc)
        return nullptr;
    CQvImage image;
    image.Create(21, width, height, 0);
    doc->SetImage(std::string(), &image);
    if (CVistrelView* view = doc->GetImageView()) {
        StartLiveVideo(*host, *view, measuring);
        if (GetZoomFitMode() && !view->IsZoomFit())
            view->ToggleZoomFit();
    }
    return doc;
}

namespace {

// Still images of hardware that delivers them itself become documents, or go to the tiling tool while it runs.
void ReceiveStillImages(CVistrelApp& app, IAcquireHost& host)
{
    host.SetFunc4TwainBuffer([&app, &host](const BITMAPINFOHEADER* dib, size_t bytes) {
        if (TilingToolListening())
            StillImageToTiling(host, dib, bytes);
        else
            CImageCapture(ProgramCaptureContext(app)).OnTwainBuffer(dib, bytes);
    });
}

}  // namespace

bool CAppCommands::LiveMeasureViewExists()
{
    return m_app.FindLiveView() && g_bLiveStarted == 0;
}

namespace {

// A capture whose first frame goes into the live-measure view `measuring` (null: none). Live video is never a
// capture's target: it keeps its view, and the frames get documents of their own.
CImageCapture CaptureBesideLiveVideo(CVistrelApp& app, CVistrelView* measuring)
{
    CaptureContext context = ProgramCaptureContext(app);
    context.findLiveView = [measuring] { return measuring; };
    return CImageCapture(std::move(context));
}

}  // namespace

void CAppCommands::OnSelectDevice()
{
    if (RefusedForVideoRecorder())
        return;
    IAcquireHost* host = m_app.AcquireHost();
    if (!host || host->SelectServer(0) != 1)
        return;
    ReceiveStillImages(m_app, *host);
    if (CVistrelView* live = m_app.FindLiveView()) {
        // The live view follows the new device's size.
        live->ResizeLive();
        host->Overlay();
        return;
    }
    OpenLiveView(false);
}

void CAppCommands::OnUpdateSelectDevice(CCmdUI* ui)
{
    IAcquireHost* host = m_app.AcquireHost();
    ui->Enable(host && !LiveRunning(*host));
}

void CAppCommands::OnUpdateCaptureCommand(CCmdUI* ui)
{
    IAcquireHost* host = m_app.AcquireHost();
    int type = 0;
    if (host)
        host->GetHWType(type);
    ui->Enable(host && host->IsSelected() && type != 1 && LiveRunning(*host));
}

void CAppCommands::OnImageCapture()
{
    if (RefusedForVideoRecorder())
        return;
    IAcquireHost* host = m_app.AcquireHost();
    if (!host)
        return;
    if (TilingToolListening()) {
        // The tool takes the frame; no document is made.
        CaptureToTiling(*host);
        return;
    }
    CVistrelView* live = m_app.FindLiveView();
    CImageCapture capture(ProgramCaptureContext(m_app));
    CVistrelDoc* captured = capture.AcquireImages(1, 1, 0);
    if (live) {
        // The captured frame stays in the former live view; live video goes on in a new one.
        const bool measuring = g_bLiveStarted == 0;
        DetachLiveView(*host, live);
        OpenLiveView(measuring);
    } else {
        host->Overlay();
    }
    SettleCapturedDocument(captured);
}

void CAppCommands::OnMultiCapture()
{
    // The recorder's frames stop with the live display this command stops or restarts.
    if (RefusedForVideoRecorder())
        return;
    IAcquireHost* host = m_app.AcquireHost();
    if (!host)
        return;
    int frames = 3, combine = 0;
    if (multiCaptureDialog) {
        if (!multiCaptureDialog(frames, combine))
            return;
    } else {
        CMultiCaptureDlg dialog(m_app.GetMainWnd() ? m_app.GetMainWnd()->Widget() : nullptr);
        if (RunModal(dialog) != QDialog::Accepted)
            return;
        frames = dialog.frames;
        combine = dialog.combine;
    }
    CVistrelView* measuring = LiveMeasureViewExists() ? m_app.FindLiveView() : nullptr;
    CaptureBesideLiveVideo(m_app, measuring).AcquireImages(frames, combine ? 0 : 1, 0);
    if (measuring)
        DetachLiveView(*host, measuring);
}

void CAppCommands::OnResizeCapture()
{
    // The recorder's frames stop with the live display this command stops or restarts.
    if (RefusedForVideoRecorder())
        return;
    IAcquireHost* host = m_app.AcquireHost();
    if (!host)
        return;
    CVistrelView* measuring = LiveMeasureViewExists() ? m_app.FindLiveView() : nullptr;
    CaptureBesideLiveVideo(m_app, measuring).AcquireImages(1, 1, 1);
    if (measuring)
        DetachLiveView(*host, measuring);
    else
        host->Overlay();
}

void CAppCommands::OnUpdateResizeCapture(CCmdUI* ui)
{
    OnUpdateCaptureCommand(ui);
    if (g_bLiveStarted != 1)
        ui->Enable(false);
}

void CAppCommands::OnLiveImage()
{
    // The recorder's frames stop with the live display this command stops or restarts.
    if (RefusedForVideoRecorder())
        return;
    IAcquireHost* host = m_app.AcquireHost();
    if (!host)
        return;
    ReceiveStillImages(m_app, *host);
    if (!host->IsSelected())
        return;
    if (LiveRunning(*host)) {
        // The live view keeps its last frame and stays the live view: the next choice goes on in it.
        host->StopOverlay();
        return;
    }
    g_bLiveStarted = 1;
    if (m_app.FindLiveView())
        host->Overlay();
    else
        OpenLiveView(false);
}

void CAppCommands::OnUpdateLiveImage(CCmdUI* ui)
{
    IAcquireHost* host = m_app.AcquireHost();
    ui->Enable(host && host->IsSelected() && !LiveMeasureViewExists());
    ui->SetCheck(host && (host->IsOverlayWndActive() || LiveRunning(*host)) ? 1 : 0);
}

void CAppCommands::OnCrossLine()
{
    m_program.Profile().crossLineShow = m_program.Profile().crossLineShow ? 0 : 1;
}

void CAppCommands::OnUpdateCrossLine(CCmdUI* ui)
{
    IAcquireHost* host = m_app.AcquireHost();
    const bool enabled = host && LiveRunning(*host) && host->IsOverlaySupport();
    ui->Enable(enabled);
    if (enabled)
        ui->SetCheck(m_program.Profile().crossLineShow ? 1 : 0);
}

void CAppCommands::OnLiveMeasure()
{
    if (RefusedForVideoRecorder())
        return;
    if (m_app.FindLiveView()) {
        OnImageCapture();
        return;
    }
    OpenLiveView(true);
}

void CAppCommands::OnFullScreen()
{
    if (CVistrelView* live = m_app.FindLiveView())
        live->ToggleFullScreen();
    else if (IAcquireHost* host = m_app.AcquireHost())
        host->FullScreenMode();
}

bool CAppCommands::RefusedForVideoRecorder()
{
    // Ours, or a recorder of another program that shows its window on the bus.
    PeerBus* bus = m_services.bus ? m_services.bus() : nullptr;
    if (!GetClipRecorderManager()->IsRunning() &&
        !(bus && bus->FindWindow(QString::fromLatin1(kVideoRecorderWindowTitle))))
        return false;
    AfxMessageBox(AppCommandString(appstr::IDS_VIDEO_RECORDER_RUNNING));
    return true;
}

void CAppCommands::OnVideoRecorder()
{
    CClipRecorderManager* recorder = GetClipRecorderManager();
    auto* adapter = dynamic_cast<CaptureHostAdapter*>(m_app.AcquireHost());
    recorder->SetAcqContainer(adapter ? &adapter->Container() : nullptr);
    recorder->SetImageCodec(&m_program.Codec());
    recorder->SetResizeDllPath(PlugInPath(kResizeModule));
    // A live view keeps showing the frames the recorder takes.
    if (m_app.FindLiveView())
        recorder->SetFrameCallback(&OnGrabFrame);
    else
        recorder->SetFrameCallback(nullptr);
    recorder->Exec(m_app.GetMainWnd() ? m_app.GetMainWnd()->Widget() : nullptr);
}

void CAppCommands::OnDeviceSettings()
{
    if (RefusedForVideoRecorder())
        return;
    if (IAcquireHost* host = m_app.AcquireHost())
        host->Property(1);
}
