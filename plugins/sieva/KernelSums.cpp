/*
 * Turns the source rows a kernel's taps read into one row of output bytes. For each byte x it sums
 * weights[t] x rows[t][x] over the taps and turns the sum into a level from 0 to 255. FloatSums
 * and ShortSums first run an AVX2 pass over as many whole wide blocks as fit, when the processor
 * has AVX2, then hand the remaining bytes to Tail, which runs 16-byte blocks and then single
 * bytes. Every path accumulates in tap order with a separate multiply and add, so a byte comes out
 * the same whichever path computed it.
 */
#include "sieva/KernelSums.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#if defined(__x86_64__)
#include <immintrin.h>
// Defined on every x86-64 build; whether the AVX2 code actually runs is decided at run time by
// HasAvx2.
#define SIEVA_KERNEL_AVX2 1
#endif

namespace sieva_detail {

namespace {

// The sum is truncated before its magnitude is taken, so -3.7 gives 3 and 300.2 gives 255. NaN
// fails every comparison and would otherwise reach the cast, hence the explicit check.
uint8_t Level(float sum)
{
    const float magnitude = std::fabs(std::trunc(sum));
    return std::isnan(magnitude) ? 0 : magnitude > 255.0f ? 255 : static_cast<uint8_t>(magnitude);
}

// An int16_t sum promotes to int and picks this overload, so -300 gives 255 and -12 gives 12.
uint8_t Level(int sum)
{
    return static_cast<uint8_t>(std::min(std::abs(sum), 255));
}

// Bytes x .. in blocks of kBlock whose sums stay in registers across all taps; returns the first byte not done.
template <class T, int kBlock>
int Blocks(const T* const* rows, const T* weights, int taps, int x, int span, uint8_t* out)
{
    // Stops once fewer than kBlock bytes remain. With kBlock 16 and span 37 it does 0..31 and
    // returns 32 for the single-byte pass.
    for (; x + kBlock <= span; x += kBlock) {
        T sums[kBlock] = {};
        for (int t = 0; t < taps; ++t) {
            const T weight = weights[t];
            const T* in = rows[t] + x;
            for (int j = 0; j < kBlock; ++j)
                sums[j] = static_cast<T>(sums[j] + weight * in[j]);
        }
        for (int j = 0; j < kBlock; ++j)
            out[x + j] = Level(sums[j]);
    }
    return x;
}

#ifdef SIEVA_KERNEL_AVX2
// The same blocks eight floats or sixteen shorts to a register, for the processors that have them. Multiplication and
// addition stay two instructions (the target does not include fused multiply-add), as the definition rounds them.
bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// Four vectors of 32-bit levels 0..255 as 32 bytes in order.
__attribute__((target("avx2"))) void StoreLevels(__m256i a, __m256i b, __m256i c, __m256i d, uint8_t* out)
{
    // Both packs work within 128-bit lanes, leaving the dwords ordered a0-3, b0-3, c0-3, d0-3,
    // a4-7, b4-7, c4-7, d4-7. The permutation 0, 4, 1, 5, 2, 6, 3, 7 restores a, b, c, d order.
    // Saturation never changes a value, since all inputs are 0..255.
    const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(a, b), _mm256_packs_epi32(c, d));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                        _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7)));
}

__attribute__((target("avx2"))) __m256i FloatLevels(__m256 sum)
{
    // Rounds toward zero and then clears the sign bit, the same order as the scalar Level.
    const __m256 magnitude =
        _mm256_andnot_ps(_mm256_set1_ps(-0.0f), _mm256_round_ps(sum, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC));
    // min gives 255 for no number; the ordered mask then makes it 0.
    const __m256 clamped = _mm256_and_ps(_mm256_min_ps(magnitude, _mm256_set1_ps(255.0f)),
                                         _mm256_cmp_ps(magnitude, magnitude, _CMP_ORD_Q));
    return _mm256_cvttps_epi32(clamped);
}

__attribute__((target("avx2"))) int FloatBlocksAvx2(const float* const* rows, const float* weights, int taps, int x,
                                                    int span, uint8_t* out)
{
    constexpr int kVectors = 8;  // eight independent sums hide the addition's latency
    for (; x + 8 * kVectors <= span; x += 8 * kVectors) {
        __m256 sums[kVectors];
        for (int j = 0; j < kVectors; ++j)
            sums[j] = _mm256_setzero_ps();
        for (int t = 0; t < taps; ++t) {
            const __m256 weight = _mm256_set1_ps(weights[t]);
            const float* in = rows[t] + x;
            for (int j = 0; j < kVectors; ++j)
                sums[j] = _mm256_add_ps(sums[j], _mm256_mul_ps(weight, _mm256_loadu_ps(in + 8 * j)));
        }
        // Each StoreLevels call writes 32 bytes from four vectors, so a 64-byte block needs two
        // calls.
        for (int j = 0; j < kVectors; j += 4)
            StoreLevels(FloatLevels(sums[j]), FloatLevels(sums[j + 1]), FloatLevels(sums[j + 2]),
                        FloatLevels(sums[j + 3]), out + x + 8 * j);
    }
    return x;
}

// Works on 64 shorts per step. The low 16 bits of each product and sum are exact because
// kMaxShortWeight keeps every partial sum within 16 bits.
__attribute__((target("avx2"))) int ShortBlocksAvx2(const int16_t* const* rows, const int16_t* weights, int taps, int x,
                                                    int span, uint8_t* out)
{
    constexpr int kVectors = 4;
    for (; x + 16 * kVectors <= span; x += 16 * kVectors) {
        __m256i sums[kVectors];
        for (int j = 0; j < kVectors; ++j)
            sums[j] = _mm256_setzero_si256();
        for (int t = 0; t < taps; ++t) {
            const __m256i weight = _mm256_set1_epi16(weights[t]);
            const int16_t* in = rows[t] + x;
            for (int j = 0; j < kVectors; ++j)
                sums[j] = _mm256_add_epi16(
                    sums[j],
                    _mm256_mullo_epi16(weight, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 16 * j))));
        }
        const __m256i top = _mm256_set1_epi16(255);
        for (int j = 0; j < kVectors; j += 2) {
            // packus also works per lane, giving qwords a0-7, b0-7, a8-15, b8-15. 0xD8 selects
            // qwords 0, 2, 1, 3 to put them back in order.
            const __m256i bytes = _mm256_packus_epi16(_mm256_min_epi16(_mm256_abs_epi16(sums[j]), top),
                                                      _mm256_min_epi16(_mm256_abs_epi16(sums[j + 1]), top));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x + 16 * j), _mm256_permute4x64_epi64(bytes, 0xD8));
        }
    }
    return x;
}
#endif

template <class T>
void Tail(const T* const* rows, const T* weights, int taps, int x, int span, uint8_t* out)
{
    // With a span of 100 and no AVX2, this does bytes 0..95 and the single-byte pass does 96..99.
    x = Blocks<T, 16>(rows, weights, taps, x, span, out);
    Blocks<T, 1>(rows, weights, taps, x, span, out);
}

}  // namespace

void FloatSums(const float* const* rows, const float* weights, int taps, int span, uint8_t* out)
{
    int x = 0;
#ifdef SIEVA_KERNEL_AVX2
    // With AVX2 and a span of 100, bytes 0..63 come from here and Tail does 64..99.
    if (HasAvx2())
        x = FloatBlocksAvx2(rows, weights, taps, x, span, out);
#endif
    Tail(rows, weights, taps, x, span, out);
}

void ShortSums(const int16_t* const* rows, const int16_t* weights, int taps, int span, uint8_t* out)
{
    int x = 0;
#ifdef SIEVA_KERNEL_AVX2
    // AVX2 blocks are 64 shorts as well, so the split matches FloatSums.
    if (HasAvx2())
        x = ShortBlocksAvx2(rows, weights, taps, x, span, out);
#endif
    Tail(rows, weights, taps, x, span, out);
}

}  // namespace sieva_detail
