/*
 * Registers the English and Korean texts of the application's command messages under one module
 * name, and looks them up by id. The registrar is a namespace-scope object, so the table is filled
 * when this file's statics are constructed. AppCommandString asks for the same module name, so its
 * lookups reach these entries.
 */
#include "commands/CommandStrings.h"

#include "resources/StringTable.h"

namespace {

// The registrar and the lookup both use this name; if one changes without the other, lookups no
// longer reach this table.
constexpr const char* kModule = "Vistrel";

// Each entry gives the id, the English text and then the Korean one; a %s marks where the caller
// formats in a file name or title.
const StringTableRegistrar kAppCommandStrings(
    kModule,
    {
        {appstr::IDS_VIDEO_RECORDER_RUNNING, "The video recorder is running.", "비디오레코더가 실행중입니다."},
        {appstr::IDS_DATABASE_NOT_FOUND, "The image database program is not installed.",
         "이미지 데이터베이스 프로그램이 설치되어 있지 않습니다."},
        {appstr::IDS_DATABASE_CANNOT_START, "The image database program cannot be started.",
         "이미지 데이터베이스 프로그램을 실행할 수 없습니다."},
        {appstr::IDS_COMPANION_NOT_FOUND, "The companion program is not installed.",
         "연계 프로그램이 설치되어 있지 않습니다."},
        {appstr::IDS_COMPANION_CANNOT_START, "The companion program cannot be started.",
         "연계 프로그램을 실행할 수 없습니다."},
        {appstr::IDS_AUTO_MEASURE_NOT_FOUND, "The automatic measurement program is not installed.",
         "자동 측정 프로그램이 설치되어 있지 않습니다."},
        {appstr::IDS_AUTO_MEASURE_CANNOT_START, "The automatic measurement program cannot be started.",
         "자동 측정 프로그램을 실행할 수 없습니다."},
        {appstr::IDS_ABOUT_OEM, "About %s ...", "%s 정보 ..."},
        {appstr::IDS_TILING_NO_FOLDER,
         "The capture cannot be handed to the image tiling tool: the folder for files exchanged with companion "
         "programs cannot be used.",
         "캡쳐 영상을 이미지 타일링 도구에 넘길 수 없습니다. 연계 프로그램과 파일을 주고받는 폴더를 쓸 수 없습니다."},
        {appstr::IDS_TILING_NOT_WRITTEN, "The capture for the image tiling tool could not be written as %s.",
         "이미지 타일링 도구에 넘길 캡쳐 영상을 %s(으)로 저장할 수 없습니다."},
        {appstr::IDS_TILING_NOT_TAKEN, "The image tiling tool did not take the capture %s.",
         "이미지 타일링 도구가 캡쳐 영상 %s을(를) 받지 않았습니다."},
        {appstr::IDS_TILING_DIB_NOT_TAKEN, "The image tiling tool did not take the captured image.",
         "이미지 타일링 도구가 캡쳐 영상을 받지 않았습니다."},
    });

}  // namespace

// The text is chosen by LoadString from the entries registered under kModule; the UI language it
// picks is not decided here.
std::string AppCommandString(UINT id)
{
    return LoadString(kModule, id);
}
