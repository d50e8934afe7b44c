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
    // Whether the module at `path` was loaded at start (a file that is not a module, or one skipped after it failed,
    // is not).
    std::function<bool(const std::string& path)> isLoaded;
};

// When the module file is missing, or is there but was not loaded, the user is told which file it is, and the
// runner answers 0.
AutoCalibrationRunner MakeAutoCalibrationModuleRunner(AutoCalibrationModuleCalls calls);
