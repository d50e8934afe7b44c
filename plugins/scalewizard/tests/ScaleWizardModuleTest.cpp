// The module as the program loads it by its file name, and its view on a document: the ticks marked on a work
// image, the user's distance and unit turned into units per pixel, cancelling and a picture without ticks leaving
// the document as it was.
#include "scalewizard/ScaleWizardDlg.h"
#include "scalewizard/ScaleWizardView.h"

#include "calibkeeper/CCalibKeeper.h"
#include "framepool/CQvFramePool.h"
#include "module/CModule.h"
#include "qvimage/QvImageViews.h"
#include "qvplglib/PlugInContract.h"
#include "testing/MessageBoxRecorder.h"
#include "ui/WorkOffUiThread.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using testing_support::MessageBoxes;

CQvImage SlideImage()
{
    const QImage slide = QImage(QString::fromUtf8(CALIBRATION_SLIDE)).convertToFormat(QImage::Format_Grayscale8);
    CQvImage image;
    EXPECT_EQ(image.Create(QV_GRAY8, slide.width(), slide.height(), 0), 1);
    for (int y = 0; y < slide.height(); ++y)
        std::memcpy(image.GetPixel(0, y), slide.constScanLine(y), static_cast<size_t>(slide.width()));
    return image;
}

bool SameBytes(CQvImage& a, CQvImage& b)
{
    const QImage qa = QvImageToQImage(a);
    const QImage qb = QvImageToQImage(b);
    return qa.format() == qb.format() && qa == qb;
}

struct Document
{
    CQvFramePool pool;
    CCalibKeeper calibration;
    int repaints = 0;

    explicit Document(const CQvImage& image) { pool.SetImage(&image); }

    int Run()
    {
        scalewizard::CScaleWizardApp app;
        CPlgView* made = nullptr;
        EXPECT_EQ(app.CreatePlgView(0, 0, &made), 1);
        std::unique_ptr<CPlgView> view(made);
        view->AttachHost(PlgViewHost{nullptr, &pool, &calibration, [this](QWidget*) { ++repaints; }, nullptr});
        return view->Run();
    }
};

void Answer(double distance, int unit, bool nameIt)
{
    MessageBoxes().QueueModal([=](QDialog& dialog) {
        dialog.findChild<QDoubleSpinBox*>(scalewizard::CScaleWizardDlg::kDistanceName)->setValue(distance);
        auto* units = dialog.findChild<QComboBox*>(scalewizard::CScaleWizardDlg::kUnitName);
        units->setCurrentIndex(units->findData(unit));
        dialog.findChild<QCheckBox*>(scalewizard::CScaleWizardDlg::kNameItName)->setChecked(nameIt);
        dialog.accept();
    });
}

TEST(ScaleWizardModule, LoadedByItsFileNameItRegistersOneExtensionEntry)
{
    CModule module;
    ASSERT_TRUE(module.Load(SCALEWIZARD_MODULE_PATH));
    const auto version = module.GetProc<PFN_PlgContractVersion>(kPlgContractVersionName);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version(), VISTREL_PLG_CONTRACT_VERSION);
    EXPECT_EQ(module.GetProc<PFN_PlgConnect>(kPlgConnectName), nullptr) << "no plug-in menu entry";
    const auto connect = module.GetProc<PFN_ExtPlgConnect>(kExtPlgConnectName);
    ASSERT_NE(connect, nullptr);
    CPlgApplication* application = connect();
    ASSERT_NE(application, nullptr);
    ASSERT_EQ(application->GetPlgInfoList().size(), 1u);
    EXPECT_EQ(application->GetPlgInfoList()[0].flag, 1);
    EXPECT_EQ(application->GetPlgInfoList()[0].index, 0);
    application->RemoveAllPlgInfo();
}

TEST(ScaleWizardModule, TheSpacingOnTheSlideAndTheUsersDistanceGiveUnitsPerPixel)
{
    for (bool nameIt : {true, false}) {
        const CQvImage slide = SlideImage();
        Document doc(slide);
        Answer(5.0, UNIT_MICROMETER, nameIt);
        EXPECT_EQ(doc.Run(), nameIt ? 1 : kPlgRunDoneKeep);
        // Ten pixels are five micrometres.
        EXPECT_NEAR(doc.calibration.GetUnitsPerPixel(), 0.5, 0.5 * 0.005);
        EXPECT_EQ(doc.calibration.GetUnit(), UNIT_MICROMETER);
        ASSERT_EQ(MessageBoxes().ModalDialogs().size(), nameIt ? 1u : 2u);
        // The work image shows the marks in red across the ticks, on the line through the centre; one undo takes
        // the picture back as it was.
        CQvImage& work = doc.pool.GetImage();
        ASSERT_EQ(work.GetColorModel(), QV_RGB24);
        auto red = [&](int x, int y) {
            const BYTE* p = work.GetPixel(x, y);
            return p[2] > 200 && p[1] < 60 && p[0] < 60;
        };
        EXPECT_TRUE(red(9, 59) || red(10, 59) || red(11, 59)) << "a mark across the first tick";
        EXPECT_FALSE(red(15, 59) || red(10, 20)) << "nothing between ticks or away from the centre line";
        EXPECT_GE(doc.repaints, 1);
        ASSERT_EQ(doc.pool.Undo(), 1);
        CQvImage original = slide;
        EXPECT_TRUE(SameBytes(doc.pool.GetImage(), original));
        EXPECT_EQ(doc.pool.CanUndo(), 0);
    }
}

TEST(ScaleWizardModule, CancellingOrAPictureWithoutTicksLeavesTheDocumentAsItWas)
{
    CQvImage blank;
    ASSERT_EQ(blank.Create(QV_GRAY8, 200, 100, 0), 1);
    for (const CQvImage& picture : {SlideImage(), blank}) {
        MessageBoxes().Reset();
        Document doc(picture);
        doc.calibration.SetUnitsPerPixel(3.0);
        const bool slide = picture.GetWidth() != 200;
        if (slide)
            MessageBoxes().QueueModal([](QDialog& dialog) { dialog.reject(); });
        EXPECT_EQ(doc.Run(), 0);
        CQvImage original = picture;
        EXPECT_TRUE(SameBytes(doc.pool.GetImage(), original));
        EXPECT_EQ(doc.pool.CanUndo(), 0);
        EXPECT_DOUBLE_EQ(doc.calibration.GetUnitsPerPixel(), 3.0);
        // Without ticks the user is told so and asked nothing.
        EXPECT_EQ(MessageBoxes().Boxes().size(), slide ? 0u : 1u);
        EXPECT_EQ(MessageBoxes().ModalDialogs().size(), slide ? 1u : 0u);
    }
}

// The search runs off the UI thread, which keeps serving meanwhile (and would show the progress window); a search
// given up (Cancel, the program ending) stops and leaves the document as it was, without a word.
TEST(ScaleWizardModule, TheSearchRunsOffTheUiThreadAndGivingItUpLeavesTheDocumentAsItWas)
{
    const CQvImage slide = SlideImage();
    Document doc(slide);
    doc.calibration.SetUnitsPerPixel(3.0);
    bool servedDuringTheSearch = false;
    QTimer::singleShot(0, [&] {
        servedDuringTheSearch = UiThreadIsWaitingForWork();
        GiveUpUiThreadWaits();
    });
    EXPECT_EQ(doc.Run(), 0);
    EXPECT_TRUE(servedDuringTheSearch);
    CQvImage original = slide;
    EXPECT_TRUE(SameBytes(doc.pool.GetImage(), original));
    EXPECT_EQ(doc.pool.CanUndo(), 0);
    EXPECT_DOUBLE_EQ(doc.calibration.GetUnitsPerPixel(), 3.0);
    EXPECT_TRUE(MessageBoxes().Boxes().empty());
    EXPECT_TRUE(MessageBoxes().ModalDialogs().empty());
}

// A colour picture is marked where it is: the work image costs its undo copy and nothing more.
TEST(ScaleWizardModule, AColourPictureIsMarkedInPlace)
{
    CQvImage grey = SlideImage();
    CQvImage colour;
    ASSERT_EQ(colour.Create(QV_RGB24, grey.GetWidth(), grey.GetHeight(), 0), 1);
    for (int y = 0; y < grey.GetHeight(); ++y)
        for (int x = 0; x < grey.GetWidth(); ++x)
            std::memset(colour.GetPixel(x, y), grey.GetPixel(x, y)[0], 3);
    Document doc(colour);
    const BYTE* pixels = doc.pool.GetImage().GetBuffer();
    Answer(5.0, UNIT_MICROMETER, false);
    EXPECT_EQ(doc.Run(), kPlgRunDoneKeep);
    EXPECT_EQ(doc.pool.GetImage().GetBuffer(), pixels) << "no new picture was made";
    const auto red = [&](int x, int y) {
        const BYTE* p = doc.pool.GetImage().GetPixel(x, y);
        return p[2] > 200 && p[1] < 60 && p[0] < 60;
    };
    EXPECT_TRUE(red(9, 59) || red(10, 59) || red(11, 59)) << "the mark across the first tick";
    ASSERT_EQ(doc.pool.Undo(), 1);
    EXPECT_TRUE(SameBytes(doc.pool.GetImage(), colour));
}

}  // namespace
