// The program started on a fresh root whose plug-in folder holds the test modules a plug-in test asks for, and the
// extension module D_Ext.so's test hooks cleared again before the program ends.
#pragma once

#include "core/tests/ProgramSessionFolders.h"
#include "frame/CMainFrame.h"
#include "module/CModule.h"
#include "plugins/CPlugInHost.h"
#include "program/FrameMainWindow.h"
#include "program/ProgramObjects.h"
#include "testing/MessageBoxRecorder.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class PlugInProgramFixture : public ::testing::Test
{
protected:
    // Each pair: the built test module (without ".so") and the file name it takes in the plug-in folder.
    using Modules = std::vector<std::pair<std::string, std::string>>;

    void StartWithModules(const Modules& modules)
    {
        ASSERT_TRUE(m_program.isValid() && m_session.Enter());
        testing_support::MessageBoxes().Reset();
        const std::filesystem::path plugIns = m_program.path().toStdString() + "/components/Plug-Ins";
        std::filesystem::create_directories(plugIns);
        for (const auto& [built, name] : modules)
            std::filesystem::copy_file(std::string(APP_TEST_PLUGIN_DIR) + "/" + built + ".so", plugIns / name);
        m_objects = std::make_unique<ProgramObjects>(
            QStringList{QStringLiteral("Vistrel"), QStringLiteral("--root"), m_session.root.path()},
            m_program.path().toStdString() + "/Vistrel");
        ASSERT_TRUE(m_objects->App().InitInstance());
    }

    void TearDown() override
    {
        if (m_extension.IsLoaded()) {
            m_extension.GetProc<void (*)(int (*)(void*, CPlgView*, int), void*)>("TestExtSetRunHook")(nullptr,
                                                                                                       nullptr);
            m_extension.GetProc<void (*)(void (*)(void*, CPlgView*, const char*, int, int), void*)>(
                "TestExtSetEventHook")(nullptr, nullptr);
        }
        if (m_objects) {
            m_objects->App().ExitInstance();
            m_objects.reset();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_session.Leave();
        testing_support::MessageBoxes().Reset();
    }

    CMainFrame& Frame() { return static_cast<FrameMainWindow*>(m_objects->App().GetMainWnd())->Frame(); }
    CPlugInHost& Host() const { return m_objects->PlugInHost(); }

    ProgramSessionFolders m_session;
    QTemporaryDir m_program;
    std::unique_ptr<ProgramObjects> m_objects;
    CModule m_extension;
};
