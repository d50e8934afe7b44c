// The second-generation contract suite on the U2 driver and its simulated board library.
#include "common/testing/Acq2ContractHost.h"
#include "datakeeper/DkImage.h"
#include "u2/sim/MvuSimControl.h"

namespace {

// Describes the U2 driver to the shared contract suite. The simulated library is reset before each
// case, delivers one frame per call, runs freely when asked, and its frames are read top-down.
Acq2ContractCase U2Case()
{
    Acq2ContractCase c;
    c.label = "U2";
    c.modulePath = U2_DRIVER;
    c.vendorPath = MVU_SIM_LIBRARY;
    // Sixteen, as the driver's own test expects too.
    c.expectedExports = 16;
    c.width = c.changedWidth = 640;  // whatever the signal
    c.height = c.changedHeight = 480;
    c.prepare = [](const CModule& vendor) { vendor.GetProc<MVUSIM_ResetFunction>("MVUSIM_Reset")(); };
    c.deliver = [](const CModule& vendor) { vendor.GetProc<MVUSIM_DeliverFunction>("MVUSIM_Deliver")(1); };
    c.freeRun = [](const CModule& vendor, bool on) {
        vendor.GetProc<MVUSIM_SetFreeRunningFunction>("MVUSIM_SetFreeRunning")(on);
    };
    c.frameOf = [](const datakeeper::CQvImage& image) { return Acq2SimFrameOf(image, /*bottomUp=*/false); };
    return c;
}

}  // namespace

// The suite runs once, with the U2 case as its only parameter.
INSTANTIATE_TEST_SUITE_P(U2, Acq2ContractTest, ::testing::Values(U2Case()), Acq2ContractCaseName);
