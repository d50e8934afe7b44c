/*
 * Converts Qt's image-reader allocation limit into bytes for the decoders' size checks, and sets
 * that limit to half the machine's physical memory, measured through sysconf.
 */
#include "qvcodec/PictureSizeLimit.h"
#include "qvcodec/private/AllocationLimit.h"

#include <QImageReader>

#include <unistd.h>

#include <algorithm>
#include <climits>

namespace qvcodec {

namespace {

constexpr int64_t kQtDefaultMegabytes = 256;

}  // namespace

int64_t ImageAllocationLimitBytes()
{
    const int megabytes = QImageReader::allocationLimit();
    // A non-positive limit counts as 2^31 bytes; a limit of 256 gives 268435456 bytes.
    return megabytes > 0 ? int64_t(megabytes) << 20 : int64_t(1) << 31;
}

int PictureLimitMegabytes(int64_t physicalBytes)
{
    // 8 GiB of memory gives 4096 megabytes; anything under 512 MiB clamps up to 256.
    const int64_t half = std::max<int64_t>(physicalBytes, 0) / 2 >> 20;
    return static_cast<int>(std::clamp<int64_t>(half, kQtDefaultMegabytes, INT_MAX));
}

void LimitPicturesToHalfTheMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageBytes = sysconf(_SC_PAGESIZE);
    const int64_t physical = pages > 0 && pageBytes > 0 ? int64_t(pages) * pageBytes : 0;
    QImageReader::setAllocationLimit(PictureLimitMegabytes(physical));
}

}  // namespace qvcodec
