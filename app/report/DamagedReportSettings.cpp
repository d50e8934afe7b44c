#include "report/DamagedReportSettings.h"

#include "resources/StringTable.h"
#include "strings/Format.h"
#include "ui/MessageBox.h"

#include <cstdio>
#include <set>

#include <sys/stat.h>

namespace {

constexpr const char* kModule = "Vistrel";

const StringTableRegistrar kStrings(
    kModule,
    {
        {reportstr::IDS_SETTINGS_DAMAGED_KEPT,
         "The report settings file %s is damaged. New report pages use the default columns; the file as it was "
         "found is kept as %s.",
         "보고서 설정 파일 %s이(가) 손상되었습니다. 새 보고서 페이지는 기본 열을 사용하며, 손상된 파일은 %s(으)로 "
         "보관되었습니다."},
        {reportstr::IDS_SETTINGS_DAMAGED_LEFT,
         "The report settings file %s is damaged and could not be moved aside. New report pages use the default "
         "columns.",
         "보고서 설정 파일 %s이(가) 손상되었으며 옮겨 둘 수 없습니다. 새 보고서 페이지는 기본 열을 사용합니다."},
    });

// "<file>.bak", or the first of "<file>.bak2", "<file>.bak3", ... that is free: a copy kept once is never replaced.
std::string FreeBackupPath(const std::string& path)
{
    std::string backup = path + ".bak";
    for (int n = 2; ReportSettingsPresent(backup); ++n)
        backup = path + ".bak" + std::to_string(n);
    return backup;
}

}  // namespace

bool ReportSettingsPresent(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::lstat(path.c_str(), &info) == 0;
}

std::string KeepDamagedReportSettings(const std::string& path)
{
    // Every new page reads the file; one box a run is enough, even when it could not be moved.
    static std::set<std::string> told;
    if (!told.insert(path).second)
        return std::string();
    // Moved, not copied: whatever it is (a FIFO, a device, a gigabyte) it is kept as it was, and no read of it
    // can block or fill memory.
    std::string backup = FreeBackupPath(path);
    if (std::rename(path.c_str(), backup.c_str()) != 0)
        backup.clear();
    AfxMessageBox(backup.empty()
                      ? Format(LoadString(kModule, reportstr::IDS_SETTINGS_DAMAGED_LEFT).c_str(), path.c_str())
                      : Format(LoadString(kModule, reportstr::IDS_SETTINGS_DAMAGED_KEPT).c_str(), path.c_str(),
                               backup.c_str()),
                  MB_OK | MB_ICONWARNING);
    return backup;
}
