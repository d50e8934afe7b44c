// The two smoothing kernels of iplFixedFilter, (1 2 1) x (1 2 1) / 16 and (1 4 6 4 1) x (1 4 6 4 1) / 256, as a
// column pass and a row pass in 16-bit integers. The weighted sums are whole numbers that never pass 65280, so the
// two passes give exactly the sum of the square kernel, and the division rounds a half to the even level as every
// fixed filter does.
#pragma once

#include <opencv2/core.hpp>

namespace ipl_detail {

// source and target: 8-bit, 1 to 4 interleaved channels, the same size, not sharing memory. radius 1 is the 3 x 3
// kernel, 2 the 5 x 5; the edge pixel is repeated outwards. Rows are split over OpenCV's threads.
void BinomialBlur(const cv::Mat& source, cv::Mat& target, int radius);

}  // namespace ipl_detail
