// A second-generation driver's settings file on its way to the device: the bytes the host reads back at an open,
// decoded into the driver's property and applied through the driver core of each second-generation driver. Whatever
// the file holds, the device is programmed only with values inside the driver's own ranges.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "capturehost/AcqProperty.h"
#include "common/Acq2DriverCore.h"
#include "datakeeper/CArchiveManager.h"
#include "flashbus/FlashBusDefaults.h"
#include "u2/U2Defaults.h"

namespace {

// A device that programs nothing but checks what it would be programmed with (a driver's own arithmetic on a
// value, such as the U2 board's offset, must never meet a value outside the range).
class RangeCheckingDevice : public Acq2Device
{
public:
    explicit RangeCheckingDevice(CAcqDeviceProperty::Defaults defaults) : m_limits(defaults) {}

    int Open(int& width, int& height, CAcqPropertyBase&) override
    {
        width = 640;
        height = 480;
        return 1;
    }
    void Close() override {}
    int Acquire(datakeeper::CQvImage&, int, int) override { return 0; }
    void ApplyAdjustments(const CAcqPropertyBase&, const CAcqPropertyBase& next) override
    {
        for (const auto member : {&CAcqPropertyBase::Hue, &CAcqPropertyBase::Saturation,
                                  &CAcqPropertyBase::Brightness, &CAcqPropertyBase::Contrast}) {
            const tagACQ_RANGE& limit = m_limits.*member;
            const int value = (next.*member).Value;
            if (limit.HWSupport)
                FuzzCheck(value >= limit.Min && value <= limit.Max, "the device sees only values in its range");
        }
    }
    // A number the board has no input for selects nothing in the devices themselves.
    void SelectInput(int) override {}
    bool ChangeSignal(const CAcqPropertyBase&, int& width, int& height,
                      const std::function<void()>& notify) override
    {
        width = 760;
        height = 570;
        notify();
        return true;
    }

private:
    CAcqDeviceProperty m_limits;
};

}  // namespace

VISTREL_FUZZ_TARGET(driver_settings)
{
    datakeeper::CArchiveManager archive;
    if (!archive.LoadFromBytes(data, size))
        return 0;
    for (const CAcqDeviceProperty::Defaults defaults : {&U2Defaults, &FlashBusDefaults}) {
        RangeCheckingDevice device(defaults);
        Acq2DriverCore core(device, defaults);
        CCriticalSection hostLock;
        FuzzCheck(core.Initial(1, nullptr, &hostLock) == 1, "the device opens");
        CAcqDeviceProperty kept(defaults);
        if (kept.Load(archive.GetRoot()) == 1 && core.SetProperty(&kept) == 1) {
            // The core keeps its copy at the file version this build writes (a file may state any); every value is
            // the one applied.
            kept.FileVersion = kAcqPropertyFileVersion;
            FuzzCheck(core.Current().SameValues(kept), "an applied property is the one kept");
        }
        core.Release();
    }
    return 0;
}
