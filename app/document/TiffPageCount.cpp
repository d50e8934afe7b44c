#include "document/TiffPageCount.h"

#include "qvcodec/ImageFileBytes.h"

#include <cstdint>
#include <unordered_set>

namespace {

// More pages than any scan has; it bounds the walk over a hostile chain as the loop check does.
constexpr int kMostPages = 65536;

}  // namespace

int TiffPageCount(const std::string& path)
{
    ImageFile file;
    unsigned char header[8];
    if (!file.Open(path) || !file.ReadAt(0, header, sizeof header))
        return 0;
    const bool little = header[0] == 'I' && header[1] == 'I';
    if (!little && !(header[0] == 'M' && header[1] == 'M'))
        return 0;
    const auto u16 = [little](const unsigned char* b) {
        return static_cast<uint16_t>(little ? b[0] | b[1] << 8 : b[0] << 8 | b[1]);
    };
    const auto u32 = [little](const unsigned char* b) {
        return little ? uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24
                      : uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
    };
    if (u16(header + 2) != 42)
        return 0;
    int pages = 0;
    std::unordered_set<uint32_t> seen;
    for (uint32_t at = u32(header + 4); at != 0 && pages < kMostPages && seen.insert(at).second;) {
        unsigned char count[2];
        if (!file.ReadAt(at, count, sizeof count))
            break;
        const uint64_t next = uint64_t(at) + 2 + uint64_t(u16(count)) * 12;
        unsigned char link[4];
        if (!file.ReadAt(next, link, sizeof link))
            break;
        ++pages;
        at = u32(link);
    }
    return pages;
}
