// Torsion loaded as the host loads it: its registration, every entry run on small images through a view attached
// to a frame pool, its dialogs answered through their widgets, and the ResizeImage service.
#include "framepool/CQvFramePool.h"
#include "ipl/IplLib.h"
#include "module/CModule.h"
#include "qvimage/CQvImage.h"
#include "qvplglib/CPlgApplication.h"
#include "qvplglib/CPlgView.h"
#include "qvplglib/PlugInContract.h"
#include "qvplglib/testing/PlugInContractTest.h"
#include "testing/MessageBoxRecorder.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace plugin_contract {

// Hands the shared contract suite one case for this module: its name, the path the build supplies,
// and five entries, each with a group name, a label and the index the Entry values below use.
INSTANTIATE_TEST_SUITE_P(Torsion, PlugInContract,
                         ::testing::Values(Case{"Torsion", TORSION_PATH,
                                                {{"Geometric Transform", "Resize", 0},
                                                 {"Geometric Transform", "Rotate", 1},
                                                 {"Geometric Transform", "Flip Vertical", 2},
                                                 {"Geometric Transform", "Flip Horizontal", 3},
                                                 {"Geometric Transform", "Flip Both", 4}}}),
                         CaseName);

}  // namespace plugin_contract

namespace {

using testing_support::MessageBoxes;

// Indices passed to CreatePlgView, in the same order as the entries listed for the contract case.
enum Entry { kResize = 0, kRotate = 1, kFlipVertical = 2, kFlipHorizontal = 3, kFlipBoth = 4 };

// A sample that differs in every pixel and channel, so a misplaced pixel shows.
BYTE Sample(int x, int y, int channel)
{
    // Mixes x, y, the channel and the product x*y, then keeps the low byte; for example x 1, y 2,
    // channel 1 gives 37 + 202 + 67 + 2 = 308, and 308 & 0xFF = 52.
    return static_cast<BYTE>((x * 37 + y * 101 + channel * 67 + x * y) & 0xFF);
}

// Writes GetBitsPerPixel()/8 bytes per pixel, so it suits whole-byte models only; bytes past each
// row's last pixel are not written.
CQvImage MakeImage(int model, int width, int height)
{
    CQvImage image;
    // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in functions
    // returning void.
    EXPECT_TRUE(image.Create(model, width, height, 0));
    const int bytes = image.GetBitsPerPixel() / 8;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < bytes; ++c)
                image.GetPixel(x, y)[c] = Sample(x, y, c);
    return image;
}

bool SamePixels(const CQvImage& a, const CQvImage& b)
{
    if (a.GetColorModel() != b.GetColorModel() || a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
        return false;
    // Compares stride × height bytes taken from a's stride, row padding included, once the model
    // and both sides agree.
    return std::memcmp(a.GetBuffer(), b.GetBuffer(), static_cast<size_t>(a.GetStride()) * a.GetHeight()) == 0;
}

int ResultModel(int model)
{
    // The model the transform gives for a source: 8-bit grey for either grey model, 24-bit colour
    // for every other, 32-bit included.
    return model == QV_GRAY || model == QV_GRAY8 ? QV_GRAY8 : QV_RGB24;
}

// Each test loads the module, calls its connect export to get the application object and looks up
// the exported ResizeImage; any failing step stops the test before its body runs.
class Torsion : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_module.Load(TORSION_PATH)) << m_module.GetLastError();
        const auto connect = m_module.GetProc<PFN_PlgConnect>(kPlgConnectName);
        ASSERT_NE(connect, nullptr);
        m_application = connect();
        ASSERT_NE(m_application, nullptr);
        m_resizeImage = m_module.GetProc<PFN_ResizeImage>(kResizeImageName);
        ASSERT_NE(m_resizeImage, nullptr);
    }

    // Runs an entry on the pool's image; `dialog` answers the entry's dialog, if it opens one.
    int Run(int entry, std::function<void(QDialog&)> dialog = {})
    {
        // The answer is queued before the view is created, so it is waiting when the entry opens
        // its modal dialog; entries without a dialog queue nothing.
        if (dialog)
            MessageBoxes().QueueModal(std::move(dialog));
        CPlgView* raw = nullptr;
        // The view comes back through an out pointer and 1 is expected; the unique_ptr owns it, so
        // it is destroyed when Run returns.
        EXPECT_EQ(m_application->CreatePlgView(entry, 0, &raw), 1);
        std::unique_ptr<CPlgView> view(raw);
        // The host gets the view window (null unless a test sets one), the pool, and two callbacks
        // that append "R" and "C" to m_redraws, so a test can check both which happened and in
        // what order.
        view->AttachHost(PlgViewHost{m_viewWindow, &m_pool, nullptr, [this](QWidget*) { m_redraws += "R"; },
                                     [this](QWidget*) { m_redraws += "C"; }});
        // The tests expect 1 when the image changed and 0 when the command was cancelled or
        // changed nothing.
        return view->Run();
    }

    // The pool's current image; tests assign to it to install their input and read it back as the
    // result.
    CQvImage& Image() { return m_pool.GetImage(); }

    CModule m_module;
    CPlgApplication* m_application = nullptr;
    PFN_ResizeImage m_resizeImage = nullptr;
    CQvFramePool m_pool;
    std::string m_redraws;  // "C" canvas adopted, "R" repainted, in order
    // Stays null unless a test gives the view a window of its own, and must be reset before the
    // widget it names is gone.
    QWidget* m_viewWindow = nullptr;
};

void SetText(QDialog& dialog, int id, const char* text)
{
    // Controls are looked up by object name, the decimal control id: in these tests 1017 and 1018
    // show the current size, 1019 and 1020 take the new width and height, 1022 the angle.
    auto* edit = dialog.findChild<QLineEdit*>(QString::number(id));
    ASSERT_NE(edit, nullptr) << id;
    edit->setText(text);
}

std::string Text(QDialog& dialog, int id)
{
    auto* edit = dialog.findChild<QLineEdit*>(QString::number(id));
    return edit ? edit->text().toStdString() : "<none>";
}

void Press(QDialog& dialog, const char* button)
{
    // Buttons are also found by name; in these tests "1" accepts and "2" cancels.
    auto* push = dialog.findChild<QPushButton*>(button);
    ASSERT_NE(push, nullptr) << button;
    push->click();
}

std::function<void(QDialog&)> ResizeTo(const char* width, const char* height, bool keepProportion = false)
{
    return [=](QDialog& dialog) {
        // The keep-proportion box is set before any typing, because while it is checked a typed
        // side rewrites the other one; a null height leaves the shown height as it is.
        dialog.findChild<QCheckBox*>("1021")->setChecked(keepProportion);
        SetText(dialog, 1019, width);
        if (height)
            SetText(dialog, 1020, height);
        Press(dialog, "1");
    };
}

std::function<void(QDialog&)> RotateBy(const char* angle)
{
    return [=](QDialog& dialog) {
        // An empty angle is passed through unchanged, and one test expects it to change nothing.
        SetText(dialog, 1022, angle);
        Press(dialog, "1");
    };
}

// Where a result pixel comes from, for the operations that move whole pixels.
using SourceOf = std::function<void(int x, int y, int width, int height, int* sx, int* sy)>;

// One whole-pixel command: swapsSides says the result is height × width rather than width ×
// height, and source maps a result pixel to its source pixel from the source's width and height.
struct ExactCase
{
    const char* name;
    int entry;
    const char* angle;  // rotate only
    bool swapsSides;
    SourceOf source;
};

// Tracing Rotate90 on a 5 × 3 source: the result is 3 × 5, and its pixel (0,0) reads source
// (w-1-0, 0) = (4,0), the top-right corner; for Rotate270 the same pixel reads (0, h-1) = (0,2),
// the bottom-left.
const ExactCase kExactCases[] = {
    {"FlipVertical", kFlipVertical, nullptr, false,
     [](int x, int y, int, int h, int* sx, int* sy) { *sx = x; *sy = h - 1 - y; }},
    {"FlipHorizontal", kFlipHorizontal, nullptr, false,
     [](int x, int y, int w, int, int* sx, int* sy) { *sx = w - 1 - x; *sy = y; }},
    {"FlipBoth", kFlipBoth, nullptr, false,
     [](int x, int y, int w, int h, int* sx, int* sy) { *sx = w - 1 - x; *sy = h - 1 - y; }},
    {"Rotate180", kRotate, "180", false,
     [](int x, int y, int w, int h, int* sx, int* sy) { *sx = w - 1 - x; *sy = h - 1 - y; }},
    // Positive angles turn counter-clockwise on the screen: the top-right corner comes to the top-left.
    {"Rotate90", kRotate, "90", true,
     [](int x, int y, int w, int, int* sx, int* sy) { *sx = w - 1 - y; *sy = x; }},
    {"Rotate270", kRotate, "270", true,
     [](int x, int y, int, int h, int* sx, int* sy) { *sx = y; *sy = h - 1 - x; }},
};

struct Shape
{
    int model;
    int width;
    int height;
};

// Covers both grey models, a one-pixel-wide column, odd widths whose rows need padding (7 grey
// bytes become 8, 5 × 3 = 15 colour bytes become 16), a 32-bit source that comes back as 24-bit,
// and a square.
const Shape kShapes[] = {{QV_GRAY8, 7, 5}, {QV_GRAY, 1, 3}, {QV_RGB24, 5, 3}, {QV_RGBA32, 3, 4}, {QV_RGB24, 6, 6}};

TEST_F(Torsion, WholePixelOperationsMovePixelsExactlyAndOneUndoRestores)
{
    for (const ExactCase& exact : kExactCases) {
        for (const Shape& shape : kShapes) {
            SCOPED_TRACE(std::string(exact.name) + " model " + std::to_string(shape.model) + " " +
                         std::to_string(shape.width) + "x" + std::to_string(shape.height));
            const CQvImage start = MakeImage(shape.model, shape.width, shape.height);
            Image() = start;
            // The buffer's address is kept to show that undo hands back this very buffer rather
            // than a copy of it.
            const BYTE* pixels = Image().GetBuffer();
            m_redraws.clear();
            // Compared afterwards: each applied command leaves exactly one undo point.
            const unsigned long long pushes = m_pool.PushCount();
            ASSERT_EQ(Run(exact.entry, exact.angle ? RotateBy(exact.angle) : nullptr), 1);
            EXPECT_EQ(m_pool.PushCount(), pushes + 1);
            // "CR": the new canvas is adopted once and then repainted once, in that order.
            EXPECT_EQ(m_redraws, "CR");
            const CQvImage& result = Image();
            ASSERT_EQ(result.GetColorModel(), ResultModel(shape.model));
            ASSERT_EQ(result.GetWidth(), exact.swapsSides ? shape.height : shape.width);
            ASSERT_EQ(result.GetHeight(), exact.swapsSides ? shape.width : shape.height);
            int mismatches = 0;
            for (int y = 0; y < result.GetHeight(); ++y)
                for (int x = 0; x < result.GetWidth(); ++x) {
                    int sx = 0;
                    int sy = 0;
                    exact.source(x, y, shape.width, shape.height, &sx, &sy);
                    // Only the result's bytes per pixel are compared, so for the 32-bit source the
                    // result's three bytes must equal the first three bytes of each source pixel.
                    for (int c = 0; c < result.GetBitsPerPixel() / 8; ++c)
                        mismatches += result.GetPixel(x, y)[c] != start.GetPixel(sx, sy)[c];
                }
            EXPECT_EQ(mismatches, 0);
            // One undo must restore the start's bytes and its original buffer.
            ASSERT_EQ(m_pool.Undo(), 1);
            EXPECT_TRUE(SamePixels(Image(), start));
            EXPECT_EQ(Image().GetBuffer(), pixels) << "the undo point was the image, not a copy";
        }
    }
}

TEST_F(Torsion, ResizeGivesTheTypedSizeAndOneUndoRestores)
{
    struct Case
    {
        Shape shape;
        const char* width;
        const char* height;
    };
    // The cases shrink and grow each side independently, including a 1 × 1 grey image grown to 3 ×
    // 5 and a 32-bit source.
    const Case cases[] = {{{QV_GRAY8, 9, 7}, "4", "13"}, {{QV_RGB24, 5, 3}, "11", "2"}, {{QV_RGBA32, 7, 9}, "3", "3"},
                          {{QV_GRAY, 1, 1}, "3", "5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("model ") + std::to_string(c.shape.model) + " to " + c.width + "x" + c.height);
        const CQvImage start = MakeImage(c.shape.model, c.shape.width, c.shape.height);
        Image() = start;
        const BYTE* pixels = Image().GetBuffer();
        m_redraws.clear();
        // ResizeTo unchecks keep-proportion by default, so both typed sides are taken as they are.
        ASSERT_EQ(Run(kResize, ResizeTo(c.width, c.height)), 1);
        EXPECT_EQ(m_redraws, "CR");
        EXPECT_EQ(Image().GetColorModel(), ResultModel(c.shape.model));
        EXPECT_EQ(Image().GetWidth(), std::atoi(c.width));
        EXPECT_EQ(Image().GetHeight(), std::atoi(c.height));
        ASSERT_EQ(m_pool.Undo(), 1);
        EXPECT_TRUE(SamePixels(Image(), start));
        EXPECT_EQ(Image().GetBuffer(), pixels) << "the undo point was the image, not a copy";
    }
}

TEST_F(Torsion, AFlipWritesIntoTheBufferAnUndoFileLeftFreeAndUndoIsExact)
{
    QTemporaryDir temp;
    // Undo files go into a temporary directory; the path is cleared at the end so later tests do
    // not write into a removed one.
    CQvFramePool::SetTempPath(temp.path().toStdString());
    const CQvImage start = MakeImage(QV_RGB24, 1200, 1200);  // 4.3 MB of pixels: the undo copy goes to a file
    Image() = start;
    const BYTE* startPixels = Image().GetBuffer();
    ASSERT_EQ(Run(kFlipVertical), 1);
    // Waits until the start's undo copy has been written out before the next command runs.
    CQvFramePool::WaitForUndoFiles();
    const CQvImage flipped = Image();
    // The start went to its file, and its buffer, still holding the start's bytes, takes the next result.
    ASSERT_EQ(Run(kFlipHorizontal), 1);
    // After both flips the result is the start mirrored both ways, so result pixel (x,y) must hold
    // the start's pixel (1199-x, 1199-y), three bytes each.
    EXPECT_EQ(Image().GetBuffer(), startPixels);
    int mismatches = 0;
    for (int y = 0; y < 1200; ++y)
        for (int x = 0; x < 1200; ++x)
            mismatches += std::memcmp(Image().GetPixel(x, y), start.GetPixel(1199 - x, 1199 - y), 3) != 0;
    EXPECT_EQ(mismatches, 0);
    // Two undos walk back in order: first to the vertical flip, then to the start.
    ASSERT_EQ(m_pool.Undo(), 1);
    EXPECT_TRUE(SamePixels(Image(), flipped));
    ASSERT_EQ(m_pool.Undo(), 1);
    EXPECT_TRUE(SamePixels(Image(), start));
    CQvFramePool::SetTempPath("");
}

// The result the image library gives for the same resize, for checking which interpolation the dialog chose.
CQvImage LibraryResize(const CQvImage& source, int width, int height, int interpolation)
{
    // Builds a one-channel 8-bit header over the image's own pixels, so it is only fit for 8-bit
    // grey images.
    auto header = [](CQvImage& image) {
        IplImageHeader* h = iplCreateImageHeader(1, 0, kIplDepth8u, "GRAY", "GRAY", 0, 0, 4, image.GetWidth(),
                                                 image.GetHeight(), nullptr, nullptr, nullptr, nullptr);
        h->imageData = reinterpret_cast<char*>(image.GetBuffer());
        return h;
    };
    // A copy, because the header needs a non-const buffer and the source is const.
    CQvImage src = source;
    CQvImage dst;
    dst.Create(QV_GRAY8, width, height, 0);
    IplImageHeader* s = header(src);
    IplImageHeader* d = header(dst);
    EXPECT_EQ(iplResize(s, d, width, src.GetWidth(), height, src.GetHeight(), interpolation), 1);
    iplDeallocate(s, kIplImageAll);
    iplDeallocate(d, kIplImageAll);
    return dst;
}

TEST_F(Torsion, ShrinkingBothSidesSupersamplesAndShrinkingOneSideIsCubic)
{
    const CQvImage start = MakeImage(QV_GRAY8, 16, 12);
    // The two interpolations must first give different pixels, or the checks below could not tell
    // which one the dialog used.
    ASSERT_FALSE(SamePixels(LibraryResize(start, 8, 6, kIplInterSuper), LibraryResize(start, 8, 6, kIplInterCubic)));

    Image() = start;
    ASSERT_EQ(Run(kResize, ResizeTo("8", "6")), 1);
    // 16 × 12 to 8 × 6 shrinks both sides, and the result must match supersampling byte for byte.
    EXPECT_TRUE(SamePixels(Image(), LibraryResize(start, 8, 6, kIplInterSuper)));

    Image() = start;
    ASSERT_EQ(Run(kResize, ResizeTo("8", "12")), 1);
    // Only the width shrinks (height stays 12), and the result must match cubic interpolation.
    EXPECT_TRUE(SamePixels(Image(), LibraryResize(start, 8, 12, kIplInterCubic)));
}

TEST_F(Torsion, KeptProportionFollowsTheOtherSide)
{
    Image() = MakeImage(QV_GRAY8, 200, 101);
    std::string shownHeight;
    std::string shownWidth;
    ASSERT_EQ(Run(kResize,
                  [&](QDialog& dialog) {
                      EXPECT_EQ(dialog.windowTitle().toStdString(), "Resize Dialog");
                      EXPECT_EQ(Text(dialog, 1017), "200");
                      EXPECT_EQ(Text(dialog, 1018), "101");
                      // Keep-proportion starts checked.
                      EXPECT_TRUE(dialog.findChild<QCheckBox*>("1021")->isChecked());
                      // Typing 202, twice the height of 101, makes the dialog show a width of 200
                      // × 2 = 400; typing width 50 then scales the height by 0.25.
                      SetText(dialog, 1020, "202");
                      shownWidth = Text(dialog, 1019);
                      SetText(dialog, 1019, "50");
                      shownHeight = Text(dialog, 1020);
                      Press(dialog, "1");
                  }),
              1);
    EXPECT_EQ(shownWidth, "400");
    EXPECT_EQ(shownHeight, "25");  // trunc(101 x 0.25)
    EXPECT_EQ(Image().GetWidth(), 50);
    EXPECT_EQ(Image().GetHeight(), 25);

    // Unchecked, the sides are independent.
    Image() = MakeImage(QV_GRAY8, 200, 101);
    // With the box unchecked only the width is typed, so the height keeps the shown 101.
    ASSERT_EQ(Run(kResize, ResizeTo("50", nullptr, false)), 1);
    EXPECT_EQ(Image().GetWidth(), 50);
    EXPECT_EQ(Image().GetHeight(), 101);
}

TEST_F(Torsion, DialogsOutliveTheDocumentWindowTheyWereOpenedOn)
{
    for (Entry entry : {kResize, kRotate}) {
        SCOPED_TRACE(entry);
        const CQvImage start = MakeImage(QV_GRAY8, 9, 5);
        Image() = start;
        QWidget mainWindow;
        // The view window is a child of a local main window, so the dialog can be checked to be
        // parented on the top-level widget rather than on the view window.
        m_viewWindow = new QWidget(&mainWindow);
        EXPECT_EQ(Run(entry,
                      [&](QDialog& dialog) {
                          ASSERT_EQ(dialog.parentWidget(), &mainWindow);
                          // The document closes under the open dialog.
                          delete m_viewWindow;
                          // After the view window is deleted, cancelling must still return 0 and
                          // leave the image untouched.
                          Press(dialog, "2");
                      }),
                  0);
        // Cleared so the next loop pass and later Runs do not hand the deleted widget to a view.
        m_viewWindow = nullptr;
        EXPECT_TRUE(SamePixels(Image(), start));
    }
}

TEST_F(Torsion, InvalidDestinationIsRefusedAndTheDialogStaysOpen)
{
    const CQvImage start = MakeImage(QV_RGB24, 9, 5);
    Image() = start;
    bool stayedOpen = false;
    EXPECT_EQ(Run(kResize,
                  [&](QDialog& dialog) {
                      dialog.findChild<QCheckBox*>("1021")->setChecked(false);
                      // Width 0 and then an empty height are each refused when OK is pressed; the
                      // dialog stays open with a Rejected result until it is cancelled.
                      SetText(dialog, 1019, "0");
                      Press(dialog, "1");
                      SetText(dialog, 1019, "4");
                      SetText(dialog, 1020, "");
                      Press(dialog, "1");
                      stayedOpen = dialog.result() == QDialog::Rejected;
                      Press(dialog, "2");
                  }),
              0);
    EXPECT_TRUE(stayedOpen);
    // One message box per refused OK.
    ASSERT_EQ(MessageBoxes().Boxes().size(), 2u);
    EXPECT_EQ(MessageBoxes().Boxes()[0].text, "Invalid Data !!");
    EXPECT_TRUE(SamePixels(Image(), start));
    // Nothing was applied, so the pool holds no undo point.
    EXPECT_EQ(m_pool.PushCount(), 0u);
}

TEST_F(Torsion, CommandsThatChangeNothingLeaveNoUndoPoint)
{
    struct Case
    {
        const char* name;
        int entry;
        std::function<void(QDialog&)> answer;
    };
    // Cancelled dialogs, a resize to the image's own 7 × 5, angles whose remainder modulo 360 is
    // zero, and an empty angle must all return 0.
    const Case cases[] = {
        {"resize cancelled", kResize, [](QDialog& d) { SetText(d, 1019, "3"); Press(d, "2"); }},
        {"resize to the same size", kResize, ResizeTo("7", "5")},
        {"rotate cancelled", kRotate, [](QDialog& d) { SetText(d, 1022, "45"); Press(d, "2"); }},
        {"rotate by 0", kRotate, RotateBy("0")},
        {"rotate by 360", kRotate, RotateBy("360")},
        {"rotate by -360", kRotate, RotateBy("-360")},
        {"rotate, empty angle", kRotate, RotateBy("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CQvImage start = MakeImage(QV_RGB24, 7, 5);
        Image() = start;
        m_redraws.clear();
        EXPECT_EQ(Run(c.entry, c.answer), 0);
        // The dialog was shown even though the command changed nothing.
        EXPECT_TRUE(MessageBoxes().ModalDialogs().size() > 0);
        EXPECT_TRUE(SamePixels(Image(), start));
        EXPECT_EQ(m_pool.PushCount(), 0u);
        // No canvas adoption and no repaint either.
        EXPECT_EQ(m_redraws, "");
    }
}

// 1- to 7-bit indexed pictures (a pasted 1- or 4-bit DIB, a companion's) go through the image bridge: the result is
// 24-bit with each pixel its palette colour, or 8-bit grey for a grey palette, and one undo gives the indexed
// picture back.
TEST_F(Torsion, ImagesOfOneToSevenBitsGiveATwentyFourBitResultAndUndoBringsThemBack)
{
    struct Case
    {
        int model;
        RGBQUAD palette[2];
        int resultModel;
    };
    // A palette of unequal components gives a 24-bit result; one of grey entries (0,0,0 and
    // 90,90,90) gives 8-bit grey.
    const Case cases[] = {
        {QV_INDEX1, {{10, 20, 30, 0}, {200, 150, 100, 0}}, QV_RGB24},
        {QV_INDEX4, {{10, 20, 30, 0}, {200, 150, 100, 0}}, QV_RGB24},
        {QV_INDEX7, {{10, 20, 30, 0}, {200, 150, 100, 0}}, QV_RGB24},
        {QV_INDEX4, {{0, 0, 0, 0}, {90, 90, 90, 0}}, QV_GRAY8},
    };
    const std::pair<Entry, std::function<void(QDialog&)>> entries[] = {
        {kResize, ResizeTo("10", "6")}, {kRotate, RotateBy("90")}, {kFlipVertical, {}},
        {kFlipHorizontal, {}},          {kFlipBoth, {}},
    };
    for (const Case& c : cases) {
        for (const auto& [entry, answer] : entries) {
            SCOPED_TRACE("model " + std::to_string(c.model) + " entry " + std::to_string(entry));
            CQvImage start;
            ASSERT_TRUE(start.Create(c.model, 5, 3, 0));
            start.SetPalette(c.palette, 2);
            start.GetPixel(0, 0)[0] = 1;  // the one pixel of the second colour, in the top-left corner
            Image() = start;
            const size_t pushes = m_pool.PushCount();
            ASSERT_EQ(Run(entry, answer), 1);
            const CQvImage& result = Image();
            ASSERT_EQ(result.GetColorModel(), c.resultModel);
            // The corner pixel lands in another corner, in its palette colour (a resize blends it: size only).
            const int right = result.GetWidth() - 1;
            const int bottom = result.GetHeight() - 1;
            if (entry == kResize) {
                EXPECT_EQ(result.GetWidth(), 10);
                EXPECT_EQ(result.GetHeight(), 6);
            } else {
                // A quarter turn to the left carries the source's top-left corner to the result's
                // bottom-left: result pixel (0, height-1) reads source (w-1-(w-1), 0) = (0,0).
                const CPoint corner = entry == kFlipVertical     ? CPoint(0, bottom)
                                      : entry == kFlipHorizontal ? CPoint(right, 0)
                                      : entry == kFlipBoth       ? CPoint(right, bottom)
                                                                 : CPoint(0, bottom);  // a quarter turn to the left
                const BYTE* pixel = Image().GetPixel(corner.x, corner.y);
                // Colour bytes are expected in blue, green, red order; for a grey result only the
                // first byte is checked, against the palette entry's blue, which equals its grey
                // level.
                EXPECT_EQ(pixel[0], c.palette[1].rgbBlue);
                if (c.resultModel == QV_RGB24) {
                    EXPECT_EQ(pixel[1], c.palette[1].rgbGreen);
                    EXPECT_EQ(pixel[2], c.palette[1].rgbRed);
                }
            }
            EXPECT_EQ(m_pool.PushCount(), pushes + 1);
            ASSERT_EQ(m_pool.Undo(), 1);
            EXPECT_TRUE(SamePixels(Image(), start));
            // Undo also restores the palette, not only the index bytes.
            EXPECT_EQ(Image().GetPaletteCount(), start.GetPaletteCount());
        }
    }
}

TEST_F(Torsion, RotationCanvasIsTheBoundingBoxAndTheCornersAreBlack)
{
    // A quarter turn of 101 × 50 must give exactly 50 × 101; the tiny cosine of 90 degrees must
    // not round the width up to 51.
    Image() = MakeImage(QV_GRAY8, 101, 50);
    ASSERT_EQ(Run(kRotate, RotateBy("90")), 1);
    EXPECT_EQ(Image().GetWidth(), 50);
    EXPECT_EQ(Image().GetHeight(), 101);

    // 200 degrees needs the canvas of 20: ceil(W cos 20 + H sin 20) x ceil(W sin 20 + H cos 20).
    for (const char* angle : {"20", "200", "-20"}) {
        SCOPED_TRACE(angle);
        CQvImage flat;
        flat.Create(QV_RGB24, 101, 50, 0);
        // Filled with 100 so the centre must still read 100 after cubic interpolation while the
        // uncovered corners must be 0.
        std::memset(flat.GetBuffer(), 100, static_cast<size_t>(flat.GetStride()) * flat.GetHeight());
        Image() = flat;
        ASSERT_EQ(Run(kRotate, RotateBy(angle)), 1);
        const double r = 20 * M_PI / 180;
        // For 20 degrees, cos ≈ 0.9397 and sin ≈ 0.3420: 101 × 0.9397 + 50 × 0.3420 ≈ 112.01
        // rounds up to 113, and 101 × 0.3420 + 50 × 0.9397 ≈ 81.53 to 82; 200 and -20 give the
        // same absolute cosine and sine, hence the same canvas.
        EXPECT_EQ(Image().GetWidth(), static_cast<int>(std::ceil(101 * std::cos(r) + 50 * std::sin(r))));
        EXPECT_EQ(Image().GetHeight(), static_cast<int>(std::ceil(101 * std::sin(r) + 50 * std::cos(r))));
        const int w = Image().GetWidth();
        const int h = Image().GetHeight();
        for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}})
            EXPECT_EQ(Image().GetPixel(x, y)[0], 0) << x << "," << y;
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(Image().GetPixel(w / 2, h / 2)[c], 100);
    }
}

TEST_F(Torsion, ResizeImageFillsTheCallersImageAtItsSize)
{
    struct Case
    {
        int sourceModel;
        int destModel;
        int expectedModel;
    };
    // The service resizes into the caller's image at that image's size; a 32-bit destination comes
    // back as 24-bit, as the bridge gives.
    for (const Case& c : {Case{QV_RGB24, QV_RGB24, QV_RGB24}, Case{QV_GRAY8, QV_GRAY8, QV_GRAY8},
                          Case{QV_RGBA32, QV_RGBA32, QV_RGB24}}) {
        SCOPED_TRACE("model " + std::to_string(c.sourceModel));
        const CQvImage source = MakeImage(c.sourceModel, 640, 480);
        CQvImage src = source;
        CQvImage dst;
        ASSERT_TRUE(dst.Create(c.destModel, 320, 240, 0));
        EXPECT_EQ(m_resizeImage(&src, &dst), 1);
        EXPECT_EQ(dst.GetColorModel(), c.expectedModel);
        EXPECT_EQ(dst.GetWidth(), 320);
        EXPECT_EQ(dst.GetHeight(), 240);
        // The source passed by pointer must be left byte-for-byte as it was.
        EXPECT_TRUE(SamePixels(src, source));
        // A flat source stays flat: the content was replaced, not left zero.
        CQvImage flat;
        flat.Create(c.sourceModel, 64, 48, 0);
        std::memset(flat.GetBuffer(), 77, static_cast<size_t>(flat.GetStride()) * flat.GetHeight());
        ASSERT_EQ(m_resizeImage(&flat, &dst), 1);
        EXPECT_EQ(dst.GetPixel(0, 0)[0], 77);
        // The last byte of the bottom-right pixel is checked too, so the whole destination was
        // rewritten from the flat 77 source, not left zero.
        EXPECT_EQ(dst.GetPixel(319, 239)[dst.GetBitsPerPixel() / 8 - 1], 77);
    }
    CQvImage empty;
    CQvImage dst;
    dst.Create(QV_GRAY8, 4, 4, 0);
    // An empty source still returns 1 and leaves the destination at its 4 × 4 size.
    EXPECT_EQ(m_resizeImage(&empty, &dst), 1);
    EXPECT_EQ(dst.GetWidth(), 4);
}

}  // namespace
