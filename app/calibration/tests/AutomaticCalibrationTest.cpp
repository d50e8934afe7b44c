// Automatic calibration (command 1231) on a program built offscreen whose plug-in folder holds the calibration
// module, a stand-in of it, or nothing: the module's work image is undone, its result is named "temporary", used as
// it is when the module says keep, offered to the calibration dialog otherwise, and ends in the document; a module
// that fails changes nothing; a missing one is named to the user.
#include "calibration/CManualCalibrationDlg.h"
#include "commands/AppCommands.h"
#include "core/CCalibrationList.h"
#include "core/tests/ProgramSessionFolders.h"
#include "document/CVistrelDoc.h"
#include "document/DocumentRegistry.h"
#include "frame/CMainFrame.h"
#include "frame/CommandIds.h"
#include "frame/CommandRouter.h"
#include "program/FrameMainWindow.h"
#include "program/ProgramObjects.h"
#include "qvimage/CQvImage.h"
#include "testing/MessageBoxRecorder.h"
#include "view/CImageDispWnd.h"
#include "view/CVistrelView.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

using testing_support::MessageBoxes;

namespace {

constexpr UINT kNamePane = 444;

enum class Module
{
    None,
    NotAModule,  // a file of the module's name that is no shared object: left out at start
    StandIn,
    Real
};

class AutomaticCalibrationTest : public ::testing::Test
{
protected:
    void Start(Module module)
    {
        ASSERT_TRUE(m_program.isValid() && m_session.Enter());
        MessageBoxes().Reset();
        const std::filesystem::path plugIns = m_program.path().toStdString() + "/components/Plug-Ins";
        std::filesystem::create_directories(plugIns);
        if (module == Module::NotAModule)
            std::ofstream(plugIns / "ScaleWizard.so") << "not a shared object";
        else if (module != Module::None)
            std::filesystem::copy_file(module == Module::Real ? SCALEWIZARD_MODULE : SCALEWIZARD_STAND_IN,
                                       plugIns / "ScaleWizard.so");
        m_objects = std::make_unique<ProgramObjects>(
            QStringList{QStringLiteral("Vistrel"), QStringLiteral("--root"), m_session.root.path()},
            m_program.path().toStdString() + "/Vistrel");
        ASSERT_TRUE(m_objects->App().InitInstance());
        Frame().show();
    }

    void TearDown() override
    {
        unsetenv("SCALEWIZARD_STAND_IN");
        if (m_objects) {
            m_objects->App().ExitInstance();
            m_objects.reset();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_session.Leave();
        MessageBoxes().Reset();
        // The list is the program's one: what a test stored or made current must not reach the next test.
        TheCalibrationList().GetItems().clear();
        *TheCalibrationList().GetCurrentCalibration() = CCalibKeeper();
        TheCalibrationList().GetCurrentCalibration()->Create(UNIT_PIXEL, 1.0, 1.0, -1.0, 1.0, 0, 0, 0);
    }

    CMainFrame& Frame() { return static_cast<FrameMainWindow*>(m_objects->App().GetMainWnd())->Frame(); }
    CCalibKeeper& Current() { return *TheCalibrationList().GetCurrentCalibration(); }

    // A document on `image` (a grey ramp when empty), active, with 2 micrometres per pixel of its own.
    CVistrelDoc* Open(CQvImage image = {})
    {
        if (image.IsEmpty()) {
            image.Create(QV_GRAY8, 40, 30, 0);
            image.GetPixel(0, 0)[0] = 7;
        }
        CVistrelDoc* doc = m_objects->App().NewDocument("slide");
        doc->SetImage("slide", &image);
        QCoreApplication::processEvents();
        EXPECT_EQ(m_objects->Documents().GetActiveDocument(), doc);
        doc->GetCalibKeeper().Create(UNIT_MICROMETER, 1.0, 2.0, -1.0, 1, 0, 0, 0);
        return doc;
    }

    void Calibrate()
    {
        ASSERT_TRUE(Frame().Router().Execute(cmd::ID_CALIBRATION_AUTO));
        QCoreApplication::processEvents();
    }

    QTemporaryDir m_program;
    ProgramSessionFolders m_session;
    std::unique_ptr<ProgramObjects> m_objects;
};

TEST_F(AutomaticCalibrationTest, AKeptResultIsTheCurrentCalibrationAndTheDocumentsUnderTheTemporaryName)
{
    Start(Module::StandIn);
    CVistrelDoc* doc = Open();
    setenv("SCALEWIZARD_STAND_IN", "keep", 1);
    Calibrate();
    // The module's work image is gone, the user's picture is back.
    EXPECT_EQ(doc->GetImage().GetPixel(0, 0)[0], 7);
    EXPECT_EQ(doc->GetFramePool().CanUndo(), 0);
    EXPECT_DOUBLE_EQ(Current().GetUnitsPerPixel(), 0.125);
    EXPECT_EQ(Current().GetName(), CCalibrationList::kTemporaryName);
    EXPECT_DOUBLE_EQ(doc->GetCalibKeeper().GetUnitsPerPixel(), 0.125);
    EXPECT_EQ(doc->GetCalibKeeper().GetName(), CCalibrationList::kTemporaryName);
    EXPECT_TRUE(MessageBoxes().ModalDialogs().empty()) << "a kept result is not offered for naming";
    // An English session shows the temporary name in English.
    EXPECT_NE(Frame().PaneText(kNamePane).find("Temporary"), std::string::npos) << Frame().PaneText(kNamePane);
    EXPECT_EQ(doc->GetImageView()->GetDispWnd()->GetToolMode() & CImageDispWnd::kCalibrationMode, 0);
}

TEST_F(AutomaticCalibrationTest, AResultNotKeptGoesToTheCalibrationDialogOnACopyAndWhatItLeavesEndsInTheDocument)
{
    Start(Module::StandIn);
    CVistrelDoc* doc = Open();
    const double before = Current().GetUnitsPerPixel();
    for (bool accept : {false, true}) {
        MessageBoxes().Reset();
        std::string shown;
        MessageBoxes().QueueModal([&](QDialog& dialog) {
            shown = dialog.metaObject()->className();
            if (!accept) {
                dialog.reject();
                return;
            }
            for (auto [box, text] : {std::pair{CManualCalibrationDlg::kNameBox, "Slide"},
                                     std::pair{CManualCalibrationDlg::kMagnificationBox, "10"}}) {
                auto* combo = dialog.findChild<QComboBox*>(QString::number(box));
                ASSERT_NE(combo, nullptr);
                combo->addItem(QString::fromUtf8(text));
                combo->setCurrentIndex(combo->count() - 1);
            }
            dialog.accept();
        });
        Calibrate();
        EXPECT_EQ(shown, "CManualCalibrationDlg");
        EXPECT_EQ(doc->GetImage().GetPixel(0, 0)[0], 7);
        // Cancelled: the current calibration stands, and so the document takes it; accepted, the module's result.
        const double expected = accept ? 0.125 : before;
        EXPECT_DOUBLE_EQ(Current().GetUnitsPerPixel(), expected) << accept;
        EXPECT_DOUBLE_EQ(doc->GetCalibKeeper().GetUnitsPerPixel(), expected) << accept;
    }
    // Named in the dialog, the result joined the list under that name and magnification.
    EXPECT_EQ(Current().GetName(), "Slide");
    EXPECT_DOUBLE_EQ(Current().GetMagnification(), 10.0);
    EXPECT_EQ(doc->GetCalibKeeper().GetName(), "Slide");
}

TEST_F(AutomaticCalibrationTest, AFailingModuleChangesNothingButTheRunningFlag)
{
    Start(Module::StandIn);
    CVistrelDoc* doc = Open();
    setenv("SCALEWIZARD_STAND_IN", "fail", 1);
    const CCalibKeeper current = Current();
    Calibrate();
    EXPECT_EQ(doc->GetImage().GetPixel(0, 0)[0], 7);
    EXPECT_DOUBLE_EQ(doc->GetCalibKeeper().GetUnitsPerPixel(), 2.0);
    EXPECT_EQ(Current().GetName(), current.GetName());
    EXPECT_DOUBLE_EQ(Current().GetUnitsPerPixel(), current.GetUnitsPerPixel());
    EXPECT_TRUE(MessageBoxes().Boxes().empty());
    EXPECT_EQ(doc->GetImageView()->GetDispWnd()->GetToolMode() & CImageDispWnd::kCalibrationMode, 0);
}

TEST_F(AutomaticCalibrationTest, AMissingModuleIsNamedToTheUser)
{
    Start(Module::None);
    CVistrelDoc* doc = Open();
    Calibrate();
    ASSERT_EQ(MessageBoxes().Boxes().size(), 1u);
    EXPECT_NE(MessageBoxes().Boxes()[0].text.find("components/Plug-Ins/ScaleWizard.so"), std::string::npos)
        << MessageBoxes().Boxes()[0].text;
    EXPECT_DOUBLE_EQ(doc->GetCalibKeeper().GetUnitsPerPixel(), 2.0);
}

// A module file that was left out at start (here: no shared object at all) is named too, as not loaded.
TEST_F(AutomaticCalibrationTest, AModuleLeftOutAtStartIsNamedToTheUser)
{
    Start(Module::NotAModule);
    CVistrelDoc* doc = Open();
    MessageBoxes().Reset();
    Calibrate();
    ASSERT_EQ(MessageBoxes().Boxes().size(), 1u);
    const std::string& text = MessageBoxes().Boxes()[0].text;
    EXPECT_NE(text.find("components/Plug-Ins/ScaleWizard.so"), std::string::npos) << text;
    EXPECT_NE(text.find("could not be loaded"), std::string::npos) << text;
    EXPECT_DOUBLE_EQ(doc->GetCalibKeeper().GetUnitsPerPixel(), 2.0);
}

TEST_F(AutomaticCalibrationTest, TheModuleFindsTheSampleSlidesTicksAndTheUsersDistanceCalibratesTheDocument)
{
    Start(Module::Real);
    const QImage slide = QImage(QString::fromUtf8(CALIBRATION_SLIDE)).convertToFormat(QImage::Format_Grayscale8);
    ASSERT_FALSE(slide.isNull());
    CQvImage image;
    image.Create(QV_GRAY8, slide.width(), slide.height(), 0);
    for (int y = 0; y < slide.height(); ++y)
        std::memcpy(image.GetPixel(0, y), slide.constScanLine(y), static_cast<size_t>(slide.width()));
    CVistrelDoc* doc = Open(image);
    // The ticks are drawn 10 pixels apart: call them 10 micrometres, and keep it as it is.
    MessageBoxes().QueueModal([](QDialog& dialog) {
        dialog.findChild<QDoubleSpinBox*>("distance")->setValue(10.0);
        auto* unit = dialog.findChild<QComboBox*>("unit");
        unit->setCurrentIndex(unit->findData(UNIT_MICROMETER));
        dialog.findChild<QCheckBox*>("nameIt")->setChecked(false);
        dialog.accept();
    });
    Calibrate();
    ASSERT_EQ(MessageBoxes().ModalDialogs().size(), 1u);
    EXPECT_NEAR(doc->GetCalibKeeper().GetUnitsPerPixel(), 1.0, 0.005);
    EXPECT_EQ(doc->GetCalibKeeper().GetUnit(), UNIT_MICROMETER);
    EXPECT_NEAR(Current().GetUnitsPerPixel(), 1.0, 0.005);
    // The marked work image is gone: the slide is back, grey as it was.
    EXPECT_EQ(doc->GetImage().GetColorModel(), QV_GRAY8);
    EXPECT_EQ(std::memcmp(doc->GetImage().GetPixel(0, 60), slide.constScanLine(60), static_cast<size_t>(slide.width())),
              0);
}

}  // namespace
