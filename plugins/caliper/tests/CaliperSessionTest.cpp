// The caliper on a test host: sessions, input, markers, tables and the module itself.
#include "caliper/CaliperMain.h"
#include "caliper/tests/CaliperHostFixture.h"
#include "caliper/CaliperStrings.h"

#include "calibkeeper/CCalibKeeper.h"
#include "framepool/CQvFramePool.h"
#include "module/CModule.h"
#include "qvplglib/PlugInContract.h"
#include "types/WinUser.h"
#include "ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>

#include <filesystem>
#include <fstream>

using namespace caliper;

using namespace caliper_test;

namespace {

// The three bytes that Bgr is expected to return for a pixel covered by a peak marker.
constexpr std::array<BYTE, 3> kRed = {0, 0, 255};

}  // namespace

TEST_F(CaliperHost, SessionsFollowRunActivateAndClose)
{
    // Empty bar images, so the test covers only session bookkeeping and no measurement.
    TestDocument a(BarImage(40, 30, {}));
    TestDocument b(BarImage(40, 30, {}));
    CCaliperView* viewA = Open(a);
    CCaliperView* viewB = Open(b);
    CaliperMain& main = app_.Main();
    EXPECT_EQ(main.SessionCount(), 2);
    // Opening a view creates its session and makes it current at once, so b's session replaces a's
    // as current.
    EXPECT_EQ(&main.Current()->View(), viewB) << "the new view's session is current";
    // Activating a view switches the current session to that view's session without creating a new
    // one.
    viewA->OnActivate(1);
    EXPECT_EQ(&main.Current()->View(), viewA);
    // Closing b removes its session, which leaves one; current falls back to a's session.
    viewB->OnClose();
    EXPECT_EQ(main.SessionCount(), 1);
    EXPECT_EQ(&main.Current()->View(), viewA) << "the last index";
    EXPECT_TRUE(boxes_.empty());
    // A second OnClose on the same view finds no session, so the only visible effect is one
    // message box with the text below.
    viewB->OnClose();
    ASSERT_EQ(boxes_.size(), 1u) << "a view without session";
    EXPECT_EQ(boxes_[0], "Error in Delete of CaliperMain, Inform this to QRX");
    // A view deleted without OnClose (its document closed) takes its session along.
    views_.erase(views_.begin());
    // Erasing the fixture's first view (viewA) destroys it without OnClose, and the count still
    // drops to zero with no current session left.
    EXPECT_EQ(main.SessionCount(), 0);
    EXPECT_EQ(main.Current(), nullptr);
}

TEST_F(CaliperHost, WorkingCopyIsRgbaWithOneUndoPointAndCloseRestoresTheImage)
{
    // A grey source, so the test can check both the switch to RGBA and the switch back.
    const CQvImage original = GreyPicture(23, 11);
    TestDocument doc(original);
    CCaliperView* view = Open(doc);
    EXPECT_TRUE(view->WasGrey());
    // The session replaces the pool's image with an RGBA32 working copy and pushes it exactly
    // once.
    EXPECT_EQ(doc.pool.GetImage().GetColorModel(), QV_RGBA32);
    EXPECT_EQ(doc.pool.PushCount(), 1u);
    // The drawn line changes only the working copy; closing brings back the grey original pixel
    // for pixel, as the loop checks.
    DrawLine(view, {1, 5}, {20, 5});
    view->OnClose();
    const CQvImage& restored = doc.pool.GetImage();
    ASSERT_EQ(restored.GetColorModel(), QV_GRAY8);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 23; ++x)
            ASSERT_EQ(restored.GetPixel(x, y)[0], original.GetPixel(x, y)[0]) << x << "," << y;
}

TEST_F(CaliperHost, ALineOverABarMarksItsPeakAtTheRowsWhereItWasDrawn)
{
    TestDocument doc(BarImage(60, 40, {{20, 8}}));
    CCaliperView* view = Open(doc);
    CCaliperSettings& settings = app_.Main().Settings();
    // Zero passes, a minimum peak width of 1 and names switched off, so the one 8-wide bar yields
    // one peak and no label strokes in the image.
    settings.SetPasses(0);
    settings.SetMinimumWidth(kPeak, 1);
    settings.SetShowNames(0);
    DrawLine(view, {5, 10}, {50, 10});
    CCaliperSession& session = *app_.Main().Current();
    const CProfileAnalyzer* analyzer = session.Analyzers().Current();
    ASSERT_NE(analyzer, nullptr);
    // The index counts samples from the line's start at x = 5, so index 18 is x = 23, the point
    // inside the bar given as {20, 8} that EdgePoints reports on row 10.
    EXPECT_EQ(analyzer->EdgeIndices(kPeak), (std::vector<unsigned>{18}));
    EXPECT_EQ(analyzer->EdgePoints(kPeak), (std::vector<CPoint>{{23, 10}}));
    EXPECT_EQ(analyzer->PathFlag(), 0);
    // The marker runs across the line, downwards from the edge; in the host's image, not mirrored.
    const CQvImage& image = doc.pool.GetImage();
    // Row 15 lies below row 10, inside the marker drawn across the line; row 25 lies past the
    // marker's end and must stay free of it.
    EXPECT_EQ(Bgr(image, 23, 15), kRed);
    EXPECT_NE(Bgr(image, 23, 25), kRed);
    EXPECT_EQ(Bgr(image, 40, 10), (std::array<BYTE, 3>{255, 64, 255})) << "the line in the tool colour";
    EXPECT_GT(doc.redraws, 0);
}

TEST_F(CaliperHost, DetailedDistancesAreCalibrated)
{
    // The same picture is measured at two calibrations so the only change in the distance is the
    // scale.
    for (const double unitsPerPixel : {1.0, 0.5}) {
        TestDocument doc(BarImage(60, 20, {{10, 8}, {30, 8}}));
        doc.calibration.SetUnitsPerPixel(unitsPerPixel);
        CCaliperView* view = Open(doc);
        CCaliperSettings& settings = app_.Main().Settings();
        settings.SetPasses(0);
        settings.SetMinimumWidth(kPeak, 1);
        settings.SetMinimumWidth(kValley, 1);
        settings.SetDecimals(1);
        DrawLine(view, {2, 10}, {55, 10});
        const CReportTable& detailed = app_.Main().Current()->Report().Detailed();
        ASSERT_EQ(detailed.RowCount(), 2) << "peak and valley";
        EXPECT_EQ(detailed.CellText(0, 0), "Peak");
        // The bars given as {10, 8} and {30, 8} are 20 pixels apart: 20 × 1.0 gives "20.0" and 20
        // × 0.5 gives "10.0", with one decimal from SetDecimals(1).
        EXPECT_EQ(detailed.CellText(0, 1), unitsPerPixel == 1.0 ? "20.0" : "10.0");
        view->OnClose();
    }
}

TEST_F(CaliperHost, DeleteApplyAndSwitchedOffDetectors)
{
    TestDocument doc(BarImage(60, 40, {{10, 8}, {30, 8}}));
    CCaliperView* view = Open(doc);
    CCaliperSettings& settings = app_.Main().Settings();
    settings.SetPasses(0);
    settings.SetMinimumWidth(kPeak, 1);
    settings.SetMinimumWidth(kValley, 1);
    DrawLine(view, {2, 10}, {55, 10});
    DrawLine(view, {2, 30}, {55, 30});
    CCaliperSession& session = *app_.Main().Current();
    const int first = session.Tools().ToolIds().at(0);
    // Along row 10 the profile rises at each bar and falls between them, which gives two peaks and
    // one valley.
    EXPECT_EQ(session.Markers().Markers(first).size(), 3u) << "two peaks and a valley";

    // Delete with nothing selected changes nothing.
    view->OnLButtonDown(MK_LBUTTON, CPoint(59, 39));
    view->OnLButtonUp(0, CPoint(59, 39));
    view->OnKeyDown(CCaliperToolList::kDeleteKey, 1, 0);
    EXPECT_EQ(session.Tools().ToolIds().size(), 2u);
    EXPECT_EQ(session.Analyzers().Count(), 2);

    // The valley detector switched off: its markers go at Apply, its count stays in the basic table.
    settings.SetDetector(kValley, 0);
    // The changed detector takes effect only when Apply runs; before that the three markers stay.
    session.Apply();
    EXPECT_EQ(session.Markers().Markers(first).size(), 2u);
    const CReportTable& basic = session.Report().Basic();
    ASSERT_EQ(basic.RowCount(), 2);
    // Column 5 holds the valley count, and it still reads 1 after the valley detector is switched
    // off.
    EXPECT_EQ(basic.CellText(0, 5), "1") << "valleys still counted";
    int sum = 0;
    // Columns 3 to 7 hold the counts of the single kinds, and column 2 must equal their sum.
    for (int column = 3; column < 8; ++column)
        sum += std::stoi(basic.CellText(0, column));
    EXPECT_EQ(basic.CellText(0, 2), std::to_string(sum)) << "total of every kind, switched on or not";

    // A click selects the first line; Delete takes it, its label, analyser and markers.
    view->OnLButtonDown(MK_LBUTTON, CPoint(40, 10));
    view->OnLButtonUp(0, CPoint(40, 10));
    view->OnKeyDown(CCaliperToolList::kDeleteKey, 1, 0);
    EXPECT_EQ(session.Tools().Find(first), nullptr);
    // Tools().Count() includes labels, so the remaining line plus its label makes 2.
    EXPECT_EQ(session.Tools().Count(), 2) << "the other line and its label";
    EXPECT_EQ(session.Analyzers().Find(first), nullptr);
    EXPECT_TRUE(session.Markers().Markers(first).empty());
}

TEST_F(CaliperHost, AClickOffTheImageIsIgnored)
{
    TestDocument doc(BarImage(30, 20, {}));
    CCaliperView* view = Open(doc);
    // Tool mode 1 is a drawing mode; a press at x = -5 is off the image and must create no tool.
    app_.Main().Current()->SetToolMode(1);
    view->OnLButtonDown(MK_LBUTTON, CPoint(-5, 3));
    EXPECT_EQ(app_.Main().Current()->Tools().Count(), 0);
}

TEST_F(CaliperHost, OwnPushesDoNotRebindButImageChangesDo)
{
    TestDocument doc(BarImage(60, 40, {{20, 8}}));
    CCaliperView* view = Open(doc);
    // The host answers a redraw by telling the view its image changed, as a document does.
    view->AttachHost([&] {
        PlgViewHost host = view->GetHost();
        host.redrawWindow = [&doc, view](QWidget*) {
            ++doc.redraws;
            view->OnUpdatedImage();
        };
        return host;
    }());
    app_.Main().Settings().SetPasses(0);
    app_.Main().Settings().SetMinimumWidth(kPeak, 1);
    DrawLine(view, {5, 10}, {50, 10});
    // A push count still at 1 shows that the session's own redraws made no new working copy.
    EXPECT_EQ(doc.pool.PushCount(), 1u) << "the session's own pushes made no new working copy";
    CCaliperSession& session = *app_.Main().Current();

    // A real change: the tools stay and are measured on the new image.
    doc.pool.GetImage() = BarImage(60, 40, {{30, 8}});
    view->OnUpdatedImage();
    EXPECT_EQ(session.Tools().ToolIds().size(), 1u);
    session.Measure(true);
    const int id = session.Tools().ToolIds()[0];
    // The bar is now 10 pixels further right, so the peak moves from x = 23 to x = 33 while the
    // tool stays.
    EXPECT_EQ(session.Analyzers().Find(id)->EdgePoints(kPeak), (std::vector<CPoint>{{33, 10}}));
}

TEST_F(CaliperHost, PushLeavesAnImageOfAnotherSizeAlone)
{
    TestDocument doc(BarImage(60, 40, {}));
    Open(doc);
    CCaliperSession& session = *app_.Main().Current();
    // The pool now holds a 10×5 image while the session's working copy is still 60×40.
    doc.pool.GetImage() = BarImage(10, 5, {});
    session.Render();
    session.Push();
    // Push leaves the smaller image in place, and its last pixel (9, 4) stays black.
    EXPECT_EQ(doc.pool.GetImage().GetWidth(), 10);
    EXPECT_EQ(Bgr(doc.pool.GetImage(), 9, 4), (std::array<BYTE, 3>{0, 0, 0}));
}

TEST_F(CaliperHost, RestartingKeepsASessionForEveryView)
{
    TestDocument a(BarImage(40, 30, {}));
    TestDocument b(BarImage(40, 30, {}));
    CCaliperView* viewA = Open(a);
    CCaliperView* viewB = Open(b);
    // A tool on b, so the test can check that the restart discards it.
    DrawLine(viewB, {1, 1}, {30, 1});
    viewA->OnActivate(1);
    // After a restart the session count and the current view stay as they were, and only the tools
    // are cleared.
    app_.Main().RestartSessions();
    EXPECT_EQ(app_.Main().SessionCount(), 2);
    EXPECT_EQ(&app_.Main().Current()->View(), viewA);
    ASSERT_NE(app_.Main().SessionOf(*viewB), nullptr);
    EXPECT_TRUE(app_.Main().SessionOf(*viewB)->Tools().ToolIds().empty()) << "tools are discarded";
    // Input on the other view goes to that view's own session.
    viewB->OnActivate(1);
    EXPECT_EQ(&app_.Main().Current()->View(), viewB);
}

TEST_F(CaliperHost, SettingsOfAnEarlierRunSurviveTheNextStart)
{
    app_.Main().Settings().SetPasses(9);
    // EndCaliper writes the settings, so a later InitPlgApp reads them back.
    app_.Main().EndCaliper();
    // In the user's folder: the one beside the program is read-only once installed.
    EXPECT_TRUE(std::filesystem::exists(folder_ / "user" / "DefaultSet.cst"));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "settings" / "DefaultSet.cst"));
    app_.InitPlgApp();
    EXPECT_EQ(app_.Main().Settings().Passes(), 9);
}

TEST_F(CaliperHost, ExitDeletesNoFileInTheCurrentFolder)
{
    const std::filesystem::path before = std::filesystem::current_path();
    // The working directory is moved into the test folder, so files deleted relative to it would
    // be this folder's files.
    std::filesystem::current_path(folder_);
    std::ofstream(folder_ / "keep.tmp") << "x";
    app_.Main().Exit();
    app_.ExitPlgApp();
    EXPECT_TRUE(std::filesystem::exists(folder_ / "keep.tmp"));
    // EXPECT does not return early, so the old working directory is always restored.
    std::filesystem::current_path(before);
}

TEST(CaliperModule, RegistersOneResidentEntryUnderImageAnalysis)
{
    CModule module;
    // The built module is loaded from its path and queried through its exported entry points.
    ASSERT_TRUE(module.Load(CALIPER_MODULE_PATH));
    const auto version = module.GetProc<PFN_PlgContractVersion>(kPlgContractVersionName);
    ASSERT_NE(version, nullptr);
    // The module's contract version must match the version the host was built with.
    EXPECT_EQ(version(), VISTREL_PLG_CONTRACT_VERSION);
    const auto connect = module.GetProc<PFN_PlgConnect>(kPlgConnectName);
    ASSERT_NE(connect, nullptr);
    CPlgApplication* application = connect();
    ASSERT_NE(application, nullptr);
    // Exactly one menu entry is registered.
    ASSERT_EQ(application->GetPlgInfoList().size(), 1u);
    const tagPlgInfo& entry = application->GetPlgInfoList()[0];
    EXPECT_EQ(entry.group, Text(kStrImageAnalysis));
    EXPECT_EQ(entry.item, Text(kStrCaliper));
    EXPECT_EQ(entry.flag, 0);
    EXPECT_EQ(entry.index, 0);
    // Once the entry list has been emptied, CreatePlgView(1, 0, …) returns 0 and leaves the out
    // pointer null.
    application->RemoveAllPlgInfo();
    CPlgView* view = nullptr;
    EXPECT_EQ(application->CreatePlgView(1, 0, &view), 0);
    EXPECT_EQ(view, nullptr);
}

// Every line carries its name on the image, so a report row can be matched to its tool; a
// click on the name selects the name (drawn over the line) and Delete takes the tool with it.
TEST_F(CaliperHost, ToolsShowTheirNamesOnTheImageAndAClickedNameDeletesItsTool)
{
    TestDocument doc(BarImage(120, 60, {}));
    CCaliperView* view = Open(doc);
    // SetShowNames(0) still leaves the name on the image, as the pixel count below shows.
    app_.Main().Settings().SetShowNames(0);
    DrawLine(view, {10, 40}, {110, 40});
    CCaliperSession& session = *app_.Main().Current();
    const CCaliperTool* line = session.Tools().Find(session.Tools().ToolIds().at(0));
    ASSERT_NE(line, nullptr);
    ASSERT_NE(line->Label(), nullptr);
    // Names take the form "Line - " followed by a number, and the first line gets 0.
    EXPECT_EQ(line->Label()->Name(), "Line - 0");
    int named = 0;
    const CQvImage& image = doc.pool.GetImage();
    // Row 40 is skipped so the line's own pixels do not count; every other non-black pixel in the
    // box around the line belongs to the name.
    for (int y = 28; y < 54; ++y)
        for (int x = 20; x < 100; ++x)
            named += y != 40 && Bgr(image, x, y) != std::array<BYTE, 3>{0, 0, 0} ? 1 : 0;
    EXPECT_GT(named, 20) << "the name's strokes off the line's row, on the black picture";

    const int label = line->Label()->Id();
    // (60, 35) lies on the name above the line's centre, so the click selects the label and not
    // the line.
    Click(view, 60, 35);
    EXPECT_EQ(session.Tools().SelectedIds(), std::vector<int>{label});
    // Deleting the label also removes its tool and the tool's analyser, so both counts fall to
    // zero.
    view->OnKeyDown(CCaliperToolList::kDeleteKey, 1, 0);
    EXPECT_EQ(session.Tools().Count(), 0);
    EXPECT_EQ(session.Analyzers().Count(), 0);
}

// The report builder fills the view's report control itself, under the wait cursor, and the session has it do so.
TEST_F(CaliperHost, TheReportBuilderFillsTheControlUnderTheWaitCursor)
{
    TestDocument doc(BarImage(60, 40, {{30, 8}}));
    CCaliperView* view = Open(doc);
    CCaliperSession& session = *app_.Main().Current();
    // Rebuild returns false while the view has no report control.
    EXPECT_FALSE(session.Report().Rebuild()) << "no report page yet";
    QWidget reportPage;
    CReportListCtrl* control = view->CreateReportControl(&reportPage);
    ASSERT_NE(control, nullptr);
    std::vector<int> shapes;
    // The handler records the override cursor's shape at each row insertion, or -1 when no
    // override cursor is set.
    QObject::connect(control->model(), &QAbstractItemModel::rowsInserted, control, [&shapes] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        shapes.push_back(cursor ? cursor->shape() : -1);
    });
    DrawLine(view, {5, 10}, {50, 10});
    ASSERT_FALSE(shapes.empty()) << "the session rebuilt the report";
    EXPECT_EQ(shapes, std::vector<int>(shapes.size(), Qt::WaitCursor));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the wait cursor ended";

    control->DeleteAllItems();
    shapes.clear();
    // A direct Rebuild into the emptied control inserts the one tool's row in a single insertion,
    // again under the wait cursor.
    EXPECT_TRUE(session.Report().Rebuild());
    EXPECT_EQ(control->rowCount(), 1);
    EXPECT_EQ(shapes, std::vector<int>{Qt::WaitCursor});
}
