#include "common/ModuleFolder.h"

#include "qvplglib/PlgDataFolder.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

std::string FolderOfModuleAt(const void* anchor)
{
    Dl_info info{};
    if (!dladdr(anchor, &info) || !info.dli_fname)
        return std::string();
    const std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string PlugInDataFolder()
{
    std::string folder = GetPlgDataFolder();
    if (folder.empty())
        return folder;
    if (folder.back() != '/')
        folder += '/';
    // A root laid out by an older version may lack the folder; the user's root is theirs to write.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return std::filesystem::is_directory(folder, error) ? folder : std::string();
}
