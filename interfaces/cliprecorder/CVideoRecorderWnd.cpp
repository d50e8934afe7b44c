/*
 * Builds the recorder window: Record and Stop buttons, a frame counter and a label showing the
 * file. While the window exists, the host's grab callback pushes each live frame into a shared
 * ClipWriter and then forwards it to the manager's frame callback. Record checks that recording is
 * possible and that a camera runs live with a positive size, asks for a file name and starts the
 * writer. A 200 ms timer keeps the buttons and the count current and finishes a recording that
 * ended by itself. Destruction first hands the frames back to the host and only then finishes the
 * file.
 */
#include "CVideoRecorderWnd.h"

#include "ClipWriter.h"

#include "capturehost/CAcquireContainer.h"
#include "resources/StringTable.h"
#include "strings/Format.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"
#include "ui/OwnedWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr const char* kModule = "ClipRecorder";

enum : uint32_t
{
    IDS_RECORD = 100,
    IDS_STOP = 101,
    IDS_FRAMES = 102,        // %d: frames written
    IDS_NO_FILE = 103,
    IDS_FILTER = 104,
    IDS_NO_CAMERA = 105,
    IDS_NOT_WRITTEN = 106,   // %s: the file
    IDS_CANNOT_RECORD = 107, // %s: why
    IDS_RECORDING = 108,     // %s: the file
};

// Each id has its text in two languages; the %d and %s placeholders must match the Format calls
// below.
const StringTableRegistrar kStrings(kModule, {
    {IDS_RECORD, "Record", "녹화"},
    {IDS_STOP, "Stop", "정지"},
    {IDS_FRAMES, "Frames: %d", "프레임: %d"},
    {IDS_NO_FILE, "No video is being recorded.", "녹화 중인 비디오가 없습니다."},
    {IDS_FILTER, "AVI video (*.avi)|*.avi||", "AVI 동영상 (*.avi)|*.avi||"},
    {IDS_NO_CAMERA, "No camera is selected: select a device first.", "선택된 카메라가 없습니다. 먼저 장치를 선택하십시오."},
    {IDS_NOT_WRITTEN, "The video \"%s\" could not be written.", "비디오 \"%s\"을(를) 저장할 수 없습니다."},
    {IDS_CANNOT_RECORD, "Videos cannot be recorded: %s.", "비디오를 녹화할 수 없습니다: %s."},
    {IDS_RECORDING, "Recording to %s", "%s에 녹화 중"},
});

std::string Text(uint32_t id)
{
    return LoadString(kModule, id);
}

QString QText(uint32_t id)
{
    return QString::fromStdString(Text(id));
}

}  // namespace

CVideoRecorderWnd::CVideoRecorderWnd(CClipRecorderManager& manager, QWidget* parent)
    : QWidget(parent, OwnedWindowFlags()), m_manager(manager), m_writer(std::make_shared<ClipWriter>())
{
    // Closing deletes the window, so the destructor finishes any recording and the manager's
    // QPointer turns null.
    setAttribute(Qt::WA_DeleteOnClose);
    KeepWhollyOnScreen(*this);
    setWindowTitle(QString::fromLatin1(kVideoRecorderWindowTitle));
    m_record = new QPushButton(QText(IDS_RECORD), this);
    m_record->setObjectName(QStringLiteral("recordButton"));
    m_stop = new QPushButton(QText(IDS_STOP), this);
    m_stop->setObjectName(QStringLiteral("stopButton"));
    m_counter = new QLabel(this);
    m_counter->setObjectName(QStringLiteral("frameCounter"));
    m_file = new QLabel(QText(IDS_NO_FILE), this);
    m_file->setObjectName(QStringLiteral("fileLabel"));
    m_file->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_record);
    buttons->addWidget(m_stop);
    buttons->addStretch();
    buttons->addWidget(m_counter);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_file);

    connect(m_record, &QPushButton::clicked, this, [this] { Record(); });
    connect(m_stop, &QPushButton::clicked, this, [this] { Stop(); });
    m_refresh = new QTimer(this);
    connect(m_refresh, &QTimer::timeout, this, &CVideoRecorderWnd::Refresh);
    m_refresh->start(200);
    // Frames are taken at once, so a recording can start as soon as the window shows.
    TakeFrames();
    Refresh();
}

CVideoRecorderWnd::~CVideoRecorderWnd()
{
    // The host stops handing frames to the writer before the writer finishes the file.
    GiveFramesBack();
    // The file is finished only when there is one, whether it is still recording or ended by
    // itself.
    if (m_writer->IsRecording() || m_writer->EndedByItself())
        Finish();
}

void CVideoRecorderWnd::TakeFrames()
{
    CAcquireContainer* host = m_manager.m_container;
    if (!host)
        return;
    // The live display is stopped while the callback is replaced, then started again, so that
    // frames only come through one callback at a time.
    host->StopOverlay();
    // The forward callback is copied as it is now, and the lambda answers 0 when there is none,
    // since the host does not use the result.
    host->SetFuncGrabCallBack([writer = m_writer, forward = m_manager.m_frameCallback](const BITMAPINFOHEADER* dib) {
        writer->Push(dib);
        return forward ? forward(dib) : 0;
    });
    // Live video is started even when no view showed it, because the recording needs frames.
    host->Overlay();
    m_takesFrames = true;
}

void CVideoRecorderWnd::GiveFramesBack()
{
    CAcquireContainer* host = m_manager.m_container;
    // The flag keeps a window that never took the frames from changing the host, and makes a
    // second call do nothing.
    if (!host || !m_takesFrames)
        return;
    m_takesFrames = false;
    host->StopOverlay();
    // This restores the program's own callback, which may be empty.
    host->SetFuncGrabCallBack(m_manager.m_frameCallback);
    // Live video goes on only for a view that showed it.
    if (m_manager.m_frameCallback)
        host->Overlay();
}

bool CVideoRecorderWnd::Record()
{
    // A second Record while recording does nothing and shows no message.
    if (m_writer->IsRecording())
        return false;
    std::string why;
    if (!ClipWriter::Available(why)) {
        AfxMessageBox(Format(Text(IDS_CANNOT_RECORD).c_str(), why.c_str()), MB_ICONERROR);
        return false;
    }
    CAcquireContainer* host = m_manager.m_container;
    int width = 0, height = 0, bits = 0;
    if (!host || !host->GetCaptureSizeNDepth(width, height, bits) || width <= 0 || height <= 0 ||
        !host->IsOverlayWndActive()) {
        AfxMessageBox(Text(IDS_NO_CAMERA), MB_ICONWARNING);
        return false;
    }
    FileDialogRequest request;
    request.save = true;
    request.filter = Text(IDS_FILTER);
    request.defaultExtension = ".avi";
    request.initialFile = "video.avi";
    request.overwritePrompt = true;
    const std::string path = ChooseFile(request);
    // A cancelled dialog gives an empty path and ends here without a message.
    if (path.empty() || !m_writer->Start(path, width, height))
        return false;
    m_file->setText(QString::fromStdString(Format(Text(IDS_RECORDING).c_str(), path.c_str())));
    // The path is kept on the label so that Finish can name the file after the label's text has
    // changed.
    m_file->setProperty("path", QString::fromStdString(path));
    Refresh();
    return true;
}

bool CVideoRecorderWnd::Stop()
{
    // A recording that ended by itself still counts, so Stop finishes it and reports the result.
    if (!m_writer->IsRecording() && !m_writer->EndedByItself())
        return false;
    const bool written = Finish();
    Refresh();
    return written;
}

bool CVideoRecorderWnd::Finish()
{
    // The writer's Stop answers whether the file was written.
    const bool written = m_writer->Stop();
    const std::string path = m_file->property("path").toString().toStdString();
    // Once recording ends, the label shows the bare path without the recording text.
    m_file->setText(QString::fromStdString(path));
    if (!written)
        AfxMessageBox(Format(Text(IDS_NOT_WRITTEN).c_str(), path.c_str()), MB_ICONERROR);
    return written;
}

bool CVideoRecorderWnd::IsRecording() const
{
    return m_writer->IsRecording();
}

int CVideoRecorderWnd::FramesWritten() const
{
    return m_writer->Written();
}

void CVideoRecorderWnd::Refresh()
{
    // A recording whose file could not be written ends by itself; the user is told once.
    if (m_writer->EndedByItself())
        Finish();
    const bool recording = m_writer->IsRecording();
    // Exactly one of the two buttons is enabled, depending on whether the writer is recording.
    m_record->setEnabled(!recording);
    m_stop->setEnabled(recording);
    m_counter->setText(QString::fromStdString(Format(Text(IDS_FRAMES).c_str(), m_writer->Written())));
}
