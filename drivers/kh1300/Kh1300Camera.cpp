/*
 * Drives the camera through its library, whose entry points are bound by name the first time an
 * open needs them. An open reads the stored resolution row and then runs the library's steps:
 * open, info, set the mode, image info, converter, buffers, and the isochronous alloc and start. A
 * step that fails undoes only the steps before it. A grab requests a raw frame, waits for it,
 * converts it into m_converted and copies the rows into the caller's DIB. All camera state is kept
 * under m_lock, and message boxes are shown only after the lock is released, so a modal box never
 * holds up a grab on another thread.
 */
#include "kh1300/Kh1300Camera.h"

#include "acqdriver/AcqDib.h"
#include "common/AcqDriverFiles.h"
#include "common/AcqVendorLibrary.h"
#include "kh1300/Kh1300Strings.h"
#include "kh1300/ProfileIni.h"
#include "ui/MessageBox.h"

#include <chrono>
#include <cstdio>
#include <memory>

// The settings file stores a row index into this table, and row 0 is the fallback. The tests show
// stored "2" opening 1280 x 960 in mode 16, and the dialog's button "resolution3004" writing that
// same index 2.
const Kh1300Resolution kKh1300Resolutions[kKh1300ResolutionCount] = {
    {3008, "1600 x 1200 (YUV)", 19}, {3000, "1280 x 960 (YUV)", 15}, {3004, "1280 x 960 (RGB)", 16},
    {3001, "1024 x 768 (YUV)", 11},  {3005, "1024 x 768 (RGB)", 12}, {3002, "800 x 600 (YUV)", 7},
    {3006, "800 x 600 (RGB)", 8},    {3003, "640 x 480 (YUV)", 3},   {3007, "640 x 480 (RGB)", 4},
};

namespace {

// A grab waits this long for a resolution change or an open on another thread before it answers "no frame".
constexpr std::chrono::milliseconds kGrabLockWait{500};
// A snapshot tries this many grabs for a new frame before it falls back to the last one.
constexpr int kSnapshotAttempts = 3;

// An address inside this module, for finding the module's folder.
const void* ModuleAnchor()
{
    // Takes the address of a function compiled into this module, so the path lookup resolves to
    // this module's folder.
    return reinterpret_cast<const void*>(&ModuleAnchor);
}

// Registered as the library's event callback during an open. It does nothing with what it
// receives.
void IgnoreLibraryEvent(void*) {}

}  // namespace

// The entry points of the camera library, bound by name.
struct Kh1300Camera::Library
{
    AcqVendorLibrary vendor;
// One list drives both the member declarations and the binding, so an entry added here is declared
// and bound together.
#define ZCL_ENTRY_LIST(X)                                                                                             \
    X(ZCL_SetStructVersion) X(ZCL_SetCallBack) X(ZCL_Open) X(ZCL_CameraInfo) X(ZCL_SetCameraMode)                   \
    X(ZCL_NowCameraMode) X(ZCL_GetImageInfo) X(ZCL_CreateConvHandle) X(ZCL_ColorConvSetBMPINFO) X(ZCL_IsoAlloc)      \
    X(ZCL_IsoStart) X(ZCL_ImageReq) X(ZCL_ImageComplete) X(ZCL_ColorConvExec) X(ZCL_AbortImageReqAll)                \
    X(ZCL_IsoStop) X(ZCL_IsoRelease) X(ZCL_Close) X(ZCL_CloseConvHandle)
#define ZCL_DECLARE_ENTRY(name) name##Function name = nullptr;
    ZCL_ENTRY_LIST(ZCL_DECLARE_ENTRY)
#undef ZCL_DECLARE_ENTRY

    bool Resolve()
    {
        // A library that does not load binds nothing, and Resolve answers false.
        if (!vendor.Load(Kh1300Camera::kLibraryName))
            return false;
#define ZCL_BIND_ENTRY(name) vendor.Bind(name, #name);
        // Each member is bound under its own name, spelled by the preprocessor as #name.
        ZCL_ENTRY_LIST(ZCL_BIND_ENTRY)
#undef ZCL_BIND_ENTRY
        return vendor.AllBound();
    }
};

// Closes under the lock so that a grab still running on another thread is not cut off mid-call.
// The library is deleted only afterwards, because CloseLocked still calls into it.
Kh1300Camera::~Kh1300Camera()
{
    std::vector<std::string> ignored;
    {
        std::lock_guard lock(m_lock);
        CloseLocked(ignored);
    }
    delete m_library;
}

// Binds at most once and reuses the library after that. On failure the missing-library text comes
// back empty after the first time, so the user is told only once.
bool Kh1300Camera::Bind(std::vector<std::string>& messages)
{
    if (m_library)
        return true;
    // Owned by a unique_ptr so that a failed Resolve frees the half-bound library; it is released
    // into m_library only on success.
    auto library = std::make_unique<Library>();
    if (!library->Resolve()) {
        std::string text = AcqVendorLibraryMissingOnce(m_libraryMissingTold,
            Kh1300String(kTextLibraryMissing), library->vendor.WhatIsMissing(kLibraryName));
        if (!text.empty())
            messages.push_back(std::move(text));
        return false;
    }
    m_library = library.release();
    return true;
}

// Closes any camera that is already open before opening, so reopening never leaves a handle
// behind. Answers -1 when the library cannot be bound.
int Kh1300Camera::Open()
{
    std::vector<std::string> messages;
    int result = -1;
    {
        std::lock_guard lock(m_lock);
        CloseLocked(messages);
        if (Bind(messages))
            result = OpenLocked(messages);
    }
    ShowMessages(messages);
    return result;
}

// Each failing step cleans up what the steps before it opened, and then the open ends: nothing is closed twice.
int Kh1300Camera::OpenLocked(std::vector<std::string>& messages)
{
    Library& zcl = *m_library;
    const CProfileIni settings(AcqSettingsReadPath(ModuleAnchor(), kSettingsFile).c_str());
    // A hand-edited index outside the table would pick no mode: the first row stands in.
    m_index = settings.GetIntInRange(kSettingsSection, kSettingsKey, 0, 0, kKh1300ResolutionCount - 1);
    // Cleared so that a snapshot after this open cannot fall back to a frame converted before it.
    m_hasConverted = false;

    // Pushes the step's own text only when step is nonzero, then always "Not Found Camera". It
    // also zeroes the size so the host reads a width of 0.
    auto fail = [&](Kh1300Text step) {
        if (step)
            messages.push_back(Kh1300String(step));
        messages.push_back(Kh1300String(kTextNotFoundCamera));
        m_converted.clear();
        m_width = 0;
        m_height = 0;
        return -1;
    };
    auto closeCamera = [&] {
        zcl.ZCL_Close(m_camera);
        m_camera = nullptr;
    };
    auto closeConverter = [&] {
        zcl.ZCL_CloseConvHandle(m_converter);
        m_converter = nullptr;
    };

    zcl.ZCL_SetStructVersion(kZclStructVersion);
    zcl.ZCL_SetCallBack(&IgnoreLibraryEvent, nullptr);
    m_camera = nullptr;
    // A call that reports success but hands back a null handle also counts as a failure.
    if (!zcl.ZCL_Open(-1, -1, &m_camera) || !m_camera) {
        m_camera = nullptr;
        return fail(Kh1300Text(0));
    }
    ZclCameraInfo info{};
    if (!zcl.ZCL_CameraInfo(m_camera, &info)) {
        closeCamera();
        return fail(Kh1300Text(0));
    }
    if (!zcl.ZCL_SetCameraMode(m_camera, kKh1300Resolutions[m_index].modeCode)) {
        closeCamera();
        return fail(kTextModeSetError);
    }
    int mode = 0;
    if (!zcl.ZCL_NowCameraMode(m_camera, &mode)) {
        closeCamera();
        return fail(kTextModeGetError);
    }
    // A zero size or byte count would leave the buffers and the converter empty, so any of them is
    // refused.
    if (!zcl.ZCL_GetImageInfo(m_camera, &m_image) || m_image.width <= 0 || m_image.height <= 0
        || m_image.rawBytes == 0) {
        closeCamera();
        return fail(kTextImageSizeError);
    }
    if (!zcl.ZCL_CreateConvHandle(&m_converter, m_image.colourCode, 0, 1, m_image.rawBytes) || !m_converter) {
        m_converter = nullptr;
        closeCamera();
        return fail(Kh1300Text(0));
    }
    // The converter's header must match the frame and hold a full 24-bit frame, because
    // CopyConverted reads width * 3 bytes per row. At 640 x 480 that needs at least 1,920 * 480 =
    // 921,600 bytes.
    if (!zcl.ZCL_ColorConvSetBMPINFO(m_converter, m_image.width, m_image.height, &m_convertedHeader)
        || m_convertedHeader.biWidth != m_image.width || m_convertedHeader.biHeight != m_image.height
        || m_convertedHeader.biSizeImage < DWORD(m_image.width) * 3u * DWORD(m_image.height)) {
        closeConverter();
        closeCamera();
        return fail(Kh1300Text(0));
    }
    m_converted.assign(m_convertedHeader.biSizeImage, 0);
    m_raw.assign(m_image.rawBytes, 0);
    if (!zcl.ZCL_IsoAlloc(m_camera)) {
        closeConverter();
        closeCamera();
        return fail(Kh1300Text(0));
    }
    // The isochronous transfer is already allocated at this point, so its requests are aborted and
    // it is released before the converter and the camera are closed.
    if (!zcl.ZCL_IsoStart(m_camera)) {
        zcl.ZCL_AbortImageReqAll(m_camera);
        zcl.ZCL_IsoRelease(m_camera);
        closeConverter();
        closeCamera();
        return fail(Kh1300Text(0));
    }
    // The size is published and m_open set only after every step has succeeded.
    m_width = m_image.width;
    m_height = m_image.height;
    m_open = true;
    return 1;
}

void Kh1300Camera::Close()
{
    std::vector<std::string> messages;
    {
        std::lock_guard lock(m_lock);
        CloseLocked(messages);
    }
    ShowMessages(messages);
}

// Does nothing unless an open completed, so a release after a failed open closes nothing a second
// time. A failing step adds its message, but the close still goes on to the end.
void Kh1300Camera::CloseLocked(std::vector<std::string>& messages)
{
    if (!m_open)
        return;
    Library& zcl = *m_library;
    if (!zcl.ZCL_IsoStop(m_camera))
        messages.push_back(Kh1300String(kTextIsoStopError));
    zcl.ZCL_AbortImageReqAll(m_camera);
    if (!zcl.ZCL_IsoRelease(m_camera))
        messages.push_back(Kh1300String(kTextIsoStopError));
    if (!zcl.ZCL_Close(m_camera))
        messages.push_back(Kh1300String(kTextCloseError));
    m_camera = nullptr;
    zcl.ZCL_CloseConvHandle(m_converter);
    m_converter = nullptr;
    m_converted.clear();
    m_converted.shrink_to_fit();
    m_raw.clear();
    m_raw.shrink_to_fit();
    m_hasConverted = false;
    m_open = false;
}

int Kh1300Camera::Grab(BITMAPINFOHEADER* dib)
{
    // m_lock is taken with a timeout. If an open or a resolution change holds it longer than 500
    // ms, the grab answers "no new frame" instead of blocking the host.
    std::unique_lock lock(m_lock, kGrabLockWait);
    if (!lock.owns_lock())
        return ACQ_NO_NEW_FRAME;
    return GrabLocked(dib);
}

int Kh1300Camera::Snapshot(BITMAPINFOHEADER* dib)
{
    std::unique_lock lock(m_lock, kGrabLockWait);
    if (!lock.owns_lock())
        return ACQ_FAIL;
    // Any answer other than "no new frame", success or failure, is returned at once. After three
    // timeouts the last converted frame is used if there is one; otherwise the snapshot fails with
    // the DIB left untouched.
    for (int attempt = 0; attempt < kSnapshotAttempts; ++attempt) {
        const int result = GrabLocked(dib);
        if (result != ACQ_NO_NEW_FRAME)
            return result;
    }
    return m_hasConverted && CopyConverted(dib) ? ACQ_OK : ACQ_FAIL;
}

int Kh1300Camera::GrabLocked(BITMAPINFOHEADER* dib)
{
    if (!m_open || !dib)
        return ACQ_FAIL;
    // The whole DIB must be the camera's frame: a smaller one would be overrun by the camera's rows.
    const int32_t rows = dib->biHeight < 0 ? -dib->biHeight : dib->biHeight;
    // Checked before anything is written, so a DIB of the wrong size or depth is left as it was.
    if (dib->biWidth != m_width || rows != m_height || dib->biBitCount != 24)
        return ACQ_FAIL;
    Library& zcl = *m_library;
    if (zcl.ZCL_ImageReq(m_camera, m_raw.data(), uint32_t(m_raw.size())) != 0) {
        zcl.ZCL_AbortImageReqAll(m_camera);
        return ACQ_FAIL;
    }
    const int completion = zcl.ZCL_ImageComplete(m_camera, m_raw.data());
    if (completion != 0) {
        zcl.ZCL_AbortImageReqAll(m_camera);
        // A timeout means the camera has no frame yet; any other code, such as from an unplugged
        // camera, is a failure. The pending request is aborted either way, so the next grab starts
        // fresh.
        return completion == kZclImageTimeout ? ACQ_NO_NEW_FRAME : ACQ_FAIL;
    }
    const bool converted = zcl.ZCL_ColorConvExec(m_converter, m_raw.data(), m_converted.data());
    // Aborted after conversion too, so every grab leaves no request pending.
    zcl.ZCL_AbortImageReqAll(m_camera);
    if (!converted)
        return ACQ_FAIL;
    // Set before the copy, so the snapshot's fallback can still use this frame if this copy fails.
    m_hasConverted = true;
    return CopyConverted(dib) ? ACQ_OK : ACQ_FAIL;
}

// Row i of the converted frame into row i of the DIB, each from its first pixel.
bool Kh1300Camera::CopyConverted(BITMAPINFOHEADER* dib) const
{
    // Rows are tightly packed 24-bit pixels: a width of 640 gives a stride of 1,920 bytes.
    const AcqFrameView frame{m_converted.data(), m_width, m_height, 24, int64_t(m_width) * 3};
    return AcqCopyFrameToDib(frame, dib);
}

bool Kh1300Camera::ChangeResolution(int index)
{
    const ACQ_NotifyFunction notify = m_notify.load();
    // Without a host notification nothing changes: no settings are written and the camera is not
    // reopened.
    if (!notify || index < 0 || index >= kKh1300ResolutionCount)
        return false;
    std::vector<std::string> messages;
    bool opened = false;
    {
        std::lock_guard lock(m_lock);
        const CProfileIni settings(AcqSettingsWritePath(ModuleAnchor(), kSettingsFile).c_str());
        // Written before the reopen, because OpenLocked reads the row index back from this file.
        settings.WriteInt(kSettingsSection, kSettingsKey, index);
        m_index = index;
        CloseLocked(messages);
        if (Bind(messages))
            opened = OpenLocked(messages) == 1;
    }
    ShowMessages(messages);
    // After the lock is given back: a host that re-reads the size or grabs at once does not wait on us.
    notify();
    return opened;
}

void Kh1300Camera::ShowMessages(const std::vector<std::string>& messages)
{
    // Each message is shown as its own modal box, in the order the steps added them.
    for (const std::string& text : messages)
        AfxMessageBox(text, MB_OK);
}
