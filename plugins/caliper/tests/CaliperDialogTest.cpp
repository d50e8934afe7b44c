// The caliper dialog driven through its widgets on the test host, and the profile graph it shows.
#include "caliper/CaliperDialog.h"
#include "caliper/CaliperStrings.h"
#include "caliper/HoverIconButton.h"
#include "caliper/ProfileView.h"
#include "caliper/ThemedTabCtrl.h"
#include "caliper/tests/CaliperHostFixture.h"

#include "testing/RenderCheck.h"
#include "ui/FileDialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>

#include <fstream>
#include <iterator>

using namespace caliper;
using namespace caliper_test;
using testing_support::CountColour;
using testing_support::PixelAt;

namespace {

class CaliperDialogTest : public CaliperHost
{
protected:
    // The hook captures this test's requests_ and must not outlive the fixture; it is cleared
    // before the base teardown ends the sessions.
    void TearDown() override
    {
        SetFileDialogHook(nullptr);
        CaliperHost::TearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The first top-level CCaliperDialog, or nullptr when none is open.
    CCaliperDialog* Dialog()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = dynamic_cast<CCaliperDialog*>(widget))
                return dialog;
        return nullptr;
    }
    // findChild matches type and object name together, so one name such as "5008" finds a hover
    // button in one test and a check box in another. A miss fails the test and shows the name.
    template <class T>
    T* Child(const char* name)
    {
        auto* child = Dialog()->findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // Calls the spin's own Step, so each call moves the value just as one arrow press would.
    void Step(const char* spin, int delta, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            Child<CCaliperSpin>(spin)->Step(delta);
    }
    void Trigger(const char* command) { Child<QAction>(command)->trigger(); }
    // The file dialog answers with `path`.
    void AnswerFiles(const std::string& path)
    {
        // Every request is recorded, and the same path is answered each time.
        SetFileDialogHook([this, path](const FileDialogRequest& request) {
            requests_.push_back(request);
            return path;
        });
    }
    std::vector<FileDialogRequest> requests_;
};

// The checked states of 5008 and 5006 show the mode. Clicking 5006 sets tool mode 1 and swaps
// which button is checked.
TEST_F(CaliperDialogTest, OpensWithTheFirstSessionInSelectModeAndTogglesItsSize)
{
    TestDocument doc(BarImage(40, 20, {{10, 4}}));
    Open(doc);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_TRUE(Dialog()->isVisible());
    EXPECT_EQ(Child<CHoverIconButton>("5008")->IsChecked(), 1);
    EXPECT_EQ(Child<CHoverIconButton>("5006")->IsChecked(), 0);
    // The passes edit starts out showing the settings' value.
    EXPECT_EQ(Child<QLineEdit>("5010")->text().toStdString(), std::to_string(app_.Main().Settings().Passes()));

    Child<CHoverIconButton>("5006")->click();
    EXPECT_EQ(app_.Main().Settings().ToolMode(), 1);
    EXPECT_EQ(Child<CHoverIconButton>("5006")->IsChecked(), 1);
    EXPECT_EQ(Child<CHoverIconButton>("5008")->IsChecked(), 0);

    // 5003 toggles the size: the first click grows the dialog and shows the tabs, and the second
    // must bring it back to exactly the compact size.
    const QSize compact = Dialog()->size();
    Child<CHoverIconButton>("5003")->click();
    EXPECT_GT(Dialog()->height(), compact.height());
    EXPECT_TRUE(Child<CThemedTabCtrl>("tabs")->isVisible());
    Child<CHoverIconButton>("5003")->click();
    EXPECT_EQ(Dialog()->size(), compact);
}

TEST_F(CaliperDialogTest, ThresholdSpinsStopAtEachOther)
{
    TestDocument doc(BarImage(40, 20, {{10, 4}}));
    Open(doc);
    CCaliperSettings& settings = app_.Main().Settings();
    // Upper 120 and lower 118 leave room for two steps down before the thresholds meet.
    settings.SetUpperThreshold(120);
    settings.SetLowerThreshold(118);
    Dialog()->ReloadDetectors();
    // Five steps down move upper to 119, then 118, and the last three stop at lower's 118.
    Step("5023", -1, 5);
    EXPECT_EQ(settings.UpperThreshold(), 118);
    EXPECT_EQ(settings.LowerThreshold(), 118);
    EXPECT_EQ(Child<QLineEdit>("5021")->text(), "118");
    // Upper climbs back to 122. Lower then takes nine steps but stops after four, at upper's 122.
    Step("5023", 1, 4);
    Step("5024", 1, 9);
    EXPECT_EQ(settings.LowerThreshold(), 122);
    EXPECT_EQ(settings.UpperThreshold(), 122);
    EXPECT_EQ(Child<QLineEdit>("5022")->text(), "122");
}

TEST_F(CaliperDialogTest, DetectorSwitchesResultModeAndSmoothingReachTheSession)
{
    TestDocument doc(BarImage(40, 20, {{10, 4}}));
    CCaliperView* view = Open(doc);
    QWidget reportPage;
    // The report control must exist before the result-mode radios can change its text.
    ASSERT_NE(view->CreateReportControl(&reportPage), nullptr);
    DrawLine(view, CPoint(2, 10), CPoint(30, 10));
    CCaliperSettings& settings = app_.Main().Settings();
    // The check box writes the peak detector flag at once, 1 when checked and 0 when cleared.
    Child<QCheckBox>("5008")->setChecked(true);
    EXPECT_EQ(settings.Detector(kPeak), 1);
    Child<QCheckBox>("5008")->setChecked(false);
    EXPECT_EQ(settings.Detector(kPeak), 0);

    Child<QRadioButton>("5018")->setChecked(true);
    EXPECT_EQ(settings.ResultMode(), 1);
    EXPECT_EQ(view->GetReportControl()->GetWindowText(), "CALIPER_DETAIL");
    Child<QRadioButton>("5017")->setChecked(true);
    EXPECT_EQ(view->GetReportControl()->GetWindowText(), "CALIPER_MAIN");

    // One step on the passes spin must reach the settings, the edit and the current analyzer's
    // smoothed profile.
    Step("5011", 1);
    EXPECT_EQ(settings.Passes(), Child<QLineEdit>("5010")->text().toInt());
    const CProfileAnalyzer* analyzer = app_.Main().Current()->Analyzers().Current();
    ASSERT_NE(analyzer, nullptr);
    EXPECT_EQ(analyzer->SmoothedProfile(), Smooth(analyzer->RawProfile(), settings.Passes(), settings.HalfWidth()));
}

TEST_F(CaliperDialogTest, LoadingASettingsFileRestartsTheSessionsOnlyWhenConfirmed)
{
    TestDocument doc(BarImage(40, 20, {{10, 4}}));
    CCaliperView* view = Open(doc);
    DrawLine(view, CPoint(2, 10), CPoint(30, 10));
    // The tool count is kept so the declined load can be shown to leave the tools alone.
    const int tools = app_.Main().Current()->Tools().Count();
    ASSERT_GT(tools, 0);

    // A file with no smoothing passes.
    CCaliperSettings saved;
    // A file with 0 passes, so a confirmed load is visible in the edit and in an unsmoothed
    // profile.
    saved.SetPasses(0);
    const std::string path = (folder_ / "nopasses.cst").string();
    ASSERT_EQ(saved.Save(path), 1);
    AnswerFiles(path);

    SetMessageBoxHook([this](const MessageBoxRequest& request) {
        boxes_.push_back(request.text);
        return IDNO;
    });
    // Answering No to the warning keeps the tools and the current passes. The file dialog was
    // still asked once, which is why the confirmed load below is the second request.
    Trigger("32771");
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], Text(kStrLoadWarning));
    EXPECT_EQ(app_.Main().Current()->Tools().Count(), tools);
    EXPECT_NE(app_.Main().Settings().Passes(), 0);

    SetMessageBoxHook([](const MessageBoxRequest&) { return IDYES; });
    // Answering Yes opens the file without the save flag, with extension cst, drops every tool and
    // shows 0 passes.
    Trigger("32771");
    ASSERT_EQ(requests_.size(), 2u);
    EXPECT_FALSE(requests_[1].save);
    EXPECT_EQ(requests_[1].defaultExtension, "cst");
    EXPECT_EQ(app_.Main().Current()->Tools().Count(), 0);
    EXPECT_EQ(Child<QLineEdit>("5010")->text(), "0");
    DrawLine(view, CPoint(2, 10), CPoint(30, 10));
    const CProfileAnalyzer* analyzer = app_.Main().Current()->Analyzers().Current();
    ASSERT_NE(analyzer, nullptr);
    // With 0 passes, a line drawn after the load gets a smoothed profile equal to its raw one.
    EXPECT_EQ(analyzer->SmoothedProfile(), analyzer->RawProfile());
}

TEST_F(CaliperDialogTest, SaveWritesTheRecordAndResetBringsTheDefaults)
{
    TestDocument doc(BarImage(40, 20, {{10, 4}}));
    CCaliperView* view = Open(doc);
    CCaliperSettings& settings = app_.Main().Settings();
    // Three steps up make the saved record differ from the defaults.
    Step("5011", 1, 3);
    const std::string path = (folder_ / "mine.cst").string();
    AnswerFiles(path);
    // Save asks with the save flag and an overwrite prompt.
    Trigger("32772");
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_TRUE(requests_[0].save);
    EXPECT_TRUE(requests_[0].overwritePrompt);
    // The file on disk must hold exactly the bytes of the settings record.
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const auto record = settings.Bytes();
    ASSERT_EQ(bytes.size(), record.size());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), reinterpret_cast<const char*>(record.data())));

    DrawLine(view, CPoint(2, 10), CPoint(30, 10));
    // Reset restores the default passes in the settings and the edit and drops the tools, but the
    // session keeps the same view.
    Trigger("32773");
    CCaliperSettings defaults;
    EXPECT_EQ(settings.Passes(), defaults.Passes());
    EXPECT_EQ(Child<QLineEdit>("5010")->text().toInt(), defaults.Passes());
    EXPECT_EQ(app_.Main().Current()->Tools().Count(), 0);
    EXPECT_EQ(&app_.Main().Current()->View(), view);
}

// After a load or a reset the spins step from what the edits show and the radios show the mode the report is in;
// the settings files are offered as the caliper's own, and the dialog carries its icon.
TEST_F(CaliperDialogTest, AfterLoadAndResetTheSpinsStepFromTheShownValuesAndTheRadiosShowTheMode)
{
    TestDocument doc(BarImage(40, 20, {{10, 4}}));
    CCaliperView* view = Open(doc);
    QWidget reportPage;
    ASSERT_NE(view->CreateReportControl(&reportPage), nullptr);
    // The window icon must offer both the 16 and 32 pixel sizes.
    const QList<QSize> iconSizes = Dialog()->windowIcon().availableSizes();
    EXPECT_TRUE(iconSizes.contains(QSize(16, 16)) && iconSizes.contains(QSize(32, 32)));

    CCaliperSettings saved;
    // Passes 23, half width 4 and result mode 1 (detail) make the load visible in the edits and
    // the radios.
    saved.SetPasses(23);
    saved.SetHalfWidth(4);
    saved.SetResultMode(1);
    const std::string path = (folder_ / "detailed.cst").string();
    ASSERT_EQ(saved.Save(path), 1);
    AnswerFiles(path);
    Trigger("32771");
    ASSERT_EQ(requests_.size(), 1u);
    // rfind from position 0 returning 0 is a starts-with test on the filter string.
    EXPECT_EQ(requests_[0].filter.rfind("Caliper Setting Files(*.cst)|*.cst|", 0), 0u) << requests_[0].filter;
    EXPECT_EQ(Child<QLineEdit>("5010")->text(), "23");
    EXPECT_TRUE(Child<QRadioButton>("5018")->isChecked());
    EXPECT_FALSE(Child<QRadioButton>("5017")->isChecked());
    app_.Main().Current()->RebuildReport();
    EXPECT_EQ(view->GetReportControl()->GetWindowText(), "CALIPER_DETAIL");
    // The spins step from the loaded values: passes 23 becomes 24, and half width 4 becomes 3 in
    // edit 5013.
    Step("5011", 1);
    Step("5012", -1);
    EXPECT_EQ(Child<QLineEdit>("5010")->text(), "24");
    EXPECT_EQ(Child<QLineEdit>("5013")->text(), "3");
    // Clicking the main radio sets result mode 0 and switches the report back to CALIPER_MAIN.
    Child<QRadioButton>("5017")->click();
    EXPECT_EQ(app_.Main().Settings().ResultMode(), 0);
    EXPECT_EQ(view->GetReportControl()->GetWindowText(), "CALIPER_MAIN");

    Child<QRadioButton>("5018")->click();
    // After reset the passes edit shows 20 and the main radio is checked, even though detail was
    // clicked just before. One more step then gives 21 in both the edit and the settings.
    Trigger("32773");
    EXPECT_EQ(Child<QLineEdit>("5010")->text(), "20");
    EXPECT_TRUE(Child<QRadioButton>("5017")->isChecked());
    Step("5011", 1);
    EXPECT_EQ(Child<QLineEdit>("5010")->text(), "21");
    EXPECT_EQ(app_.Main().Settings().Passes(), 21);
}

// OK ends every session; whatever the dialog still delivers afterwards (a queued spin step, a late click, a
// repaint of the graph) finds no session and touches none.
TEST_F(CaliperDialogTest, HandlersAfterOkTouchNoSession)
{
    TestDocument doc(BarImage(40, 20, {{10, 4}}));
    CCaliperView* view = Open(doc);
    DrawLine(view, CPoint(2, 10), CPoint(30, 10));
    CCaliperDialog* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    // A QPointer turns null if the dialog is deleted. Asserting that it still lives makes the late
    // calls below reach a real dialog.
    QPointer<CCaliperDialog> alive(dialog);
    // The test host has no plug-in host: the views stay with the test, the sessions end.
    dialog->accept();
    EXPECT_EQ(app_.Main().SessionCount(), 0);
    ASSERT_FALSE(alive.isNull());
    // Spins, buttons, a radio and Reset are used with no session left. Reset must show no message
    // box.
    dialog->findChild<CCaliperSpin*>("5011")->Step(1);
    dialog->findChild<CCaliperSpin*>("5028")->Step(1);
    dialog->findChild<CHoverIconButton*>("5005")->click();
    dialog->findChild<CHoverIconButton*>("5009")->click();
    dialog->findChild<CHoverIconButton*>("5007")->click();
    dialog->findChild<QRadioButton*>("5018")->setChecked(true);
    boxes_.clear();
    dialog->findChild<QAction*>("32773")->trigger();
    EXPECT_TRUE(boxes_.empty());
    // Drawing the graph and refreshing it with no session leaves 0 samples, and the dialog stays
    // hidden.
    QImage graph(dialog->ProfileView()->size(), QImage::Format_RGB32);
    dialog->ProfileView()->Draw(graph);
    dialog->RefreshProfile();
    EXPECT_EQ(dialog->ProfileView()->SampleCount(), 0);
    EXPECT_FALSE(dialog->isVisible());
}

// A graph length, the step NiceStep is expected to pick, and the first labels printed at multiples
// of that step.
struct StepCase
{
    double length;
    double step;
    std::vector<std::string> firstLabels;
};

class NiceSteps : public ::testing::TestWithParam<StepCase>
{
};

TEST_P(NiceSteps, StepAndTrimmedLabels)
{
    double step = 0;
    int decimals = 0;
    // NiceStep fills step and decimals and returns false when it finds no step.
    ASSERT_TRUE(NiceStep(GetParam().length, step, decimals));
    EXPECT_DOUBLE_EQ(step, GetParam().step);
    for (size_t k = 0; k < GetParam().firstLabels.size(); ++k)
        EXPECT_EQ(ScaleLabel(static_cast<double>(k) * step, decimals), GetParam().firstLabels[k]);
}

// For 0.3 the step is 0.05. Its labels keep two decimals only where they are needed: 0.1 prints as
// "0.1", not "0.10".
INSTANTIATE_TEST_SUITE_P(Lengths, NiceSteps,
                         ::testing::Values(StepCase{100, 10, {"0", "10", "20"}}, StepCase{30, 5, {"0", "5", "10"}},
                                           StepCase{0.3, 0.05, {"0", "0.05", "0.1", "0.15"}},
                                           StepCase{7, 1, {"0", "1", "2"}}));

// A length of 0 or less (no samples, a calibration of 0 or below) has no scale instead of an endless search.
TEST(ProfileScale, NoStepForLengthsOfZeroOrLess)
{
    double step = 0;
    int decimals = 0;
    // Each of these lengths must make NiceStep return false.
    for (double length : {0.0, -0.5, -40.0})
        EXPECT_FALSE(NiceStep(length, step, decimals)) << length;
}

TEST_F(CaliperDialogTest, ProfileGraphDrawsFrameGridAndTheCurveUpToTheTopLine)
{
    // 100 samples along a horizontal line through white bars: levels 0 and 255.
    TestDocument doc(BarImage(120, 20, {{40, 20}}));
    CCaliperView* view = Open(doc);
    CCaliperSettings& settings = app_.Main().Settings();
    // With 0 passes the curve is the raw profile, so its extremes reach exactly the top and bottom
    // lines.
    settings.SetPasses(0);
    settings.SetColour(kCurveColour, RGB(255, 0, 0));
    settings.SetColour(kGridColour, RGB(0, 255, 0));
    settings.SetColour(kFrameColour, RGB(0, 0, 255));
    // A line from x 10 to x 109 with both ends included gives 100 samples.
    DrawLine(view, CPoint(10, 10), CPoint(109, 10));
    CProfileView* graph = Dialog()->ProfileView();
    graph->Reload();
    ASSERT_GT(graph->SampleCount(), 0);
    QImage image(graph->size(), QImage::Format_RGB32);
    graph->Draw(image);
    const QRect area = graph->GraphArea();
    // The graph area is fixed by the widget's size and margins: x 25 to 294, y 10 to 179.
    EXPECT_EQ(area, QRect(QPoint(25, 10), QPoint(294, 179)));
    // Frame: left edge and bottom line.
    EXPECT_EQ(PixelAt(image, area.left(), (area.top() + area.bottom()) / 2), 0x0000FFu);
    EXPECT_EQ(PixelAt(image, (area.left() + area.right()) / 2, area.bottom()), 0x0000FFu);
    // Grey 255 lies on the top line, grey 0 on the bottom line.
    EXPECT_GT(CountColour(image, 0xFF0000, QRect(area.left(), area.top(), area.width(), 1)), 0);
    EXPECT_GT(CountColour(image, 0xFF0000, QRect(area.left() + 1, area.bottom(), 10, 1)), 0);
    // No curve pixel lies above the top line.
    EXPECT_EQ(CountColour(image, 0xFF0000, QRect(0, 0, image.width(), area.top())), 0);
    // Horizontal grid: 11 lines at 25 grey levels each.
    const int y = area.bottom() - 25 * (area.bottom() - area.top()) / 255;
    EXPECT_EQ(PixelAt(image, area.right() - 1, y), 0x00FF00u);
    // The rendered graph is saved for inspection only when an expectation failed.
    const std::string dump = (testing_support::FailureImageFolder() + "/caliper-profile.png").toStdString();
    if (HasFailure())
        image.save(QString::fromStdString(dump));
}

}  // namespace
