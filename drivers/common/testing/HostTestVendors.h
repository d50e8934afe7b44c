// What the host tests of both driver generations share: simulated vendor libraries loaded by their paths before
// their drivers ask for them by name (so both share one copy), the folders a host and its drivers use, and a
// bounded wait that keeps the UI thread's queue running.
#pragma once

#include "common/testing/DriverTestFixtures.h"
#include "module/CModule.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

namespace host_test {

// Frames of the largest simulated sensors take a while under a sanitiser on a busy machine.
constexpr std::chrono::seconds kBound{30};

inline const CModule& Vendor(const std::string& path)
{
    return LoadedSim(path.c_str());
}

template <typename Function>
Function VendorCall(const std::string& path, const char* name)
{
    return SimEntryOf<Function>(path.c_str(), name);
}

// A temporary folder holding the host's acquisition folder and the drivers' settings folder, the drivers told the
// latter, so nothing lands in the build's program folder.
class HostFolders
{
public:
    // False when the temporary folder cannot be made.
    bool Make()
    {
        if (!m_folder.isValid())
            return false;
        std::filesystem::create_directories(Settings());
        std::filesystem::create_directories(Drivers());
        setenv("VISTREL_DRIVER_SETTINGS", Settings().c_str(), 1);
        return true;
    }
    std::filesystem::path Root() const { return m_folder.path().toStdString(); }
    std::filesystem::path Settings() const { return Root() / "settings"; }
    std::filesystem::path Drivers() const { return Root() / "Acquisition"; }

private:
    QTemporaryDir m_folder;
};

// True once `done` holds; false after kBound.
template <typename Condition>
bool WaitFor(Condition done)
{
    const auto end = std::chrono::steady_clock::now() + kBound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace host_test
