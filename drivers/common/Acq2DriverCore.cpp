/*
 * Wraps one Acq2Device behind the second-generation driver calls and keeps the property the device
 * currently runs with in m_current. Initial opens the device, records its size under the host's
 * lock and switches to live mode. Release closes the device and returns to idle. SetProperty
 * checks a new property against m_limits before it programs adjustments, input and signal, and
 * adopts the property only when every step succeeded. Acquire and AcquireStill hand frames over
 * only while the mode is live, in the size last recorded.
 */
#include "common/Acq2DriverCore.h"

#include "datakeeper/DkImage.h"

#include <chrono>
#include <thread>

namespace {

// Every ranged value the device offers, paired with its record in another property of the same shape.
template <typename Visit>
void ForEachRange(const CAcqPropertyBase& limits, const CAcqPropertyBase& next, Visit visit)
{
    // Pointers to the ten single ranged members; the Gain and Offset entries per mode follow in
    // the loop below.
    const tagACQ_RANGE CAcqPropertyBase::*const single[] = {
        &CAcqPropertyBase::Hue, &CAcqPropertyBase::Saturation, &CAcqPropertyBase::Brightness,
        &CAcqPropertyBase::Contrast, &CAcqPropertyBase::Gamma, &CAcqPropertyBase::Sharpness,
        &CAcqPropertyBase::SignalOffsetH, &CAcqPropertyBase::SignalOffsetV, &CAcqPropertyBase::SignalSizeH,
        &CAcqPropertyBase::SignalSizeV};
    for (const auto member : single)
        visit(limits.*member, next.*member);
    // All four arrays are indexed by the size of limits.Gain, so each of them is expected to hold
    // at least that many modes.
    for (size_t mode = 0; mode < limits.Gain.size(); ++mode) {
        visit(limits.Gain[mode], next.Gain[mode]);
        visit(limits.Offset[mode], next.Offset[mode]);
    }
}

}  // namespace

Acq2DriverCore::Acq2DriverCore(Acq2Device& device, CAcqDeviceProperty::Defaults defaults)
    : m_device(device), m_defaults(defaults), m_limits(defaults), m_current(defaults)
{
}

bool Acq2DriverCore::WithinRanges(const CAcqPropertyBase& next) const
{
    // The ranges are the driver's own: a property read from a file carries Min and Max of its own, which say
    // nothing about what the device takes (a file may hold Brightness INT_MAX with a Max to match).
    bool within = true;
    ForEachRange(m_limits, next, [&](const tagACQ_RANGE& limit, const tagACQ_RANGE& value) {
        // Ranges with HWSupport 0 are skipped. With Min 0 and Max 255, a value of 300 makes the
        // whole property refused.
        if (limit.HWSupport != 0 && (value.Value < limit.Min || value.Value > limit.Max))
            within = false;
    });
    return within;
}

Acq2DriverCore::~Acq2DriverCore() = default;

int Acq2DriverCore::Initial(int param, ACQ2_HWND owner, CCriticalSection* hostLock)
{
    // Opening again closes the device first, so it is never opened twice.
    if (m_opened)
        Release();
    m_param = param;
    m_owner = owner;
    m_hostLock = hostLock;
    int width = 0, height = 0;
    // On failure, 0 is returned with m_opened left 0, while param, owner and lock stay set.
    if (m_device.Open(width, height, m_current) != 1)
        return 0;
    {
        // The size is written under the host's lock, so a host reading under that lock never sees
        // a width from one open and a height from another. The depth is always 24.
        AcqHostLockGuard lock(m_hostLock);
        m_width = width;
        m_height = height;
        m_depth = 24;
    }
    m_opened = 1;
    m_mode = ACQ2_MODE_LIVE;
    return 1;
}

int Acq2DriverCore::Release()
{
    // The device is closed only if it was opened. The state is reset and 1 returned in every case.
    if (m_opened)
        m_device.Close();
    m_param = 0;
    m_owner = nullptr;
    m_hostLock = nullptr;
    m_opened = 0;
    m_mode = ACQ2_MODE_IDLE;
    return 1;
}

CAcqPropertyBase* Acq2DriverCore::NewDeviceProperty() const
{
    return new CAcqDeviceProperty(m_defaults);
}

int Acq2DriverCore::SetProperty(const CAcqPropertyBase* next)
{
    if (!next)
        return 0;
    // Validated before anything is programmed, so a refusal leaves device and current property as they agree.
    const bool channelChanged = next->Channel.Current != m_current.Channel.Current;
    // A new channel must name an existing entry before anything is programmed.
    if (channelChanged && !next->Channel.HasCurrent())
        return 0;
    if (!WithinRanges(*next))
        return 0;
    m_device.ApplyAdjustments(m_current, *next);
    if (channelChanged)
        m_device.SelectInput(next->Channel.List[static_cast<size_t>(next->Channel.Current)].Channel);
    if (next->Signal != m_current.Signal) {
        // The lock is held across the whole signal change. The callback publishes the new size and
        // notifies the host while the change is still running, and the size is written again
        // afterwards, so a failed change still leaves m_width and m_height as the device reported
        // them.
        AcqHostLockGuard lock(m_hostLock);
        int width = m_width, height = m_height;
        const bool changed = m_device.ChangeSignal(*next, width, height, [&] {
            m_width = width;
            m_height = height;
            if (m_notify)
                m_notify();
        });
        m_width = width;
        m_height = height;
        if (!changed)
            return 0;
    }
    // Copied only after every step succeeded, so m_current describes what was accepted.
    m_current.CopyFrom(next);
    return 1;
}

int Acq2DriverCore::AllocImage(datakeeper::CQvImage* image) const
{
    if (!image)
        return 0;
    image->Remove();
    // The image is rebuilt in the size last recorded by Initial or SetProperty.
    image->Create(datakeeper::COLOR_MODEL(ACQ2_IMAGE_MODEL), ACQ2_IMAGE_BITS, m_width, m_height, 0, nullptr, 255);
    return 1;
}

int Acq2DriverCore::Acquire(datakeeper::CQvImage* image)
{
    // Needs an allocated image; AcquireStill allocates one first.
    if (!image || image->IsEmpty() || m_mode != ACQ2_MODE_LIVE)
        return 0;
    return m_device.Acquire(*image, m_width, m_height) == 1 ? 1 : 0;
}

int Acq2DriverCore::AcquireStill(datakeeper::CQvImage* image, int timeoutMs)
{
    if (!image || m_mode != ACQ2_MODE_LIVE)
        return 0;
    AllocImage(image);
    // Tries about every millisecond until the deadline. A timeout of 0 or less never tries and
    // returns 0.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (Acquire(image) == 1)
            return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}
