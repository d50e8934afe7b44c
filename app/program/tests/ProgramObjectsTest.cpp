/*
 * Starts and exits a whole program against a temporary session root. Calibration files and an
 * owner-text file are written first, and InitInstance must read them back: the folder, the owner
 * title and the last calibration. Changes made during the run, the grid's decimal places and the
 * chosen calibration, must be found by the profile and by a fresh calibration list after
 * ExitInstance. The fixture clears the process-wide calibration list around each test and restores
 * its current calibration.
 */
#include "program/ProgramObjects.h"
#include "core/tests/ProgramSessionFolders.h"

#include "core/CCalibrationList.h"
#include "frame/CMainFrame.h"
#include "frame/CommandIds.h"
#include "profile/CAppProfile.h"
#include "profile/Registry.h"

#include <QDir>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <stdlib.h>

namespace {

class ProgramObjectsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // rootFolder ends in a slash, as the program folder it is compared with does.
        ASSERT_TRUE(session.Enter());
        rootFolder = session.root.path().toStdString() + "/";
        // The current calibration is copied so TearDown can put it back on the list that outlives
        // the program.
        savedCurrent = *TheCalibrationList().GetCurrentCalibration();
        TheCalibrationList().GetItems().clear();
    }
    void TearDown() override
    {
        // The program's list outlives the program: the calibration it chose must not reach the next test.
        TheCalibrationList().GetItems().clear();
        *TheCalibrationList().GetCurrentCalibration() = savedCurrent;
        session.Leave();
    }

    ProgramSessionFolders session;
    std::string rootFolder;
    CCalibKeeper savedCurrent;
};

// A micrometre calibration with the given name, magnification and units per pixel.
CCalibKeeper Calibration(const char* name, double magnification, double unitsPerPixel)
{
    CCalibKeeper calibration;
    calibration.SetName(name);
    calibration.SetUnit(UNIT_MICROMETER);
    calibration.SetMagnification(magnification);
    calibration.SetUnitsPerPixel(unitsPerPixel);
    return calibration;
}

}  // namespace

TEST_F(ProgramObjectsTest, TheProgramComesBackWithTheCalibrationAndOwnerTextsOfItsFolder)
{
    {
        // Lens A is stored at two magnifications; the last-calibration file names the one at 20,
        // which the program must pick as current.
        CCalibrationList earlier;
        earlier.StoreCalibration(Calibration("Lens A", 10.0, 0.5));
        earlier.StoreCalibration(Calibration("Lens A", 20.0, 0.25));
        earlier.StoreCalibration(Calibration("Lens C", 5.0, 1.0));
        ASSERT_EQ(earlier.SaveToFolder(rootFolder + "Calibration/"), 1);
        CCalibrationList last;
        last.StoreCalibration(Calibration("Lens A", 20.0, 0.25));
        ASSERT_EQ(last.WriteLastCalibration(rootFolder + "Calibration/lastcalibration.cal"), 1);
    }
    std::filesystem::create_directories(rootFolder + "OEM");
    std::ofstream(rootFolder + "OEM/OEM.INI") << "[ENG]\ntitle=Acme Scope\n";

    {
        // --root points the program at the session root, so its program folder equals rootFolder;
        // the executable path is only passed along.
        ProgramObjects program({QStringLiteral("Vistrel"), QStringLiteral("--root"), session.root.path()},
                               "/opt/x/Vistrel");
        EXPECT_EQ(TheProgram(), &program);
        CVistrelApp& app = program.App();
        ASSERT_TRUE(app.InitInstance());
        EXPECT_EQ(app.ProgramFolder(), rootFolder);
        EXPECT_EQ(app.OemInfo().present, 1);
        EXPECT_EQ(app.OemInfo().eng.title, "Acme Scope");
        const CCalibKeeper* current = TheCalibrationList().GetCurrentCalibration();
        EXPECT_EQ(current->GetName(), "Lens A");
        EXPECT_EQ(current->GetMagnification(), 20.0);
        EXPECT_EQ(current->GetUnitsPerPixel(), 0.25);
        ASSERT_NE(app.GetMainWnd(), nullptr);
        EXPECT_TRUE(app.GetMainWnd()->Widget()->isVisible());
        auto* frame = qobject_cast<CMainFrame*>(app.GetMainWnd()->Widget());
        ASSERT_NE(frame, nullptr);
        // The dialog commands of the application reach their dialogs.
        for (const UINT id : {cmd::ID_PREFERENCES, cmd::ID_CALIBRATION_MANAGER})
            EXPECT_TRUE(frame->Router().Query(id).enabled) << id;

        // Two decimal places for the grid and Lens C at 5 as the current calibration are what
        // ExitInstance must write.
        program.Grid().SetDecimal(2);
        TheCalibrationList().SelectCalibration("Lens C", 5.0);
        EXPECT_EQ(app.ExitInstance(), 0);
    }
    EXPECT_EQ(TheProgram(), nullptr);

    // What the next start reads: the grid in the profile, Lens C as the last calibration.
    EXPECT_EQ(AppProfile().GetProfileInt("GRID", "DECIMAL", -1), 2);
    CCalibrationList next;
    // A list that did not belong to the program reads the folder back, with READ_CLEAN expected.
    ASSERT_EQ(next.LoadFromFolder(rootFolder + "Calibration/"), CCalibrationList::READ_CLEAN);
    EXPECT_EQ(next.GetItems().size(), 2u);
    EXPECT_EQ(next.GetCurrentCalibration()->GetName(), "Lens C");
}
