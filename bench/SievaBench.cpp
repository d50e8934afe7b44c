// The filter sheet on a 20-megapixel colour frame against the strongest use of OpenCV that gives the same bytes, on
// the same cores. This OpenCV build runs filter2D and GaussianBlur on the calling thread, so every peer splits the
// rows into bands over OpenCV's threads itself; a band is a view into the whole image, and both functions read the
// rows beyond a view's edge from the image, so the bands give the bytes of one pass. Each peer's output is checked
// against the sheet's before the timing: identical, or within one level where the peer rounds where the sheet
// truncates.
#include "RowBands.h"

#include "sieva/FilterOps.h"
#include "sieva/KernelFilter.h"

#include "common/IplBridge.h"
#include "qvimage/CQvImage.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 5184;
constexpr int kHeight = 3888;

CQvImage Frame()
{
    CQvImage image;
    image.Create(QV_RGB24, kWidth, kHeight, 0);
    cv::Mat view(kHeight, kWidth, CV_8UC3, image.GetBuffer(), static_cast<size_t>(image.GetStride()));
    cv::RNG rng(5);
    rng.fill(view, cv::RNG::UNIFORM, cv::Scalar::all(0), cv::Scalar::all(256));
    return image;
}

cv::Mat View(const CQvImage& image)
{
    return cv::Mat(image.GetHeight(), image.GetWidth(), CV_MAKETYPE(CV_8U, image.GetBitsPerPixel() / 8),
                   const_cast<BYTE*>(image.GetBuffer()), static_cast<size_t>(image.GetStride()));
}

// Whether the peer's bytes are the sheet's (or at most `tolerance` levels from them) inside `area`; the run is
// marked failed otherwise, so no figure stands for different work.
bool SameBytes(benchmark::State& state, const cv::Mat& sheet, const cv::Mat& peer, const cv::Rect& area, int tolerance)
{
    cv::Mat difference;
    cv::absdiff(sheet(area), peer(area), difference);
    double largest = 0;
    cv::minMaxLoc(difference.reshape(1), nullptr, &largest);
    state.counters["max_diff"] = largest;
    if (largest > tolerance) {
        state.SkipWithError(("the peer differs by " + std::to_string(static_cast<int>(largest)) + " levels").c_str());
        return false;
    }
    return true;
}

// ---- The user's 11 x 11 kernel ----

// A kernel of ninths (the float sums round at every term) and one of whole weights whose magnitudes add up to 81
// (the sheet sums them in 16-bit integers, exactly).
std::vector<float> Ninths()
{
    std::vector<float> kernel(121);
    for (int i = 0; i < 121; ++i)
        kernel[i] = static_cast<float>(i % 7 - 3) / 9.0f;
    return kernel;
}

std::vector<float> Whole()
{
    std::vector<float> kernel(121);
    for (int i = 0; i < 121; ++i)
        kernel[i] = static_cast<float>(i % 3 - 1);
    return kernel;
}

struct UserCase
{
    const char* name;
    std::vector<float> (*kernel)();
    int tolerance;  // the peer rounds the float sum where the sheet truncates it; whole sums agree exactly
};

const UserCase kUserCases[] = {{"Ninths", Ninths, 1}, {"Whole", Whole, 0}};

void BM_SheetKernel11x11(benchmark::State& state, const UserCase& c)
{
    const CQvImage source = Frame();
    CQvImage target;
    target.Create(QV_RGB24, kWidth, kHeight, 0);
    const std::vector<float> kernel = c.kernel();
    CKernelFilter filter;
    filter.Attach(&target, const_cast<CQvImage*>(&source));
    for (auto _ : state)
        benchmark::DoNotOptimize(filter.Apply(11, 11, kernel.data()));
}

// filter2D into 16-bit sums (the float sum rounded: the direct path; a float or 32-bit output sends an 11 x 11
// kernel to the Fourier path), then made absolute and clamped to 8 bits as the sheet does.
void BM_Filter2DKernel11x11(benchmark::State& state, const UserCase& c)
{
    const CQvImage source = Frame();
    const cv::Mat view = View(source);
    std::vector<float> values = c.kernel();
    const cv::Mat kernel = cv::Mat(11, 11, CV_32F, values.data()).clone();
    cv::Mat sums(view.size(), CV_16SC3), target(view.size(), CV_8UC3);
    const auto band = [&](const cv::Range& rows) {
        cv::Mat s = sums.rowRange(rows), t = target.rowRange(rows);
        cv::filter2D(view.rowRange(rows), s, CV_16S, kernel, cv::Point(-1, -1), 0, cv::BORDER_CONSTANT);
        cv::convertScaleAbs(s, t);
    };
    bench_bands::InRowBands(view.rows, band);
    CQvImage sheet;
    sheet.Create(QV_RGB24, kWidth, kHeight, 0);
    CKernelFilter filter;
    filter.Attach(&sheet, const_cast<CQvImage*>(&source));
    filter.Apply(11, 11, values.data());
    if (!SameBytes(state, View(sheet), target, cv::Rect(5, 5, kWidth - 10, kHeight - 10), c.tolerance))
        return;
    for (auto _ : state) {
        bench_bands::InRowBands(view.rows, band);
        benchmark::DoNotOptimize(target.data);
    }
}

// ---- The sheet's fixed filters ----

struct FixedCase
{
    const char* name;
    sieva::Filter filter;
    // The peer over one band of rows: source band, target band, and the band of the whole-image scratch sums and
    // levels (two of each) that a pair reuses between runs.
    std::function<void(const cv::Mat&, cv::Mat&, cv::Mat (&)[4])> peer;
    int tolerance;
};

using Peer = std::function<void(const cv::Mat&, cv::Mat&, cv::Mat (&)[4])>;

Peer Kernel(int side, std::vector<float> values)
{
    const cv::Mat kernel = cv::Mat(side, side, CV_32F, values.data()).clone();
    return [kernel](const cv::Mat& in, cv::Mat& out, cv::Mat(&)[4]) {
        cv::filter2D(in, out, -1, kernel, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
    };
}

std::vector<float> Around(int side, float centre)
{
    std::vector<float> values(static_cast<size_t>(side * side), -1.0f);
    values[values.size() / 2] = centre;
    return values;
}

Peer Gaussian(int side)
{
    return [side](const cv::Mat& in, cv::Mat& out, cv::Mat(&)[4]) {
        cv::GaussianBlur(in, out, cv::Size(side, side), 0, 0, cv::BORDER_REPLICATE);
    };
}

// A pair: two 16-bit sums, each made absolute and clamped to 8 bits, and their average (addWeighted rounds the half
// up where the sheet drops it: the same work, one level apart). A 2 x 2 kernel's anchor (1, 1) reads the pixel, its
// left, upper and upper-left neighbours, as the sheet's does; the frame the kernels do not reach is left out of the
// check.
Peer Pair(int side, std::vector<float> first, std::vector<float> second)
{
    const cv::Mat a = cv::Mat(side, side, CV_32F, first.data()).clone();
    const cv::Mat b = cv::Mat(side, side, CV_32F, second.data()).clone();
    return [a, b, side](const cv::Mat& in, cv::Mat& out, cv::Mat(&scratch)[4]) {
        const cv::Point anchor(side / 2, side / 2);
        cv::filter2D(in, scratch[0], CV_16S, a, anchor, 0, cv::BORDER_CONSTANT);
        cv::filter2D(in, scratch[1], CV_16S, b, anchor, 0, cv::BORDER_CONSTANT);
        cv::convertScaleAbs(scratch[0], scratch[2]);
        cv::convertScaleAbs(scratch[1], scratch[3]);
        cv::addWeighted(scratch[2], 0.5, scratch[3], 0.5, 0, out);
    };
}

const std::vector<FixedCase>& FixedCases()
{
    static const std::vector<FixedCase> cases = {
        {"HiPass3x3", sieva::Filter::HiPass3x3, Kernel(3, Around(3, 9)), 0},
        {"HiPass5x5", sieva::Filter::HiPass5x5, Kernel(5, Around(5, 25)), 0},
        {"Gaussian3x3", sieva::Filter::Gaussian3x3, Gaussian(3), 0},
        {"Gaussian5x5", sieva::Filter::Gaussian5x5, Gaussian(5), 0},
        {"Sharpen", sieva::Filter::Sharpen, Kernel(3, {0, -1, 0, -1, 5, -1, 0, -1, 0}), 0},
        {"Laplacian3x3", sieva::Filter::Laplacian3x3, Kernel(3, Around(3, 8)), 0},
        {"Laplacian5x5", sieva::Filter::Laplacian5x5, Kernel(5, Around(5, 24)), 0},
        {"Roberts", sieva::Filter::Roberts, Pair(2, {1, 0, 0, -1}, {0, -1, 1, 0}), 1},
        {"Sobel", sieva::Filter::Sobel, Pair(3, {-1, 0, 1, -2, 0, 2, -1, 0, 1}, {1, 2, 1, 0, 0, 0, -1, -2, -1}), 1},
        {"Prewitt", sieva::Filter::Prewitt, Pair(3, {-1, 0, 1, -1, 0, 1, -1, 0, 1}, {1, 1, 1, 0, 0, 0, -1, -1, -1}), 1},
    };
    return cases;
}

// The sheet's button: the source header and the page image are made once, as the sheet makes them when it opens;
// the result image is kept between runs, as the peer keeps its target. Both run once before the timing, so neither
// is timed touching fresh memory (page faults here cost more than the filters).
void BM_Sheet(benchmark::State& state, const FixedCase& c)
{
    CQvImage image = Frame();
    IplImagePtr source(QvImageToIplImage(&image));
    std::unique_ptr<CQvImage> page(IplImageToQvImage(source.get()));
    CQvImage result;
    sieva::RunFilter(c.filter, source.get(), *page, 1, result);
    for (auto _ : state)
        benchmark::DoNotOptimize(sieva::RunFilter(c.filter, source.get(), *page, 1, result));
}

void BM_Peer(benchmark::State& state, const FixedCase& c)
{
    CQvImage image = Frame();
    const cv::Mat view = View(image);
    cv::Mat target(view.size(), view.type());
    const bool pair = c.tolerance > 0;
    const cv::Mat sums[2] = {pair ? cv::Mat(view.size(), CV_16SC3) : cv::Mat(),
                             pair ? cv::Mat(view.size(), CV_16SC3) : cv::Mat()};
    const cv::Mat levels[2] = {pair ? cv::Mat(view.size(), CV_8UC3) : cv::Mat(),
                               pair ? cv::Mat(view.size(), CV_8UC3) : cv::Mat()};
    const auto band = [&](const cv::Range& rows) {
        cv::Mat out = target.rowRange(rows);
        cv::Mat scratch[4];
        for (int i = 0; pair && i < 2; ++i) {
            scratch[i] = sums[i].rowRange(rows);
            scratch[2 + i] = levels[i].rowRange(rows);
        }
        c.peer(view.rowRange(rows), out, scratch);
    };
    bench_bands::InRowBands(view.rows, band);
    IplImagePtr source(QvImageToIplImage(&image));
    std::unique_ptr<CQvImage> page(IplImageToQvImage(source.get()));
    CQvImage sheet;
    sieva::RunFilter(c.filter, source.get(), *page, 1, sheet);
    const int frame = pair ? 1 : 0;  // the pairs' frame is 0 in the sheet and no result of the peer
    if (!SameBytes(state, View(sheet), target, cv::Rect(frame, frame, kWidth - 2 * frame, kHeight - 2 * frame),
                   c.tolerance))
        return;
    for (auto _ : state) {
        bench_bands::InRowBands(view.rows, band);
        benchmark::DoNotOptimize(target.data);
    }
}

}  // namespace

// Every filter twice: through the sheet and through its peer.
const bool kRegistered = [] {
    const auto add = [](const std::string& name, auto function, const auto& c) {
        benchmark::RegisterBenchmark(name.c_str(), function, c)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->ComputeStatistics("min",
                                [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
            ->ComputeStatistics("max",
                                [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
    };
    for (const UserCase& c : kUserCases) {
        add(std::string("Sheet/Kernel11x11") + c.name, BM_SheetKernel11x11, c);
        add(std::string("Filter2D16S/Kernel11x11") + c.name, BM_Filter2DKernel11x11, c);
    }
    for (const FixedCase& c : FixedCases()) {
        add(std::string("Sheet/") + c.name, BM_Sheet, c);
        add(std::string("Peer/") + c.name, BM_Peer, c);
    }
    return true;
}();

BENCHMARK_MAIN();
