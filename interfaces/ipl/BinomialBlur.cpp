#include "ipl/BinomialBlur.h"

#include <opencv2/core/hal/intrin.hpp>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ipl_detail {

namespace {

// Rows of a band, so each thread's sums row stays in its cache while it works down the band.
constexpr int kBandRows = 32;

// The column pass of output row y into sums[radius x channels ..]: rows y - radius .. y + radius (the top and bottom
// rows repeated beyond the image) with the weights 1 2 1 or 1 4 6 4 1. The first and last pixels are then repeated
// `radius` times outwards, so the row pass reads its neighbours without a test.
void ColumnSums(const cv::Mat& source, int y, int radius, uint16_t* sums)
{
    const int channels = source.channels();
    const int bytes = source.cols * channels;
    const auto row = [&](int dy) { return source.ptr<uchar>(std::clamp(y + dy, 0, source.rows - 1)); };
    uint16_t* out = sums + radius * channels;
    int x = 0;
    if (radius == 1) {
        const uchar* a = row(-1);
        const uchar* b = row(0);
        const uchar* c = row(1);
#if CV_SIMD
        for (; x + cv::v_uint16::nlanes <= bytes; x += cv::v_uint16::nlanes)
            cv::v_store(out + x,
                        cv::vx_load_expand(a + x) + cv::vx_load_expand(c + x) + (cv::vx_load_expand(b + x) << 1));
#endif
        for (; x < bytes; ++x)
            out[x] = static_cast<uint16_t>(a[x] + 2 * b[x] + c[x]);
    } else {
        const uchar* a = row(-2);
        const uchar* b = row(-1);
        const uchar* c = row(0);
        const uchar* d = row(1);
        const uchar* e = row(2);
#if CV_SIMD
        for (; x + cv::v_uint16::nlanes <= bytes; x += cv::v_uint16::nlanes) {
            const cv::v_uint16 middle = cv::vx_load_expand(c + x);
            cv::v_store(out + x, cv::vx_load_expand(a + x) + cv::vx_load_expand(e + x) +
                                     ((cv::vx_load_expand(b + x) + cv::vx_load_expand(d + x)) << 2) + (middle << 2) +
                                     (middle << 1));
        }
#endif
        for (; x < bytes; ++x)
            out[x] = static_cast<uint16_t>(a[x] + e[x] + 4 * (b[x] + d[x]) + 6 * c[x]);
    }
    for (int i = 0; i < radius * channels; ++i) {
        sums[i] = out[i % channels];
        out[bytes + i] = out[bytes - channels + i % channels];
    }
}

// The row pass over the column sums and the division by 16 (radius 1) or 256 (radius 2), a half to the even level:
// adding one less than half, plus the quotient's lowest bit, carries exactly the halves whose quotient is odd.
void RowPass(const uint16_t* sums, int radius, int channels, int bytes, uchar* out)
{
    const int step = channels;
    int x = 0;
    if (radius == 1) {
#if CV_SIMD
        const cv::v_uint16 seven = cv::vx_setall_u16(7), one = cv::vx_setall_u16(1);
        for (; x + cv::v_uint16::nlanes <= bytes; x += cv::v_uint16::nlanes) {
            const cv::v_uint16 sum =
                cv::vx_load(sums + x) + cv::vx_load(sums + x + 2 * step) + (cv::vx_load(sums + x + step) << 1);
            cv::v_pack_store(out + x, (sum + seven + ((sum >> 4) & one)) >> 4);
        }
#endif
        for (; x < bytes; ++x) {
            const int sum = sums[x] + 2 * sums[x + step] + sums[x + 2 * step];
            out[x] = static_cast<uchar>((sum + 7 + ((sum >> 4) & 1)) >> 4);
        }
        return;
    }
#if CV_SIMD
    const cv::v_uint16 bias = cv::vx_setall_u16(127), one = cv::vx_setall_u16(1);
    for (; x + cv::v_uint16::nlanes <= bytes; x += cv::v_uint16::nlanes) {
        const cv::v_uint16 middle = cv::vx_load(sums + x + 2 * step);
        const cv::v_uint16 sum = cv::vx_load(sums + x) + cv::vx_load(sums + x + 4 * step) +
                                 ((cv::vx_load(sums + x + step) + cv::vx_load(sums + x + 3 * step)) << 2) +
                                 (middle << 2) + (middle << 1);
        cv::v_pack_store(out + x, (sum + bias + ((sum >> 8) & one)) >> 8);
    }
#endif
    for (; x < bytes; ++x) {
        const int sum =
            sums[x] + sums[x + 4 * step] + 4 * (sums[x + step] + sums[x + 3 * step]) + 6 * sums[x + 2 * step];
        out[x] = static_cast<uchar>((sum + 127 + ((sum >> 8) & 1)) >> 8);
    }
}

}  // namespace

void BinomialBlur(const cv::Mat& source, cv::Mat& target, int radius)
{
    const int channels = source.channels();
    const int bytes = source.cols * channels;
    const int stripes = std::max(1, source.rows / kBandRows);
    cv::parallel_for_(
        cv::Range(0, source.rows),
        [&](const cv::Range& rows) {
            std::vector<uint16_t> sums(static_cast<size_t>(source.cols + 2 * radius) * channels);
            for (int y = rows.start; y < rows.end; ++y) {
                ColumnSums(source, y, radius, sums.data());
                RowPass(sums.data(), radius, channels, bytes, target.ptr<uchar>(y));
            }
        },
        stripes);
}

}  // namespace ipl_detail
