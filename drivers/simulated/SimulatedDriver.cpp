// The simulated first-generation driver: all 26 exports, a device that is opened with the format the test set and
// whose frames are the bytes the test delivers. It behaves as a camera driver does towards the host: sizes -1 until
// an open reached a format, the notification at the end of every open, mode 3 between Overlay and StopOverlay, a
// modal set-up dialog and message boxes for failures.
#include "simulated/SimulatedDriver.h"

#include "common/AcqDriverObject.h"
#include "common/AcqFrameSlot.h"
#include "resources/StringTable.h"
#include "ui/MessageBox.h"
#include "ui/ModalDialog.h"

#include <QDialog>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

namespace {

constexpr const char* kModule = "grab_simulated";
constexpr uint32_t IDS_NO_DEVICE = 1;
constexpr uint32_t IDS_SETUP_TITLE = 2;
const StringTableRegistrar kStrings(kModule, {
    {IDS_NO_DEVICE, "There is no capture device!"},
    {IDS_SETUP_TITLE, "Device Property"},
});

constexpr char kModelName[] = "Simulated-Cam";

struct DeviceSetting
{
    bool present = true;
    int width = 64;
    int height = 48;
    int bitsPerPixel = 32;
};

class SimulatedDriver : public AcqDriverObject
{
public:
    int Setup() override
    {
        QDialog dialog;
        dialog.setObjectName(QStringLiteral("SimulatedSetupDialog"));
        dialog.setWindowTitle(QString::fromStdString(LoadString(kModule, IDS_SETUP_TITLE)));
        RunModal(dialog);
        return ACQ_OK;
    }
    int Acquire(BITMAPINFOHEADER* dib) override
    {
        if (unplugged)
            return ACQ_FAIL;
        const int result = frames.Acquire(dib, std::chrono::milliseconds(1));
        if (result != ACQ_NO_NEW_FRAME)
            return result;
        // The frame before was taken: the next queued one comes now.
        std::vector<uint8_t> next;
        {
            std::lock_guard hold(lock);
            if (queued.empty())
                return result;
            next = std::move(queued.front());
            queued.pop_front();
        }
        frames.Deliver(next.data(), next.size());
        return frames.Acquire(dib, std::chrono::milliseconds(0));
    }
    int Snapshot(BITMAPINFOHEADER* dib) override { return unplugged ? ACQ_FAIL : frames.Snapshot(dib); }
    int Width() const override { return Read(width); }
    int Height() const override { return Read(height); }
    int Depth() const override { return Read(depth); }
    const char* Name() const override { return kModelName; }
    int HWType() const override { return hwType; }
    // The window only becomes the owner: the simulated device runs whatever window the host names.
    void SetDisplayWindow(ACQ_HWND window) override { KeepOwner(window); }

    mutable std::mutex lock;  // guards everything but the frame slot (which has its own) and the atomics
    DeviceSetting device;
    AcqFrameSlot frames;
    int width = -1;
    int height = -1;
    int depth = -1;
    std::deque<std::vector<uint8_t>> queued;  // SIM_Queue's frames not yet delivered
    std::atomic<bool> unplugged{false};
    std::atomic<int> hwType{ACQ_HW_CAMERA};

protected:
    int OpenDevice() override
    {
        DeviceSetting opened;
        {
            std::lock_guard hold(lock);
            opened = device;
        }
        frames.Close();
        unplugged = false;
        {
            std::lock_guard hold(lock);
            queued.clear();
        }
        if (!opened.present || !frames.Open(opened.width, std::abs(opened.height), opened.bitsPerPixel)) {
            {
                std::lock_guard hold(lock);
                width = height = depth = -1;
            }
            MessageBox(LoadString(kModule, IDS_NO_DEVICE));
            return ACQ_OK;  // as a camera driver answers: the sizes of -1 tell the host that nothing runs
        }
        {
            std::lock_guard hold(lock);
            width = opened.width;
            height = opened.height;
            depth = opened.bitsPerPixel;
        }
        Notify();
        return ACQ_OK;
    }
    void CloseDevice() override { frames.Close(); }

private:
    int Read(const int& field) const
    {
        std::lock_guard hold(lock);
        return field;
    }
};

SimulatedDriver& Driver()
{
    static SimulatedDriver driver;
    return driver;
}

}  // namespace

AcqDriverObject& AcqDriver()
{
    return Driver();
}

ACQ_EXPORT void SIM_SetDevice(int present, int width, int height, int bitsPerPixel)
{
    std::lock_guard lock(Driver().lock);
    Driver().device = DeviceSetting{present != 0, width, height, bitsPerPixel};
}

ACQ_EXPORT int SIM_Deliver(const uint8_t* data, size_t bytes)
{
    return Driver().frames.Deliver(data, bytes) ? 1 : 0;
}

ACQ_EXPORT int SIM_Queue(const uint8_t* data, size_t bytes)
{
    if (!data)
        return 0;
    std::lock_guard lock(Driver().lock);
    Driver().queued.emplace_back(data, data + bytes);
    return 1;
}

ACQ_EXPORT void SIM_Unplug(int keepSizes)
{
    SimulatedDriver& driver = Driver();
    driver.unplugged = true;
    if (!keepSizes) {
        std::lock_guard lock(driver.lock);
        driver.width = driver.height = driver.depth = -1;
    }
}

ACQ_EXPORT void SIM_SetHWType(int type)
{
    Driver().hwType = type;
}
