// Pieces every driver's tests share: a temporary folder that the code under test is pointed at for the whole test
// program (so nothing lands in the build's program folder or the user's settings), and calls into a simulated
// vendor library that the test loads by its path before the driver asks for it by name.
#pragma once

#include "module/CModule.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>

class TemporaryFolderEnvironment : public ::testing::Environment
{
public:
    // `variable` is set to the folder's sub-folder `subfolder` ("" for the folder itself); `afterSetUp` runs next.
    TemporaryFolderEnvironment(std::string prefix, std::string variable, std::string subfolder = {},
                               std::function<void()> afterSetUp = {})
        : m_prefix(std::move(prefix)), m_variable(std::move(variable)), m_subfolder(std::move(subfolder)),
          m_afterSetUp(std::move(afterSetUp))
    {
    }
    void SetUp() override
    {
        m_folder = std::filesystem::temp_directory_path() / (m_prefix + "_" + std::to_string(getpid()));
        const std::filesystem::path named = m_subfolder.empty() ? m_folder : m_folder / m_subfolder;
        std::filesystem::create_directories(named);
        setenv(m_variable.c_str(), named.c_str(), 1);
        if (m_afterSetUp)
            m_afterSetUp();
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }
    const std::filesystem::path& Folder() const { return m_folder; }

private:
    std::string m_prefix, m_variable, m_subfolder;
    std::function<void()> m_afterSetUp;
    std::filesystem::path m_folder;
};

// Registers a TemporaryFolderEnvironment for the whole test program; gtest owns it.
inline TemporaryFolderEnvironment* AddTemporaryFolder(std::string prefix, std::string variable,
                                                      std::string subfolder = {},
                                                      std::function<void()> afterSetUp = {})
{
    auto* environment = new TemporaryFolderEnvironment(std::move(prefix), std::move(variable), std::move(subfolder),
                                                       std::move(afterSetUp));
    ::testing::AddGlobalTestEnvironment(environment);
    return environment;
}

// `module` loaded from `path` once; a failure to load fails the test.
inline const CModule& LoadOnce(CModule& module, const char* path)
{
    if (!module.IsLoaded() && !module.Load(path))
        ADD_FAILURE() << module.GetLastError();
    return module;
}

// The entry `name` of a loaded simulated library; a missing one fails the test.
template <typename Function>
Function SimEntry(const CModule& module, const char* name)
{
    auto function = module.GetProc<Function>(name);
    if (!function)
        ADD_FAILURE() << "missing " << name;
    return function;
}

// The simulated library at `path`, loaded by its path the first time, before the driver asks for it by name (so
// the driver gets that copy).
inline const CModule& LoadedSim(const char* path)
{
    static std::map<std::string, CModule> modules;
    return LoadOnce(modules[path], path);
}

template <typename Function>
Function SimEntryOf(const char* path, const char* name)
{
    return SimEntry<Function>(LoadedSim(path), name);
}
