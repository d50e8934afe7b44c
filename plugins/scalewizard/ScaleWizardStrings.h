// The texts of the automatic calibration module, from its own string table.
#pragma once

#include <string>

namespace scalewizard {

constexpr const char kModuleName[] = "ScaleWizard";

enum ScaleWizardStringId
{
    IDS_GROUP = 1,
    IDS_ENTRY = 2,
    IDS_CAPTION = 3,
    IDS_FOUND = 4,
    IDS_DISTANCE = 5,
    IDS_UNIT = 6,
    IDS_NAME_IT = 7,
    IDS_NO_TICKS = 8,
    IDS_MARK_LABEL = 9,
    IDS_SEARCHING = 10,
    IDS_CANNOT_FINISH = 11,
};

std::string ScaleWizardString(int id);

}  // namespace scalewizard
