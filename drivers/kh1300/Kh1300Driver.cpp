// The driver object of the KH-1300 camera (22 of the first-generation exports: no live mode). Frames are grabbed
// inside ACQ_Acquire; the host's param and owner must both be set before any is delivered.
#include "common/AcqDriverObject.h"
#include "kh1300/Kh1300Camera.h"
#include "kh1300/Kh1300PropertyDialog.h"

#include <mutex>

namespace {

constexpr char kModelName[] = "KH-1300";
static_assert(sizeof kModelName <= ACQ_NAME_BUFFER_SIZE);

class Kh1300Driver : public AcqDriverObject
{
public:
    // Answers 1 even when the camera did not open (the user was told); the host reads a width of 0 then.
    int AutoLoad(int param, ACQ_HWND owner, int extra) override
    {
        return AcqDriverObject::AutoLoad(param, owner, extra) == ACQ_FAIL ? ACQ_FAIL : ACQ_OK;
    }
    int Setup() override
    {
        RunKh1300PropertyDialog(m_camera);
        return ACQ_OK;
    }
    int Mode() const override { return ACQ_MODE_SETTING_UP; }
    int Acquire(BITMAPINFOHEADER* dib) override { return HostIntroduced() ? m_camera.Grab(dib) : ACQ_FAIL; }
    int Snapshot(BITMAPINFOHEADER* dib) override { return HostIntroduced() ? m_camera.Snapshot(dib) : ACQ_FAIL; }
    int Width() const override { return m_camera.Width(); }
    int Height() const override { return m_camera.Height(); }
    int Depth() const override { return 24; }
    const char* Name() const override { return kModelName; }
    int HWType() const override { return ACQ_HW_PLAIN; }

    // The display window is only kept, apart from the owner, and is what the host reads back.
    ACQ_HWND OwnerWindow() const override
    {
        std::lock_guard lock(m_displayLock);
        return m_display;
    }
    void SetDisplayWindow(ACQ_HWND window) override
    {
        std::lock_guard lock(m_displayLock);
        m_display = window;
    }
    void SetNotify(ACQ_NotifyFunction callback) override { m_camera.SetNotify(callback); }
    void ServerAutoParam(char*) const override {}

protected:
    int OpenDevice() override { return m_camera.Open(); }
    void CloseDevice() override { m_camera.Close(); }

private:
    Kh1300Camera m_camera;
    mutable std::mutex m_displayLock;
    ACQ_HWND m_display = nullptr;
};

}  // namespace

AcqDriverObject& AcqDriver()
{
    static Kh1300Driver driver;
    return driver;
}
