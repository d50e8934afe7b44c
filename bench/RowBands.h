// Bands of 64 rows handed to OpenCV's threads, as the image library's fixed filters take them: how the benches' peers
// split a picture over the cores the bench is given.
#pragma once

#include <opencv2/core.hpp>

#include <algorithm>

namespace bench_bands {

constexpr int kBandRows = 64;

// `work` for every band of rows [start, end) of `rows`.
template <typename Work>
void InRowBands(int rows, const Work& work)
{
    cv::parallel_for_(cv::Range(0, (rows + kBandRows - 1) / kBandRows), [&](const cv::Range& bands) {
        work(cv::Range(bands.start * kBandRows, std::min(bands.end * kBandRows, rows)));
    });
}

}  // namespace bench_bands
