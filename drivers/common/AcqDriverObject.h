// What a first-generation driver is towards the host, with the common behaviour of the driver interface as its
// defaults: the host's values kept, the mode of ACQ_Overlay and ACQ_StopOverlay, a release that closes the device
// and forgets the host, a display window that opens the device anew for another owner, and the stored callbacks.
// A driver derives one object from it, overrides only what its device does otherwise, and names it as the module's
// driver (AcqDriver()); AcqExports.cpp turns that object into the module's ACQ_ exports.
//
// Threads: the host may call Acquire and Snapshot on its live thread while its UI thread opens, sets up or
// releases; the host's values are kept under a lock of their own and the mode and callbacks are atomic.
#pragma once

#include "acqdriver/AcqDriver.h"

#include <atomic>
#include <mutex>

class AcqDriverObject
{
public:
    virtual ~AcqDriverObject() = default;

    // Stores the host's values, then opens the device: the device's answer.
    virtual int Initial(int param, ACQ_HWND owner, int extra);
    // Initial with the auto-load flag raised (no driver consults it while opening).
    virtual int AutoLoad(int param, ACQ_HWND owner, int extra);
    // Mode idle, the device closed, param and owner forgotten: 1.
    virtual int Release();
    virtual int Setup() = 0;

    virtual int Mode() const { return m_mode; }
    void SetMode(int mode) { m_mode = mode; }
    virtual int Acquire(BITMAPINFOHEADER* dib) = 0;
    virtual int Snapshot(BITMAPINFOHEADER* dib) = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual int Depth() const = 0;
    // The model name, written with its terminating zero.
    virtual const char* Name() const = 0;
    virtual int HWType() const { return ACQ_HW_CAMERA; }

    virtual ACQ_HWND OwnerWindow() const;
    // Another window while an owner is set: mode idle, that window the owner, the device opened anew for it;
    // otherwise the window is only stored.
    virtual void SetDisplayWindow(ACQ_HWND window);
    virtual void SetNotify(ACQ_NotifyFunction callback) { m_notify = callback; }
    void SetTrigger(ACQ_ExtTriggerFunction callback) { m_trigger = callback; }
    // The driver's stored parameter string: none is ever set, so an empty one.
    virtual void ServerAutoParam(char* text) const;

    // Calls the notification callback, when one is set.
    void Notify() const;
    bool AutoLoading() const { return m_autoLoading; }

protected:
    // Opens the device for the stored host values: the answer of Initial.
    virtual int OpenDevice() = 0;
    virtual void CloseDevice() = 0;
    // Both param and owner set, as a driver that delivers only to a host that introduced itself asks.
    bool HostIntroduced() const;
    // Makes `window` the owner, nothing else.
    void KeepOwner(ACQ_HWND window);

private:
    mutable std::mutex m_lock;  // guards the host's values
    int m_param = 0;
    ACQ_HWND m_owner = nullptr;
    int m_extra = 0;
    std::atomic<int> m_mode{ACQ_MODE_IDLE};
    std::atomic<bool> m_autoLoading{false};
    std::atomic<ACQ_NotifyFunction> m_notify{nullptr};
    std::atomic<ACQ_ExtTriggerFunction> m_trigger{nullptr};
};

// The driver of this module; each driver defines it.
AcqDriverObject& AcqDriver();
