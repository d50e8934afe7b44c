// The driver object of the MTPCI-TL frame grabber (17 of the first-generation exports: no live mode, no display
// window). Channel 1's frames reach the host; the driver has no dialog of its own beyond choosing a camera-set
// file, and stores the notification callback without ever calling it.
#include "common/AcqDriverObject.h"
#include "mtpci/CMtpciBoard.h"

namespace {

constexpr char kModelName[] = "MTPCI-TL";
static_assert(sizeof kModelName <= ACQ_NAME_BUFFER_SIZE);

class MtpciDriver : public AcqDriverObject
{
public:
    // The frame grabber leaves the auto-load flag down.
    int AutoLoad(int param, ACQ_HWND owner, int extra) override { return Initial(param, owner, extra); }
    int Setup() override
    {
        board.ChooseAndSetUp();
        return ACQ_OK;
    }
    int Mode() const override { return board.Mode(); }
    int Acquire(BITMAPINFOHEADER* dib) override { return board.Acquire(dib); }
    int Snapshot(BITMAPINFOHEADER* dib) override { return board.Snapshot(dib); }
    int Width() const override { return board.Width(); }
    int Height() const override { return board.Height(); }
    int Depth() const override { return board.Depth(); }
    const char* Name() const override { return kModelName; }

    CMtpciBoard board;

protected:
    // The host's values are kept and not interpreted; the board stays open until the module unloads.
    int OpenDevice() override { return board.StartUp(); }
    void CloseDevice() override { board.Release(); }
};

MtpciDriver& Driver()
{
    static MtpciDriver driver;
    return driver;
}

}  // namespace

AcqDriverObject& AcqDriver()
{
    return Driver();
}

// A test-only view of a channel's grab thread (CMtpciBoard::RunState), exported under a name no host looks up.
extern "C" __attribute__((visibility("default"))) int MTPCI_TestRunState(int channel)
{
    return Driver().board.RunStateOf(channel);
}
