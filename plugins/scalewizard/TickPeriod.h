// Finds the spacing of the tick marks on a picture of a stage micrometer or a ruler: the direction along which the
// picture repeats most sharply, and the period of that repetition in pixels, to a fraction of a pixel.
//
// How: the picture is projected onto lines at many angles; across the ticks the projection's slope is a comb of
// sharp spikes that repeats strongly, while at any other angle the ticks smear (and a ruler's long base line
// projects to a single spike that repeats nowhere). The best angle is refined, the first strong peak of the
// autocorrelation gives the period roughly, and the autocorrelation of the projection at the largest whole number of periods that fits
// the pattern gives it to a fraction of a pixel (an error of a tenth of a pixel over twenty periods is half a
// thousandth of the period). Pure computation, any thread.
#pragma once

#include <opencv2/core/mat.hpp>

#include <atomic>
#include <vector>

namespace scalewizard {

struct TickPeriod
{
    bool found = false;
    double period = 0.0;     // pixels between neighbouring ticks, along `angle`
    double angle = 0.0;      // degrees, 0 = along the rows (ticks upright), 90 = down the columns
    // How regular the ticks are: the profile's autocorrelation one period on over its energy (1: perfectly alike).
    double sharpness = 0.0;
    // Where the ticks stand: positions along the direction, measured from the picture's centre, of the ticks found
    // from the first to the last the projection shows.
    std::vector<double> ticks;
    // The search was told to stop before it ended (nothing above is meaningful then).
    bool stopped = false;
};

// Periods outside [kMinPeriod, a third of the pattern's length] are not looked for: fewer than three ticks say
// nothing of a spacing.
constexpr double kMinPeriod = 2.5;
// Below this regularity the picture is taken to hold no regular ticks.
constexpr double kMinRegularity = 0.3;

// `grey`: CV_8UC1, CV_8UC3 or CV_8UC4 (the colour ones are turned grey). Dark ticks on a light ground and light
// on dark are found alike. Beside the picture it holds a grey byte a pixel (none for a grey picture) and a small
// search picture. Once `stop` is set (from another thread) it returns soon, marked stopped; may throw bad_alloc.
TickPeriod FindTickPeriod(const cv::Mat& picture, const std::atomic<bool>* stop = nullptr);

}  // namespace scalewizard
