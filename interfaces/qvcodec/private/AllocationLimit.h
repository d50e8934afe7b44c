// What Qt's image readers allow a decoded picture to take, which every decoder of the codec keeps to: a file Qt would
// refuse is refused the same way whichever decoder reads it.
#pragma once

#include <cstdint>

namespace qvcodec {

// Qt's allocation limit in bytes (2 GiB when it has none).
int64_t ImageAllocationLimitBytes();

// Bytes a picture takes as Qt holds it: rows of `bitsPerPixel` bits padded to 32 bits.
inline int64_t QtImageBytes(int64_t width, int64_t height, int bitsPerPixel)
{
    return (width * bitsPerPixel + 31) / 32 * 4 * height;
}

}  // namespace qvcodec
