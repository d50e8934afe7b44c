/*
 * Keeps the plug-in data folder in a function-local string that a function-local mutex guards, so
 * that setting and reading it from different threads do not race.
 */
#include "qvplglib/PlgDataFolder.h"

#include <mutex>

namespace {

std::mutex& FolderLock()
{
    static std::mutex lock;
    return lock;
}

std::string& TheFolder()
{
    static std::string folder;
    return folder;
}

}  // namespace

void SetPlgDataFolder(const std::string& folder)
{
    const std::lock_guard<std::mutex> hold(FolderLock());
    TheFolder() = folder;
}

std::string GetPlgDataFolder()
{
    const std::lock_guard<std::mutex> hold(FolderLock());
    return TheFolder();
}
