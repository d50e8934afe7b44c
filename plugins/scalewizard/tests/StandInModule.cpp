// A stand-in for the automatic calibration module, built as "ScaleWizard.so" in a folder of its own: it keeps a
// work image (the first pixel byte set to 200), leaves 0.125 micrometres per pixel in the calibration it was lent
// and answers as the environment variable SCALEWIZARD_STAND_IN says: "keep" (use as it is), "fail" (nothing, its
// work image undone) or anything else (made, to be named).
#include "calibkeeper/CCalibKeeper.h"
#include "framepool/CQvFramePool.h"
#include "qvplglib/CPlgApplication.h"
#include "qvplglib/CPlgView.h"
#include "qvplglib/PlugInContract.h"

#include <cstdlib>
#include <string>

namespace {

std::string Mode()
{
    const char* mode = std::getenv("SCALEWIZARD_STAND_IN");
    return mode ? mode : "";
}

class StandInView : public CPlgView
{
public:
    int Run() override
    {
        CQvFramePool* pool = GetFramePool();
        if (!pool || !GetCalibration() || pool->GetImage().IsEmpty())
            return 0;
        pool->PushImage(CRect(-1, -1, -1, -1));
        pool->GetImage().GetPixel(0, 0)[0] = 200;
        if (Mode() == "fail") {
            pool->Undo();
            return 0;
        }
        GetCalibration()->Create(UNIT_MICROMETER, 8.0, 1.0, GetCalibration()->GetMagnification(), 1, 0, 0, 0);
        return Mode() == "keep" ? kPlgRunDoneKeep : 1;
    }
};

class StandInApp : public CPlgApplication
{
public:
    int CreatePlgView(int index, int, CPlgView** out) override
    {
        if (index != 0)
            return 0;
        *out = new StandInView;
        return 1;
    }
};

StandInApp theApp;

}  // namespace

VISTREL_PLUGIN_CONTRACT()

PLG_EXPORT CPlgApplication* ExtPlgConnect()
{
    theApp.AddPlgInfo("Calibration", "Automatic calibration", 1, 0, 0);
    return &theApp;
}
