// The files the program reads at start-up and from its settings, laid as FIFOs in a fresh root: start-up and the
// first image opened must go through without waiting on any of them, and a settings store the program cannot read
// whole, or cannot write, is told of.
#include "program/ProgramObjects.h"
#include "core/SettingsFileNotices.h"
#include "core/tests/ProgramSessionFolders.h"

#include "document/CVistrelDoc.h"
#include "panels/CThumbnailDockWnd.h"
#include "profile/CRegKey.h"
#include "testing/FifoWatchdog.h"
#include "testing/MessageBoxRecorder.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using testing_support::FifoWatchdog;
using testing_support::MessageBoxes;

namespace {

// Each test enters a fresh session of root and configuration folders, starts the program with
// --root pointing at that root, and leaves the session in TearDown; storeFile is the settings
// store inside the configuration folder.
class StartupFileReadsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_files.isValid() && m_session.Enter());
        MessageBoxes().Reset();
        root = m_session.root.path().toStdString() + "/";
        storeFile = m_session.config.path().toStdString() + "/QRX/registry-hkcu.reg";
    }
    void TearDown() override
    {
        // A test that ended before its Exit still gets ExitInstance here, before the session is
        // left.
        if (m_program) {
            m_program->App().ExitInstance();
            m_program.reset();
        }
        // Objects whose deletion was deferred are deleted now, while the session's folders still
        // exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_session.Leave();
        MessageBoxes().Reset();
    }

    CVistrelApp& Start()
    {
        // The program path points at a folder that is never created, so nothing is read from
        // beside the program.
        m_program = std::make_unique<ProgramObjects>(
            QStringList{QStringLiteral("Vistrel"), QStringLiteral("--root"), m_session.root.path()}, "/opt/x/Vistrel");
        // EXPECT rather than ASSERT, as the function must still return the app.
        EXPECT_TRUE(m_program->App().InitInstance());
        return m_program->App();
    }
    void Exit()
    {
        m_program->App().ExitInstance();
        m_program.reset();
    }

    std::string Picture()
    {
        // Made in the test's own folder, outside the root, so it is never one of the FIFOs.
        const std::string path = m_files.filePath(QStringLiteral("specimen.png")).toStdString();
        QImage picture(16, 12, QImage::Format_RGB888);
        picture.fill(Qt::darkCyan);
        EXPECT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
        return path;
    }

    // One text per line, used both for failure messages and for finding a path in any box.
    std::string BoxTexts() const
    {
        std::string texts;
        for (const MessageBoxRequest& box : MessageBoxes().Boxes())
            texts += box.text + "\n";
        return texts;
    }

    ProgramSessionFolders m_session;
    QTemporaryDir m_files;
    std::unique_ptr<ProgramObjects> m_program;
    std::string root;
    std::string storeFile;
};

}  // namespace

TEST_F(StartupFileReadsTest, NoFileReadAtStartOrAtTheFirstImageWaitsOnAFifo)
{
    {
        // A stored layout older than the program's: start-up imports both layout scripts.
        CRegKey ui;
        ASSERT_EQ(ui.Create(HKEY_CURRENT_USER, "Software\\QRX\\Vistrel\\UI"), ERROR_SUCCESS);
        // Version 1 is older than the program's, so both layout scripts are read and come under
        // the FIFO watch.
        ASSERT_EQ(ui.SetDWORDValue("Version", 1), ERROR_SUCCESS);
    }
    const std::string picture = Picture();
    // Each path becomes a FIFO; Stop lists those a read waited on, and the test wants none.
    FifoWatchdog fifos({root + "Calibration/calibration.cst", root + "Calibration/lastcalibration.cal",
                        root + "VISTREL.INI", root + "OEM/OEM.INI", root + "report.rfg", root + "VistrelVM.reg",
                        root + "DelVistrelVM.reg"});
    CVistrelApp& app = Start();
    EXPECT_NE(app.OpenDocumentFile(picture), nullptr);
    Exit();
    EXPECT_EQ(fifos.Stop(), std::vector<std::string>{}) << "read as if a writer were to come";
}

TEST_F(StartupFileReadsTest, ASettingsStoreThatIsNoRegularFileIsToldOfAtStart)
{
    FifoWatchdog fifo({storeFile});
    // Makes the store be read again, so the program finds it as a FIFO.
    RegReloadStore();
    Start();
    EXPECT_EQ(fifo.Stop(), std::vector<std::string>{});
    ASSERT_EQ(MessageBoxes().Boxes().size(), 1u) << BoxTexts();
    EXPECT_NE(BoxTexts().find(storeFile), std::string::npos) << BoxTexts();
    Exit();
    // The exit adds no second box about the same store.
    EXPECT_EQ(MessageBoxes().Boxes().size(), 1u) << "told once: " << BoxTexts();
}

TEST_F(StartupFileReadsTest, ADamagedSettingsStoreIsToldOfOnceWithWhereItsCopyIs)
{
    std::filesystem::create_directories(std::filesystem::path(storeFile).parent_path());
    // The store breaks off inside a section header; the value before the break can still be read.
    std::ofstream(storeFile) << "; Vistrel registry store\n\n[Software\\QRX\\Vistrel\\GRID]\n\"DECIMAL\"=dword:00000003\n"
                                "\n[Software\\QRX\\Vist";
    RegReloadStore();
    Start();
    ASSERT_EQ(MessageBoxes().Boxes().size(), 1u) << BoxTexts();
    std::string expected = SettingsFileString(settingsstr::IDS_STORE_DAMAGED_COPIED);
    // %1 is the store and %2 is its .bak copy.
    expected.replace(expected.find("%1"), 2, storeFile);
    expected.replace(expected.find("%2"), 2, storeFile + ".bak");
    EXPECT_EQ(MessageBoxes().Boxes()[0].text, expected);
    EXPECT_EQ(m_program->Grid().GetDecimal(), 3) << "what could be read is kept";
    Exit();
    MessageBoxes().Reset();
    Start();
    // The next start shows no box, so the damage is told of only once.
    EXPECT_TRUE(MessageBoxes().Boxes().empty()) << BoxTexts();
}

TEST_F(StartupFileReadsTest, SettingsThatCannotBeWrittenAtExitAreNamed)
{
    Start();
    EXPECT_TRUE(MessageBoxes().Boxes().empty()) << BoxTexts();
    // The thumbnail strip stores its folder in VISTREL.INI at exit once its folders are filled, which the shown
    // window does from the event loop; the test fills them itself.
    int strips = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        for (CThumbnailDockWnd* strip : top->findChildren<CThumbnailDockWnd*>()) {
            strip->FillFolders();
            ++strips;
        }
    // Exactly one strip is expected; otherwise no folder would be stored at exit.
    ASSERT_EQ(strips, 1);
    // Neither the store's folder nor VISTREL.INI can take a write any more.
    std::filesystem::remove_all(std::filesystem::path(storeFile).parent_path());
    // A file now stands where the store's folder was, so that folder cannot be made again.
    std::ofstream(std::filesystem::path(storeFile).parent_path()) << "in the way";
    std::filesystem::remove(root + "VISTREL.INI");
    // A folder in place of VISTREL.INI, so it cannot be written either.
    std::filesystem::create_directory(root + "VISTREL.INI");
    m_program->Grid().SetDecimal(m_program->Grid().GetDecimal() + 1);   // the exit has something to write
    Exit();
    // One box names both files.
    ASSERT_EQ(MessageBoxes().Boxes().size(), 1u) << BoxTexts();
    const std::string& text = MessageBoxes().Boxes()[0].text;
    EXPECT_NE(text.find(storeFile), std::string::npos) << text;
    EXPECT_NE(text.find(root + "VISTREL.INI"), std::string::npos) << text;
    // Removes the blocking file so the session can be left.
    std::filesystem::remove(std::filesystem::path(storeFile).parent_path());
}
