// Capture and live video on the simulated camera: documents and their titles, the median of several frames,
// enlargement, the refusals, the live picture with the cross drawn over it, a live view closed while frames
// arrive, and the capture dialogs.
#include "capture/CLiveMeasureDlg.h"
#include "commands/AppCommands.h"
#include "core/BusInstanceGate.h"
#include "core/CCalibrationList.h"
#include "peers/CompanionMailbox.h"
#include "peers/CompanionMessages.h"
#include "peers/CompanionTempFolder.h"
#include "capture/CaptureDialogs.h"
#include "commands/CommandStrings.h"
#include "capture/CaptureHostAdapter.h"
#include "capture/ImageCapture.h"
#include "view/LiveFeed.h"
#include "testing/EventLoopWait.h"
#include "program/ProgramObjects.h"
#include "core/tests/ProgramSessionFolders.h"
#include "document/CVistrelDoc.h"
#include "document/DocumentRegistry.h"
#include "frame/CMainFrame.h"
#include "frame/CommandActions.h"
#include "frame/CommandIds.h"
#include "plugins/CPlugInHost.h"
#include "view/CVistrelView.h"

#include "gdi/CDC.h"
#include "gobjects/CQvGObject.h"
#include "gobjects/CQvGObjectContainer.h"
#include "calibkeeper/CCalibKeeper.h"
#include "core/CCalibrationList.h"
#include "types/WinUser.h"
#include "module/CModule.h"
#include "profile/CRegKey.h"
#include "profile/Registry.h"
#include "qvimage/CQvImage.h"
#include "qvimage/QvImageDib.h"
#include "resources/UiLanguage.h"
#include "simulated/SimulatedDriver.h"
#include "strings/Format.h"
#include "testing/MessageBoxRecorder.h"
#include "winmsg/LocalPeerBus.h"
#include "winmsg/PeerFolder.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLocalServer>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include <stdlib.h>

using testing_support::MessageBoxes;

namespace {

// Every test frame is 8 by 6 pixels of 3 bytes each, unless a test reconfigures the simulated
// device.
constexpr int kWidth = 8, kHeight = 6, kBits = 24;
// Device rows are padded to a multiple of four bytes: (8 * 24 + 31) / 32 * 4 = 24, so rows here
// carry no padding and a frame is 24 * 6 = 144 bytes.
constexpr int kStride = (kWidth * kBits + 31) / 32 * 4;

// Rows of frame `k` in device order: every byte differs, and the frames' order differs from byte to byte.
std::vector<uint8_t> FrameRows(int k)
{
    // One buffer for all rows in device order, so its size is what SIM_Deliver and SIM_Queue
    // receive as a frame.
    std::vector<uint8_t> rows(kStride * kHeight);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = uint8_t((i * 37 + size_t(k) * (i % 2 ? 91 : 173)) & 0xFF);
    // Built anew on each call, so two calls with the same k give equal but separate vectors.
    return rows;
}

// A frame with every byte equal, so any pixel of the resulting image can be checked against one
// grey value.
std::vector<uint8_t> UniformRows(uint8_t value)
{
    // Padding bytes get the value too; SamePixels never compares them.
    return std::vector<uint8_t>(kStride * kHeight, value);
}

// The image the program makes of those rows.
CQvImage ImageOf(const std::vector<uint8_t>& rows)
{
    // Whole 32-bit words, rounded up, so the header cast below is aligned. 40 header bytes plus
    // 144 row bytes give (184 + 3) / 4 = 46 words. Value-initialised, so every header field not
    // set below is zero.
    std::vector<uint32_t> dib((sizeof(BITMAPINFOHEADER) + rows.size() + 3) / 4);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
    // 40 is the size of BITMAPINFOHEADER itself; compression and image size stay zero from the
    // initialisation.
    header->biSize = 40;
    header->biWidth = kWidth;
    header->biHeight = kHeight;
    header->biPlanes = 1;
    header->biBitCount = kBits;
    // The rows follow the header directly, because a 24-bit DIB has no palette.
    std::memcpy(header + 1, rows.data(), rows.size());
    CQvImage image;
    // EXPECT rather than ASSERT because a fatal assertion cannot return from a function that
    // returns a value; a failed conversion still fails the test.
    EXPECT_EQ(DIB2QVIMG(header, &image, 0), 1);
    return image;
}

// Compares only what the picture holds: size, colour model, then each row's width * bits / 8 bytes
// from pixel (0, y), leaving row padding out.
bool SamePixels(const CQvImage& a, const CQvImage& b)
{
    // A size or model mismatch returns before any row is read, so rows of different lengths are
    // never compared.
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.GetColorModel() != b.GetColorModel())
        return false;
    for (int y = 0; y < a.GetHeight(); ++y)
        if (std::memcmp(a.GetPixel(0, y), b.GetPixel(0, y), size_t(a.GetWidth()) * a.GetBitsPerPixel() / 8) != 0)
            return false;
    return true;
}

// The combining module's contract: the median, position (count - 1) / 2, of each byte over the frames.
void FakeMedian(CQvImage* frames, int count, CQvImage* result)
{
    // Takes the row length from the result, so every frame must have the result's size and depth.
    const int rowBytes = result->GetWidth() * result->GetBitsPerPixel() / 8;
    // Sized once outside the loops and refilled for each byte position.
    std::vector<uint8_t> values(static_cast<size_t>(count));
    for (int y = 0; y < result->GetHeight(); ++y)
        for (int b = 0; b < rowBytes; ++b) {
            for (int i = 0; i < count; ++i)
                values[size_t(i)] = frames[i].GetPixel(0, y)[b];
            std::sort(values.begin(), values.end());
            // Index (count - 1) / 2 is the middle for odd counts (1 of 3) and the lower middle for
            // even ones (0 of 2).
            result->GetPixel(0, y)[b] = values[size_t(count - 1) / 2];
        }
}

// Atomic because the enlargement may run off the test thread; SetUp resets it for each test.
std::atomic<int> g_resizeCalls{0};

// Nearest neighbour into a target made at the enlarged size.
int FakeResize(CQvImage* source, CQvImage* target)
{
    // Counts each use so a test can see whether enlargement took place.
    ++g_resizeCalls;
    const int bytes = source->GetBitsPerPixel() / 8;
    // Integer factors from the target's size, which the caller made: 16 by 12 from 8 by 6 gives fx
    // = fy = 2.
    const int fx = target->GetWidth() / source->GetWidth(), fy = target->GetHeight() / source->GetHeight();
    for (int y = 0; y < target->GetHeight(); ++y)
        for (int x = 0; x < target->GetWidth(); ++x)
            std::memcpy(target->GetPixel(x, y), source->GetPixel(x / fx, y / fy), size_t(bytes));
    // Returns 1, the value this fake reports as success.
    return 1;
}

// Counts the scale bars on a document's main object list, so a test can wait for one to be placed
// and check that no second one appears.
int ScaleBars(CVistrelDoc* doc)
{
    int bars = 0;
    for (CQvGObject* object : doc->GetGObjectContainer().GetMainObjList())
        bars += object->GetObjShape() == SHAPE_SCALE_MARKER;
    return bars;
}

// Each test gets a fresh program on a simulated camera driver loaded from its own temporary
// folder, with the combining modules replaced by the fakes above.
class CaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The session folders come first; the program object below works under their root.
        ASSERT_TRUE(session.Enter());
        MessageBoxes().Reset();
        // Capture titles number from this counter, so resetting it makes the first capture
        // X0-Capture0 in every test.
        CImageCapture::TitleNumber() = 0;
        g_resizeCalls = 0;
        // Both fake modules are offered by default; the refusal test withdraws one at a time.
        SetExports(true, true);

        // A copy in this test's own driver folder, which InstallServers scans at the end of SetUp.
        const std::string driver = drivers.filePath("grab_simulated.so").toStdString();
        // copy_file throws if the target exists; the QTemporaryDir is new for each test.
        std::filesystem::copy_file(SIMULATED_DRIVER, driver);
        ASSERT_TRUE(device.Load(driver)) << device.GetLastError();
        // The control entry points of the driver loaded here, through which the tests hand frames
        // to the device, queue them, unplug it and set its hardware type.
        setDevice = device.GetProc<SIM_SetDeviceFunction>("SIM_SetDevice");
        deliver = device.GetProc<SIM_DeliverFunction>("SIM_Deliver");
        queue = device.GetProc<SIM_QueueFunction>("SIM_Queue");
        unplug = device.GetProc<SIM_UnplugFunction>("SIM_Unplug");
        setHWType = device.GetProc<SIM_SetHWTypeFunction>("SIM_SetHWType");
        // Sets the simulated device to the 8 by 6, 24-bit frames that FrameRows and UniformRows
        // build.
        setDevice(1, kWidth, kHeight, kBits);
#ifdef APP_TEST_PLUGIN_DIR
        // A resident test plug-in beside the program, for the documents capture makes to take over.
        const std::filesystem::path plugIns = programFolder.path().toStdString() + "/components/Plug-Ins";
        // The plug-in must be in place before InitInstance, which runs next.
        std::filesystem::create_directories(plugIns);
        std::filesystem::copy_file(std::string(APP_TEST_PLUGIN_DIR) + "/PlgTestAlpha.so", plugIns / "A_Tools.so");
#endif

        // Starts the program only after the driver and plug-in are in their folders.
        ASSERT_TRUE(app().InitInstance());
        frame = qobject_cast<CMainFrame*>(app().GetMainWnd()->Widget());
        ASSERT_NE(frame, nullptr);
        // A fixed frame size keeps the view geometry the same from one run to the next.
        frame->resize(900, 700);
        // Bounds each still-image snapshot to 1.5 seconds, so a device that gives no frame cannot
        // hold a test for long.
        host().SetSnapshotTimeout(std::chrono::milliseconds(1500));
        // Installs the servers from the folder holding the copied driver; 1 is expected.
        ASSERT_EQ(host().InstallServers(drivers.path().toUtf8().constData()), 1);
    }

    void TearDown() override
    {
        // Joins the camera thread before anything else, so deliver is no longer called while the
        // program shuts down.
        StopFeeding();
        // An empty resolver withdraws the fakes so the next test sets its own.
        CImageCapture::SetExportResolver({});
        // Runs pending deleteLater calls while the program's objects still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The program works in its root, which goes with the test.
        session.Leave();
    }

    // Which of the two modules the plug-in folder offers.
    void SetExports(bool resize, bool median)
    {
        // Captures the two switches by value, so each call replaces the resolver with one fixed
        // answer. Names not offered resolve to nullptr; the refusal test shows that as a
        // missing-module message.
        CImageCapture::SetExportResolver([=](const std::string&, const char* name) -> void* {
            if (resize && std::strcmp(name, kResizeExport) == 0)
                return reinterpret_cast<void*>(&FakeResize);
            if (median && std::strcmp(name, kMedianExport) == 0)
                return reinterpret_cast<void*>(&FakeMedian);
            return nullptr;
        });
    }

    // A camera thread delivering `frames` in turn, one every `intervalMs`.
    void Feed(std::vector<std::vector<uint8_t>> frames, int intervalMs)
    {
        // Joins any earlier feeder first, so only one thread ever calls deliver.
        StopFeeding();
        // Set before the thread starts, so its first loop test sees true.
        feeding = true;
        // The frames move into the thread, so the caller's vectors may go at once.
        feeder = std::thread([this, frames = std::move(frames), intervalMs] {
            // k counts on without end and the frames repeat in turn: two frames alternate 0, 1, 0,
            // 1.
            for (size_t k = 0; feeding; ++k) {
                // Delivers one frame's bytes; the device copy of the rows is the thread's own.
                deliver(frames[k % frames.size()].data(), frames[k % frames.size()].size());
                std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
            }
        });
    }
    void StopFeeding()
    {
        // The thread sees the flag only at its next loop test, so the join below can wait up to
        // one interval.
        feeding = false;
        // joinable is false before the first Feed and after a join, so calling this twice is
        // harmless.
        if (feeder.joinable())
            feeder.join();
    }

    CVistrelApp& app() { return program.App(); }
    // The acquisition host seen through its adapter, whose container the tests drive directly.
    CAcquireContainer& host() { return static_cast<CaptureHostAdapter&>(program.AcquireHost()).Container(); }
    // A new capture object on each call, bound to the program's capture context.
    CImageCapture Capture() { return CImageCapture(ProgramCaptureContext(app())); }
    // Counts the program's open documents.
    size_t DocumentCount() { return program.Documents().Documents().size(); }
    // The folder whose module file names the refusal messages contain.
    std::string PlugInFolder() { return AppEnvironment().GetProgramModuleFolder(AppFolder::PlugIn); }

    // Members are built in declaration order: the session and programFolder exist before program
    // below reads their paths.
    ProgramSessionFolders session;
    QTemporaryDir drivers, programFolder;
    CModule device;
    SIM_SetDeviceFunction setDevice = nullptr;
    SIM_DeliverFunction deliver = nullptr;
    SIM_QueueFunction queue = nullptr;
    SIM_UnplugFunction unplug = nullptr;
    SIM_SetHWTypeFunction setHWType = nullptr;
    // Atomic because the feeder thread reads it while the test thread writes it.
    std::atomic<bool> feeding{false};
    std::thread feeder;
    // Starts the program with --root pointing into the session folder and its module in the
    // temporary program folder.
    ProgramObjects program{{QStringLiteral("Vistrel"), QStringLiteral("--root"), session.root.path()},
                           programFolder.path().toStdString() + "/Vistrel"};
    CMainFrame* frame = nullptr;
};

TEST_F(CaptureTest, CaptureFromLiveVideoKeepsTheFrameInANamedDocumentAndGoesOnLive)
{
    // Scale bars on, so the test can check which documents receive one.
    program.Profile().preferences.showScaleBar = 1;
    // One frame of value 77 every 5 ms, so the captured picture is known.
    Feed({UniformRows(77)}, 5);
    // Choosing the device starts live video in a new view.
    ASSERT_TRUE(frame->Router().Execute(cmd::ID_ACQ_SELECT_DEVICE));
    CVistrelView* live = app().FindLiveView();
    ASSERT_NE(live, nullptr);
    CVistrelDoc* liveDoc = live->GetDocument();
    EXPECT_TRUE(live->IsZoomFit()) << "the fit setting is on by default";
    // Capturing needs a frame shown first; WaitUntil pumps events until one arrives or it gives
    // up.
    ASSERT_TRUE(WaitUntil([&] { return live->LiveFramesShown() > 0; }));
    EXPECT_TRUE(frame->Router().Query(cmd::ID_ACQ_CAPTURE).enabled);
    // While live the device cannot be chosen again.
    EXPECT_FALSE(frame->Router().Query(cmd::ID_ACQ_SELECT_DEVICE).enabled) << "not while live";

    // The capture keeps the live document as it is and numbers it from the counter reset in SetUp.
    ASSERT_TRUE(frame->Router().Execute(cmd::ID_ACQ_CAPTURE));
    EXPECT_EQ(liveDoc->GetTitle(), "X0-Capture0");
    EXPECT_FALSE(liveDoc->IsLive()) << "the captured frame stays";
    EXPECT_TRUE(SamePixels(liveDoc->GetImage(), ImageOf(UniformRows(77))));
    CVistrelView* next = app().FindLiveView();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, live) << "live video goes on in a new view";
    // The captured picture stays fitted and gets its scale bar once the view has settled, unselected.
    EXPECT_TRUE(live->IsZoomFit());
    // At this moment the scale bar is only posted; it is placed once events run.
    EXPECT_EQ(ScaleBars(liveDoc), 0) << "posted, not placed while capturing";
    // Exactly one: the bar is placed once, not once for every later frame.
    ASSERT_TRUE(WaitUntil([&] { return ScaleBars(liveDoc) == 1; }));
    EXPECT_EQ(liveDoc->GetGObjectContainer().GetSelectedObjectCount(), 0);
    EXPECT_EQ(ScaleBars(next->GetDocument()), 0) << "the new live view gets none";

    // Without a live view each frame gets a new document; a title already open is skipped.
    StopFeeding();
    next->GetDocument()->OnCloseDocument();
    // Stops the device's live overlay, so the captures below have no live view to use.
    host().StopOverlay();
    // Two alternating frames for the two separate captures.
    Feed({UniformRows(10), UniformRows(20)}, 10);
    const size_t before = DocumentCount();
    // Opens a document under the title the second capture would take.
    app().NewDocument("X0-Capture2");
    // Two separate frames, no enlargement; the counter stands at 1 after X0-Capture0.
    CVistrelDoc* last = Capture().AcquireImages(2, 1, 0);
    ASSERT_NE(last, nullptr);
    // Three more documents: the one opened above, X0-Capture1 and X0-Capture3.
    EXPECT_EQ(DocumentCount(), before + 3);
    EXPECT_EQ(last->GetTitle(), "X0-Capture3") << "1, then 2 is taken";
}

TEST_F(CaptureTest, CombinedCaptureIsTheMedianOfItsFrames)
{
    // Selects the first installed device without starting live video.
    ASSERT_EQ(host().SelectServer(0), 1);
    // Each frame reaches the device once the one before was taken: the capture gets exactly these three.
    for (int k = 0; k < 3; ++k)
        ASSERT_EQ(queue(FrameRows(k).data(), FrameRows(k).size()), 1);
    std::string server;
    host().GetCurrentServerName(server);
    // Three frames combined into one document, without enlargement.
    CVistrelDoc* doc = Capture().AcquireImages(3, 0, 0);
    ASSERT_NE(doc, nullptr);
    // A combined capture's title names the current calibration, the device and the counter, which
    // stands at 0 here.
    EXPECT_EQ(doc->GetTitle(), "[" + TheCalibrationList().GetCurrentCalibration()->GetName() + "] Grab using " +
                                   server + " - 0");

    std::vector<uint8_t> median(kStride * kHeight);
    // The three frames the device received, rebuilt here to compute the expected median.
    const auto a = FrameRows(0), b = FrameRows(1), c = FrameRows(2);
    for (size_t i = 0; i < median.size(); ++i)
        median[i] = std::max(std::min(a[i], b[i]), std::min(std::max(a[i], b[i]), c[i]));
    EXPECT_TRUE(SamePixels(doc->GetImage(), ImageOf(median)));
}

TEST_F(CaptureTest, EnlargementFollowsTheDialogAndTheCaptureRatio)
{
    // No live video here: each capture reads frames straight from the device.
    ASSERT_EQ(host().SelectServer(0), 1);
    Feed({UniformRows(50)}, 5);
    struct Case
    {
        float ratio;
        int resize;
        int expectedFactor;
    };
    // The capture ratio and the resize switch decide the factor. With resize on the dialog's
    // factor counts; with it off, 2.7 is expected to give 2, and both 0.5 and 1.0 to give 1.
    for (const Case c : {Case{1.0f, 1, 2}, Case{2.7f, 0, 2}, Case{0.5f, 0, 1}, Case{1.0f, 0, 1}}) {
        host().SetCaptureRatio(c.ratio);
        CaptureContext context = ProgramCaptureContext(app());
        // Accepts the proposed factor unchanged only when it is 2, and declines any other.
        context.askResizeFactor = [](int& factor) { return factor == 2; };
        // One frame, a separate document, resize taken from the case.
        CVistrelDoc* doc = CImageCapture(context).AcquireImages(1, 1, c.resize);
        ASSERT_NE(doc, nullptr) << c.ratio;
        // The case's ratio goes to the failure message, so a failing case can be told apart.
        EXPECT_EQ(doc->GetImage().GetWidth(), kWidth * c.expectedFactor) << c.ratio;
        EXPECT_EQ(doc->GetImage().GetHeight(), kHeight * c.expectedFactor) << c.ratio;
    }
}

// An enlarged capture shows the camera's field in more pixels: its units per pixel are the camera's divided by the
// factor, so it measures the lengths the live picture measures; the camera's calibration stays. Through the command
// from live video, a line drawn on the live picture stays on its feature and keeps its length.
TEST_F(CaptureTest, AnEnlargedCaptureMeasuresTrueLengths)
{
    // A reference, so the settings below change the program-wide calibration itself.
    CCalibKeeper& camera = *TheCalibrationList().GetCurrentCalibration();
    // The current calibration is the program's: the next test finds it as it was.
    struct Restore
    {
        CCalibKeeper& calibration;
        CCalibKeeper saved;
        ~Restore() { calibration = saved; }
    } restore{camera, camera};
    camera.SetUnit(UNIT_MICROMETER);
    // Half a micrometre per pixel: an 8-pixel row is 4 micrometres.
    camera.SetUnitsPerPixel(0.5);
    ASSERT_EQ(host().SelectServer(0), 1);
    Feed({UniformRows(50)}, 5);
    struct Case
    {
        float ratio;
        int resize;
        int factor;
    };
    for (const Case c : {Case{1.0f, 1, 3}, Case{2.7f, 0, 2}, Case{1.0f, 0, 1}}) {
        SCOPED_TRACE(c.ratio);
        host().SetCaptureRatio(c.ratio);
        CaptureContext context = ProgramCaptureContext(app());
        context.askResizeFactor = [&c](int& factor) {
            factor = c.factor;
            return true;
        };
        CVistrelDoc* doc = CImageCapture(context).AcquireImages(1, 1, c.resize);
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(doc->GetImage().GetWidth(), kWidth * c.factor);
        // Units per pixel shrink with the factor: factor 3 gives 0.5 / 3.
        EXPECT_DOUBLE_EQ(doc->GetCalibKeeper().GetUnitsPerPixel(), 0.5 / c.factor);
        // The field stays the same: 24 * (0.5 / 3) = 8 * 0.5 = 4 micrometres.
        EXPECT_DOUBLE_EQ(doc->GetImage().GetWidth() * doc->GetCalibKeeper().GetUnitsPerPixel(), kWidth * 0.5);
        EXPECT_DOUBLE_EQ(camera.GetUnitsPerPixel(), 0.5);
    }

    // A live-measure view keeps the enlarged frame in its own document, with the objects measured on the live picture.
    host().SetCaptureRatio(1.0f);
    ASSERT_TRUE(frame->Router().Execute(cmd::ID_LIVE_MEASURE_WINDOW));
    // The window is found by its object name, "186"; a QPointer turns null once the window is
    // deleted.
    QPointer<CLiveMeasureDlg> window = frame->findChild<CLiveMeasureDlg*>(QStringLiteral("186"));
    ASSERT_FALSE(window.isNull());
    CVistrelView* live = window->View();
    // The live-measure window's view is the program's live view.
    ASSERT_EQ(app().FindLiveView(), live);
    ASSERT_TRUE(WaitUntil([&] { return live->LiveFramesShown() > 0; }));
    CVistrelDoc* liveDoc = live->GetDocument();
    // The image-size pane as the live picture shows it, compared once the frame is enlarged.
    const std::string liveSize = frame->PaneText(PANE_STATUS_IMAGE_SIZE);
    CQvGObjectContainer& overlay = liveDoc->GetGObjectContainer();
    // Auto-repeat off, so the line ends after two points instead of a second line starting.
    overlay.SetAutoRepeatCreatingObject(0);
    // Clicked as on the picture at its own size.
    overlay.SetRatio(1.0f);
    // No offset, so clicked points are image pixels.
    overlay.SetRelative(CPoint(0, 0));
    ASSERT_TRUE(overlay.AddObject(SHAPE_LINE));
    CQvGObject* line = overlay.GetCreatingObject();
    // A surface the size of the frame for the drawing context mouse moves need.
    QImage surface(kWidth, kHeight, QImage::Format_RGB32);
    CDC dc(surface);
    // A horizontal line from (1, 2) to (5, 2): 4 pixels, which at 0.5 micrometres per pixel is the
    // 2.0 checked below.
    for (const CPoint p : {CPoint(1, 2), CPoint(5, 2)}) {
        overlay.MouseMove(&dc, 0, p);
        overlay.LButtonDown(MK_LBUTTON, p);
        overlay.LButtonUp(0, p);
    }
    ASSERT_EQ(line->GetState(), GS_FINISHED);
    ASSERT_EQ(line->GetPoint()[0], (_RPOINT{1, 2}));
    tagCAL_DATA before{};
    before.kind = CAL_LENGTH;
    ASSERT_EQ(line->GetCalData(before, 0), 1);
    ASSERT_DOUBLE_EQ(before.value1, 2.0);

    // The next modal dialog gets factor 2 in spin box 811 and is accepted.
    MessageBoxes().QueueModal([](QDialog& dialog) {
        auto* factor = dialog.findChild<QSpinBox*>(QStringLiteral("811"));
        ASSERT_NE(factor, nullptr);
        factor->setValue(2);
        dialog.accept();
    });
    // Called directly, as when the command arrives by message.
    app().Commands().OnResizeCapture();
    ASSERT_EQ(liveDoc->GetImage().GetWidth(), kWidth * 2);
    // 0.5 / 2 = 0.25 micrometres per pixel in the live-measure document.
    EXPECT_DOUBLE_EQ(liveDoc->GetCalibKeeper().GetUnitsPerPixel(), 0.25);
    tagCAL_DATA after{};
    after.kind = CAL_LENGTH;
    ASSERT_EQ(line->GetCalData(after, 0), 1);
    // 8 pixels at 0.25 give the same 2.0 micrometres as 4 pixels at 0.5.
    EXPECT_DOUBLE_EQ(after.value1, 2.0) << "the line measures what it measured on the live picture";
    // Pixel centres scale: (1 + 0.5) * 2 - 0.5 = 2.5, the middle of pixels 2 and 3; y gives (2 +
    // 0.5) * 2 - 0.5 = 4.5.
    EXPECT_NEAR(line->GetPoint()[0].x, 2.5, 1e-9) << "the pixel (1, 2) became the pixels (2..3, 4..5)";
    EXPECT_NEAR(line->GetPoint()[0].y, 4.5, 1e-9);
    // Activating the view refreshes the panes, which should report the same field after the
    // enlargement.
    live->OnActivateView(true, live, nullptr);
    EXPECT_EQ(frame->PaneText(PANE_STATUS_IMAGE_SIZE), liveSize) << "the same field";
    // The enlargement changes the document's calibration only.
    EXPECT_DOUBLE_EQ(camera.GetUnitsPerPixel(), 0.5);
    window->close();
    // close leads to deletion; the guarded pointer turning null shows the window is gone.
    ASSERT_TRUE(WaitUntil([&] { return window.isNull(); }));
    StopFeeding();
    host().StopOverlay();
}

TEST_F(CaptureTest, RefusalsTellWhyAndLeaveNoDocument)
{
    ASSERT_EQ(host().SelectServer(0), 1);
    Feed({UniformRows(50)}, 5);
    // Every refusal below must leave this count unchanged.
    const size_t before = DocumentCount();

    // Without the median module a combined capture is refused; the message names Lumenor.so in the
    // plug-in folder.
    SetExports(true, false);
    EXPECT_EQ(Capture().AcquireImages(3, 0, 0), nullptr);
    // One message for one refusal.
    ASSERT_EQ(MessageBoxes().Boxes().size(), 1u);
    EXPECT_EQ(MessageBoxes().Boxes().back().text,
              Format(CaptureString(capstr::IDS_MODULE_MISSING).c_str(), (PlugInFolder() + "Lumenor.so").c_str()));

    // Without the resize module even a single separate frame with no enlargement is refused,
    // naming Torsion.so.
    SetExports(false, true);
    EXPECT_EQ(Capture().AcquireImages(1, 1, 0), nullptr);
    EXPECT_EQ(MessageBoxes().Boxes().back().text,
              Format(CaptureString(capstr::IDS_MODULE_MISSING).c_str(), (PlugInFolder() + "Torsion.so").c_str()));

    SetExports(true, true);
    // 201 frames is one more than a capture takes; both separate and combined are refused.
    for (int separate : {0, 1}) {
        // Reset on each pass, so each refusal is counted alone.
        MessageBoxes().Reset();
        EXPECT_EQ(Capture().AcquireImages(201, separate, 0), nullptr);
        ASSERT_EQ(MessageBoxes().Boxes().size(), 1u) << separate;
        EXPECT_EQ(MessageBoxes().Boxes().back().text, CaptureString(capstr::IDS_TOO_MANY_FRAMES));
    }
    EXPECT_EQ(DocumentCount(), before);
}

TEST_F(CaptureTest, ASeriesTooLargeForMemoryOrFramesThatCannotBeCombinedAreRefusedWithAMessage)
{
    // Five megapixels of four bytes: 200 separate frames, or 60 combined (each frame also becomes an image).
    setDevice(1, 2592, 1944, 32);
    // Selected again, so the host picks up the new frame size.
    ASSERT_EQ(host().SelectServer(0), 1);
    const size_t before = DocumentCount();
    // Each pair is a frame count and the separate switch.
    for (const auto& [frames, separate] : {std::pair{200, 1}, std::pair{60, 0}}) {
        MessageBoxes().Reset();
        EXPECT_EQ(Capture().AcquireImages(frames, separate, 0), nullptr) << frames;
        ASSERT_EQ(MessageBoxes().Boxes().size(), 1u) << frames;
        EXPECT_EQ(MessageBoxes().Boxes()[0].text, CaptureString(capstr::IDS_CAPTURE_TOO_LARGE));
    }

    // Frames of a depth the program does not read cannot be combined: said, not swallowed.
    setDevice(1, kWidth, kHeight, 16);
    ASSERT_EQ(host().SelectServer(0), 1);
    // At 16 bits a row is (8 * 16 + 31) / 32 * 4 = 16 bytes, so a frame is 96 bytes, all 7.
    const std::vector<uint8_t> rows(size_t((kWidth * 16 + 31) / 32 * 4 * kHeight), 7);
    for (int k = 0; k < 2; ++k)
        ASSERT_EQ(queue(rows.data(), rows.size()), 1);
    MessageBoxes().Reset();
    // The combine fails; the test expects its message rather than a document.
    EXPECT_EQ(Capture().AcquireImages(2, 0, 0), nullptr);
    ASSERT_EQ(MessageBoxes().Boxes().size(), 1u);
    EXPECT_EQ(MessageBoxes().Boxes()[0].text, CaptureString(capstr::IDS_COMBINE_FAILED));
    EXPECT_EQ(DocumentCount(), before);
}

TEST_F(CaptureTest, AnUnpluggedCameraStopsTheLiveViewWithAMessageAndLiveVideoCanStartAgain)
{
    // Unplugged once keeping the frame sizes and once dropping them; the rest must go the same
    // either way.
    for (const int keepSizes : {1, 0}) {
        SCOPED_TRACE(keepSizes ? "sizes kept" : "sizes dropped");
        // Every pass starts its own feeder, Feed joining the previous one.
        Feed({UniformRows(40)}, 3);
        ASSERT_TRUE(frame->Router().Execute(cmd::ID_ACQ_SELECT_DEVICE));
        CVistrelView* live = app().FindLiveView();
        ASSERT_NE(live, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return live->LiveFramesShown() > 0; }));
        MessageBoxes().Reset();
        // Unplugs the simulated camera while frames arrive.
        unplug(keepSizes);
        // The message comes asynchronously, so the test waits for it.
        ASSERT_TRUE(WaitUntil([&] { return !MessageBoxes().Boxes().empty(); })) << "the user is told";
        std::string server;
        host().GetCurrentServerName(server);
        // The message names the current server in double quotes.
        EXPECT_NE(MessageBoxes().Boxes()[0].text.find("\"" + server + "\""), std::string::npos)
            << MessageBoxes().Boxes()[0].text;
        EXPECT_EQ(app().FindLiveView(), nullptr) << "the view keeps its last frame, no longer live";
        EXPECT_FALSE(live->GetDocument()->IsLive());
        EXPECT_TRUE(frame->Router().Query(cmd::ID_ACQ_SELECT_DEVICE).enabled) << "the device can be chosen again";

        // The camera is back: choosing the device starts live video again.
        ASSERT_TRUE(frame->Router().Execute(cmd::ID_ACQ_SELECT_DEVICE));
        CVistrelView* again = app().FindLiveView();
        ASSERT_NE(again, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return again->LiveFramesShown() > 0; }));
        // Restarting adds no message: the one box is still the unplug's.
        EXPECT_EQ(MessageBoxes().Boxes().size(), 1u);
        // The feed stops and the view closes, so the next pass starts without a live view.
        StopFeeding();
        host().StopOverlay();
        program.Documents().CloseDocument(again->GetDocument());
        // Deletes the closed view before the next pass looks for a live view.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(CaptureTest, OnlyOneViewIsLiveAndClosingTheFormerOneLeavesTheNewOneItsFrames)
{
    Feed({UniformRows(30)}, 2);
    ASSERT_TRUE(frame->Router().Execute(cmd::ID_ACQ_SELECT_DEVICE));
    CVistrelView* first = app().FindLiveView();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return first->LiveFramesShown() > 0; }));

    // A second document with a blank image, so it has an image view to make live.
    CVistrelDoc* otherDoc = app().NewDocument("B");
    CQvImage image;
    image.Create(QV_RGB24, kWidth, kHeight, 0);
    otherDoc->SetImage("B", &image);
    CVistrelView* second = otherDoc->GetImageView();
    ASSERT_NE(second, nullptr);
    // Making another view live must stop the former one.
    StartLiveVideo(program.AcquireHost(), *second, false);
    EXPECT_FALSE(first->GetDocument()->IsLive()) << "the former live view stopped";
    EXPECT_EQ(app().FindLiveView(), second);
    ASSERT_TRUE(WaitUntil([&] { return second->LiveFramesShown() > 0; }));

    // The former view goes, and with it nothing of the new one's.
    program.Documents().CloseDocument(first->GetDocument());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A baseline, so the wait sees frames arriving after the close.
    const uint64_t shown = second->LiveFramesShown();
    // More than two new frames, so the view is still receiving rather than drawing one stray
    // frame.
    EXPECT_TRUE(WaitUntil([&] { return second->LiveFramesShown() > shown + 2; }));
    // Stopping a view that is not live leaves the live one its frames.
    CVistrelDoc* third = app().NewDocument("C");
    third->SetImage("C", &image);
    // Stopping a view that is not live must leave the live view alone.
    third->GetImageView()->StopLive();
    const uint64_t later = second->LiveFramesShown();
    EXPECT_TRUE(WaitUntil([&] { return second->LiveFramesShown() > later + 2; }));
    // Stops live video before TearDown.
    host().StopOverlay();
}

TEST_F(CaptureTest, LivePictureCarriesTheCrossAndTheDocumentHoldsTheLiveImage)
{
    // The cross line on, drawn over the live picture.
    program.Profile().crossLineShow = 1;
    Feed({UniformRows(100)}, 3);
    ASSERT_TRUE(frame->Router().Execute(cmd::ID_ACQ_SELECT_DEVICE));
    CVistrelView* live = app().FindLiveView();
    ASSERT_NE(live, nullptr);
    // More than two frames, so the picture holds the feed's grey.
    ASSERT_TRUE(WaitUntil([&] { return live->LiveFramesShown() > 2; }));
    const QImage picture = live->GetDispWnd()->LivePicture();
    ASSERT_FALSE(picture.isNull());
    // The cross runs through the middle column and row: (4, 3) for 8 by 6.
    const int midX = picture.width() / 2, midY = picture.height() / 2;
    // Drawn by inversion: 255 - 100 = 155 on the cross line.
    EXPECT_EQ(qRed(picture.pixel(midX, 0)), 255 - 100) << "the cross inverts the frame";
    EXPECT_EQ(qRed(picture.pixel(0, midY)), 255 - 100);
    EXPECT_EQ(qRed(picture.pixel(0, 0)), 100) << "elsewhere the frame itself";
    // The window shows that picture at the image origin.
    CImageDispWnd* wnd = live->GetDispWnd();
    // What the viewport shows, in RGB32 so qRed reads it like the picture.
    const QImage shown = wnd->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Where image pixel (0, 0) falls in the viewport; the checks below offset from it.
    const CPoint origin = wnd->GetZoomedPoint(CPoint(0, 0));
    // The cross's middle must lie inside the grab before its pixels are read.
    ASSERT_TRUE(shown.rect().contains(origin.x + midX, origin.y + midY));
    EXPECT_EQ(qRed(shown.pixel(origin.x + midX, origin.y)), 255 - 100);
    EXPECT_EQ(qRed(shown.pixel(origin.x, origin.y)), 100);

    // What measures and reads pixels on the live view reads the newest frame.
    Feed({UniformRows(200)}, 3);
    // Waits for the document to hold the newest frame: the first byte of pixel (1, 1) is 200.
    ASSERT_TRUE(WaitUntil([&] { return live->GetDocument()->GetImage().GetPixel(1, 1)[0] == 200; }));
    EXPECT_TRUE(SamePixels(live->GetDocument()->GetImage(), ImageOf(UniformRows(200))));
}

TEST_F(CaptureTest, ClosingTheLiveViewWhileFramesArriveIsClean)
{
    ASSERT_EQ(host().SelectServer(0), 1);
    // Frames every millisecond, so they keep arriving while the view is closed.
    Feed({UniformRows(1), UniformRows(2)}, 1);
    // Three rounds, so each new live view meets what the closed one left behind.
    for (int round = 0; round < 3; ++round) {
        // The live command starts live video in a new view each round.
        ASSERT_TRUE(frame->Router().Execute(cmd::ID_ACQ_LIVE)) << round;
        CVistrelView* live = app().FindLiveView();
        ASSERT_NE(live, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return live->LiveFramesShown() > 0; }));
        // Frames keep coming while the window goes; their wakes must find nothing.
        program.Documents().CloseDocument(live->GetDocument());
        // Runs the wakes of frames that arrived during the close.
        QApplication::processEvents();
        // Then deletes the closed view, so FindLiveView below sees no deleted view.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(app().FindLiveView(), nullptr);
        // Stops the overlay, so the next round's live command starts it again.
        host().StopOverlay();
    }
}

TEST_F(CaptureTest, LiveMeasurementWindowMeasuresOnTheLiveImageAndClosesCleanly)
{
    ASSERT_EQ(host().SelectServer(0), 1);
    // Two equal frames, so any frame the window shows has the value 60.
    Feed({UniformRows(60), UniformRows(60)}, 1);
#ifdef APP_TEST_PLUGIN_DIR
    // A resident plug-in running on the open documents runs on the window's document too.
    constexpr UINT kRecordInput = CPlugInHost::kFirstPlugInId + 1;
    CVistrelDoc* other = app().NewDocument("A");
    CQvImage image;
    image.Create(QV_RGB24, 5, 3, 0);
    other->SetImage("A", &image);
    // Runs the plug-in on document A, making it active there.
    ASSERT_TRUE(frame->Router().Execute(kRecordInput));
    ASSERT_EQ(other->ActivePlugIns().size(), 1u);
    // Active plug-ins before the window opens, to see the window add one and take it away.
    const size_t running = program.PlugInHost().Manager().GetActiveList().size();
#endif
    // Offered here with no live video running.
    ASSERT_TRUE(frame->Router().Query(cmd::ID_LIVE_MEASURE_WINDOW).enabled);
    ASSERT_TRUE(frame->Router().Execute(cmd::ID_LIVE_MEASURE_WINDOW));
    auto* window = frame->findChild<CLiveMeasureDlg*>(QStringLiteral("186"));
    ASSERT_NE(window, nullptr);
    // The window's view becomes the program's live view.
    EXPECT_EQ(app().FindLiveView(), window->View());
    EXPECT_EQ(window->Document()->GetTitle(), AppCommandString(appstr::IDS_LIVE_MEASURE));
#ifdef APP_TEST_PLUGIN_DIR
    // The window's document runs the same plug-in application as document A.
    ASSERT_EQ(window->Document()->ActivePlugIns().size(), 1u);
    EXPECT_EQ(window->Document()->ActivePlugIns()[0]->application, other->ActivePlugIns()[0]->application);
    // One more active plug-in: the window's own.
    EXPECT_EQ(program.PlugInHost().Manager().GetActiveList().size(), running + 1);
#endif
    // More than one frame, so the document holds a live frame.
    ASSERT_TRUE(WaitUntil([&] { return window->View()->LiveFramesShown() > 1; }));
    EXPECT_TRUE(SamePixels(window->Document()->GetImage(), ImageOf(UniformRows(60))))
        << "the measured image is the live frame";
    // Resize capture is offered only while a live-video view is live.
    EXPECT_FALSE(frame->Router().Query(cmd::ID_ACQ_RESIZE_CAPTURE).enabled) << "live measurement, not live video";

    // Closed while frames keep coming.
    QPointer<CLiveMeasureDlg> guard(window);
    window->close();
    ASSERT_TRUE(WaitUntil([&] { return guard.isNull(); }));
    EXPECT_EQ(app().FindLiveView(), nullptr);
    // Runs any remaining events, so the plug-in count below is taken after the window's teardown.
    QApplication::processEvents();
#ifdef APP_TEST_PLUGIN_DIR
    EXPECT_EQ(program.PlugInHost().Manager().GetActiveList().size(), running) << "the window's plug-in goes with it";
#endif
}

TEST_F(CaptureTest, StillImagesOfTheDeviceBecomeDocumentsOfReadableDepthsOnly)
{
    // Scale bars on, so the still image's document gets one.
    program.Profile().preferences.showScaleBar = 1;
    // Frames flow, so the still image has a frame to take.
    Feed({UniformRows(90)}, 5);
    // Chooses the device, which starts live video.
    ASSERT_TRUE(frame->Router().Execute(cmd::ID_ACQ_SELECT_DEVICE));
    const size_t before = DocumentCount();
    std::string server;
    host().GetCurrentServerName(server);
    // The still image is asked for and arrives as a document later; 1 means the request started.
    ASSERT_EQ(host().AcquireStillImage(), 1);
    // Waits for exactly one more document.
    ASSERT_TRUE(WaitUntil([&] { return DocumentCount() == before + 1; }));
    // The newest document is the still image.
    CVistrelDoc* doc = program.Documents().Documents().back();
    // The still image's title carries number 1, not the counter's start value 0.
    EXPECT_EQ(doc->GetTitle(),
              "[" + TheCalibrationList().GetCurrentCalibration()->GetName() + "] Grab using " + server + " - 1");
    EXPECT_EQ(CImageCapture::TitleNumber(), 2) << "two steps per still image";
    EXPECT_TRUE(SamePixels(doc->GetImage(), ImageOf(UniformRows(90))));
    // Its scale bar comes later, as with captures.
    ASSERT_TRUE(WaitUntil([&] { return ScaleBars(doc) == 1; }));
    ASSERT_NE(doc->GetImageView(), nullptr);
    EXPECT_TRUE(doc->GetImageView()->IsZoomFit());

    struct Case
    {
        int bits;
        uint32_t compression;
        size_t shortBy;
    };
    // Depths 16 and 32, 8 bits with compression 1, and a 24-bit block one byte short: each must be
    // refused without a document.
    for (const Case c : {Case{16, 0, 0}, Case{32, 0, 0}, Case{8, 1, 0}, Case{24, 0, 1}}) {
        // 8 KB of zeroes; every header field not set below stays 0.
        std::vector<uint32_t> block(2048);
        auto* header = reinterpret_cast<BITMAPINFOHEADER*>(block.data());
        header->biSize = 40;
        header->biWidth = 4;
        header->biHeight = 4;
        header->biPlanes = 1;
        header->biBitCount = uint16_t(c.bits);
        header->biCompression = c.compression;
        // The short case gives one byte fewer than QVDibSize reports the DIB needs; the others
        // give the whole block.
        const size_t bytes = c.shortBy ? QVDibSize(header) - c.shortBy : block.size() * 4;
        EXPECT_EQ(Capture().OnTwainBuffer(header, bytes), nullptr) << c.bits << " bits";
    }
    // Only the good still image became a document.
    EXPECT_EQ(DocumentCount(), before + 1);
}

TEST(LiveFrameMailboxTest, TheNewestFrameWinsAndOneWakeIsQueued)
{
    QObject receiver;
    int wakes = 0;
    // The mailbox wakes the receiver through the callback; each wake counts here.
    auto mailbox = std::make_shared<LiveFrameMailbox>(&receiver, [&] { ++wakes; });
    // 256 bytes: a 40-byte header and 4 * 2 * 4 = 32 bytes of pixels fit.
    std::vector<uint32_t> dib(64);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
    *header = BITMAPINFOHEADER{};
    header->biSize = 40;
    header->biWidth = 4;
    header->biHeight = 2;
    header->biPlanes = 1;
    header->biBitCount = 32;
    // Three posts from another thread before the event loop runs, each pixel byte 1, 2, then 3.
    std::thread poster([&] {
        for (uint8_t value = 1; value <= 3; ++value) {
            // The whole pixel area filled with the post's value.
            std::memset(header + 1, value, 32);
            mailbox->Post(header);
        }
    });
    poster.join();
    // Queued events run only now, so all three posts fall before the first wake.
    QApplication::processEvents();
    EXPECT_EQ(wakes, 1);
    // Two of the three frames were replaced unread.
    EXPECT_EQ(mailbox->Dropped(), 2u);
    // The frame arrives as its image, and the image taken before becomes the buffer of a later post.
    CQvImage frame;
    // A 1 by 1 grey image, so the take below must replace its model and size.
    ASSERT_EQ(frame.Create(QV_GRAY8, 1, 1, 0), 1);
    ASSERT_TRUE(mailbox->Take(frame));
    // A 32-bit header becomes an RGBA image.
    ASSERT_EQ(frame.GetColorModel(), QV_RGBA32);
    ASSERT_EQ(frame.GetWidth(), 4);
    ASSERT_EQ(frame.GetHeight(), 2);
    // The last byte of the last pixel holds 3: the last post's frame.
    EXPECT_EQ(frame.GetPixel(3, 1)[3], 3);
    EXPECT_FALSE(mailbox->Take(frame));
    // The failed take kept the frame from the take before.
    EXPECT_EQ(frame.GetPixel(0, 0)[0], 3) << "a take that finds nothing leaves the image alone";
    mailbox->Detach();
    // Detached, so this post should reach no one.
    mailbox->Post(header);
    QApplication::processEvents();
    // Still one: the first wake.
    EXPECT_EQ(wakes, 1) << "a detached mailbox wakes no one";
}

TEST(CaptureDialogsTest, SettingsProposeAFolderAndEnableByTheirSwitches)
{
    CCaptureSettingDlg dialog;
    // Called directly, without showing the dialog.
    dialog.OnInitDialog();
    std::string documents;
    CAppEnvironment::GetMyDocumentsFolder(documents);
    // rfind(documents, 0) == 0 means the proposed folder begins with the documents folder.
    EXPECT_EQ(dialog.settings.saveFolder.rfind(documents, 0), 0u);
    EXPECT_EQ(dialog.settings.filePrefix, "New acquire image");
    // Controls are looked up by an object name equal to their numeric id.
    auto widget = [&](int id) { return dialog.findChild<QWidget*>(QString::number(id)); };
    struct Case
    {
        bool save, crop;
    };
    // All four combinations of the save and crop switches.
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        auto* save = dialog.findChild<QCheckBox*>("941");
        auto* crop = dialog.findChild<QCheckBox*>("946");
        // Clicked only when the state differs, so every click is a real toggle that runs the
        // dialog's handlers.
        if (save->isChecked() != c.save)
            save->click();
        if (crop->isChecked() != c.crop)
            crop->click();
        // 942 to 945 follow the save switch.
        for (int id : {942, 943, 944, 945})
            EXPECT_EQ(widget(id)->isEnabled(), c.save) << id;
        // 947 to 951 follow the crop switch.
        for (int id : {947, 948, 949, 950, 951})
            EXPECT_EQ(widget(id)->isEnabled(), c.crop) << id;
        // 952 is enabled when either switch is on.
        EXPECT_EQ(widget(952)->isEnabled(), c.save || c.crop);
    }
    // Without a region the area button changes nothing.
    dialog.findChild<QPushButton*>("951")->click();
    // The field keeps 100.
    EXPECT_EQ(dialog.findChild<QLineEdit*>("948")->text(), "100");

    CCaptureSettingDlg saving;
    // Auto-save set before initialising.
    saving.settings.autoSave = 1;
    saving.OnInitDialog();
    EXPECT_TRUE(saving.settings.saveFolder.empty()) << "auto-save on: an empty folder stays empty";

    CMultiCaptureDlg multi;
    auto* frames = multi.findChild<QSpinBox*>("891");
    // Far above the limit, to test the clamp on accept.
    frames->setValue(5000);
    multi.findChild<QCheckBox*>("893")->setChecked(true);
    multi.accept();
    // Clamped to 200, the most a capture takes.
    EXPECT_EQ(multi.frames, 200) << "no more frames than one capture takes";
    // The checked box gives combine 1.
    EXPECT_EQ(multi.combine, 1);
}

}  // namespace

namespace {

// Bytes of a file, empty when it cannot be read.
std::string FileBytes(const QString& path)
{
    QFile file(path);
    // An unreadable or missing file gives an empty string, which the callers' size checks then
    // fail on.
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

uint32_t Le32(const std::string& bytes, size_t at)
{
    // Little-endian: byte at + i lands at bits 8 * i, so bytes 36 00 00 00 give 54.
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
    return value;
}

#ifdef PEER_CLI
// peer-cli standing in for the image-tiling tool: it listens under the tool's title and keeps each copy-data block
// it receives in `folder`.
class TilingTool
{
public:
    // The ready file lives in the save folder, so each tool has its own.
    explicit TilingTool(const QString& folder) : m_ready(folder + QStringLiteral("/ready"))
    {
        // Listens under the title tiling for 300,000 ms, keeping blocks in the folder and writing
        // the ready file once it listens.
        m_process.start(QStringLiteral(PEER_CLI), {QStringLiteral("listen"), QStringLiteral("--as"),
                                                   QStringLiteral("tiling"), QStringLiteral("--save"), folder,
                                                   QStringLiteral("--timeout"), QStringLiteral("300000"),
                                                   QStringLiteral("--ready"), m_ready});
    }
    ~TilingTool()
    {
        // Killed, since the listener would otherwise run until its timeout.
        m_process.kill();
        m_process.waitForFinished();
    }
    // Ready once the listener has written its file, waiting up to 30 seconds.
    bool WaitReady() { return WaitUntil([&] { return QFile::exists(m_ready); }, 30000); }
    // The copy-data lines so far: "copy-data CODE BYTES SENDER TEXT".
    QStringList Copies()
    {
        // readAllStandardOutput returns only new output, so it is added to what came before and
        // all lines are scanned again.
        m_output += QString::fromUtf8(m_process.readAllStandardOutput());
        QStringList copies;
        for (const QString& line : m_output.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("copy-data ")))
                copies << line;
        return copies;
    }
    // Waits until at least count copy-data lines have come.
    bool WaitForCopies(qsizetype count) { return WaitUntil([&] { return Copies().size() >= count; }, 30000); }

private:
    QString m_ready;
    QProcess m_process;
    QString m_output;
};
#endif

}  // namespace

TEST_F(CaptureTest, TilingToolTakesCapturesAsBitmapFilesAndStillImagesAsPackedDibs)
{
#ifndef PEER_CLI
    // Skipped where peer-cli is not built.
    GTEST_SKIP() << "peer-cli is not built";
#else
    QTemporaryDir received;
    TilingTool tiling(received.path());
    ASSERT_TRUE(tiling.WaitReady());
    // The file counter reset, so the captures are capture0.bmp, capture1.bmp and capture2.bmp.
    g_nCaptureFileNo = 0;
    const std::vector<uint8_t> rows = FrameRows(5);
    // FrameRows(5) gives each byte its own value, so a file's rows can be checked byte for byte.
    Feed({rows}, 5);
    ASSERT_TRUE(frame->Router().Execute(cmd::ID_ACQ_SELECT_DEVICE));
    CVistrelView* live = app().FindLiveView();
    ASSERT_NE(live, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return live->LiveFramesShown() > 0; }));
    // The tool takes the frames, so this count must stay.
    const size_t documents = DocumentCount();

    // A bitmap file holding the frame byte for byte: the 14-byte file header, the 40-byte header, the rows.
    const auto expectCaptureFile = [&](const QString& line, int number) {
        // Field 4 to the end is the text: the path that was sent.
        const QString path = line.section(QLatin1Char(' '), 4);
        EXPECT_TRUE(path.endsWith(QStringLiteral("/capture%1.bmp").arg(number))) << path.toStdString();
        // The block's byte count, field 2, is 260 for the path.
        EXPECT_EQ(line.section(QLatin1Char(' '), 2, 2), QStringLiteral("260")) << "a 260-byte path block";
        const std::string bmp = FileBytes(path);
        // 14 + 40 + 144 = 198 bytes.
        ASSERT_EQ(bmp.size(), 54 + rows.size()) << path.toStdString();
        EXPECT_EQ(bmp.substr(0, 2), "BM");
        // At offset 2, the file size.
        EXPECT_EQ(Le32(bmp, 2), bmp.size()) << "file size";
        // 14 + 40 = 54 bytes before the rows.
        EXPECT_EQ(Le32(bmp, 10), 54u) << "bits offset: no palette at 24 bits";
        EXPECT_EQ(Le32(bmp, 14), 40u);
        EXPECT_EQ(Le32(bmp, 18), uint32_t(kWidth));
        EXPECT_EQ(Le32(bmp, 22), uint32_t(kHeight));
        // Offset 34 is the header's image size: the 144 row bytes.
        EXPECT_EQ(Le32(bmp, 34), rows.size()) << "image size";
        EXPECT_EQ(bmp.substr(54), std::string(rows.begin(), rows.end())) << "the frame's rows";
    };

    // The menu's capture, then the companions' external capture: files numbered on, no document.
    ASSERT_TRUE(frame->Router().Execute(cmd::ID_ACQ_CAPTURE));
    ASSERT_TRUE(tiling.WaitForCopies(1));
    // A companion asks the main window for an external capture.
    LocalPeerBus companion;
    EXPECT_TRUE(companion.SendMessage(QString::fromLatin1(kMainWindowClassName),
                                      QString::fromLatin1(companion::kExternalCapture), 0, 0)
                    .delivered);
    ASSERT_TRUE(tiling.WaitForCopies(2));
    for (int n = 0; n < 2; ++n) {
        // Both file captures use code 9006, numbered 0 and 1.
        EXPECT_EQ(tiling.Copies()[n].section(QLatin1Char(' '), 1, 1), QStringLiteral("9006"));
        expectCaptureFile(tiling.Copies()[n], n);
    }
    EXPECT_EQ(DocumentCount(), documents) << "the tool takes the frames";
    EXPECT_EQ(app().FindLiveView(), live) << "live video goes on in its view";
    EXPECT_TRUE(live->GetDocument()->IsLive());

    // A still image of other hardware than type 1: a fresh snapshot as a packed DIB.
    setHWType(0);
    ASSERT_EQ(host().AcquireStillImage(), 1);
    ASSERT_TRUE(tiling.WaitForCopies(3));
    // A packed DIB uses code 9001.
    EXPECT_EQ(tiling.Copies()[2].section(QLatin1Char(' '), 1, 1), QStringLiteral("9001"));
    // The file the listener kept for the third copy.
    const std::string dib = FileBytes(received.filePath(QStringLiteral("copy-9001-2.bin")));
    // Exactly the frame buffer size the host computes for 8 by 6 at 24 bits.
    ASSERT_EQ(int64_t(dib.size()), CAcquireContainer::FrameBufferSize(kWidth, kHeight, kBits));
    // No file header here: width at 4, height at 8, rows from 40.
    EXPECT_EQ(Le32(dib, 4), uint32_t(kWidth));
    EXPECT_EQ(Le32(dib, 8), uint32_t(kHeight));
    EXPECT_EQ(dib.substr(40, rows.size()), std::string(rows.begin(), rows.end()));

    // Type 1 hardware's own bitmap goes as a file.
    setHWType(1);
    ASSERT_EQ(host().AcquireStillImage(), 1);
    ASSERT_TRUE(tiling.WaitForCopies(4));
    EXPECT_EQ(tiling.Copies()[3].section(QLatin1Char(' '), 1, 1), QStringLiteral("9006"));
    expectCaptureFile(tiling.Copies()[3], 2);
    // Three files written in all.
    EXPECT_EQ(g_nCaptureFileNo, 3);
    EXPECT_EQ(DocumentCount(), documents);
    EXPECT_TRUE(MessageBoxes().Boxes().empty());
    host().StopOverlay();
#endif
}

// Each capture for the tiling tool is a new file: names taken (the last run's capture0.bmp, a folder) are passed
// and never replaced. A capture that cannot be handed over is told: a tool that never answers, an exchange folder
// replaced by a link.
TEST_F(CaptureTest, CapturesForTheTilingToolAreNewFilesAndAHandOverThatFailsIsTold)
{
#ifndef PEER_CLI
    GTEST_SKIP() << "peer-cli is not built";
#else
    // The exchange folder path ends in a separator, which the substr calls below strip to name the
    // folder itself.
    const std::string exchange = CompanionTempFolder();
    ASSERT_FALSE(exchange.empty());
    // A capture0.bmp from a previous run, whose bytes must survive.
    const QString lastRun = QString::fromStdString(exchange + "capture0.bmp");
    {
        QFile earlier(lastRun);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("the last run's capture");
    }
    // A folder named capture1.bmp, which must be passed over too.
    ASSERT_TRUE(std::filesystem::create_directory(exchange + "capture1.bmp"));
    // Counting from 0, so the first free name is capture2.bmp.
    g_nCaptureFileNo = 0;
    Feed({FrameRows(5)}, 5);
    ASSERT_TRUE(frame->Router().Execute(cmd::ID_ACQ_SELECT_DEVICE));
    CVistrelView* live = app().FindLiveView();
    ASSERT_NE(live, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return live->LiveFramesShown() > 0; }));
    {
        QTemporaryDir received;
        TilingTool tiling(received.path());
        ASSERT_TRUE(tiling.WaitReady());
        ASSERT_TRUE(frame->Router().Execute(cmd::ID_ACQ_CAPTURE));
        ASSERT_TRUE(tiling.WaitForCopies(1));
        // Names 0 and 1 are taken, so the capture goes to capture2.bmp.
        EXPECT_TRUE(tiling.Copies()[0].endsWith(QStringLiteral("/capture2.bmp"))) << tiling.Copies()[0].toStdString();
    }
    EXPECT_EQ(FileBytes(lastRun), "the last run's capture");
    EXPECT_TRUE(std::filesystem::is_directory(exchange + "capture1.bmp"));
    EXPECT_TRUE(MessageBoxes().Boxes().empty());

    // A tool whose window is there but never answers: the user hears which capture it did not take.
    QLocalServer silent;
    // Removes a stale socket, so listen can take the tiling title's path.
    QLocalServer::removeServer(PeerSocketPath(CompanionMailbox::TilingTitle()));
    // Accepts connections but never answers.
    ASSERT_TRUE(silent.listen(PeerSocketPath(CompanionMailbox::TilingTitle())));
    ASSERT_TRUE(frame->Router().Execute(cmd::ID_ACQ_CAPTURE));
    ASSERT_EQ(MessageBoxes().Boxes().size(), 1u);
    EXPECT_EQ(MessageBoxes().Boxes()[0].text,
              Format(AppCommandString(appstr::IDS_TILING_NOT_TAKEN).c_str(), (exchange + "capture3.bmp").c_str()));

    // The exchange folder replaced by a link to a folder others could read: nothing is written there, and the user
    // is told.
    QTemporaryDir elsewhere;
    // Moves the real folder away and puts a link to another folder in its place.
    std::filesystem::rename(exchange, exchange.substr(0, exchange.size() - 1) + ".moved");
    std::filesystem::create_directory_symlink(elsewhere.path().toStdString(), exchange.substr(0, exchange.size() - 1));
    ASSERT_TRUE(frame->Router().Execute(cmd::ID_ACQ_CAPTURE));
    // A second message, now about the folder.
    ASSERT_EQ(MessageBoxes().Boxes().size(), 2u);
    EXPECT_EQ(MessageBoxes().Boxes()[1].text, AppCommandString(appstr::IDS_TILING_NO_FOLDER));
    // Nothing written through the link.
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    // remove on the symlink deletes the link itself; the rename brings the real folder back.
    std::filesystem::remove(exchange.substr(0, exchange.size() - 1));
    std::filesystem::rename(exchange.substr(0, exchange.size() - 1) + ".moved", exchange.substr(0, exchange.size() - 1));
    host().StopOverlay();
#endif
}

TEST_F(CaptureTest, LiveImageSwitchesLiveVideoOffAndOnAgainInTheSameView)
{
    Feed({UniformRows(50)}, 3);
    ASSERT_EQ(host().SelectServer(0), 1);
    ASSERT_TRUE(frame->Router().Execute(cmd::ID_ACQ_LIVE));
    CVistrelView* live = app().FindLiveView();
    ASSERT_NE(live, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return live->LiveFramesShown() > 0; }));
    // The command reports enabled and checked in one state.
    CommandState state = frame->Router().Query(cmd::ID_ACQ_LIVE);
    EXPECT_TRUE(state.enabled) << "live video can be switched off";
    EXPECT_TRUE(state.checked);

    // A second run switches live video off.
    ASSERT_TRUE(frame->Router().Execute(cmd::ID_ACQ_LIVE));
    int mode = 0;
    host().GetCurrentMode(mode);
    EXPECT_NE(mode, CAcquireContainer::kModeLive);
    state = frame->Router().Query(cmd::ID_ACQ_LIVE);
    EXPECT_TRUE(state.enabled);
    EXPECT_FALSE(state.checked);
    // Without live video capture is not offered.
    EXPECT_FALSE(frame->Router().Query(cmd::ID_ACQ_CAPTURE).enabled) << "nothing to capture from";

    // On again: in the same view, no new document.
    const size_t documents = DocumentCount();
    // A third run switches it on again.
    ASSERT_TRUE(frame->Router().Execute(cmd::ID_ACQ_LIVE));
    EXPECT_EQ(app().FindLiveView(), live);
    EXPECT_EQ(DocumentCount(), documents);
    const uint64_t shown = live->LiveFramesShown();
    // More than one new frame after the baseline.
    EXPECT_TRUE(WaitUntil([&] { return live->LiveFramesShown() > shown + 1; })) << "frames come again";
    EXPECT_TRUE(frame->Router().Query(cmd::ID_ACQ_LIVE).checked);

    // Live measurement has the camera: live image is not offered then.
    ASSERT_TRUE(frame->Router().Execute(cmd::ID_LIVE_MEASURE_WINDOW));
    QPointer<CLiveMeasureDlg> window = frame->findChild<CLiveMeasureDlg*>(QStringLiteral("186"));
    ASSERT_FALSE(window.isNull());
    EXPECT_FALSE(frame->Router().Query(cmd::ID_ACQ_LIVE).enabled);
    window->close();
    ASSERT_TRUE(WaitUntil([&] { return window.isNull(); }));
    // Stops the overlay before TearDown.
    host().StopOverlay();
}

// Enlarged and multiple captures leave live video running in its view, the frames in documents of their own; a
// live-measure view keeps the first frame and stops being live.
TEST_F(CaptureTest, ResizeAndMultipleCaptureKeepLiveVideoAndStopOnlyALiveMeasureView)
{
    Feed({UniformRows(90)}, 3);
    ASSERT_EQ(host().SelectServer(0), 1);
    ASSERT_TRUE(frame->Router().Execute(cmd::ID_ACQ_LIVE));
    CVistrelView* live = app().FindLiveView();
    ASSERT_NE(live, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return live->LiveFramesShown() > 0; }));
    // The multi-capture dialog replaced: two frames, separate, accepted.
    app().Commands().multiCaptureDialog = [](int& frames, int& combine) {
        frames = 2;
        combine = 0;
        return true;
    };
    // Queues the factor-3 answer for the next modal dialog, so it is queued just before the
    // command that opens one.
    const auto enlargeThreeTimes = [] {
        MessageBoxes().QueueModal([](QDialog& dialog) {
            dialog.findChild<QSpinBox*>(QStringLiteral("811"))->setValue(3);
            dialog.accept();
        });
    };
    struct Case
    {
        UINT id;
        size_t documents;
        int width;
    };
    // Resize capture gives one document three times as wide; multi-capture gives two at camera
    // width.
    for (const Case c : {Case{cmd::ID_ACQ_RESIZE_CAPTURE, 1, 3 * kWidth}, Case{cmd::ID_ACQ_MULTI_CAPTURE, 2, kWidth}}) {
        SCOPED_TRACE(c.id);
        if (c.id == cmd::ID_ACQ_RESIZE_CAPTURE)
            enlargeThreeTimes();
        const size_t before = DocumentCount();
        ASSERT_TRUE(frame->Router().Query(c.id).enabled);
        ASSERT_TRUE(frame->Router().Execute(c.id));
        // The documents were added before Execute returned.
        ASSERT_EQ(DocumentCount(), before + c.documents) << "each frame in a document of its own";
        CVistrelDoc* captured = program.Documents().Documents().back();
        EXPECT_NE(captured, live->GetDocument());
        EXPECT_EQ(captured->GetImage().GetWidth(), c.width);
        // The live document still shows the feed.
        EXPECT_TRUE(SamePixels(live->GetDocument()->GetImage(), ImageOf(UniformRows(90))));
        EXPECT_EQ(app().FindLiveView(), live) << "live video keeps its view";
        const uint64_t shown = live->LiveFramesShown();
        EXPECT_TRUE(WaitUntil([&] { return live->LiveFramesShown() > shown + 1; })) << "live frames still arrive";
        // Resize capture stays offered while live video runs.
        EXPECT_TRUE(frame->Router().Query(cmd::ID_ACQ_RESIZE_CAPTURE).enabled);
    }

    // A live-measure view takes the first frame and stops; the resize capture arrives by message there.
    for (const UINT id : {cmd::ID_ACQ_MULTI_CAPTURE, cmd::ID_ACQ_RESIZE_CAPTURE}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(frame->Router().Execute(cmd::ID_LIVE_MEASURE_WINDOW));
        QPointer<CLiveMeasureDlg> window = frame->findChild<CLiveMeasureDlg*>(QStringLiteral("186"));
        ASSERT_FALSE(window.isNull());
        ASSERT_EQ(app().FindLiveView(), window->View());
        ASSERT_TRUE(WaitUntil([&] { return window->View()->LiveFramesShown() > 0; }));
        if (id == cmd::ID_ACQ_RESIZE_CAPTURE) {
            enlargeThreeTimes();
            // Called directly, as when the command arrives by message.
            app().Commands().OnResizeCapture();
        } else {
            ASSERT_TRUE(frame->Router().Execute(id));
        }
        EXPECT_EQ(app().FindLiveView(), nullptr);
        EXPECT_FALSE(window->Document()->IsLive());
        // The window's document now carries a capture title.
        EXPECT_EQ(window->Document()->GetTitle().rfind("X0-Capture", 0), 0u) << window->Document()->GetTitle();
        int mode = 0;
        host().GetCurrentMode(mode);
        // Live video stopped.
        EXPECT_NE(mode, CAcquireContainer::kModeLive);
        window->close();
        ASSERT_TRUE(WaitUntil([&] { return window.isNull(); }));
        // Live video on again before the next pass.
        ASSERT_TRUE(frame->Router().Execute(cmd::ID_ACQ_LIVE));
    }
    host().StopOverlay();
}

// Handing the camera to a companion program captures first only from a live-measure view: live video has nothing
// to keep.
TEST_F(CaptureTest, CompanionProgramsCaptureFirstOnlyFromALiveMeasureView)
{
    // An empty file as the companion program; the registry value below points to it.
    const std::string companion = programFolder.path().toStdString() + "/Viewer";
    ASSERT_TRUE(QFile(QString::fromStdString(companion)).open(QIODevice::WriteOnly));
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kProductKey), ERROR_SUCCESS);
    ASSERT_EQ(key.SetStringValue("JV_PRODUCT_PATH", companion), ERROR_SUCCESS);
    // Reports each start as done without running anything.
    app().Commands().Services().startProcess = [](const std::string&, const std::vector<std::string>&,
                                                  const std::string&) { return true; };
    // No polling for the companion's answer.
    app().Commands().Services().peerPolls = 0;
    Feed({UniformRows(70)}, 3);

    ASSERT_EQ(host().SelectServer(0), 1);
    ASSERT_TRUE(frame->Router().Execute(cmd::ID_ACQ_LIVE));
    ASSERT_NE(app().FindLiveView(), nullptr);
    const size_t documents = DocumentCount();
    // From live video the camera is handed over without a capture.
    ASSERT_TRUE(frame->Router().Execute(cmd::ID_COMPANION_APP));
    EXPECT_EQ(DocumentCount(), documents) << "no capture of live video";
    // The counter is untouched, so no capture took a title.
    EXPECT_EQ(CImageCapture::TitleNumber(), 0);
    EXPECT_EQ(host().IsSelected(), 0) << "the companion has the camera";

    // The companion handed the camera back.
    ASSERT_EQ(host().InstallServers(drivers.path().toUtf8().constData()), 1);
    ASSERT_EQ(host().SelectServer(0), 1);
    ASSERT_TRUE(frame->Router().Execute(cmd::ID_LIVE_MEASURE_WINDOW));
    QPointer<CLiveMeasureDlg> window = frame->findChild<CLiveMeasureDlg*>(QStringLiteral("186"));
    ASSERT_FALSE(window.isNull());
    ASSERT_TRUE(WaitUntil([&] { return window->View()->LiveFramesShown() > 0; }));
    // From the live-measure view the frame is captured first.
    ASSERT_TRUE(frame->Router().Execute(cmd::ID_COMPANION_APP));
    // X0-Capture0, because the counter was still at 0.
    EXPECT_EQ(window->Document()->GetTitle(), "X0-Capture0") << "the measured picture is kept";
    EXPECT_TRUE(SamePixels(window->Document()->GetImage(), ImageOf(UniformRows(70))));
    EXPECT_EQ(host().IsSelected(), 0);
    window->close();
    ASSERT_TRUE(WaitUntil([&] { return window.isNull(); }));
}

TEST_F(CaptureTest, LiveMeasureWindowSitsBesideLiveImageInTheAcquisitionMenu)
{
    // The acquisition menu sits at index 3 of the main menus.
    QMenu* acquisition = frame->MainMenu(3);
    ASSERT_NE(acquisition, nullptr);
    const QList<QAction*> actions = acquisition->actions();
    // -1 if the live action is not in this menu, which the next check catches.
    const qsizetype live = actions.indexOf(frame->Actions().Action(cmd::ID_ACQ_LIVE));
    ASSERT_GE(live, 0);
    // There must be an action after it.
    ASSERT_LT(live + 1, actions.size());
    EXPECT_EQ(actions[live + 1], frame->Actions().Action(cmd::ID_LIVE_MEASURE_WINDOW));
    EXPECT_TRUE(frame->Router().Query(cmd::ID_LIVE_MEASURE_WINDOW).enabled);
}

TEST_F(CaptureTest, FullScreenHidesTheBarsAndTakesTheScreenByThePicturesWidth)
{
    // Shown, so the window states below are real ones.
    frame->show();
    // Either side of 1024 pixels, the width the checks below divide on.
    for (const int width : {kWidth, 1025}) {
        SCOPED_TRACE(width);
        setDevice(1, width, kHeight, kBits);
        ASSERT_EQ(host().SelectServer(0), 1);
        // For 1025 pixels: (1025 * 24 + 31) / 32 * 4 = 3076 bytes, one byte of padding after 3075.
        const size_t stride = size_t((width * kBits + 31) / 32 * 4);
        Feed({std::vector<uint8_t>(stride * kHeight, 70)}, 5);
        ASSERT_TRUE(frame->Router().Execute(cmd::ID_ACQ_LIVE));
        CVistrelView* live = app().FindLiveView();
        ASSERT_NE(live, nullptr);
        // Never offered in the command state, yet OnFullScreen still runs.
        EXPECT_FALSE(frame->Router().Query(cmd::ID_ACQ_FULL_SCREEN).enabled) << "never offered";

        // The command runs when it arrives by message.
        app().Commands().OnFullScreen();
        EXPECT_TRUE(live->IsFullScreen());
        EXPECT_TRUE(frame->IsFullScreenLayout()) << "bars and panes put away through the frame";
        EXPECT_FALSE(frame->menuBar()->isVisible());
        // 8 pixels fill the screen; 1025 do not.
        EXPECT_EQ(frame->isFullScreen(), width <= 1024) << "a narrow picture fills the screen";
        EXPECT_EQ(frame->windowFlags().testFlag(Qt::FramelessWindowHint), width > 1024)
            << "a wide one gets a captionless window";

        // Second call switches back.
        app().Commands().OnFullScreen();
        EXPECT_FALSE(live->IsFullScreen());
        EXPECT_FALSE(frame->IsFullScreenLayout());
        EXPECT_TRUE(frame->menuBar()->isVisible());
        EXPECT_FALSE(frame->isFullScreen());
        EXPECT_FALSE(frame->windowFlags().testFlag(Qt::FramelessWindowHint));
        // Cleaned up per pass, so the next width starts without a live view.
        StopFeeding();
        host().StopOverlay();
        program.Documents().CloseDocument(live->GetDocument());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(CaptureTest, CompanionsHandTheDriversBackOnlyWhenNoneIsSelected)
{
    Feed({UniformRows(20)}, 3);
    ASSERT_TRUE(frame->Router().Execute(cmd::ID_ACQ_SELECT_DEVICE));
    ASSERT_NE(app().FindLiveView(), nullptr);
    LocalPeerBus companion;
    // Neither companion message may take the camera while one is chosen.
    for (const char* message : {companion::kFromAutoMeasure, companion::kFromFurtherApplication}) {
        const PeerReply reply = companion.SendMessage(QString::fromLatin1(kMainWindowClassName),
                                                      QString::fromLatin1(message), 0, 0);
        EXPECT_TRUE(reply.delivered) << message;
        // Still selected after each message.
        EXPECT_EQ(host().IsSelected(), 1) << message << ": the chosen camera stays";
        int mode = 0;
        host().GetCurrentMode(mode);
        EXPECT_EQ(mode, CAcquireContainer::kModeLive) << message << ": live video goes on";
    }
    host().StopOverlay();
}

TEST_F(CaptureTest, TheAcquisitionAreaOfARegionReachesTheHost)
{
    CVistrelDoc* doc = app().NewDocument("Area");
    CQvImage image;
    image.Create(QV_RGB24, 40, 30, 0);
    doc->SetImage("Area", &image);
    ASSERT_NE(doc->GetImageView(), nullptr);
    // The rectangle reaches the host unchanged.
    doc->GetImageView()->SetAcquisitionArea(CRect(3, 4, 21, 17));
    EXPECT_EQ(host().GetAOI(), CRect(3, 4, 21, 17));
}

// A combined capture's title is shown in the window, its thumbnail and the exit prompt: the temporary calibration is
// named there as the session names it, never by the name calibration files store.
TEST_F(CaptureTest, ACombinedCapturesTitleNamesTheCalibrationInTheSessionsLanguage)
{
    CCalibKeeper* current = TheCalibrationList().GetCurrentCalibration();
    // The session's language and the program-wide calibration go back as they were however the test ends.
    const std::shared_ptr<void> restore(nullptr, [language = GetUiLanguage(), calibration = *current](void*) {
        SetUiLanguage(language);
        *TheCalibrationList().GetCurrentCalibration() = calibration;
    });
    ASSERT_EQ(host().SelectServer(0), 1);
    std::string server;
    host().GetCurrentServerName(server);
    // The temporary name is shown by the session's language.
    current->SetName(CCalibrationList::kTemporaryName);
    // Magnification 20 puts [x20] into the title.
    current->SetMagnification(20);
    // Each session's language with the name its title should show.
    const std::pair<LANGID, const char*> sessions[] = {{UI_LANGUAGE_ENGLISH, "Temporary"},
                                                       {UI_LANGUAGE_KOREAN, "임시"}};
    int n = 0;
    for (const auto& [language, shown] : sessions) {
        SetUiLanguage(language);
        // Two frames queued for each combined capture.
        for (int k = 0; k < 2; ++k)
            ASSERT_EQ(queue(FrameRows(k).data(), FrameRows(k).size()), 1);
        CVistrelDoc* doc = Capture().AcquireImages(2, 0, 0);
        ASSERT_NE(doc, nullptr);
        // n counts the titles on: 0, then 1.
        EXPECT_EQ(doc->GetTitle(), Format("[%s] [x20] Grab using %s - %d", shown, server.c_str(), n++));
    }
    // Without a magnification, and for the stored name of "none".
    SetUiLanguage(UI_LANGUAGE_ENGLISH);
    current->SetName(CCalibrationList::kNoneName);
    // Magnification -1 leaves [x..] out of the title.
    current->SetMagnification(-1);
    for (int k = 0; k < 2; ++k)
        ASSERT_EQ(queue(FrameRows(k).data(), FrameRows(k).size()), 1);
    CVistrelDoc* doc = Capture().AcquireImages(2, 0, 0);
    ASSERT_NE(doc, nullptr);
    // The third capture's number is 2, the value n has after the loop.
    EXPECT_EQ(doc->GetTitle(), Format("[None] Grab using %s - %d", server.c_str(), n));
}
