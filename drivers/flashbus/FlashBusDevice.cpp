/*
 * Drives a frame-grabber board through a vendor library that is bound at run time. Bind loads the
 * library once and keeps its entry points in Library, and every other method checks m_library
 * before using them. Open probes the signal, sizes the frame and starts capture. Acquire reads the
 * board's bottom-up DIB into the image. ApplyAdjustments, SelectInput and ChangeSignal reprogram
 * the running board. Each call into the board is made under m_boardLock, and m_live marks the span
 * between a successful Open and the Close after it.
 */
#include "flashbus/FlashBusDevice.h"

#include "common/Acq2FrameCopy.h"
#include "common/AcqDriverFiles.h"
#include "common/AcqVendorLibrary.h"
#include "datakeeper/DkImage.h"
#include "flashbus/FlashBusStrings.h"
#include "ui/MessageBox.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

// Handed to m_library only after AllBound succeeds, so none of these pointers is null once
// m_library is set.
struct FlashBusDevice::Library
{
    AcqVendorLibrary vendor;
    FBUS_OpenFunction open = nullptr;
    FBUS_CloseFunction close = nullptr;
    FBUS_ProbeFunction probe = nullptr;
    FBUS_SelectSourceFunction selectSource = nullptr;
    FBUS_GetParameterFunction getInput = nullptr;
    FBUS_GetParameterFunction getSignalFormat = nullptr;
    FBUS_GetParameterFunction getThird = nullptr;
    FBUS_SetCaptureFormatFunction setCaptureFormat = nullptr;
    FBUS_CaptureFunction capture = nullptr;
    FBUS_AdjustFunction adjust = nullptr;
    FBUS_GetCaptureAreaFunction getCaptureArea = nullptr;
    FBUS_ReadDibFunction readDib = nullptr;
};

namespace {

// Signal 0 gives 640×480, and any nonzero signal gives 760×570.
void FrameSize(int signal, int& width, int& height)
{
    width = signal ? 760 : 640;
    height = signal ? 570 : 480;
}

}  // namespace

FlashBusDevice::~FlashBusDevice()
{
    delete m_library;
}

bool FlashBusDevice::Bind()
{
    // A bind that worked is reused. A failed bind leaves m_library null, so the next call tries
    // again.
    if (m_library)
        return true;
    auto library = std::make_unique<Library>();
    AcqVendorLibrary& vendor = library->vendor;
    if (vendor.Load(kLibraryName)) {
        vendor.Bind(library->open, "FBUS_Open");
        vendor.Bind(library->close, "FBUS_Close");
        vendor.Bind(library->probe, "FBUS_Probe");
        vendor.Bind(library->selectSource, "FBUS_SelectSource");
        vendor.Bind(library->getInput, "FBUS_GetInput");
        vendor.Bind(library->getSignalFormat, "FBUS_GetSignalFormat");
        vendor.Bind(library->getThird, "FBUS_GetThirdParameter");
        vendor.Bind(library->setCaptureFormat, "FBUS_SetCaptureFormat");
        vendor.Bind(library->capture, "FBUS_Capture");
        vendor.Bind(library->adjust, "FBUS_Adjust");
        vendor.Bind(library->getCaptureArea, "FBUS_GetCaptureArea");
        vendor.Bind(library->readDib, "FBUS_ReadDib");
    }
    // A missing library or any unbound entry point fails the whole bind.
    // AcqVendorLibraryMissingOnce decides from m_libraryMissingTold whether to tell the user, and
    // an empty text shows nothing.
    if (!vendor.IsLoaded() || !vendor.AllBound()) {
        const std::string text = AcqVendorLibraryMissingOnce(m_libraryMissingTold,
            FlashBusString(kTextLibraryMissing), vendor.WhatIsMissing(kLibraryName));
        if (!text.empty())
            AfxMessageBox(text.c_str(), MB_OK);
        return false;
    }
    m_library = library.release();
    return true;
}

int FlashBusDevice::Open(int& width, int& height, CAcqPropertyBase& current)
{
    if (!Bind())
        return 0;
    Library& fbus = *m_library;
    std::unique_lock board(m_boardLock);
    if (fbus.open() != 0)
        return 0;
    uint32_t probe = 0;
    // If either the probe call's result or the probed value's low 16 bits equal kFbusNoSignal,
    // there is no signal, and the board is closed again.
    if ((fbus.probe(1, &probe) & 0xFFFF) == kFbusNoSignal || (probe & 0xFFFF) == kFbusNoSignal) {
        fbus.close();
        board.unlock();  // the message waits for the user; nothing else need wait for it
        AfxMessageBox(FlashBusString(kTextNoSignal), MB_OK);
        return 0;
    }
    // The probe packs four bytes, passed to selectSource in order from the lowest. A nonzero
    // second byte selects signal 1: probe 0x00000100 gives signal 1 and a 760×570 frame.
    const int signal = ((probe >> 8) & 0xFF) != 0 ? 1 : 0;
    FrameSize(signal, width, height);
    fbus.selectSource(int(probe & 0xFF), int((probe >> 8) & 0xFF), int((probe >> 16) & 0xFF), int(probe >> 24));
    fbus.setCaptureFormat(width, height, 24, 1);
    fbus.capture(1, 2);
    current.Signal = signal;
    m_live = true;
    return 1;
}

void FlashBusDevice::Close()
{
    std::lock_guard board(m_boardLock);
    if (!m_live || !m_library)
        return;
    m_library->capture(0, 2);
    m_library->close();
    m_live = false;
}

int FlashBusDevice::Acquire(datakeeper::CQvImage& image, int width, int height)
{
    // The pause comes before the lock is taken, so it holds off no other board call.
    std::this_thread::sleep_for(std::chrono::milliseconds(kAcquirePauseMs));
    std::lock_guard board(m_boardLock);
    if (!m_live || !m_library)
        return 0;
    // An image of another size (the host has not reshaped it after a format change) is refused, never overrun.
    if (image.GetWidth() != width || image.GetHeight() != height || image.GetBytesPerPixel() != 3)
        return 0;
    int a = 0, b = 0, areaWidth = 0, areaHeight = 0;
    // Only the area's size is used; its origin in a and b is ignored.
    m_library->getCaptureArea(2, &a, &b, &areaWidth, &areaHeight);
    // The buffer holds the frame; a larger area the board reports is read only as far as the frame reaches.
    areaWidth = std::clamp(areaWidth, 0, width);
    areaHeight = std::clamp(areaHeight, 0, height);
    if (areaWidth < 1 || areaHeight < 1)
        return 0;
    // Rows are padded to four bytes: width 641 gives 1923 bytes, rounded up to 1924. A 40-byte
    // header comes before the pixels.
    const int64_t stride = (int64_t(areaWidth) * 3 + 3) / 4 * 4;
    m_dib.resize(static_cast<size_t>(40 + stride * areaHeight));
    const uint8_t* dib = m_dib.data();
    // m_dib is kept between calls, so its memory is reused while the area size stays the same.
    m_library->readDib(0, 0, areaWidth, areaHeight, -32768, m_dib.data());
    // Stored rows are bottom-up: image row i is the DIB's row (height - 1 - i).
    return Acq2CopyRows(dib + 40 + int64_t(areaHeight - 1) * stride, -stride, areaWidth, areaHeight, image) ? 1 : 0;
}

void FlashBusDevice::ApplyAdjustments(const CAcqPropertyBase& current, const CAcqPropertyBase& next)
{
    if (!m_library)
        return;
    std::lock_guard board(m_boardLock);
    // A row's index is its adjust number: 0 hue, 1 saturation, 2 brightness, 3 contrast. Only
    // values that differ from the current ones are sent.
    const tagACQ_RANGE CAcqPropertyBase::*const ranges[4] = {&CAcqPropertyBase::Hue, &CAcqPropertyBase::Saturation,
                                                              &CAcqPropertyBase::Brightness,
                                                              &CAcqPropertyBase::Contrast};
    for (int number = 0; number < 4; ++number)
        if ((next.*ranges[number]).Value != (current.*ranges[number]).Value)
            m_library->adjust(number, (next.*ranges[number]).Value);
}

// Maps a channel number from the property list to the board's input: 1 to 0, 2 to 1, 0 to 2. Any
// other number, such as the default 3, gives -1, and SelectInput then does nothing.
int FlashBusDevice::BoardInput(int channelNumber)
{
    switch (channelNumber) {
    case 1: return 0;
    case 2: return 1;
    case 0: return 2;
    default: return -1;
    }
}

void FlashBusDevice::SelectInput(int channelNumber)
{
    const int input = BoardInput(channelNumber);
    if (input < 0 || !m_library)
        return;
    std::lock_guard board(m_boardLock);
    // The board keeps its current signal format and third parameter, and only the input changes.
    const int third = m_library->getThird();
    const int format = m_library->getSignalFormat();
    m_library->selectSource(input, format, third, 0);
}

bool FlashBusDevice::ChangeSignal(const CAcqPropertyBase& next, int& width, int& height,
                                  const std::function<void()>& notify)
{
    const int signal = next.Signal;
    FrameSize(signal, width, height);
    // notify runs before the lock is taken, with width and height already set to the new size.
    notify();
    if (m_library) {
        std::lock_guard board(m_boardLock);
        const int input = m_library->getInput();
        const int third = m_library->getThird();
        m_library->selectSource(input, signal, third, 0);
        // The capture format follows the frame size, so the board's reads match the buffer.
        m_library->setCaptureFormat(width, height, 24, 1);
    }
    return true;
}
