#include "calibration/AutoCalibrationModule.h"

#include "document/CVistrelDoc.h"

#include "qvplglib/PlugInContract.h"
#include "resources/StringTable.h"
#include "strings/Format.h"
#include "ui/MessageBox.h"

#include <QPointer>

#include <filesystem>
#include <system_error>

namespace {

constexpr UINT IDS_MODULE_MISSING = 8130;
constexpr UINT IDS_MODULE_NOT_LOADED = 8131;

const StringTableRegistrar kAutoCalibrationStrings(
    "Vistrel",
    {
        {IDS_MODULE_MISSING, "Automatic calibration needs the module %s, which was not found.",
         "자동 교정에 필요한 모듈 %s 을(를) 찾을 수 없습니다."},
        {IDS_MODULE_NOT_LOADED,
         "Automatic calibration needs the module %s, which could not be loaded when the program started.",
         "자동 교정에 필요한 모듈 %s 을(를) 프로그램을 시작할 때 불러오지 못했습니다."},
    });

}  // namespace

AutoCalibrationRunner MakeAutoCalibrationModuleRunner(AutoCalibrationModuleCalls calls)
{
    return [calls = std::move(calls)](CVistrelDoc& document, CCalibKeeper& calibration, int& keep) {
        keep = 0;
        const std::string path = (calls.moduleFolder ? calls.moduleFolder() : std::string()) + kAutoCalibrationModule;
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error) || !calls.runExtension) {
            AfxMessageBox(Format(LoadString("Vistrel", IDS_MODULE_MISSING).c_str(), path.c_str()),
                          MB_OK | MB_ICONEXCLAMATION);
            return 0;
        }
        // The file is there but nothing of it runs: not a module, or left out at start after it failed.
        if (calls.isLoaded && !calls.isLoaded(path)) {
            AfxMessageBox(Format(LoadString("Vistrel", IDS_MODULE_NOT_LOADED).c_str(), path.c_str()),
                          MB_OK | MB_ICONEXCLAMATION);
            return 0;
        }
        // The module leaves its result in the calibration it is lent, the document's: lend it the starting point
        // (the current calibration, with its magnification) and give the document its own back afterwards.
        const CCalibKeeper own = document.GetCalibKeeper();
        document.GetCalibKeeper() = calibration;
        // The module's dialog runs an event loop in which the document may be closed.
        const QPointer<CVistrelDoc> alive(&document);
        const int answer = calls.runExtension(path);
        if (!alive)
            return 0;
        calibration = document.GetCalibKeeper();
        document.GetCalibKeeper() = own;
        if (answer == kPlgRunDoneKeep)
            keep = 1;
        return answer == 1 || answer == kPlgRunDoneKeep ? 1 : 0;
    };
}
