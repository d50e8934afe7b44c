// The tick finder on the sample calibration slide (ticks 10 pixels apart) turned and scaled, and on pictures that
// hold no ticks.
#include "scalewizard/TickPeriod.h"

#include "testing/AllocationPeak.h"

#include <QImage>

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

namespace {

using scalewizard::FindTickPeriod;

constexpr double kDrawnPeriod = 10.0;
constexpr int kDrawnTicks = 41;
constexpr uchar kGround = 232;

cv::Mat SampleSlide()
{
    const QImage image = QImage(QString::fromUtf8(CALIBRATION_SLIDE)).convertToFormat(QImage::Format_Grayscale8);
    EXPECT_FALSE(image.isNull()) << CALIBRATION_SLIDE;
    return cv::Mat(image.height(), image.width(), CV_8UC1, const_cast<uchar*>(image.constBits()),
                   static_cast<size_t>(image.bytesPerLine()))
        .clone();
}

// The slide turned by `degrees` (counter-clockwise on the screen) and scaled, on a canvas large enough to hold it.
cv::Mat Turned(const cv::Mat& slide, double degrees, double scale)
{
    const cv::Size canvas(static_cast<int>(slide.cols * 1.2 * scale) + 40, static_cast<int>(slide.cols * scale) + 40);
    cv::Mat transform = cv::getRotationMatrix2D(cv::Point2f(slide.cols / 2.0f, slide.rows / 2.0f), degrees, scale);
    transform.at<double>(0, 2) += (canvas.width - slide.cols) / 2.0;
    transform.at<double>(1, 2) += (canvas.height - slide.rows) / 2.0;
    cv::Mat out;
    cv::warpAffine(slide, out, transform, canvas, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(kGround));
    return out;
}

double AngleDifference(double a, double b)
{
    const double d = std::fmod(std::abs(a - b), 180.0);
    return std::min(d, 180.0 - d);
}

struct TurnCase
{
    double degrees;
    double scale;
    double expectedAngle;  // the direction along the ticks in image coordinates (y down)
};

class TickPeriodOnSlide : public ::testing::TestWithParam<TurnCase>
{
};

TEST_P(TickPeriodOnSlide, FindsTheDrawnSpacingWithinHalfAPerCentAlongTheRuler)
{
    const TurnCase c = GetParam();
    const cv::Mat slide = SampleSlide();
    const cv::Mat picture = c.degrees == 0 && c.scale == 1 ? slide : Turned(slide, c.degrees, c.scale);
    const auto found = FindTickPeriod(picture);
    ASSERT_TRUE(found.found);
    EXPECT_NEAR(found.period, kDrawnPeriod * c.scale, 0.005 * kDrawnPeriod * c.scale);
    EXPECT_LT(AngleDifference(found.angle, c.expectedAngle), 1.0) << found.angle;
    // Every tick of the ruler is marked, the short ones beside the long ones.
    EXPECT_EQ(found.ticks.size(), static_cast<size_t>(kDrawnTicks));
    for (size_t i = 1; i < found.ticks.size(); ++i)
        EXPECT_NEAR(found.ticks[i] - found.ticks[i - 1], found.period, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Turns, TickPeriodOnSlide,
                         ::testing::Values(TurnCase{0, 1, 0}, TurnCase{30, 1, 150}, TurnCase{-7, 1, 7},
                                           TurnCase{90, 1, 90}, TurnCase{0, 2.37, 0}, TurnCase{12, 1.5, 168}));

TEST(TickPeriod, TheExactSpacingOfTheUnturnedSlideAndLightTicksOnDarkAlike)
{
    const cv::Mat slide = SampleSlide();
    cv::Mat inverted;
    cv::bitwise_not(slide, inverted);
    for (const cv::Mat& picture : {slide, inverted}) {
        const auto found = FindTickPeriod(picture);
        ASSERT_TRUE(found.found);
        EXPECT_NEAR(found.period, kDrawnPeriod, 0.01);
        // Centre-relative: the slide's first tick is at x = 10 of a picture 420 wide.
        EXPECT_NEAR(found.ticks.front(), 10 - (slide.cols - 1) / 2.0, 0.6);
    }
    cv::Mat colour;
    cv::cvtColor(slide, colour, cv::COLOR_GRAY2BGR);
    EXPECT_NEAR(FindTickPeriod(colour).period, kDrawnPeriod, 0.01);
}

TEST(TickPeriod, PicturesWithoutRegularTicksAreRefused)
{
    cv::Mat flat(120, 420, CV_8UC1, cv::Scalar(128));
    cv::Mat ramp(64, 256, CV_8UC1);
    for (int y = 0; y < ramp.rows; ++y)
        for (int x = 0; x < ramp.cols; ++x)
            ramp.at<uchar>(y, x) = static_cast<uchar>(x);
    cv::Mat noise(200, 300, CV_8UC1);
    cv::randu(noise, 0, 256);
    cv::Mat oneLine(120, 420, CV_8UC1, cv::Scalar(kGround));
    oneLine.row(60).setTo(0);
    for (const cv::Mat& picture : {flat, ramp, noise, oneLine, cv::Mat()})
        EXPECT_FALSE(FindTickPeriod(picture).found) << picture.cols << "x" << picture.rows;
}

#if defined(__SANITIZE_ADDRESS__)
// A picture may be as large as memory allows: beside a colour picture the search holds less than half its bytes
// (a grey byte a pixel and a small search picture), and still finds the spacing.
TEST(TickPeriod, TheSearchHoldsLessThanHalfAColourPicturesBytesBesideIt)
{
    ASSERT_TRUE(CountAllocations());
    cv::Mat colour;
    cv::cvtColor(Turned(SampleSlide(), 0, 5.0), colour, cv::COLOR_GRAY2BGR);
    const long long pictureBytes = static_cast<long long>(colour.total() * colour.elemSize());
    scalewizard::TickPeriod found;
    const long long peak = PeakBytesDuring([&] { found = FindTickPeriod(colour); });
    EXPECT_TRUE(found.found);
    EXPECT_NEAR(found.period, 5 * kDrawnPeriod, 0.005 * 5 * kDrawnPeriod);
    EXPECT_LT(peak, pictureBytes / 2) << "peak " << peak << " bytes beside a picture of " << pictureBytes;
}
#endif

// Told to stop (the user gave the calibration up), the search returns at once, marked stopped.
TEST(TickPeriod, ASearchToldToStopReturnsMarkedStopped)
{
    const std::atomic<bool> stop{true};
    const auto found = FindTickPeriod(SampleSlide(), &stop);
    EXPECT_TRUE(found.stopped);
    EXPECT_FALSE(found.found);
}

}  // namespace
