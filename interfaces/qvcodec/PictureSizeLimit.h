// Qt's image readers refuse a picture whose pixels would take more than their allocation limit, 256 MB unless told
// otherwise: a 20000 x 20000 grey picture already. The program lets a picture take up to half of the machine's
// memory, so that what the machine can hold opens, while a file that claims more is still refused before anything
// is allocated for it.
#pragma once

#include "types/VistrelExport.h"

#include <cstdint>

namespace qvcodec {

// The limit in megabytes for a machine of `physicalBytes` of memory: half of it, never below Qt's own 256 MB
// (which is also what an unknown size, 0, gives).
VISTREL_EXPORT int PictureLimitMegabytes(int64_t physicalBytes);
// Sets Qt's limit from this machine's memory; before the first picture is read.
VISTREL_EXPORT void LimitPicturesToHalfTheMemory();

}  // namespace qvcodec
