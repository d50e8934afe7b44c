/*
 * Tests the enhancement plugin's views by running them on a document's frame pool and checking the
 * image, undo points, repaints and dialogs. Each test gets a Document, asks the fixture's
 * application for a view of an entry, runs it and compares against the entry's operation applied
 * directly to a copy. Dialog entries are driven by callbacks queued on the message-box recorder,
 * which run while the view's modal dialog is open. The fixture points the threshold setting at a
 * fresh temporary folder for each test.
 */
#include "lumenor/EnhanceDialogs.h"
#include "lumenor/LumenorOps.h"
#include "lumenor/LumenorViews.h"

#include "LumenorTestImages.h"

#include "framepool/CQvFramePool.h"
#include "testing/FifoWatchdog.h"
#include "testing/MessageBoxRecorder.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace lumenor;
using namespace lumenor_test;
using testing_support::MessageBoxes;

namespace {

// A document as the host lends it: the pool with its image, and a count of repaints.
struct Document
{
    CQvFramePool pool;
    // Incremented by the host's repaint callback, so a test can tell whether a run repainted at
    // all.
    int repaints = 0;

    explicit Document(const CQvImage& image) { pool.SetImage(&image); }

    // Creates the view for entry `index`, attaches a host built on this document's pool and
    // repaint counter, and gives the caller ownership; null when the application refuses the
    // index. The callback captures `this`, so the Document must outlive the view.
    std::unique_ptr<CPlgView> View(CPlgApplication& app, int index)
    {
        CPlgView* view = nullptr;
        if (!app.CreatePlgView(index, 0, &view))
            return nullptr;
        view->AttachHost(PlgViewHost{nullptr, &pool, nullptr, [this](QWidget*) { ++repaints; }, nullptr});
        return std::unique_ptr<CPlgView>(view);
    }
};

class LumenorViews : public ::testing::Test
{
protected:
    // A per-test settings folder keeps a threshold written by one test (77 in the drag test) from
    // reaching another; the assertion ends setup when the temporary folder could not be made.
    void SetUp() override
    {
        ASSERT_TRUE(m_settings.isValid());
        SetThresholdSettingsFolder(m_settings.path().toStdString());
    }
    // Cleared after each test, before the fixture's temporary folder is removed.
    void TearDown() override { SetThresholdSettingsFolder(""); }

    QTemporaryDir m_settings;
    CEnhancePlgApp m_app;
};

// Returns the entry the application actually gave a view for, which differs from `index` when a
// mode string is set; the view is deleted once its entry has been read.
EnhanceEntry EntryOf(CPlgApplication& app, int index)
{
    CPlgView* view = nullptr;
    EXPECT_EQ(app.CreatePlgView(index, 0, &view), 1);
    std::unique_ptr<CPlgView> owner(view);
    return dynamic_cast<CEnhanceView&>(*view).Entry();
}

// The index decides only while no mode string matches: "AutoLevel" overrides even index 99,
// "HitogramEqualize" as written selects kHistogramEqualize, and the lower-case "autolevel" matches
// nothing, so kInvert comes back and kEntryCount is refused with the pointer left null.
TEST_F(LumenorViews, ModeStringPicksTheViewWithItsExactCase)
{
    EXPECT_EQ(EntryOf(m_app, kInvert), kInvert);
    m_app.SetMode("AutoLevel");
    EXPECT_EQ(EntryOf(m_app, kInvert), kAutoLevel);
    EXPECT_EQ(EntryOf(m_app, 99), kAutoLevel);
    m_app.SetMode("HitogramEqualize");
    EXPECT_EQ(EntryOf(m_app, kThreshold), kHistogramEqualize);
    m_app.SetMode("autolevel");
    EXPECT_EQ(EntryOf(m_app, kInvert), kInvert);
    CPlgView* untouched = nullptr;
    EXPECT_EQ(m_app.CreatePlgView(kEntryCount, 0, &untouched), 0);
    EXPECT_EQ(untouched, nullptr);
}

// The region of an image, as (kind, x0, y0, x1, y1, ...).
std::vector<int> Region(const CQvImage& image)
{
    // Example: a rectangle with corners (1,1) and (5,3) gives {QV_ROI_RECT, 1, 1, 5, 3}: two ints
    // per point after the kind.
    std::vector<int> region{image.GetRoiKind()};
    region.insert(region.end(), image.GetRoiPoints(), image.GetRoiPoints() + 2 * image.GetRoiCount());
    return region;
}

// For four pixel types and five entries, a run must equal the operation done directly, push
// exactly one undo point, keep the region, and a single undo must restore the start's pixels,
// region and buffer address. An ASSERT failure ends the whole test, not only its iteration.
TEST_F(LumenorViews, EveryPlainEntryChangesTheImageAsItsOperationDoesAndOneUndoGivesTheImageItselfBack)
{
    using Operation = bool (*)(CQvImage&);
    const std::pair<int, Operation> entries[] = {{kInvert, Invert}, {kAutoContrast, AutoContrast},
                                                 {kAutoLevel, AutoLevel}, {kHistogramEqualize, HistogramEqualize},
                                                 {kRemoveNoise, RemoveNoise}};
    for (int type : {QV_GRAY8, QV_INDEX8, QV_RGB24, QV_RGBA32})
        for (const auto& [index, operation] : entries) {
            SCOPED_TRACE("type " + std::to_string(type) + ", entry " + std::to_string(index));
            // A spike, so the noise filter has something to take away; a palette and a region that an operation in
            // place would keep.
            CQvImage start = Pattern(type, 7, 5, static_cast<unsigned>(index + 3));
            // The byte offset of pixel 3 in row 2: 3 * bits per pixel / 8, e.g. 9 for a 24-bit
            // image and 3 for an 8-bit one.
            start.Get2DBuffer()[2][3 * start.GetBitsPerPixel() / 8] = 255;
            if (type == QV_INDEX8) {
                RGBQUAD palette[3] = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}};
                start.SetPalette(palette, 3);
            }
            // Two corner points, so four ints; the array's ownership moves into the image.
            auto corners = std::make_unique<int[]>(4);
            corners[0] = 1, corners[1] = 1, corners[2] = 5, corners[3] = 3;
            start.SetRoi(QV_ROI_RECT, std::move(corners), 2);
            CQvImage expected = start;
            ASSERT_TRUE(operation(expected));

            Document document(start);
            // Taken before the run so the check after undo can see the start's own buffer came
            // back.
            const BYTE* pixels = document.pool.GetImage().GetBuffer();
            std::unique_ptr<CPlgView> view = document.View(m_app, index);
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->Run(), 1);
            EXPECT_EQ(document.pool.PushCount(), 1u);
            EXPECT_GE(document.repaints, 1);
            EXPECT_TRUE(Identical(document.pool.GetImage(), expected));
            EXPECT_EQ(Region(document.pool.GetImage()), Region(expected));
            ASSERT_EQ(document.pool.Undo(), 1);
            EXPECT_TRUE(Identical(document.pool.GetImage(), start));
            EXPECT_EQ(Region(document.pool.GetImage()), Region(start));
            EXPECT_EQ(document.pool.GetImage().GetBuffer(), pixels) << "the undo point was the image, not a copy";
        }
}

// With the temporary path set, undo copies of an image this large are written to files there. Per
// entry: one run, then a second run whose result must land in the start's buffer, then two undos
// back to `once` and `start`.
TEST_F(LumenorViews, ALargeImageGoesToItsUndoFileItsBufferServesTheNextResultAndUndoIsExact)
{
    QTemporaryDir temp;
    CQvFramePool::SetTempPath(temp.path().toStdString());
    const CQvImage start = Pattern(QV_RGB24, 1200, 1200);  // 4.3 MB of pixels: an undo copy goes to a file
    using Operation = bool (*)(CQvImage&);
    const struct
    {
        int index;
        Operation operation;
        int undoFiles;  // Invert undoes itself and keeps no copy
    } entries[] = {{kInvert, Invert, 0}, {kHistogramEqualize, HistogramEqualize, 1}, {kRemoveNoise, RemoveNoise, 1}};
    for (const auto& [index, operation, undoFiles] : entries) {
        SCOPED_TRACE(index);
        // `once` and `twice` are the expected results of one and two runs.
        CQvImage once = start;
        ASSERT_TRUE(operation(once));
        CQvImage twice = once;
        ASSERT_TRUE(operation(twice));

        Document document(start);
        const BYTE* startPixels = document.pool.GetImage().GetBuffer();
        std::unique_ptr<CPlgView> view = document.View(m_app, index);
        ASSERT_EQ(view->Run(), 1);
        // Undo files are written in the background, so the count is only read after they are done;
        // Invert expects none, the other two one.
        document.pool.WaitForUndoFiles();
        EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files).size(), undoFiles);
        // The start went to its file: its buffer, still holding the start's bytes, takes the second result (Invert
        // works in place in it all along).
        ASSERT_EQ(view->Run(), 1);
        EXPECT_EQ(document.pool.GetImage().GetBuffer(), startPixels);
        EXPECT_TRUE(Identical(document.pool.GetImage(), twice));

        // The second undo point's file may still be being written: the undo is exact either way.
        ASSERT_EQ(document.pool.Undo(), 1);
        EXPECT_TRUE(Identical(document.pool.GetImage(), once));
        ASSERT_EQ(document.pool.Undo(), 1);
        EXPECT_TRUE(Identical(document.pool.GetImage(), start));
        // After both undos every undo file has been removed from the folder.
        CQvFramePool::WaitForUndoFiles();
        EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files).size(), 0);
    }
    // Reset so that later tests do not write undo files into a folder already deleted.
    CQvFramePool::SetTempPath("");
}

// The level operations refuse 1- and 4-bit pictures without an undo point; Remove Noise takes them through the image
// bridge into a 24-bit picture, and one undo gives the indexed one back.
TEST_F(LumenorViews, ImagesOfOneAndFourBitsAreRefusedWithoutAnUndoPointExceptByRemoveNoise)
{
    // Two palette entries serve both types; the pixels below only use indices 0 and 1.
    const RGBQUAD palette[2] = {{10, 20, 30, 0}, {200, 150, 100, 0}};
    for (int type : {QV_INDEX1, QV_INDEX4})
        for (int index = 0; index < kEntryCount; ++index) {
            SCOPED_TRACE(index);
            CQvImage start = MakeImage(type, 3, 1, {1, 0, 1});
            start.SetPalette(palette, 2);
            Document document(start);
            std::unique_ptr<CPlgView> view = document.View(m_app, index);
            // A refused run returns 0, pushes nothing, never repaints and leaves the image as it
            // was.
            if (index != kRemoveNoise) {
                EXPECT_EQ(view->Run(), 0);
                EXPECT_EQ(document.pool.PushCount(), 0u);
                EXPECT_EQ(document.repaints, 0);
                EXPECT_TRUE(Identical(document.pool.GetImage(), start));
                continue;
            }
            ASSERT_EQ(view->Run(), 1);
            EXPECT_EQ(document.pool.GetImage().GetColorModel(), QV_RGB24);
            EXPECT_EQ(document.pool.PushCount(), 1u);
            EXPECT_GT(document.repaints, 0);
            ASSERT_EQ(document.pool.Undo(), 1);
            EXPECT_TRUE(Identical(document.pool.GetImage(), start));
        }
    // No modal dialog was recorded in either pass, so refusals are silent and no dialog entry
    // opened its dialog.
    EXPECT_TRUE(MessageBoxes().ModalDialogs().empty());
}

// Finds a named child of type T; a missing one is recorded as a failure naming it and comes back
// null.
template <typename T>
T* Child(QDialog& dialog, const char* name)
{
    T* child = dialog.findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Cancel runs first, then OK. The queued callback checks the initial slider positions and labels,
// moves both sliders and compares the live preview in the pool with the LUT applied to the start.
TEST_F(LumenorViews, BrightnessContrastPreviewsLiveAndCancelRestores)
{
    const CQvImage start = Pattern(QV_RGBA32, 5, 3);
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        Document document(start);
        CQvImage expected = start;
        MessageBoxes().QueueModal([&](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Brightness Contrast");
            QSlider* brightness = Child<QSlider>(dialog, "brightnessSlider");
            QSlider* contrast = Child<QSlider>(dialog, "contrastSlider");
            ASSERT_TRUE(brightness && contrast);
            EXPECT_EQ(brightness->value(), 256);
            EXPECT_EQ(contrast->value(), 200);
            EXPECT_EQ(Child<QLabel>(dialog, "brightnessValue")->text(), "0");
            // The brightness label reads 256 minus the slider value: 246 shows 10.
            brightness->setValue(246);  // +10
            EXPECT_EQ(Child<QLabel>(dialog, "brightnessValue")->text(), "10");
            contrast->setValue(100);  // factor 1.50
            EXPECT_EQ(Child<QLabel>(dialog, "contrastValue")->text(), "1.50");
            ApplyLut(start, expected, BrightnessContrastLut(10, 100));
            EXPECT_TRUE(Identical(document.pool.GetImage(), expected));
            // At least one repaint per slider change made above.
            EXPECT_GE(document.repaints, 2);
            ok ? dialog.accept() : dialog.reject();
        });
        std::unique_ptr<CPlgView> view = document.View(m_app, kBrightnessContrast);
        EXPECT_EQ(view->Run(), 1);
        // The recorder's count is expected to grow from 1 after the Cancel pass to 2 after the OK
        // pass.
        ASSERT_EQ(MessageBoxes().ModalDialogs().size(), ok ? 2u : 1u);
        // An undo point is pushed on Cancel too; the image is then the start again.
        EXPECT_EQ(document.pool.PushCount(), 1u);
        EXPECT_TRUE(Identical(document.pool.GetImage(), ok ? expected : start));
        if (ok) {
            ASSERT_EQ(document.pool.Undo(), 1);
            EXPECT_TRUE(Identical(document.pool.GetImage(), start));
        }
    }
}

// The dialog's parent must be the main window, not the document's view window, so deleting the
// view window under the open dialog leaves the dialog and the run intact.
TEST_F(LumenorViews, DialogsOutliveTheDocumentWindowTheyWereOpenedOn)
{
    for (int index : {kBrightnessContrast, kThreshold}) {
        SCOPED_TRACE(index);
        const CQvImage start = Pattern(QV_GRAY8, 5, 3);
        Document document(start);
        QWidget mainWindow;
        // Owned by mainWindow; deleting it in the callback detaches it, so mainWindow's destructor
        // does not delete it again.
        auto* viewWindow = new QWidget(&mainWindow);
        MessageBoxes().QueueModal([&](QDialog& dialog) {
            ASSERT_EQ(dialog.parentWidget(), &mainWindow);
            // The document closes under the open dialog.
            delete viewWindow;
            dialog.reject();
        });
        std::unique_ptr<CPlgView> view = document.View(m_app, index);
        // The host is copied and reattached so the pool and repaint callback stay while viewWindow
        // is set.
        PlgViewHost host = view->GetHost();
        host.viewWindow = viewWindow;
        view->AttachHost(host);
        EXPECT_EQ(view->Run(), 1);
        EXPECT_TRUE(Identical(document.pool.GetImage(), start));
    }
}

// Presses the left button at `from` and drags to `to` in the histogram widget.
void Drag(QWidget& widget, QPoint from, QPoint to)
{
    // The move carries no button of its own but keeps the left button held, as a real drag
    // reports; each event is delivered synchronously.
    QMouseEvent press(QEvent::MouseButtonPress, from, widget.mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QMouseEvent move(QEvent::MouseMove, to, widget.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, widget.mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
}

// While open, the dialog shows the pool as a grey threshold at 128 (10 and 100 black, 200 white).
// Grabbing the marker at offset 129 from kAreaLeft and dropping it at 77 sets 77, making 100 white
// too: one of three pixels black (33.33), two white (66.67).
TEST_F(LumenorViews, ThresholdDragsTheMarkerAndCancelRestoresColour)
{
    // Levels 10, 100, 200 in grey (blue, green and red equal).
    const CQvImage start = MakeImage(QV_RGB24, 3, 1, {10, 10, 10, 100, 100, 100, 200, 200, 200});
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        Document document(start);
        MessageBoxes().QueueModal([&](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Threshold");
            const CQvImage& shown = document.pool.GetImage();
            EXPECT_EQ(shown.GetColorModel(), QV_GRAY8);
            EXPECT_EQ(Bytes(shown), (std::vector<int>{0, 0, 255}));  // at 128
            QLabel* value = Child<QLabel>(dialog, "thresholdValue");
            QWidget* histogram = Child<QWidget>(dialog, "histogram");
            ASSERT_TRUE(value && histogram);
            EXPECT_EQ(value->text(), "128");
            const int left = CThresholdHistogram::kAreaLeft;
            const int strip = CThresholdHistogram::kAreaBottom + 10;
            // A press beside the marker drags nothing.
            Drag(*histogram, QPoint(left + 60, strip), QPoint(left + 50, strip));
            EXPECT_EQ(value->text(), "128");
            Drag(*histogram, QPoint(left + 129, strip), QPoint(left + 77, strip));
            EXPECT_EQ(value->text(), "77");
            EXPECT_EQ(Bytes(shown), (std::vector<int>{0, 255, 255}));
            EXPECT_EQ(Child<QLabel>(dialog, "blackPercent")->text(), "33.33");
            EXPECT_EQ(Child<QLabel>(dialog, "whitePercent")->text(), "66.67");
            ok ? dialog.accept() : dialog.reject();
        });
        std::unique_ptr<CPlgView> view = document.View(m_app, kThreshold);
        EXPECT_EQ(view->Run(), 1);
        // Both OK and Cancel push one undo point; Cancel restores the colour picture, OK keeps the
        // grey result until the undo.
        EXPECT_EQ(document.pool.PushCount(), 1u);
        if (ok) {
            EXPECT_EQ(Bytes(document.pool.GetImage()), (std::vector<int>{0, 255, 255}));
            ASSERT_EQ(document.pool.Undo(), 1);
        }
        EXPECT_TRUE(Identical(document.pool.GetImage(), start));
        // The next dialog starts where this one ended, after OK and after Cancel alike.
        EXPECT_EQ(ReadThresholdSetting(ThresholdSettingsPath()), 77);
        // Puts the setting back to 128 so the OK pass starts from the same threshold as the Cancel
        // pass.
        SetThresholdSettingsFolder(m_settings.path().toStdString());
        WriteThresholdSetting(ThresholdSettingsPath(), 128);
    }
}

TEST_F(LumenorViews, AThresholdSettingThatIsNoRegularFileReadsAsTheDefault)
{
    const std::string path = ThresholdSettingsPath();
    // The watchdog puts a special file at the settings path; reading must give the default 128
    // without waiting on it, and Stop must report nothing.
    testing_support::FifoWatchdog fifo({path});
    EXPECT_EQ(ReadThresholdSetting(path), 128);
    EXPECT_EQ(fifo.Stop(), std::vector<std::string>{}) << "the dialog would have waited for a writer";
}

TEST_F(LumenorViews, ThresholdEndsAndSettingText)
{
    const std::string path = ThresholdSettingsPath();
    EXPECT_EQ(ReadThresholdSetting(path), 128);  // no file yet
    // Parsing reads leading digits and clamps to 0..256: "300" gives 256, "-5" and "abc" 0,
    // "12abc" 12.
    for (const auto& [text, value] : std::vector<std::pair<std::string, int>>{
             {"77", 77}, {"300\nx", 256}, {"abc", 0}, {"-5", 0}, {"12abc", 12}}) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // it is read.
        std::ofstream(path) << text;
        EXPECT_EQ(ReadThresholdSetting(path), value) << text;
    }
    std::ofstream(path) << "0";
    // With threshold 0 both pixels 0 and 255 show white; raising it past the top clamps to 256 and
    // makes both black.
    Document document(MakeImage(QV_GRAY8, 2, 1, {0, 255}));
    MessageBoxes().QueueModal([&](QDialog& dialog) {
        EXPECT_EQ(Child<QLabel>(dialog, "thresholdValue")->text(), "0");
        EXPECT_EQ(Child<QLabel>(dialog, "whitePercent")->text(), "100.00");
        EXPECT_EQ(Bytes(document.pool.GetImage()), (std::vector<int>{255, 255}));
        auto& threshold = dynamic_cast<CThresholdDlg&>(dialog);
        threshold.SetThreshold(400);
        EXPECT_EQ(threshold.GetThreshold(), 256);
        EXPECT_EQ(Child<QLabel>(dialog, "blackPercent")->text(), "100.00");
        dialog.accept();
    });
    std::unique_ptr<CPlgView> view = document.View(m_app, kThreshold);
    EXPECT_EQ(view->Run(), 1);
    EXPECT_EQ(Bytes(document.pool.GetImage()), (std::vector<int>{0, 0}));
    std::ifstream file(path);
    std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Accepting saves the clamped value as bare text, no newline.
    EXPECT_EQ(saved, "256");
}

}  // namespace
