// The module as the program loads it by its file name, and its view on a document: the ticks marked on a work
// image, the user's distance and unit turned into units per pixel, cancelling, a picture without ticks and a machine
// short of memory leaving the document as it was, and the memory the calibration holds beside the picture.
#include "scalewizard/ScaleWizardDlg.h"
#include "scalewizard/ScaleWizardStrings.h"
#include "scalewizard/ScaleWizardView.h"

#include "calibkeeper/CCalibKeeper.h"
#include "framepool/CQvFramePool.h"
#include "module/CModule.h"
#include "qvimage/QvImageViews.h"
#include "qvplglib/PlugInContract.h"
#include "testing/AllocationPeak.h"
#include "testing/MessageBoxRecorder.h"
#include "testing/RefusedImageMemory.h"
#include "ui/WorkOffUiThread.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QTimer>

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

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

// The slide enlarged `scale` times, grey or as a colour picture of the same greys.
CQvImage LargeSlide(int model, double scale)
{
    CQvImage slide = SlideImage();
    cv::Mat large;
    cv::resize(QvImageToMat(slide), large, cv::Size(), scale, scale, cv::INTER_NEAREST);
    if (model == QV_RGB24)
        cv::cvtColor(large, large, cv::COLOR_GRAY2BGR);
    CQvImage image;
    EXPECT_EQ(image.Create(model, large.cols, large.rows, 0), 1);
    large.copyTo(QvImageToMat(image));
    return image;
}

// Whether pixel (x, y) shows the marks' red, whatever the image's colour model.
bool Red(CQvImage& image, int x, int y)
{
    const QRgb shown = QvImageToQImage(image).pixel(x, y);
    return qRed(shown) > 200 && qGreen(shown) < 60 && qBlue(shown) < 60;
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
        EXPECT_TRUE(Red(work, 9, 59) || Red(work, 10, 59) || Red(work, 11, 59)) << "a mark across the first tick";
        EXPECT_FALSE(Red(work, 15, 59) || Red(work, 10, 20)) << "nothing between ticks or away from the centre line";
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

// Every kind of picture is marked in red on a work image that otherwise shows the picture as it was (a level at
// most where a byte-a-pixel picture gives its last palette entry to the marks); one undo gives the picture back.
TEST(ScaleWizardModule, EveryKindOfPictureIsMarkedInRedAndOneUndoGivesItBack)
{
    std::vector<RGBQUAD> reversed;
    for (int i = 0; i < 256; ++i) {
        const BYTE level = static_cast<BYTE>(255 - i);
        reversed.push_back(RGBQUAD{level, level, level, 0});
    }
    const CQvImage grey = SlideImage();
    for (int model : {QV_GRAY8, QV_INDEX8, QV_RGB24, QV_RGBA32}) {
        MessageBoxes().Reset();
        CQvImage picture;
        ASSERT_EQ(picture.Create(model, grey.GetWidth(), grey.GetHeight(), 0), 1);
        const int bytes = picture.GetBitsPerPixel() / 8;
        for (int y = 0; y < grey.GetHeight(); ++y)
            for (int x = 0; x < grey.GetWidth(); ++x) {
                const BYTE level = grey.GetPixel(x, y)[0];
                // The indexed picture keeps the slide's greys as indices of a reversed palette: light ticks on dark.
                std::memset(picture.GetPixel(x, y), level, static_cast<size_t>(std::min(bytes, 3)));
                if (bytes == 4)
                    picture.GetPixel(x, y)[3] = 255;
            }
        // A white pixel, which a grey picture's marks take the entry of.
        std::memset(picture.GetPixel(0, 0), 255, static_cast<size_t>(std::min(bytes, 3)));
        if (model == QV_INDEX8) {
            ASSERT_EQ(picture.SetPalette(reversed.data(), 256), 1);
        }
        Document doc(picture);
        Answer(5.0, UNIT_MICROMETER, false);
        ASSERT_EQ(doc.Run(), kPlgRunDoneKeep) << model;
        EXPECT_NEAR(doc.calibration.GetUnitsPerPixel(), 0.5, 0.5 * 0.005) << model;
        CQvImage original = picture;
        const QImage before = QvImageToQImage(original).convertToFormat(QImage::Format_RGB32);
        const QImage after = QvImageToQImage(doc.pool.GetImage()).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(after.size(), before.size());
        const auto red = [&](int x, int y) {
            const QRgb shown = after.pixel(x, y);
            return qRed(shown) > 200 && qGreen(shown) < 60 && qBlue(shown) < 60;
        };
        int marks = 0;
        int changed = 0;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x) {
                const QRgb a = after.pixel(x, y), b = before.pixel(x, y);
                if (red(x, y))
                    ++marks;
                else if (std::abs(qRed(a) - qRed(b)) > 1 || std::abs(qGreen(a) - qGreen(b)) > 1 ||
                         std::abs(qBlue(a) - qBlue(b)) > 1)
                    ++changed;
            }
        EXPECT_TRUE(red(9, 59) || red(10, 59) || red(11, 59)) << model << ": the mark across the first tick";
        // 41 marks of 17 pixels and the label.
        EXPECT_GE(marks, 41 * 17) << model;
        EXPECT_LT(marks, 41 * 17 + 600) << model;
        EXPECT_EQ(changed, 0) << model;
        ASSERT_EQ(doc.pool.Undo(), 1);
        EXPECT_TRUE(SameBytes(doc.pool.GetImage(), original)) << model;
        EXPECT_EQ(doc.pool.GetImage().GetColorModel(), model);
    }
}

// When the machine cannot give the memory (the colour picture's grey copy for the search, the work image of either),
// the user is told that the calibration cannot finish and nothing else changes: no question, no calibration, the
// picture as it was without an undo point.
TEST(ScaleWizardModule, WithoutMemoryForTheWorkTheUserIsToldAndTheDocumentStaysAsItWas)
{
    struct Case
    {
        int model;
        double refusedFromPart;  // of the picture's bytes
    };
    for (const Case c : {Case{QV_GRAY8, 1.0}, Case{QV_RGB24, 1.0 / 3}, Case{QV_RGB24, 1.0}}) {
        MessageBoxes().Reset();
        const CQvImage picture = LargeSlide(c.model, 2.0);
        Document doc(picture);
        doc.calibration.SetUnitsPerPixel(3.0);
        const BYTE* pixels = doc.pool.GetImage().GetBuffer();
        const long long pictureBytes = static_cast<long long>(picture.GetStride()) * picture.GetHeight();
        int result = -1;
        {
            const RefusedImageMemory refused(static_cast<long long>(c.refusedFromPart * pictureBytes));
            Answer(5.0, UNIT_MICROMETER, false);
            result = doc.Run();
        }
        EXPECT_EQ(result, 0) << c.model << " " << c.refusedFromPart;
        ASSERT_EQ(MessageBoxes().Boxes().size(), 1u) << c.model << " " << c.refusedFromPart;
        EXPECT_EQ(MessageBoxes().Boxes()[0].text, scalewizard::ScaleWizardString(scalewizard::IDS_CANNOT_FINISH));
        EXPECT_TRUE(MessageBoxes().ModalDialogs().empty()) << "no distance asked";
        EXPECT_DOUBLE_EQ(doc.calibration.GetUnitsPerPixel(), 3.0);
        EXPECT_EQ(doc.pool.GetImage().GetBuffer(), pixels);
        CQvImage original = picture;
        EXPECT_TRUE(SameBytes(doc.pool.GetImage(), original));
        EXPECT_EQ(doc.pool.CanUndo(), 0);
    }
}

#if defined(__SANITIZE_ADDRESS__)
// A picture may be as large as memory allows: beside the open picture, the whole calibration (search, work image
// with its marks, the dialog) holds at most the picture's own bytes twice, grey or colour.
TEST(ScaleWizardModule, TheCalibrationHoldsAtMostTwiceThePicturesBytesBesideIt)
{
    ASSERT_TRUE(CountAllocations());
    for (int model : {QV_GRAY8, QV_RGB24}) {
        const CQvImage picture = LargeSlide(model, 10.0);
        const long long pictureBytes = static_cast<long long>(picture.GetStride()) * picture.GetHeight();
        Document doc(picture);
        Answer(5.0, UNIT_MICROMETER, false);
        int result = 0;
        const long long peak = PeakBytesDuring([&] { result = doc.Run(); });
        EXPECT_EQ(result, kPlgRunDoneKeep) << model;
        EXPECT_NEAR(doc.calibration.GetUnitsPerPixel(), 0.05, 0.05 * 0.005) << model;
        EXPECT_LE(peak, 2 * pictureBytes)
            << "model " << model << ": peak " << peak << " bytes beside a picture of " << pictureBytes;
    }
}
#endif

}  // namespace
