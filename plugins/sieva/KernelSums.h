// The inner loop of the kernel convolution: one output row from the source rows the kernel's taps read.
//
// rows[t] is where tap t reads for the row's first byte (its source row, moved right by its column), weights[t] its
// weight, in the kernel's order (row by row, left to right, weights of 0 left out). Output byte x is the sum over t of
// weights[t] x rows[t][x], made absolute and clamped to 255.
#pragma once

#include <cstdint>

namespace sieva_detail {

// In floats, term by term in the taps' order, every product and every sum rounded to float on its own (no fused
// multiply-add), so the bytes do not depend on how many bytes are summed at once; the sum is truncated toward zero,
// and a sum that is no number (infinity minus infinity) gives 0.
void FloatSums(const float* const* rows, const float* weights, int taps, int span, uint8_t* out);

// In 16-bit integers, for whole weights whose magnitudes add up to at most kMaxShortWeight: every partial sum then
// stays within +-32640, and the float sum of the same terms is exact, so both give the same bytes.
constexpr int kMaxShortWeight = 128;
void ShortSums(const int16_t* const* rows, const int16_t* weights, int taps, int span, uint8_t* out);

}  // namespace sieva_detail
