#include "common/ModuleFolder.h"

#include "qvplglib/PlgDataFolder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class PlugInDataFolderTest : public ::testing::Test
{
protected:
    void TearDown() override { SetPlgDataFolder(std::string()); }
    QTemporaryDir m_root;
};

// The folder the host named, with its slash, made when the root lacks it; nothing named (a module on its own), or
// a name that is a file, gives no folder, so nothing is written beside the module.
TEST_F(PlugInDataFolderTest, TheFolderTheHostNamedIsMadeAndAnsweredWithItsSlash)
{
    EXPECT_EQ(PlugInDataFolder(), "");

    const std::string folder = m_root.path().toStdString() + "/components/Plug-Ins";
    SetPlgDataFolder(folder);
    EXPECT_EQ(PlugInDataFolder(), folder + "/");
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    const std::string file = m_root.path().toStdString() + "/a-file";
    std::ofstream(file) << "x";
    SetPlgDataFolder(file + "/");
    EXPECT_EQ(PlugInDataFolder(), "");
}

}  // namespace
