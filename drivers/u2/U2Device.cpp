/*
 * Drives the U2 board through its vendor library, which is loaded and bound on first use. Open
 * allocates the board's buffer and digitizer, programs them from the current property, starts
 * continuous grabbing and starts a thread that copies each grabbed frame into a shared frame
 * buffer. Acquire copies the newest frame out under the same lock, once per frame. StopGrab halts
 * the board and waits a bounded time for the thread. A thread that outlasts the wait moves to
 * m_stranded with its handles, which ReapStranded frees only after the thread ends.
 */
#include "u2/U2Device.h"

#include "common/Acq2FrameCopy.h"
#include "common/AcqDriverFiles.h"
#include "common/AcqVendorLibrary.h"
#include "datakeeper/DkImage.h"
#include "u2/U2Strings.h"
#include "ui/MessageBox.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

// Kept by the device only when every entry point is bound, so no member is null once m_library is
// set.
struct U2Device::Library
{
    AcqVendorLibrary vendor;
    sysGetDrvVerFunction sysGetDrvVer = nullptr;
    bufAllocFunction bufAlloc = nullptr;
    bufFreeFunction bufFree = nullptr;
    bufGetPtr2DFunction bufGetPtr2D = nullptr;
    digAllocFunction digAlloc = nullptr;
    digFreeFunction digFree = nullptr;
    digHaltFunction digHalt = nullptr;
    digChannelFunction digChannel = nullptr;
    digGrabContinuousFunction digGrabContinuous = nullptr;
    digGrabWaitFunction digGrabWait = nullptr;
    digReferenceFunction digReference = nullptr;
};

U2Device::~U2Device()
{
    // The module is not unloaded under a running grab thread: wait for it however long the board takes.
    if (m_running)
        StopGrab();
    // A negative bound joins without waiting on the future, so destruction blocks until a stuck
    // thread ends, and only then frees its handles.
    if (m_stranded.thread.joinable())
        ReapStranded(-1);
    FreeBoard(m_digitizer, m_buffer);
    delete m_library;
}

bool U2Device::Bind()
{
    // A failed attempt keeps nothing, because the unique_ptr drops the half-bound library, so the
    // next Open tries the load again.
    if (m_library)
        return true;
    auto library = std::make_unique<Library>();
    AcqVendorLibrary& vendor = library->vendor;
    if (vendor.Load(kLibraryName)) {
        vendor.Bind(library->sysGetDrvVer, "sysGetDrvVer");
        vendor.Bind(library->bufAlloc, "bufAlloc");
        vendor.Bind(library->bufFree, "bufFree");
        vendor.Bind(library->bufGetPtr2D, "bufGetPtr2D");
        vendor.Bind(library->digAlloc, "digAlloc");
        vendor.Bind(library->digFree, "digFree");
        vendor.Bind(library->digHalt, "digHalt");
        vendor.Bind(library->digChannel, "digChannel");
        vendor.Bind(library->digGrabContinuous, "digGrabContinuous");
        vendor.Bind(library->digGrabWait, "digGrabWait");
        vendor.Bind(library->digReference, "digReference");
    }
    if (!vendor.IsLoaded() || !vendor.AllBound()) {
        const std::string text = AcqVendorLibraryMissingOnce(m_libraryMissingTold,
            U2String(kTextLibraryMissing), vendor.WhatIsMissing(kLibraryName));
        if (!text.empty())
            AfxMessageBox(text.c_str(), MB_OK);
        return false;
    }
    m_library = library.release();
    return true;
}

bool U2Device::AllocateBoard(const std::string& caption)
{
    // ChangeSignal passes an empty caption and gets the application's own box; Open passes the
    // driver's caption.
    auto tell = [&](U2Text text) {
        if (caption.empty())
            AfxMessageBox(U2String(text), MB_OK);
        else
            MessageBox(U2String(text), caption, MB_OK);
    };
    m_buffer = m_library->bufAlloc(kWidth, kHeight, kMvuBufferType);
    if (!m_buffer) {
        tell(kTextNoBuffer);
        return false;
    }
    m_digitizer = m_library->digAlloc("dev0");
    if (!m_digitizer) {
        tell(kTextNoDigitizer);
        // Nothing runs on the buffer alone: give it back rather than keep half a board.
        m_library->bufFree(m_buffer);
        m_buffer = 0;
        return false;
    }
    return true;
}

void U2Device::AllocateFrameBuffer()
{
    std::lock_guard lock(m_frameLock);
    // Four bytes per pixel are reserved, but rows are RowBytes apart. At 640 x 480 x 24 bits a row
    // is 1920 bytes, so 921600 of the 1228800 bytes are used.
    m_frame.assign(size_t(kWidth) * kHeight * 4, 0);
    // A frame left from a former grab is never handed out after a rebuild.
    m_frameReady = false;
}

int U2Device::Open(int& width, int& height, CAcqPropertyBase& current)
{
    if (!Bind())
        return 0;
    // The board is not allocated again while a former grab thread may still use its handles.
    if (!ReapStranded(kStopBoundMs)) {
        MessageBox(U2String(kTextBoardStuck), U2String(kTextCaption), MB_OK);
        return 0;
    }
    // A zero version fails the open before any handle exists, with no message.
    if (m_library->sysGetDrvVer() == 0)
        return 0;
    width = kWidth;
    height = kHeight;
    if (!AllocateBoard(U2String(kTextCaption)))
        return 0;
    AllocateFrameBuffer();
    // Programmed before grabbing starts, so the first frames already follow the current property.
    Program(current);
    m_library->digGrabContinuous(m_digitizer, m_buffer);
    StartGrab();
    return 1;
}

void U2Device::Close()
{
    if (!m_library)
        return;
    if (!StopGrab())
        return;  // the stranded thread keeps the board until it ends
    FreeBoard(m_digitizer, m_buffer);
    // Zeroed so that the destructor's FreeBoard does not free the handles twice.
    m_digitizer = m_buffer = 0;
}

void U2Device::FreeBoard(MvuHandle digitizer, MvuHandle buffer)
{
    if (!m_library)
        return;
    if (digitizer) {
        m_library->digHalt(digitizer);
        m_library->digFree(digitizer);
    }
    if (buffer)
        m_library->bufFree(buffer);
}

void U2Device::StartGrab()
{
    // The future gives StopGrab a bounded wait, which std::thread::join lacks.
    std::promise<void> ended;
    m_grab.ended = ended.get_future();
    m_grab.digitizer = m_digitizer;
    m_grab.buffer = m_buffer;
    // Set before the thread exists, so a stop that comes at once still finds a thread to end.
    m_running = 1;
    // The handles are captured by value, so the thread keeps using them after a stranding zeroes
    // m_digitizer and m_buffer.
    m_grab.thread = std::thread([this, digitizer = m_digitizer, buffer = m_buffer, ended = std::move(ended)]() mutable {
        GrabLoop(digitizer, buffer);
        ended.set_value();
    });
}

bool U2Device::StopGrab()
{
    // The exchange lets only the first of several stops halt the board and wait.
    if (!m_running.exchange(0) || !m_grab.thread.joinable())
        return true;
    // Halting ends the board's pending wait; only then can the thread see that it should stop.
    m_library->digHalt(m_grab.digitizer);
    if (m_grab.ended.wait_for(std::chrono::milliseconds(kStopBoundMs)) == std::future_status::ready) {
        m_grab.thread.join();
        m_grab = Grab{};
        return true;
    }
    // The handles move with the thread and the device's own are zeroed, so neither Close nor
    // ChangeSignal frees them under it.
    m_stranded = std::move(m_grab);
    m_grab = Grab{};
    m_digitizer = m_buffer = 0;
    return false;
}

bool U2Device::ReapStranded(int boundMs)
{
    if (!m_stranded.thread.joinable())
        return true;
    // A zero bound, as ChangeSignal uses, reaps only a thread that has already ended.
    if (boundMs >= 0
        && m_stranded.ended.wait_for(std::chrono::milliseconds(boundMs)) != std::future_status::ready)
        return false;
    m_stranded.thread.join();
    // Freed only after the join, so the thread never waits on a freed digitizer.
    FreeBoard(m_stranded.digitizer, m_stranded.buffer);
    m_stranded = Grab{};
    return true;
}

void U2Device::GrabLoop(MvuHandle digitizer, MvuHandle buffer)
{
    const size_t rowBytes = size_t(RowBytes(kWidth, kDepth));
    // At 640 pixels of 24 bits, rowBytes is 1920 and copyBytes is min(1920, 1920) = 1920.
    const size_t copyBytes = std::min(rowBytes, size_t(kWidth) * 3);  // what one board row holds
    while (m_running) {
        const bool grabbed = m_library->digGrabWait(digitizer, 0) == 0;
        // A halt ends the wait with m_running already 0, so the loop leaves without reading the
        // buffer.
        if (!m_running)
            break;
        uint8_t** rows = grabbed ? m_library->bufGetPtr2D(buffer) : nullptr;
        if (!rows) {
            // An unplugged board fails at once: wait a little rather than spin until the host stops the grab.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        {
            std::lock_guard lock(m_frameLock);
            if (m_frame.size() < rowBytes * kHeight)
                continue;
            // Every row is copied under the lock, so Acquire never sees a frame mixed from two
            // grabs. A null row keeps the bytes of the previous frame.
            for (int i = 0; i < kHeight; ++i)
                if (rows[i])
                    std::memcpy(m_frame.data() + size_t(i) * rowBytes, rows[i], copyBytes);
            m_frameReady = true;
        }
        m_frameEvent.notify_all();
    }
}

int U2Device::Acquire(datakeeper::CQvImage& image, int width, int height)
{
    // Any other size or pixel depth returns 0 before the image is touched.
    if (image.GetWidth() != width || image.GetHeight() != height || image.GetBytesPerPixel() != 3)
        return 0;
    std::unique_lock lock(m_frameLock);
    if (m_frame.empty())
        return 0;
    // With kFrameWaitMs at 1, a frame not yet grabbed returns 0 after about a millisecond, and the
    // host polls again.
    if (!m_frameEvent.wait_for(lock, std::chrono::milliseconds(kFrameWaitMs), [&] { return m_frameReady; }))
        return 0;
    const size_t rowBytes = size_t(RowBytes(width, kDepth));
    if (m_frame.size() < rowBytes * size_t(height))
        return 0;
    // The image's rows may be padded; the frame buffer's are RowBytes apart.
    if (!Acq2CopyRows(m_frame.data(), int64_t(rowBytes), width, height, image))
        return 0;
    // Cleared only after a whole copy, so each frame goes out once, and a failed copy leaves it
    // for the next call.
    m_frameReady = false;
    return 1;
}

void U2Device::ApplyAdjustments(const CAcqPropertyBase& current, const CAcqPropertyBase& next)
{
    if (!m_library)
        return;
    if (next.Hue.Value != current.Hue.Value)
        m_library->digReference(m_digitizer, 3, next.Hue.Value);
    if (next.Saturation.Value != current.Saturation.Value)
        m_library->digReference(m_digitizer, 4, next.Saturation.Value);
    // A zero is sent every time: the board's neutral point is offset from the property's.
    if (next.Brightness.Value == 0 || next.Brightness.Value != current.Brightness.Value)
        m_library->digReference(m_digitizer, 1, next.Brightness.Value + 10);
    if (next.Contrast.Value == 0 || next.Contrast.Value != current.Contrast.Value)
        m_library->digReference(m_digitizer, 2, next.Contrast.Value - 15);
}

int U2Device::BoardInput(int channelNumber)
{
    // The numbers are those of the default list: S-Video 2, RCA-1 3, RCA-2 4.
    switch (channelNumber) {
    case 2: return 3;
    case 3: return 0;
    case 4: return 1;
    default: return -1;
    }
}

void U2Device::SelectInput(int channelNumber)
{
    const int input = BoardInput(channelNumber);
    // An unknown channel sends nothing, and so does a missing library.
    if (input >= 0 && m_library)
        m_library->digChannel(m_digitizer, input);
}

void U2Device::Program(const CAcqPropertyBase& property)
{
    // The entry's channel number is mapped, not its index: Current 2 picks RCA-2, number 4, input
    // 1.
    const int input = property.Channel.HasCurrent()
        ? BoardInput(property.Channel.List[size_t(property.Channel.Current)].Channel) : -1;
    m_library->digChannel(m_digitizer, input >= 0 ? input : 0);
    m_library->digReference(m_digitizer, 3, property.Hue.Value);
    m_library->digReference(m_digitizer, 4, property.Saturation.Value);
    m_library->digReference(m_digitizer, 1, property.Brightness.Value + 10);
    m_library->digReference(m_digitizer, 2, property.Contrast.Value - 15);
}

bool U2Device::ChangeSignal(const CAcqPropertyBase& next, int& width, int& height,
                            const std::function<void()>& notify)
{
    if (!m_library)
        return false;
    // A stop that fails, or a stranded thread still running, refuses the change before anything is
    // freed or allocated.
    if (!StopGrab() || !ReapStranded(0))
        return false;
    FreeBoard(m_digitizer, m_buffer);
    m_digitizer = m_buffer = 0;
    width = kWidth;
    height = kHeight;
    AllocateFrameBuffer();
    // If this fails, no grab runs until a later signal change succeeds.
    if (!AllocateBoard(std::string()))
        return false;
    Program(next);
    // The host hears of the rebuild after programming and before grabbing restarts.
    notify();
    m_library->digGrabContinuous(m_digitizer, m_buffer);
    StartGrab();
    return true;
}
