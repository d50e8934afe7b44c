/*
 * Computes raw-OpenCV inversion and histogram equalisation over bands of rows handed out by
 * bench_bands::InRowBands. Equalisation makes two band passes: the first counts each band's
 * histograms and adds them under a mutex into shared totals, then one lookup table is built from
 * the cumulative counts, and the second pass applies it with cv::LUT, so the table is complete
 * before any pixel is written.
 */
#include "EnhancePeers.h"
#include "RowBands.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>

namespace enhance_peers {

namespace {

using Counts = std::array<std::array<uint64_t, 256>, 3>;

// The histograms of rows `rows` (grey: channel 0 alone).
Counts BandHistograms(const cv::Mat& source, const cv::Range& rows)
{
    Counts counts{};
    if (source.channels() == 1) {
        cv::Mat band = source.rowRange(rows);
        cv::Mat hist;
        const int size = 256;
        const float range[] = {0, 256};
        const float* ranges[] = {range};
        const int channel = 0;
        // A band holds far fewer than 2^24 pixels, so the float counts are exact.
        cv::calcHist(&band, 1, &channel, cv::Mat(), hist, 1, &size, ranges);
        for (int v = 0; v < 256; ++v)
            counts[0][v] = static_cast<uint64_t>(hist.at<float>(v));
        return counts;
    }
    // Counted in 32-bit cells per band, then widened into the 64-bit totals.
    std::array<std::array<unsigned, 256>, 3> h{};
    for (int y = rows.start; y < rows.end; ++y) {
        const uchar* p = source.ptr<uchar>(y);
        // Steps over interleaved 3-byte pixels, one histogram per byte position.
        for (int x = 0; x < 3 * source.cols; x += 3) {
            ++h[0][p[x]];
            ++h[1][p[x + 1]];
            ++h[2][p[x + 2]];
        }
    }
    for (int c = 0; c < 3; ++c)
        std::copy(h[c].begin(), h[c].end(), counts[c].begin());
    return counts;
}

}  // namespace

void BandedInvert(const cv::Mat& source, cv::Mat& target)
{
    bench_bands::InRowBands(source.rows, [&](const cv::Range& rows) {
        cv::Mat band = target.rowRange(rows);
        cv::bitwise_not(source.rowRange(rows), band);
    });
}

void BandedEqualize(const cv::Mat& source, cv::Mat& target)
{
    CV_Assert(source.type() == CV_8UC1 || source.type() == CV_8UC3);
    Counts counts{};
    std::mutex lock;
    bench_bands::InRowBands(source.rows, [&](const cv::Range& rows) {
        const Counts band = BandHistograms(source, rows);
        // Held only for the merge, so bands count their pixels concurrently.
        std::lock_guard hold(lock);
        for (int c = 0; c < 3; ++c)
            for (int v = 0; v < 256; ++v)
                counts[c][v] += band[c][v];
    });
    const int channels = source.channels();
    const uint64_t n = source.total();
    cv::Mat lut(1, 256, CV_8U);
    uint64_t cumulative[3] = {0, 0, 0};
    for (int v = 0; v < 256; ++v) {
        uint64_t sum = 0;
        for (int c = 0; c < channels; ++c) {
            cumulative[c] += counts[c][v];
            // Integer rounding of 255 * C / n: with n = 4 and C = 1, (510 + 4) / 8 = 64, the
            // rounded 63.75.
            sum += (510 * cumulative[c] + n) / (2 * n);
        }
        // Colour takes the truncated mean of the three channel values, and the one table is
        // applied to every channel.
        lut.at<uchar>(v) = static_cast<uchar>(sum / channels);
    }
    bench_bands::InRowBands(source.rows, [&](const cv::Range& rows) {
        cv::Mat band = target.rowRange(rows);
        cv::LUT(source.rowRange(rows), lut, band);
    });
}

}  // namespace enhance_peers
