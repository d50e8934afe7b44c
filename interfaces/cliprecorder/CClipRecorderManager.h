// The video recorder: a modeless "Video Recorder" window that records the live frames of the acquisition host into a
// video file the user names, with Record, Stop and a count of the frames written. The program drives it through the
// calls below and GetClipRecorderManager.
//
// Contract:
// - UI thread, but for the frames: while the window exists it takes the host's live frames (the host's grab
//   callback, on the host's live thread) and hands each on to the frame callback, so a live view of the program
//   keeps showing them. When the window goes, recording ends, the file is finished and the host's frames go back to
//   the frame callback (live video stopped when there is none).
// - The host, given with SetAcqContainer, must outlive the window; Close before the host goes.
#pragma once

#include "types/VistrelExport.h"
#include "types/WinRecords.h"

#include <QPointer>

#include <functional>
#include <string>

class CAcquireContainer;
class CQvImageCodec;
class CVideoRecorderWnd;
class QWidget;

// The recorder window's title, by which the program and companions know it runs.
inline constexpr char kVideoRecorderWindowTitle[] = "Video Recorder";

class VISTREL_EXPORT CClipRecorderManager
{
public:
    using FrameCallback = std::function<int(const BITMAPINFOHEADER* dib)>;

    void SetAcqContainer(CAcquireContainer* container) { m_container = container; }
    // Kept for the program's calls; the recorder writes frames as they come, without a codec or a resizer.
    void SetImageCodec(CQvImageCodec* codec) { m_codec = codec; }
    void SetResizeDllPath(const std::string& path) { m_resizePath = path; }
    // Called with every frame the recorder takes (the host's live thread); empty for none.
    void SetFrameCallback(FrameCallback callback) { m_frameCallback = std::move(callback); }

    // Shows the window (made when missing, owned by `parent`'s top level and opened wholly on its screen), which
    // takes the host's live frames; a window there already is brought back (restored, raised, active). 1 when it is
    // shown.
    int Exec(QWidget* parent = nullptr);
    // True while the window exists.
    bool IsRunning() const;
    CVideoRecorderWnd* Window() const;
    // Closes the window, finishing a recording.
    void Close();

private:
    friend class CVideoRecorderWnd;
    CAcquireContainer* m_container = nullptr;
    CQvImageCodec* m_codec = nullptr;
    std::string m_resizePath;
    FrameCallback m_frameCallback;
    QPointer<CVideoRecorderWnd> m_window;
};

// The program-wide recorder.
VISTREL_EXPORT CClipRecorderManager* GetClipRecorderManager();
