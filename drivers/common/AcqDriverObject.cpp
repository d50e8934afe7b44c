/*
 * Default host-facing behaviour of a first-generation driver. Host values live under m_lock and
 * the mode and callbacks in atomics, while the device is opened and closed with the lock released.
 */
#include "common/AcqDriverObject.h"

// The lock is dropped before OpenDevice because opening may call HostIntroduced or OwnerWindow,
// which take this non-recursive mutex again.
int AcqDriverObject::Initial(int param, ACQ_HWND owner, int extra)
{
    {
        std::lock_guard lock(m_lock);
        m_param = param;
        m_owner = owner;
        m_extra = extra;
    }
    return OpenDevice();
}

int AcqDriverObject::AutoLoad(int param, ACQ_HWND owner, int extra)
{
    m_autoLoading = true;
    const int result = Initial(param, owner, extra);
    m_autoLoading = false;
    return result;
}

int AcqDriverObject::Release()
{
    m_mode = ACQ_MODE_IDLE;
    CloseDevice();
    std::lock_guard lock(m_lock);
    m_param = 0;
    m_owner = nullptr;
    return ACQ_OK;
}

ACQ_HWND AcqDriverObject::OwnerWindow() const
{
    std::lock_guard lock(m_lock);
    return m_owner;
}

// Param and extra are copied under the lock, and the reopen runs outside it because Initial takes
// the lock itself.
void AcqDriverObject::SetDisplayWindow(ACQ_HWND window)
{
    int param = 0;
    int extra = 0;
    {
        std::lock_guard lock(m_lock);
        if (!m_owner || m_owner == window) {
            m_owner = window;
            return;
        }
        param = m_param;
        extra = m_extra;
    }
    m_mode = ACQ_MODE_IDLE;
    Initial(param, window, extra);
}

void AcqDriverObject::ServerAutoParam(char* text) const
{
    if (text)
        text[0] = '\0';
}

void AcqDriverObject::Notify() const
{
    // The callback is loaded once, so one cleared on another thread between the test and the call
    // is never invoked as null.
    if (ACQ_NotifyFunction notify = m_notify.load())
        notify();
}

bool AcqDriverObject::HostIntroduced() const
{
    std::lock_guard lock(m_lock);
    return m_param != 0 && m_owner != nullptr;
}

void AcqDriverObject::KeepOwner(ACQ_HWND window)
{
    std::lock_guard lock(m_lock);
    m_owner = window;
}
