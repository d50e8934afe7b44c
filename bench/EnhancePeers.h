// The strongest raw-OpenCV peers of the enhancement commands that the benches time against ours: the library's own
// calls run in bands of rows on OpenCV's threads (the cores the bench is given), computing what our operations
// compute, so a bench can check them byte for byte before timing.
#pragma once

#include <opencv2/core.hpp>

namespace enhance_peers {

// Every byte complemented: cv::bitwise_not on bands of rows. `target` has the source's size and type (it may be the
// source).
void BandedInvert(const cv::Mat& source, cv::Mat& target);

// Histogram equalisation with the table our operations define (round(255 * C / N) per channel, the integer mean of
// B, G and R for colour): histograms counted over bands of rows (grey with cv::calcHist, colour all three channels
// in one pass) and summed, then the one table applied by cv::LUT on bands of rows. 8-bit grey or 3-channel images;
// `target` may be the source.
void BandedEqualize(const cv::Mat& source, cv::Mat& target);

}  // namespace enhance_peers
