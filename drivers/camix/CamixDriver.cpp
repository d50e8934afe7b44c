// The driver object of a Camix camera module. The module's one camera object lives for the module's lifetime; the
// host may poll ACQ_Acquire on its live thread while its UI thread opens, sets up or releases the camera: frames
// pass only through the camera's frame slot, which takes care of that.
//
// grab_camix300 opens another video camera when none carries its model name: no camera on Linux announces itself
// under that name, so the model's driver would otherwise never find one. grab_camix200 takes only its own model.
#include "camix/CDShowCamera.h"
#include "camix/CamixSetupDialog.h"
#include "camix/CamixTestHooks.h"
#include "common/AcqDriverObject.h"

#include <chrono>

#ifndef CAMIX_MODEL_NAME
#error "each Camix driver module names its model"
#endif

namespace {

constexpr char kModelName[] = CAMIX_MODEL_NAME;
static_assert(sizeof kModelName <= ACQ_NAME_BUFFER_SIZE);

// The host polls ACQ_Acquire; one poll waits at most this long for a new frame.
constexpr std::chrono::milliseconds kAcquireWait{1};

class CamixDriver : public AcqDriverObject
{
public:
    int Setup() override
    {
        RunCamixSetupDialog(camera, [this] { Notify(); });
        return ACQ_OK;
    }
    // A camera whose stream broke off (unplugged) answers 0 until it is opened again; otherwise 1 or 9.
    int Acquire(BITMAPINFOHEADER* dib) override
    {
        if (camera.Failed())
            return ACQ_FAIL;
        return camera.Frames().Acquire(dib, kAcquireWait, AcqRowMirror::Horizontal);
    }
    int Snapshot(BITMAPINFOHEADER* dib) override
    {
        if (camera.Failed())
            return ACQ_FAIL;
        return camera.Frames().Snapshot(dib, AcqRowMirror::Horizontal);
    }
    int Width() const override { return camera.Width(); }
    int Height() const override { return camera.Height(); }
    int Depth() const override { return camera.Depth(); }
    const char* Name() const override { return kModelName; }

    CDShowCamera camera{kModelName, CDShowCamera::Sources::CAMIX_SOURCES};

protected:
    // A failure was told to the user and leaves the sizes at -1, and the host still hears 1 (it reads the failure
    // from the sizes).
    int OpenDevice() override
    {
        if (camera.Open())
            Notify();
        return ACQ_OK;
    }
    void CloseDevice() override { camera.Close(); }
};

CamixDriver& Driver()
{
    static CamixDriver driver;
    return driver;
}

}  // namespace

AcqDriverObject& AcqDriver()
{
    return Driver();
}

ACQ_EXPORT void CAMIX_Simulate(const char* kind, int width, int height)
{
    CDShowCamera::Simulate(kind, width, height);
}

ACQ_EXPORT int CAMIX_SimPush(const uint8_t* data, size_t bytes)
{
    return Driver().camera.PushSimulatedFrame(data, bytes);
}

ACQ_EXPORT void CAMIX_SimUnplug()
{
    Driver().camera.UnplugSimulated();
}

ACQ_EXPORT void CAMIX_SetStartTimeout(int milliseconds)
{
    CDShowCamera::SetStartTimeout(milliseconds);
}
