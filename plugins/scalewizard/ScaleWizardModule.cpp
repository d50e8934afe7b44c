// The module's exports and its one application object. An extension module: the program runs it by its file name
// (the calibration command), so it registers one entry and offers no plug-in menu.
#include "scalewizard/ScaleWizardStrings.h"
#include "scalewizard/ScaleWizardView.h"

#include "qvplglib/PlugInContract.h"

#include <string>

namespace {

scalewizard::CScaleWizardApp theApp;

}  // namespace

VISTREL_PLUGIN_CONTRACT()

PLG_EXPORT CPlgApplication* ExtPlgConnect()
{
    theApp.AddPlgInfo(scalewizard::ScaleWizardString(scalewizard::IDS_GROUP).c_str(),
                      scalewizard::ScaleWizardString(scalewizard::IDS_ENTRY).c_str(), 1, 0, 0);
    return &theApp;
}
