/*
 * Registers the replace question's wording, tells whether saving at a path would overwrite a
 * non-directory entry, and asks the user with the path's last component filled in.
 */
#include "ui/ReplacePrompt.h"

#include "resources/StringTable.h"
#include "strings/Format.h"
#include "ui/MessageBox.h"

#include <sys/stat.h>

namespace {

constexpr const char* kModule = "vp_ui";

const StringTableRegistrar kStrings(kModule, {
    {uistr::IDS_REPLACE_EXISTING_FILE, "%s already exists.\nDo you want to replace it?",
     "%s 파일이 이미 있습니다.\n바꾸시겠습니까?"},
});

std::string FileNameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool SaveWouldReplace(const std::string& path)
{
    struct stat info {};
    // lstat does not follow links, so a dangling link still counts; an empty path or a failed
    // lstat answers false.
    return !path.empty() && ::lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool AskToReplace(const std::string& path)
{
    const std::string text =
        Format(LoadString(kModule, uistr::IDS_REPLACE_EXISTING_FILE).c_str(), FileNameOf(path).c_str());
    return MessageBox(text, std::string(), MB_YESNO | MB_ICONWARNING) == IDYES;
}
