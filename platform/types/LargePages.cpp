/*
 * Rounds the buffer's start up and its end down to 2 MiB boundaries and advises huge pages for the
 * whole pages between, where the system defines that advice.
 */
#include "types/LargePages.h"

#include <sys/mman.h>

#include <cstdint>

void PreferLargePages(void* data, size_t bytes)
{
    constexpr uintptr_t kLargePage = uintptr_t{2} << 20;
    if (bytes < 4 * kLargePage)
        return;
    const auto start = reinterpret_cast<uintptr_t>(data);
    const uintptr_t begin = (start + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t end = (start + bytes) & ~(kLargePage - 1);
#ifdef MADV_HUGEPAGE
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}
