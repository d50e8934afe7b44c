// The automatic calibration as the calibration command runs it: the module "ScaleWizard.so" of the plug-in folder,
// run by its file name through the plug-in host's extension-module runner on the active document. The module works
// on the document's own calibration; the runner lends it a copy of the current calibration there and puts the
// document's back afterwards, so the command alone decides what the document keeps.
#pragma once

#include "calibration/CalibrationCommands.h"

#include <functional>
#include <string>

constexpr const char kAutoCalibrationModule[] = "ScaleWizard.so";

struct AutoCalibrationModuleCalls
{
    // The plug-in folder, ending in '/'.
    std::function<std::string()> moduleFolder;
    // Runs the registered extension module at `path` on the active document; what its view's Run answered, 0 when
    // nothing of that path is registered.
    std::function<int(const std::string& path)> runExtension;
};

// When the module file is missing the user is told which file was looked for, and the runner answers 0.
AutoCalibrationRunner MakeAutoCalibrationModuleRunner(AutoCalibrationModuleCalls calls);
