#include "sieva/KernelFilter.h"

#include "sieva/KernelSums.h"

#include <opencv2/core.hpp>
#include <opencv2/core/hal/intrin.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

namespace {

struct FixedKernel
{
    int columns;
    int rows;
    float values[9];
};

constexpr FixedKernel kFixedKernels[6] = {
    {2, 2, {1, 0, 0, -1}},
    {2, 2, {0, -1, 1, 0}},
    {3, 3, {-1, 0, 1, -2, 0, 2, -1, 0, 1}},
    {3, 3, {1, 2, 1, 0, 0, 0, -1, -2, -1}},
    {3, 3, {-1, 0, 1, -1, 0, 1, -1, 0, 1}},
    {3, 3, {1, 1, 1, 0, 0, 0, -1, -1, -1}},
};

// The source rows a band reads, in the type the sums take, kept in a ring of as many rows as the kernel has: each
// source row is converted once per band and read by every output row that reaches it.
template <class T>
class RowRing
{
public:
    RowRing(const CQvImage& source, int rows)
        : m_source(source),
          m_rows(rows),
          m_length(static_cast<size_t>(source.GetWidth()) * 3),
          m_values(m_length * static_cast<size_t>(rows))
    {
    }

    void Load(int y)
    {
        const BYTE* in = m_source.GetBuffer() + static_cast<size_t>(y) * m_source.GetStride();
        T* out = Row(y);
        for (size_t b = 0; b < m_length; ++b)
            out[b] = static_cast<T>(in[b]);
    }

    T* Row(int y) { return m_values.data() + static_cast<size_t>(y % m_rows) * m_length; }

private:
    const CQvImage& m_source;
    int m_rows;
    size_t m_length;
    std::vector<T> m_values;
};

// The kernel's weights other than 0, in its order, with the kernel row and the element offset each reads at.
template <class T>
struct KernelTaps
{
    std::vector<int> rows;
    std::vector<int> offsets;
    std::vector<T> weights;
};

template <class T>
KernelTaps<T> TapsOfKernel(int columns, int rows, const float* values)
{
    KernelTaps<T> taps;
    for (int k = 0; k < rows; ++k)
        for (int m = 0; m < columns; ++m)
            if (const float weight = values[k * columns + m]; weight != 0.0f) {
                taps.rows.push_back(k);
                taps.offsets.push_back(3 * m);
                taps.weights.push_back(static_cast<T>(weight));
            }
    return taps;
}

// Output rows first..last (exclusive) of the computed area, T float or int16_t (see KernelSums.h).
template <class T>
void ConvolveBand(CQvImage& destination, const CQvImage& source, const KernelTaps<T>& taps, int columns, int rows,
                  int first, int last)
{
    const int r0 = rows / 2;
    const int c0 = columns / 2;
    const int span = (source.GetWidth() - 2 * c0) * 3;  // columns c0 .. width - c0 - 1
    const int count = static_cast<int>(taps.weights.size());
    RowRing<T> ring(source, rows);
    for (int y = first - r0; y < first - r0 + rows - 1; ++y)
        ring.Load(y);
    std::vector<const T*> at(taps.weights.size());
    for (int i = first; i < last; ++i) {
        ring.Load(i - r0 + rows - 1);
        for (int t = 0; t < count; ++t)
            at[static_cast<size_t>(t)] =
                ring.Row(i - r0 + taps.rows[static_cast<size_t>(t)]) + taps.offsets[static_cast<size_t>(t)];
        BYTE* out = destination.Get2DBuffer()[i] + 3 * c0;
        if constexpr (std::is_same_v<T, float>)
            sieva_detail::FloatSums(at.data(), taps.weights.data(), count, span, out);
        else
            sieva_detail::ShortSums(at.data(), taps.weights.data(), count, span, out);
    }
}

// Whole weights small enough for 16-bit sums (KernelSums.h): there the float definition is exact integer arithmetic.
bool ShortKernel(int columns, int rows, const float* values)
{
    float total = 0.0f;
    for (int i = 0; i < columns * rows; ++i) {
        if (values[i] != std::trunc(values[i]))
            return false;
        total += std::fabs(values[i]);
    }
    return total <= static_cast<float>(sieva_detail::kMaxShortWeight);
}

// Rows first..last of the computed area split into bands over OpenCV's threads.
template <class T>
void Convolve(CQvImage& destination, const CQvImage& source, int columns, int rows, const float* values, int first,
              int last)
{
    const KernelTaps<T> taps = TapsOfKernel<T>(columns, rows, values);
    const long long work =
        static_cast<long long>(last - first) * source.GetWidth() * static_cast<long long>(taps.weights.size());
    // Bands of 32 rows or more: a band converts rows - 1 source rows beyond its own.
    const int stripes = work < 2'000'000 ? 1 : std::max(1, (last - first) / 32);
    cv::parallel_for_(
        cv::Range(first, last),
        [&](const cv::Range& band) { ConvolveBand(destination, source, taps, columns, rows, band.start, band.end); },
        stripes);
}

// A kernel weight as the pair's pass reads it: source row `row` (0 is the row above the pixel), `offset` bytes right of
// the first byte the kernel's left column reads for the pixel.
struct Tap
{
    int row;
    int offset;
    short weight;
};

struct Taps
{
    Tap taps[9] = {};
    int count = 0;
};

Taps TapsOf(const FixedKernel& kernel, int channels)
{
    Taps result;
    for (int k = 0; k < kernel.rows; ++k)
        for (int m = 0; m < kernel.columns; ++m)
            if (const float weight = kernel.values[k * kernel.columns + m]; weight != 0.0f)
                result.taps[result.count++] = Tap{k, channels * m, static_cast<short>(weight)};
    return result;
}

int ClampedSum(const BYTE* const rows[3], const Taps& kernel, int x)
{
    int sum = 0;
    for (int t = 0; t < kernel.count; ++t)
        sum += kernel.taps[t].weight * rows[kernel.taps[t].row][kernel.taps[t].offset + x];
    return std::min(std::abs(sum), 255);
}

#if CV_SIMD
// |sum| of the kernel, clamped to 255, for the bytes x .. x + lanes - 1 as two halves of 16-bit lanes. The sums stay
// within +-1020, so 16 bits hold them.
void ClampedSums(const BYTE* const rows[3], const Taps& kernel, int x, cv::v_uint16& low, cv::v_uint16& high)
{
    cv::v_int16 sumLow = cv::vx_setzero_s16();
    cv::v_int16 sumHigh = cv::vx_setzero_s16();
    for (int t = 0; t < kernel.count; ++t) {
        const Tap& tap = kernel.taps[t];
        cv::v_uint16 bytesLow, bytesHigh;
        cv::v_expand(cv::vx_load(rows[tap.row] + tap.offset + x), bytesLow, bytesHigh);
        const cv::v_int16 weight = cv::vx_setall_s16(tap.weight);
        sumLow = sumLow + cv::v_mul_wrap(cv::v_reinterpret_as_s16(bytesLow), weight);
        sumHigh = sumHigh + cv::v_mul_wrap(cv::v_reinterpret_as_s16(bytesHigh), weight);
    }
    const cv::v_uint16 top = cv::vx_setall_u16(255);
    low = cv::v_min(cv::v_abs(sumLow), top);
    high = cv::v_min(cv::v_abs(sumHigh), top);
}
#endif

// Bytes 0 .. span - 1 of one row of the pair's mean; rows[k] is the first byte the kernels' left column reads in
// source row k (0 the row above) for the row's first byte.
void PairMeanRow(const BYTE* const rows[3], const Taps& first, const Taps& second, BYTE* out, int span)
{
    int x = 0;
#if CV_SIMD
    const int lanes = cv::v_uint8::nlanes;
    for (; x + lanes <= span; x += lanes) {
        cv::v_uint16 aLow, aHigh, bLow, bHigh;
        ClampedSums(rows, first, x, aLow, aHigh);
        ClampedSums(rows, second, x, bLow, bHigh);
        cv::v_store(out + x, cv::v_pack((aLow + bLow) >> 1, (aHigh + bHigh) >> 1));
    }
#endif
    for (; x < span; ++x)
        out[x] = static_cast<BYTE>((ClampedSum(rows, first, x) + ClampedSum(rows, second, x)) >> 1);
}

// Rows 1 .. height - 2, columns 1 .. width - 2 of the pair's mean; the frame around them is 0.
void PairMean(const CQvImage& source, const Taps& first, const Taps& second, CQvImage& destination)
{
    const int width = source.GetWidth();
    const int height = source.GetHeight();
    const int channels = source.GetBitsPerPixel() / 8;
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    if (width < 3 || height < 3) {
        for (int y = 0; y < height; ++y)
            std::memset(destination.Get2DBuffer()[y], 0, rowBytes);
        return;
    }
    std::memset(destination.Get2DBuffer()[0], 0, rowBytes);
    std::memset(destination.Get2DBuffer()[height - 1], 0, rowBytes);
    const int span = (width - 2) * channels;
    cv::parallel_for_(cv::Range(1, height - 1), [&](const cv::Range& range) {
        std::vector<BYTE> grey(channels == 1 ? static_cast<size_t>(span) : 0);
        for (int y = range.start; y < range.end; ++y) {
            const BYTE* const rows[3] = {source.GetBuffer() + static_cast<size_t>(y - 1) * source.GetStride(),
                                         source.GetBuffer() + static_cast<size_t>(y) * source.GetStride(),
                                         source.GetBuffer() + static_cast<size_t>(y + 1) * source.GetStride()};
            BYTE* out = destination.Get2DBuffer()[y];
            std::memset(out, 0, 3);
            std::memset(out + rowBytes - 3, 0, 3);
            if (channels == 3) {
                PairMeanRow(rows, first, second, out + 3, span);
                continue;
            }
            PairMeanRow(rows, first, second, grey.data(), span);
            for (int x = 0; x < span; ++x)
                std::memset(out + 3 * (x + 1), grey[static_cast<size_t>(x)], 3);
        }
    });
}

}  // namespace

int CKernelFilter::Attach(CQvImage* destination, CQvImage* source)
{
    if (!destination || !source || destination->GetColorModel() != source->GetColorModel())
        return 0;
    m_destination = destination;
    m_source = source;
    m_width = source->GetWidth();
    m_height = source->GetHeight();
    return 1;
}

int CKernelFilter::Apply(int columns, int rows, const float* values)
{
    if (!m_destination || !m_source || m_source->GetColorModel() != QV_RGB24 || m_source->IsEmpty() ||
        m_destination->GetWidth() != m_width || m_destination->GetHeight() != m_height ||
        m_destination->GetColorModel() != QV_RGB24 || !values || columns < 1 || rows < 1 || columns > kMaxSide ||
        rows > kMaxSide)
        return 0;
    m_columns = columns;
    m_rows = rows;
    m_values.assign(values, values + static_cast<size_t>(columns) * rows);

    const int r0 = rows / 2;
    const int c0 = columns / 2;
    const int first = r0;
    const int last = m_height - r0;  // rows r0 .. height - r0 - 1
    const bool reachesColumns = m_width - 2 * c0 > 0;
    // The frame the kernel does not reach is 0 (the whole image when the kernel is larger than it).
    for (int y = 0; y < m_height; ++y) {
        BYTE* row = m_destination->Get2DBuffer()[y];
        if (y < first || y >= last || !reachesColumns) {
            std::memset(row, 0, static_cast<size_t>(m_width) * 3);
            continue;
        }
        std::memset(row, 0, static_cast<size_t>(c0) * 3);
        std::memset(row + 3 * (m_width - c0), 0, static_cast<size_t>(c0) * 3);
    }
    if (last <= first || !reachesColumns)
        return 1;
    // An even kernel reads one row and column less below and right of the pixel than above and left, so the
    // computed area stays inside the source for both parities.
    if (ShortKernel(columns, rows, m_values.data()))
        Convolve<int16_t>(*m_destination, *m_source, columns, rows, m_values.data(), first, last);
    else
        Convolve<float>(*m_destination, *m_source, columns, rows, m_values.data(), first, last);
    return 1;
}

int CKernelFilter::ApplyFixed(int number)
{
    if (number < 0 || number > 5)
        return 0;
    const FixedKernel& kernel = kFixedKernels[number];
    return Apply(kernel.columns, kernel.rows, kernel.values);
}

bool FixedPairMeanReads(const CQvImage& source)
{
    const int model = source.GetColorModel();
    return model == QV_RGB || model == QV_RGB24 || model == QV_GRAY || model == QV_GRAY8;
}

int FixedPairMean(const CQvImage& source, int first, int second, CQvImage& destination)
{
    if (!FixedPairMeanReads(source) || source.IsEmpty() || first < 0 || first > 5 || second < 0 || second > 5)
        return 0;
    const int channels = source.GetBitsPerPixel() / 8;
    const Taps firstTaps = TapsOf(kFixedKernels[first], channels);
    const Taps secondTaps = TapsOf(kFixedKernels[second], channels);
    // Writing into the source itself would overwrite rows still to be read.
    const bool intoSource = &destination == &source;
    CQvImage fresh;
    CQvImage& target = intoSource ? fresh : destination;
    if (!target.CreateUncleared(QV_RGB24, source.GetWidth(), source.GetHeight()))
        return 0;
    PairMean(source, firstTaps, secondTaps, target);
    if (intoSource)
        destination = std::move(fresh);
    return 1;
}
