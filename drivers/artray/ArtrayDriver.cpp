// The driver object of an ARTRAY camera module (all 26 of the first-generation exports). The same source makes
// every model's module: ARTRAY_MODEL names the model (an ArtrayModelId) at compile time.
#include "artray/ArtrayCamera.h"
#include "artray/ArtrayDialogs.h"
#include "common/AcqDriverObject.h"

#include <chrono>
#include <thread>

#ifndef ARTRAY_MODEL
#error "ARTRAY_MODEL names the model this module is built for"
#endif

namespace {

class ArtrayDriver : public AcqDriverObject
{
public:
    int Setup() override
    {
        RunArtrayDevicePropertyDialog(m_camera);
        return ACQ_OK;
    }
    // 1 with a fresh frame, 9 without one (after the model's pause), 0 when nothing can be handed out: not opened,
    // or a DIB that is not the size the host was told.
    int Acquire(BITMAPINFOHEADER* dib) override
    {
        if (m_camera.SnapshotRaised())
            return ACQ_NO_NEW_FRAME;
        switch (m_camera.HandOut(dib, /*wait=*/true)) {
        case ArtrayCamera::HandOutResult::Copied:
            return ACQ_OK;
        case ArtrayCamera::HandOutResult::Refused:
            return ACQ_FAIL;
        case ArtrayCamera::HandOutResult::NoNewFrame:
        case ArtrayCamera::HandOutResult::Busy:
            break;
        }
        if (const int pause = m_camera.Model().noFramePauseMs; pause > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        return ACQ_NO_NEW_FRAME;
    }
    // The newest frame, fresh or not; 0 when none was copied (no frame yet, a set-up running, a DIB of another
    // size).
    int Snapshot(BITMAPINFOHEADER* dib) override
    {
        m_camera.RaiseSnapshot(true);
        const ArtrayCamera::HandOutResult result = m_camera.HandOut(dib, /*wait=*/false);
        m_camera.RaiseSnapshot(false);
        return result == ArtrayCamera::HandOutResult::Copied ? ACQ_OK : ACQ_FAIL;
    }
    int Width() const override { return m_camera.Width(); }
    int Height() const override { return m_camera.Height(); }
    // -8 until the camera reported its colour depth: a host must not size a frame from it before.
    int Depth() const override { return m_camera.Depth(); }
    const char* Name() const override { return m_camera.Model().name; }
    void SetNotify(ACQ_NotifyFunction callback) override { m_camera.SetNotify(callback); }

protected:
    // Another display window opens the camera again for it (the message window stays the one made first).
    int OpenDevice() override { return m_camera.Open() ? ACQ_OK : ACQ_FAIL; }
    void CloseDevice() override { m_camera.Close(); }

private:
    ArtrayCamera m_camera{GetArtrayModel(ArtrayModelId::ARTRAY_MODEL)};
};

}  // namespace

AcqDriverObject& AcqDriver()
{
    static ArtrayDriver driver;
    return driver;
}
