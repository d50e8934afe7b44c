/*
 * Works out the folders and settings-file paths that a driver or the program uses. The driver's
 * folder comes from dladdr on an address inside the module, and the program's folder from
 * /proc/self/exe; each ends in '/'. Read and write paths follow one order: a non-empty override
 * folder from the environment wins outright. Otherwise the own folder is used while the file there
 * can be written, and the per-user folder under the config home is used when it cannot. The two
 * paths agree, so a file sent to the per-user folder because the own copy is read-only is read
 * back from there afterwards.
 */
#include "common/AcqDriverFiles.h"

#include "strings/Format.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

std::string OverrideFolder()
{
    // An unset variable and an empty one both mean no override.
    const char* folder = std::getenv("VISTREL_DRIVER_SETTINGS");
    if (!folder || !*folder)
        return std::string();
    std::string path = folder;
    // The path is non-empty here, so back() is valid; "/opt/s" becomes "/opt/s/".
    if (path.back() != '/')
        path += '/';
    return path;
}

std::string UserFolder()
{
    // An empty result means there is no per-user folder, and callers check for it before building
    // a path there.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (config && *config)
        base = config;
    else if (const char* home = std::getenv("HOME"))
        base = std::string(home) + "/.config";
    else
        return std::string();
    return base + "/Vistrel/Acquisition/";
}

bool Writable(const std::string& path)
{
    // A path that does not exist fails this test as well.
    return ::access(path.c_str(), W_OK) == 0;
}

}  // namespace

std::string AcqModuleFolder(const void* anchor)
{
    Dl_info info{};
    if (!anchor || !dladdr(anchor, &info) || !info.dli_fname)
        return std::string();
    std::error_code error;
    // The error_code overload reports failure through `error` instead of throwing, and any failure
    // yields "".
    const std::filesystem::path module = std::filesystem::weakly_canonical(info.dli_fname, error);
    if (error)
        return std::string();
    std::string folder = module.parent_path().string();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

namespace {

std::string SettingsReadPathIn(const std::string& folder, const std::string& fileName)
{
    const std::string override = OverrideFolder();
    if (!override.empty())
        return override + fileName;
    const std::string own = folder + fileName;
    const std::string user = UserFolder() + fileName;
    std::error_code error;
    // The driver folder's copy, unless it cannot be written and so the per-user copy holds the later choice.
    if (std::filesystem::exists(own, error) && Writable(own))
        return own;
    // Without the empty check this would test the bare file name against the working directory.
    if (!UserFolder().empty() && std::filesystem::exists(user, error))
        return user;
    return own;
}

std::string SettingsWritePathIn(const std::string& folder, const std::string& fileName)
{
    const std::string override = OverrideFolder();
    if (!override.empty())
        return override + fileName;
    const std::string own = folder + fileName;
    std::error_code error;
    // exists() with an error_code returns false on an error, so only the folder's writability then
    // decides.
    const bool exists = std::filesystem::exists(own, error);
    // The private-profile writer replaces the file through a temporary beside it: the folder must be writable too.
    if (!folder.empty() && Writable(folder) && (!exists || Writable(own)))
        return own;
    const std::string user = UserFolder();
    if (user.empty())
        return own;
    // A failure to create the folder is ignored; the per-user path is returned regardless.
    std::filesystem::create_directories(user, error);
    return user + fileName;
}

}  // namespace

std::string AcqSettingsReadPath(const void* anchor, const std::string& fileName)
{
    return SettingsReadPathIn(AcqModuleFolder(anchor), fileName);
}

std::string AcqSettingsWritePath(const void* anchor, const std::string& fileName)
{
    return SettingsWritePathIn(AcqModuleFolder(anchor), fileName);
}

std::string AcqProgramFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return std::string();
    std::string folder = program.parent_path().string();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

std::string AcqProgramSettingsReadPath(const std::string& fileName)
{
    return SettingsReadPathIn(AcqProgramFolder(), fileName);
}

std::string AcqProgramSettingsWritePath(const std::string& fileName)
{
    return SettingsWritePathIn(AcqProgramFolder(), fileName);
}

// `told` is the caller's flag. The first call sets it and formats the message, and every later
// call returns an empty string.
std::string AcqVendorLibraryMissingOnce(bool& told, const std::string& format, const std::string& libraryName)
{
    if (told)
        return {};
    told = true;
    return Format(format.c_str(), libraryName.c_str());
}
