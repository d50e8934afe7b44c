/*
 * Drives a camera through a vendor library that is loaded at run time and whose entry points are
 * bound one by one; any of them may be absent, and each call checks for it. A message-only window
 * receives the library's frame notices: FrameMessage copies the library's buffer into m_frame and
 * raises m_newFrame, and HandOut waits on that flag, then copies the whole frame or a centred crop
 * into the host's DIB. Open, SetUp, Close and the dialogs run under m_setUpLock. While a set-up
 * runs, m_busy makes HandOut answer Busy, and m_frameLock keeps the copy-in and the hand-out off
 * buffers that are being resized.
 */
#include "artray/ArtrayCamera.h"

#include "acqdriver/AcqDib.h"
#include "artray/CKvMessageOnlyWnd.h"
#include "common/AcqDriverFiles.h"
#include "common/AcqVendorLibrary.h"
#include "kh1300/ProfileIni.h"

#include <chrono>
#include <thread>

namespace {

const void* ModuleAnchor()
{
    return reinterpret_cast<const void*>(&ModuleAnchor);
}

// Counts message-only windows made by every camera in the process; WindowsMade reads it.
std::atomic<int> g_windowsMade{0};

// Depths of 10, 12 and 16 bits take two bytes. An unrecognised value, such as the -1 passed when
// getColorMode is absent, keeps `previous`, so a depth reported by an earlier set-up survives.
int BytesPerPixel(int bits, int previous)
{
    switch (bits) {
    case 8:
        return 1;
    case 10:
    case 12:
    case 16:
        return 2;
    case 24:
        return 3;
    case 32:
        return 4;
    default:
        return previous;
    }
}

void Pause(int milliseconds)
{
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace

ArtrayCamera::ArtrayCamera(const ArtrayModel& model) : m_model(model) {}

// The library is released under the set-up lock, so no set-up can run against it while it goes.
ArtrayCamera::~ArtrayCamera()
{
    {
        std::lock_guard lock(m_setUpLock);
        Unbind();
    }
    // The library is gone, so nothing sends any more: the window's thread can stop.
    m_window.reset();
}

int ArtrayCamera::FrameMessagesHandled() const
{
    return m_window ? m_window->Handled() : 0;
}

int ArtrayCamera::WindowsMade()
{
    return g_windowsMade;
}

int ArtrayCamera::StoredIndex(const ArtrayModel& model)
{
    const CProfileIni settings(AcqProgramSettingsReadPath(model.settingsFile).c_str());
    // A hand-edited index outside the table would pick a size the frame does not have: the full frame stands in.
    return settings.GetIntInRange(model.indexSection, model.indexKey, 0, 0, model.rowCount - 1);
}

// The window is made once per camera and kept across reopenings. If Bind fails, m_handle stays
// null and SetUpLocked returns false.
bool ArtrayCamera::Open()
{
    std::lock_guard lock(m_setUpLock);
    m_dllType = m_model.dllType;
    if (!m_window) {
        m_window = std::make_unique<CKvMessageOnlyWnd>(
            [this](uint32_t, uintptr_t wParam) { return FrameMessage(wParam); });
        ++g_windowsMade;
    }
    Bind();
    return SetUpLocked(StoredIndex(m_model), true);
}

// Unbinding first means a second Bind never leaves an earlier handle or library behind. The
// window's target goes to initialize so that the library's notices reach FrameMessage.
bool ArtrayCamera::Bind()
{
    Unbind();
    if (!m_library.Load(ArtraySdkFileName(m_model, m_dllType)))
        return false;
    if (!BindArtCam(m_model, [this](const char* name) { return m_library.Resolve(name); }, m_sdk)) {
        Unbind();
        return false;
    }
    if (m_sdk.initialize)
        m_handle = m_sdk.initialize(m_window->Target());
    return m_handle != nullptr;
}

void ArtrayCamera::Unbind()
{
    if (m_handle && m_sdk.release)
        m_sdk.release(m_handle);
    m_handle = nullptr;
    m_sdk = CArtCamSdk();
    m_library.Free();
}

bool ArtrayCamera::SetUp(int index)
{
    std::lock_guard lock(m_setUpLock);
    return SetUpLocked(index, true);
}

// The caller holds m_setUpLock. An index outside the table falls back to 0, the full frame. m_busy
// stays set until every return, so HandOut refuses during the whole reconfiguration.
bool ArtrayCamera::SetUpLocked(int index, bool notify)
{
    if (index < 0 || index >= m_model.rowCount)
        index = 0;
    m_busy = true;
    m_snapshot = true;
    const ArtCamHandle camera = m_handle;
    if (camera && m_sdk.close)
        m_sdk.close(camera);
    m_index = index;
    if (!camera) {
        // Nothing bound: no colour depth can come, whatever an earlier opening reported.
        m_busy = false;
        m_snapshot = false;
        return false;
    }
    if (m_sdk.setPreviewWindow)
        m_sdk.setPreviewWindow(camera, m_window->Target(), 0, 0, 0, 0);
    if (m_sdk.setColorMode)
        m_sdk.setColorMode(camera, 24);
    if (m_sdk.setSubSample)
        m_sdk.setSubSample(camera, 0);
    m_bytesPerPixel = BytesPerPixel(m_sdk.getColorMode ? m_sdk.getColorMode(camera) : -1, m_bytesPerPixel);
    if (m_bytesPerPixel < 0) {
        m_busy = false;
        m_snapshot = false;
        return false;
    }
    const ArtrayResolution& full = m_model.rows[0];
    const int sensorHeight = m_sdk.height ? m_sdk.height(camera) : 0;
    // The buffer takes the taller of the sensor's and the table's heights. For example, a 1280 x
    // 1024 table row, a reported height of 1032 and 3 bytes per pixel give 1032 * 3 * 1280 =
    // 3,962,880 bytes.
    const int rows = sensorHeight > full.height ? sensorHeight : full.height;
    const size_t bytes = size_t(rows) * size_t(m_bytesPerPixel) * size_t(full.width);
    {
        std::lock_guard frameLock(m_frameLock);
        m_sdkBuffer.assign(bytes, 0);
        m_frame.assign(bytes, 0);
        m_hasFrame = false;
    }
    ForgetNewFrame();
    // The library writes frames to this address, so it is registered only after the resize above.
    if (m_sdk.callBackPreview)
        m_sdk.callBackPreview(camera, m_window->Target(), m_sdkBuffer.data(), int32_t(bytes), 0);
    if (const ACQ_NotifyFunction callback = m_notify.load(); callback && notify)
        callback();
    m_busy = false;
    m_snapshot = false;
    return true;
}

// Settings are written only if the camera was opened, since m_dllType is negative before that. The
// handle is released, but the library stays loaded until Unbind.
void ArtrayCamera::Close()
{
    std::lock_guard lock(m_setUpLock);
    if (m_dllType >= 0) {
        const CProfileIni settings(AcqProgramSettingsWritePath(m_model.settingsFile).c_str());
        settings.WriteInt(m_model.typeSection, "DllType", m_dllType);
        settings.WriteInt(m_model.indexSection, m_model.indexKey, m_index);
    }
    if (m_handle && m_sdk.release)
        m_sdk.release(m_handle);
    m_handle = nullptr;
    FreeBuffers();
}

void ArtrayCamera::FreeBuffers()
{
    {
        std::lock_guard frameLock(m_frameLock);
        m_sdkBuffer = std::vector<uint8_t>();
        m_frame = std::vector<uint8_t>();
        m_hasFrame = false;
    }
    ForgetNewFrame();
}

// A frame announced before the buffers were renewed is gone with them: a later hand-out must wait for a new one
// instead of taking the stale event and finding no frame.
void ArtrayCamera::ForgetNewFrame()
{
    std::lock_guard eventLock(m_eventLock);
    m_newFrame = false;
}

// A zero wParam is no frame. Only the table's full-frame bytes are copied, never the extra sensor
// rows, and the copy is skipped if the buffers are smaller, as they are after FreeBuffers empties
// them.
int ArtrayCamera::FrameMessage(uintptr_t wParam)
{
    if (wParam == 0)
        return 0;
    {
        std::lock_guard frameLock(m_frameLock);
        const ArtrayResolution& full = m_model.rows[0];
        const size_t bytes = size_t(m_bytesPerPixel) * size_t(full.height) * size_t(full.width);
        if (m_bytesPerPixel <= 0 || m_sdkBuffer.size() < bytes || m_frame.size() < bytes)
            return 0;
        std::copy_n(m_sdkBuffer.data(), bytes, m_frame.data());
        m_hasFrame = true;
    }
    {
        std::lock_guard eventLock(m_eventLock);
        m_newFrame = true;
    }
    // Waiters are woken after the event lock is released, so they do not wake only to block on it.
    m_eventWake.notify_all();
    return 1;
}

// A negative m_dllType means the camera was never opened. With `wait`, a frame announced within
// waitMs is consumed; without it, whatever frame is held is handed out.
ArtrayCamera::HandOutResult ArtrayCamera::HandOut(BITMAPINFOHEADER* dib, bool wait)
{
    if (m_dllType < 0 || !dib)
        return HandOutResult::Refused;
    if (wait) {
        std::unique_lock eventLock(m_eventLock);
        if (!m_eventWake.wait_for(eventLock, std::chrono::milliseconds(m_model.waitMs), [this] { return m_newFrame; }))
            return HandOutResult::NoNewFrame;
        m_newFrame = false;
    }
    Pause(m_model.pauseMs);
    if (m_busy)
        return HandOutResult::Busy;
    {
        std::lock_guard frameLock(m_frameLock);
        if (!m_hasFrame)
            return HandOutResult::Refused;
        const int bytesPerPixel = m_bytesPerPixel;
        const ArtrayResolution& full = m_model.rows[0];
        const ArtrayResolution& row = m_model.rows[m_index];
        // The host's DIB must be the size it was told: one sized before a resolution change is not written into.
        const int32_t dibRows = dib->biHeight < 0 ? -dib->biHeight : dib->biHeight;
        if (dib->biWidth != row.width || dibRows != row.height || dib->biBitCount != bytesPerPixel * 8)
            return HandOutResult::Refused;
        AcqFrameView view{m_frame.data(), full.width, full.height, bytesPerPixel * 8, int64_t(full.width) * bytesPerPixel};
        if (m_index != 0) {
            // The crop's arithmetic is for 3-byte pixels; another depth would not land on pixel boundaries.
            if (bytesPerPixel != 3)
                return HandOutResult::Refused;
            // The crop is centred. For a 1280 x 1024 frame and a 640 x 480 row: (272 * 1280 + 320)
            // * 3 = 1,045,440 bytes in, and the stride stays the full width.
            const int64_t start = (int64_t((full.height - row.height) / 2) * full.width + (full.width - row.width) / 2) * 3;
            view = AcqFrameView{m_frame.data() + start, row.width, row.height, 24, int64_t(full.width) * 3};
        }
        if (!AcqCopyFrameToDib(view, dib))
            return HandOutResult::Refused;
    }
    // A notice that came during the copy is dropped, so the next wait takes a later frame.
    std::lock_guard eventLock(m_eventLock);
    m_newFrame = false;
    return HandOutResult::Copied;
}

void ArtrayCamera::RunVideoFormatDialog(void* owner)
{
    std::lock_guard lock(m_setUpLock);
    const ArtCamHandle camera = m_handle;
    if (!camera)
        return;
    m_busy = true;
    m_snapshot = true;
    if (m_sdk.close)
        m_sdk.close(camera);
    const bool accepted = m_sdk.setCameraDlg && m_sdk.setCameraDlg(camera, owner) != 0;
    // Cancelled or not, the capture closed for the dialog runs again afterwards: a cancel must not end the live
    // view. Only a changed format is news to the host.
    SetUpLocked(m_index, accepted);
    // SetUpLocked has already cleared these flags; this clears them again after it returns.
    m_busy = false;
    m_snapshot = false;
}

void ArtrayCamera::RunColorDialog(void* owner)
{
    std::lock_guard lock(m_setUpLock);
    if (m_handle && m_sdk.setImageDlg)
        m_sdk.setImageDlg(m_handle, owner);
}

void ArtrayCamera::RunAnalogDialog(void* owner)
{
    std::lock_guard lock(m_setUpLock);
    if (m_handle && m_sdk.setAnalogDlg)
        m_sdk.setAnalogDlg(m_handle, owner);
}
