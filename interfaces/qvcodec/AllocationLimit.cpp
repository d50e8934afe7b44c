#include "qvcodec/private/AllocationLimit.h"

#include <QImageReader>

namespace qvcodec {

int64_t ImageAllocationLimitBytes()
{
    const int megabytes = QImageReader::allocationLimit();
    return megabytes > 0 ? int64_t(megabytes) << 20 : int64_t(1) << 31;
}

}  // namespace qvcodec
