/*
 * Registers the module's English and Korean texts under its module name when the library loads,
 * and looks them up by id.
 */
#include "scalewizard/ScaleWizardStrings.h"

#include "resources/StringTable.h"

namespace scalewizard {

namespace {

// The Korean text of each formatted entry must keep the same placeholders in the same order, since
// one argument list fills both languages.
const StringTableRegistrar kStrings(kModuleName, {
    {IDS_GROUP, "Calibration", "교정"},
    {IDS_ENTRY, "Automatic calibration", "자동 교정"},
    {IDS_CAPTION, "Automatic calibration", "자동 교정"},
    {IDS_FOUND, "The ticks on the image are %.3f pixels apart (%d ticks, %.1f degrees).",
     "이미지의 눈금 간격은 %.3f 픽셀입니다 (눈금 %d 개, %.1f 도)."},
    {IDS_DISTANCE, "Real distance between two ticks:", "눈금 사이의 실제 거리:"},
    {IDS_UNIT, "Unit:", "단위:"},
    {IDS_NAME_IT, "Name it and keep it in the calibration list", "이름을 붙여 교정 목록에 저장"},
    {IDS_NO_TICKS, "No evenly spaced tick marks were found on this image.\nOpen a picture of a stage micrometer or a ruler.",
     "이 이미지에서 일정한 간격의 눈금을 찾지 못했습니다.\n스테이지 마이크로미터나 자의 이미지를 여십시오."},
    {IDS_MARK_LABEL, "%.3f px", "%.3f 픽셀"},
    {IDS_SEARCHING, "Looking for the tick marks...", "눈금을 찾는 중..."},
    {IDS_CANNOT_FINISH,
     "The automatic calibration could not finish: there is not enough memory for a picture this large.",
     "자동 교정을 마칠 수 없습니다. 이렇게 큰 영상을 다룰 메모리가 부족합니다."},
});

}  // namespace

std::string ScaleWizardString(int id)
{
    // The table is keyed by an unsigned id, so the enum value is converted here.
    return LoadString(kModuleName, static_cast<uint32_t>(id));
}

}  // namespace scalewizard
