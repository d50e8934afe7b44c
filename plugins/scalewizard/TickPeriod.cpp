#include "scalewizard/TickPeriod.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <numbers>

namespace scalewizard {

namespace {

// The angle search runs on a picture no longer than this on its long side: the direction needs no fine detail.
constexpr int kSearchSide = 600;
// The projection is smoothed so that the fundamental outweighs the harmonics of a comb of one-pixel lines.
constexpr double kProfileSigma = 1.0;

// Grey bytes, the picture itself when it is grey already: a picture may be as large as memory allows, so no copy
// larger than a byte a pixel is made of it.
cv::Mat Grey(const cv::Mat& picture)
{
    cv::Mat grey;
    if (picture.channels() == 3)
        cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
    else if (picture.channels() == 4)
        cv::cvtColor(picture, grey, cv::COLOR_BGRA2GRAY);
    else
        grey = picture;
    return grey;
}

bool Stopped(const std::atomic<bool>* stop)
{
    return stop && stop->load(std::memory_order_relaxed);
}

// The picture's departure from its mean grey, summed along lines across direction `angle` (degrees): one value per
// pixel of distance along it, the first at `origin` (relative to the picture's centre). Pixels are shared between
// the two nearest bins. Sums, not means: a tick adds the same whatever the length of the line through the picture,
// and the plain ground adds nothing, so the picture's outline leaves no mark.
struct Profile
{
    std::vector<double> values;
    double origin = 0.0;
};

// `Pixel`: the grey's element type (bytes of the whole picture, doubles of the search picture). Stops early, with a
// profile of what was summed, once `stop` is set.
template <typename Pixel>
Profile Project(const cv::Mat& grey, double angle, const std::atomic<bool>* stop = nullptr)
{
    const double rad = angle * std::numbers::pi / 180.0;
    const double c = std::cos(rad);
    const double s = std::sin(rad);
    const double cx = (grey.cols - 1) / 2.0;
    const double cy = (grey.rows - 1) / 2.0;
    const double reach = std::abs(c) * cx + std::abs(s) * cy;
    const int bins = static_cast<int>(std::ceil(2 * reach)) + 2;
    const double ground = cv::mean(grey)[0];
    Profile profile;
    profile.origin = -reach;
    profile.values.assign(bins, 0.0);
    std::vector<double>& sum = profile.values;
    for (int y = 0; y < grey.rows && !Stopped(stop); ++y) {
        const Pixel* row = grey.ptr<Pixel>(y);
        const double base = (y - cy) * s + reach;
        for (int x = 0; x < grey.cols; ++x) {
            const double at = (x - cx) * c + base;
            const int i = static_cast<int>(at);
            const double f = at - i;
            const double v = row[x] - ground;
            sum[i] += v * (1 - f);
            sum[i + 1] += v * f;
        }
    }
    return profile;
}

// Mean removed and smoothed; ticks point upwards (a comb of narrow ticks leans to the side of its ticks).
std::vector<double> Centred(const std::vector<double>& values)
{
    cv::Mat row(1, static_cast<int>(values.size()), CV_64F, const_cast<double*>(values.data()));
    cv::Mat smooth;
    cv::GaussianBlur(row, smooth, cv::Size(0, 0), kProfileSigma, 0, cv::BORDER_REPLICATE);
    std::vector<double> out(smooth.begin<double>(), smooth.end<double>());
    double mean = 0;
    for (double v : out)
        mean += v;
    mean /= static_cast<double>(out.size());
    double high = 0;
    double low = 0;
    for (double& v : out) {
        v -= mean;
        high = std::max(high, v);
        low = std::min(low, v);
    }
    if (-low > high)
        for (double& v : out)
            v = -v;
    return out;
}

// The profile's slope: a ruler's base line, the picture's border and uneven lighting become single spikes or steps
// with a flat spectrum, while the ticks keep their comb.
std::vector<double> Slope(const std::vector<double>& values)
{
    std::vector<double> slope;
    double mean = 0;
    for (size_t i = 1; i < values.size(); ++i) {
        slope.push_back(values[i] - values[i - 1]);
        mean += slope.back();
    }
    mean /= std::max<size_t>(1, slope.size());
    for (double& v : slope)
        v -= mean;
    return slope;
}

double Autocorrelation(const std::vector<double>& p, int lag)
{
    double sum = 0;
    for (size_t i = 0; i + lag < p.size(); ++i)
        sum += p[i] * p[i + lag];
    return sum;
}

// How strongly the profile repeats: the highest autocorrelation peak between kMinPeriod and a third of its length.
// Largest across the ticks, where they line up sharpest; a smeared comb, a single line or a step scores less.
double PeriodicEnergy(const std::vector<double>& p)
{
    const int from = static_cast<int>(std::ceil(kMinPeriod));
    const int to = static_cast<int>(p.size() / 3);
    double previous = Autocorrelation(p, from - 1);
    double current = Autocorrelation(p, from);
    double best = 0;
    for (int t = from; t <= to; ++t) {
        const double next = Autocorrelation(p, t + 1);
        if (current > previous && current >= next)
            best = std::max(best, current);
        previous = current;
        current = next;
    }
    return best;
}

// The first strong repetition: the smallest lag whose autocorrelation peak reaches half the strongest one between
// kMinPeriod and a third of the length. A spectral peak may be a harmonic of the comb; a lag of the autocorrelation
// is never a fraction of the period.
double RoughPeriod(const std::vector<double>& p)
{
    const int from = static_cast<int>(std::ceil(kMinPeriod));
    const int to = static_cast<int>(p.size() / 3);
    if (to <= from + 1)
        return 0.0;
    std::vector<double> r(to + 2, 0.0);
    for (int t = from - 1; t <= to + 1; ++t)
        r[t] = Autocorrelation(p, t);
    double strongest = 0;
    for (int t = from; t <= to; ++t)
        if (r[t] > r[t - 1] && r[t] >= r[t + 1])
            strongest = std::max(strongest, r[t]);
    if (strongest <= 0)
        return 0.0;
    for (int t = from; t <= to; ++t)
        if (r[t] > r[t - 1] && r[t] >= r[t + 1] && r[t] >= 0.5 * strongest) {
            const double denominator = r[t - 1] - 2 * r[t] + r[t + 1];
            return t + (denominator != 0 ? std::clamp(0.5 * (r[t - 1] - r[t + 1]) / denominator, -0.5, 0.5) : 0.0);
        }
    return 0.0;
}

// The period to a fraction of a pixel: the autocorrelation's peak near the largest multiple of the rough period
// at which the pattern still overlaps itself well, divided by that multiple.
double RefinedPeriod(const std::vector<double>& p, double rough)
{
    const int length = static_cast<int>(p.size());
    auto peakNear = [&](double lag, double& height) {
        const int from = std::max(1, static_cast<int>(std::floor(lag - rough / 2)));
        const int to = std::min(length - 2, static_cast<int>(std::ceil(lag + rough / 2)));
        int best = from;
        double bestValue = Autocorrelation(p, from);
        for (int t = from + 1; t <= to; ++t) {
            const double v = Autocorrelation(p, t);
            if (v > bestValue) {
                bestValue = v;
                best = t;
            }
        }
        height = bestValue;
        if (best <= 1 || best >= length - 2)
            return static_cast<double>(best);
        const double a = Autocorrelation(p, best - 1), c = Autocorrelation(p, best + 1);
        const double denominator = a - 2 * bestValue + c;
        return best + (denominator != 0 ? std::clamp(0.5 * (a - c) / denominator, -0.5, 0.5) : 0.0);
    };
    double first = 0;
    const double one = peakNear(rough, first);
    if (first <= 0)
        return rough;
    for (int m = static_cast<int>(0.5 * length / rough); m > 1; --m) {
        double height = 0;
        const double lag = peakNear(m * one, height);
        if (height >= 0.25 * first)
            return lag / m;
    }
    return one;
}

// The ticks the profile shows: positions of the period's phase where the profile stands out by at least half as
// much as at the typical tick (the longer ticks of a ruler must not hide the short ones).
std::vector<double> TickPositions(const std::vector<double>& p, double origin, double period)
{
    std::complex<double> z;
    for (size_t i = 0; i < p.size(); ++i)
        z += p[i] * std::polar(1.0, -2 * std::numbers::pi * static_cast<double>(i) / period);
    const double phase = -std::arg(z) * period / (2 * std::numbers::pi);
    std::vector<std::pair<double, double>> candidates;  // position, height
    for (double at = std::fmod(phase, period) + (phase < 0 ? period : 0); at < static_cast<double>(p.size());
         at += period) {
        const int from = std::max(0, static_cast<int>(at - period / 4));
        const int to = std::min(static_cast<int>(p.size()) - 1, static_cast<int>(at + period / 4));
        double local = p[from];
        for (int i = from; i <= to; ++i)
            local = std::max(local, p[i]);
        candidates.emplace_back(at, local);
    }
    std::vector<double> heights;
    for (const auto& candidate : candidates)
        if (candidate.second > 0)
            heights.push_back(candidate.second);
    std::vector<double> ticks;
    if (heights.empty())
        return ticks;
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    const double typical = heights[heights.size() / 2];
    for (const auto& candidate : candidates)
        if (candidate.second >= 0.5 * typical)
            ticks.push_back(origin + candidate.first);
    return ticks;
}

}  // namespace

TickPeriod FindTickPeriod(const cv::Mat& picture, const std::atomic<bool>* stop)
{
    TickPeriod result;
    if (picture.empty() || picture.depth() != CV_8U)
        return result;
    const cv::Mat grey = Grey(picture);
    cv::Mat search;
    const int side = std::max(grey.cols, grey.rows);
    if (side > kSearchSide) {
        const double scale = static_cast<double>(kSearchSide) / side;
        cv::Mat small;
        cv::resize(grey, small, cv::Size(), scale, scale, cv::INTER_AREA);
        small.convertTo(search, CV_64F);
    } else {
        grey.convertTo(search, CV_64F);
    }
    if (Stopped(stop)) {
        result.stopped = true;
        return result;
    }
    auto sharpnessAt = [&](double angle) { return PeriodicEnergy(Slope(Project<double>(search, angle).values)); };
    double bestAngle = 0;
    double best = -1;
    for (double step : {2.0, 0.25, 0.05}) {
        const double centre = bestAngle;
        const double from = best < 0 ? 0.0 : centre - 8 * step;
        const double to = best < 0 ? 180.0 - step : centre + 8 * step;
        for (double angle = from; angle <= to + 1e-9 && !Stopped(stop); angle += step) {
            const double s = sharpnessAt(angle);
            if (s > best) {
                best = s;
                bestAngle = angle;
            }
        }
    }
    bestAngle = std::fmod(bestAngle + 360.0, 180.0);
    const Profile profile = Project<uchar>(grey, bestAngle, stop);
    if (Stopped(stop)) {
        result.stopped = true;
        return result;
    }
    const std::vector<double> centred = Centred(profile.values);
    const std::vector<double> slope = Slope(centred);
    result.angle = bestAngle;
    const double rough = RoughPeriod(slope);
    const double energy = Autocorrelation(slope, 0);
    result.sharpness = energy > 0 && rough > 0 ? Autocorrelation(slope, static_cast<int>(std::lround(rough))) / energy : 0;
    if (result.sharpness < kMinRegularity || rough <= 0)
        return result;
    result.period = RefinedPeriod(slope, rough);
    result.ticks = TickPositions(centred, profile.origin, result.period);
    result.found = result.period >= kMinPeriod && result.ticks.size() >= 3;
    return result;
}

}  // namespace scalewizard
