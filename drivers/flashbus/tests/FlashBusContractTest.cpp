// The second-generation contract suite on the FlashBus driver and its simulated grabber library.
#include "common/testing/Acq2ContractHost.h"
#include "datakeeper/DkImage.h"
#include "flashbus/sim/FbusSimControl.h"

namespace {

Acq2ContractCase FlashBusCase()
{
    Acq2ContractCase c;
    c.label = "FlashBus";
    c.modulePath = FLASHBUS_DRIVER;
    c.vendorPath = FBUS_SIM_LIBRARY;
    c.expectedExports = 15;
    c.width = 640;
    c.height = 480;
    c.changedWidth = 760;
    c.changedHeight = 570;
    c.prepare = [](const CModule& vendor) { vendor.GetProc<FBUSSIM_ResetFunction>("FBUSSIM_Reset")(); };
    // Every read is a new frame of the board.
    c.deliver = [](const CModule&) {};
    c.freeRun = [](const CModule&, bool) {};
    c.frameOf = [](const datakeeper::CQvImage& image) { return Acq2SimFrameOf(image, /*bottomUp=*/true); };
    return c;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(FlashBus, Acq2ContractTest, ::testing::Values(FlashBusCase()), Acq2ContractCaseName);
