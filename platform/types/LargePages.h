// Asking the kernel for large pages under a big buffer before anything touches it: tens of megabytes faulted in as
// 4 KiB pages cost many times what filling them does (a 20-megapixel image, a surface plot's heights). Any thread.
#pragma once

#include "types/VistrelExport.h"

#include <cstddef>

// Advises large pages for the whole 2 MiB pages inside [data, data + bytes) when the buffer spans at least four of
// them; smaller buffers are left alone. Only advice: no memory is added, and a refusal is harmless.
VISTREL_EXPORT void PreferLargePages(void* data, size_t bytes);
