// What the caliper leaves in the document's picture: after the settings commands discard its sessions, and when
// another plug-in changed the picture while the caliper's drawing was in it.
#include "caliper/CaliperDialog.h"
#include "caliper/tests/CaliperHostFixture.h"

#include "ui/FileDialog.h"

#include <QAction>
#include <QApplication>

#include <algorithm>
#include <functional>

using namespace caliper;
using namespace caliper_test;

namespace {

using Rgb = std::array<BYTE, 3>;

int LitPixels(const CQvImage& image)
{
    const int channels = image.GetColorModel() == QV_GRAY8 ? 1 : 3;
    int lit = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            const BYTE* p = image.GetPixel(x, y);
            lit += std::any_of(p, p + channels, [](BYTE v) { return v != 0; }) ? 1 : 0;
        }
    return lit;
}

// Grey levels 20 to 199 that repeat over the picture, so a colour under the drawing is found elsewhere too.
CQvImage Texture(int w, int h)
{
    CQvImage image;
    image.Create(QV_RGBA32, w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            BYTE* p = image.GetPixel(x, y);
            p[0] = p[1] = p[2] = static_cast<BYTE>((x * 37 + y * 11) % 180 + 20);
            p[3] = 255;
        }
    return image;
}

void ForEachPixel(CQvImage& image, const std::function<void(BYTE*, int x)>& change)
{
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            change(image.GetPixel(x, y), x);
}

BYTE Brighter(BYTE v) { return static_cast<BYTE>(std::min(255, v + 40)); }

// Another plug-in's work on the document, as the host reports it to the caliper's view afterwards.
struct OtherPlugIn
{
    const char* name;
    std::function<void(CQvFramePool&, CCaliperView&)> run;
    // What the plug-in makes of an untouched grey level; none: it changed part of the picture only.
    std::function<BYTE(BYTE, int x)> expected;
};

const std::vector<OtherPlugIn>& OtherPlugIns()
{
    static const std::vector<OtherPlugIn> plugIns = {
        {"inverts in place",
         [](CQvFramePool& pool, CCaliperView& view) {
             ForEachPixel(pool.GetImage(), [](BYTE* p, int) {
                 for (int i = 0; i < 4; ++i)
                     p[i] = static_cast<BYTE>(255 - p[i]);
             });
             pool.PushComplemented();
             view.OnUpdatedImage();
         },
         [](BYTE v, int) { return static_cast<BYTE>(255 - v); }},
        {"brightens into a new grey image",
         [](CQvFramePool& pool, CCaliperView& view) {
             const CQvImage& source = pool.GetImage();
             CQvImage result;
             result.Create(QV_GRAY8, source.GetWidth(), source.GetHeight(), 0);
             for (int y = 0; y < source.GetHeight(); ++y)
                 for (int x = 0; x < source.GetWidth(); ++x)
                     result.GetPixel(x, y)[0] = Brighter(source.GetPixel(x, y)[1]);
             pool.ReplaceImage(std::move(result));
             view.OnUpdatedImage();
         },
         [](BYTE v, int) { return Brighter(v); }},
        {"previews and is cancelled",
         [](CQvFramePool& pool, CCaliperView& view) {
             pool.PushImage(CRect(-1, -1, -1, -1));
             ForEachPixel(pool.GetImage(), [](BYTE* p, int) { p[0] = p[1] = p[2] = Brighter(p[1]); });
             view.OnUpdatedImage();
             pool.Undo();
             view.OnUpdatedImage();
         },
         [](BYTE v, int) { return v; }},
        {"darkens the left half",
         [](CQvFramePool& pool, CCaliperView& view) {
             pool.PushImage(CRect(-1, -1, -1, -1));
             ForEachPixel(pool.GetImage(), [](BYTE* p, int x) {
                 for (int i = 0; i < 3 && x < 30; ++i)
                     p[i] = static_cast<BYTE>(p[i] / 2);
             });
             view.OnUpdatedImage();
         },
         nullptr},
    };
    return plugIns;
}

}  // namespace

// The picture another plug-in changed while the caliper's line and its name were drawn in it: the caliper draws
// them over the changed picture, measures that picture without them, and closing leaves the change without them.
TEST_F(CaliperHost, AfterAnotherPlugInClosingLeavesItsChangeWithoutTheDrawing)
{
    for (const OtherPlugIn& plugIn : OtherPlugIns()) {
        SCOPED_TRACE(plugIn.name);
        const CQvImage original = Texture(60, 40);
        TestDocument doc(original);
        CCaliperView* view = Open(doc);
        DrawLine(view, {5, 10}, {50, 10});
        const Rgb line = Bgr(doc.pool.GetImage(), 20, 10);
        ASSERT_NE(line[1], original.GetPixel(20, 10)[1]) << "the line is in the picture";
        const unsigned long long pushes = doc.pool.PushCount();
        plugIn.run(doc.pool, *view);
        EXPECT_LE(doc.pool.PushCount(), pushes + 1) << "the caliper keeps no undo point of its own for the change";
        EXPECT_EQ(Bgr(doc.pool.GetImage(), 20, 10), line) << "the line is drawn again";
        view->OnClose();

        const CQvImage& image = doc.pool.GetImage();
        int wrong = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) {
                const Rgb pixel = Bgr(image, x, y);
                const BYTE before = original.GetPixel(x, y)[1];
                const bool exact = plugIn.expected || x >= 32;
                const BYTE want = plugIn.expected ? plugIn.expected(before, x) : x < 30 ? before / 2 : before;
                if (exact ? pixel != Rgb{want, want, want} : (pixel[0] != pixel[1] || pixel[1] != pixel[2]))
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "pixels of the drawing, or without the plug-in's change";
    }
}

// The clean copy the session measures after the change is the changed picture without the drawing.
TEST_F(CaliperHost, AfterAnotherPlugInTheSessionMeasuresThePictureWithoutItsDrawing)
{
    TestDocument doc(BarImage(60, 40, {}));
    CCaliperView* view = Open(doc);
    DrawLine(view, {5, 10}, {50, 10});
    OtherPlugIns()[0].run(doc.pool, *view);
    const CQvImage& grey = app_.Main().Current()->Grey();
    int notWhite = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            notWhite += grey.GetPixel(x, y)[0] != 255 ? 1 : 0;
    EXPECT_EQ(notWhite, 0);
}

namespace {

class CaliperSettingsCommands : public CaliperHost
{
protected:
    void TearDown() override
    {
        SetFileDialogHook(nullptr);
        CaliperHost::TearDown();
    }
    static void Trigger(const char* command)
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = dynamic_cast<CCaliperDialog*>(widget)) {
                QAction* action = dialog->findChild<QAction*>(command);
                ASSERT_NE(action, nullptr) << command;
                action->trigger();
                return;
            }
        FAIL() << "no caliper dialog";
    }
};

}  // namespace

// Load and Reset discard the tools: on a black picture nothing of a drawn line or its name stays lit, and a new
// line across its row reads black; the report shows none of the discarded tools.
TEST_F(CaliperSettingsCommands, LoadAndResetLeaveNoDrawingInThePicture)
{
    const std::string settingsFile = (folder_ / "saved.cst").string();
    ASSERT_EQ(CCaliperSettings().Save(settingsFile), 1);
    SetFileDialogHook([settingsFile](const FileDialogRequest&) { return settingsFile; });
    for (const char* command : {"32771", "32773"}) {
        SCOPED_TRACE(command);
        TestDocument doc(BarImage(60, 40, {}));
        CCaliperView* view = Open(doc);
        QWidget reportPage;
        CReportListCtrl* report = view->CreateReportControl(&reportPage);
        DrawLine(view, {5, 10}, {50, 10});
        ASSERT_GT(LitPixels(doc.pool.GetImage()), 40);
        ASSERT_EQ(report->rowCount(), 1);
        Trigger(command);
        EXPECT_EQ(LitPixels(doc.pool.GetImage()), 0);
        EXPECT_EQ(report->rowCount(), 0) << "no row of the discarded line";
        ASSERT_EQ(app_.Main().Current()->Tools().Count(), 0);
        EXPECT_EQ(LitPixels(app_.Main().Current()->Grey()), 0) << "the new session's grey image";

        DrawLine(view, {20, 2}, {20, 30});
        CCaliperSession& session = *app_.Main().Current();
        const CProfileAnalyzer* analyzer = session.Analyzers().Find(session.Tools().ToolIds().at(0));
        ASSERT_NE(analyzer, nullptr);
        EXPECT_EQ(analyzer->RawProfile(), std::vector<int>(analyzer->RawProfile().size(), 0));
        view->OnClose();
        EXPECT_EQ(LitPixels(doc.pool.GetImage()), 0) << "closed";
    }
}
