#include "document/TiffPageCount.h"

#include "qvcodec/ImageFileBytes.h"

#include <cstdint>
#include <iterator>
#include <map>

namespace {

// More pages than any scan has; it bounds the walk, and the directories kept, over a large hostile file.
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
    // Each page is a directory of its own bytes: its count, entries and link lie past the header and share no byte
    // with a directory already counted. A chain that steps into bytes it has walked (a loop, or a directory laid
    // over another's entries, as only a damaged file has) ends the count, so each page takes at least 6 bytes.
    std::map<uint64_t, uint64_t> taken{{0, sizeof header}};  // first byte -> one past the last
    const auto isFree = [&taken](uint64_t from, uint64_t to) {
        const auto after = taken.lower_bound(from);
        return (after == taken.end() || after->first >= to) &&
               (after == taken.begin() || std::prev(after)->second <= from);
    };
    int pages = 0;
    for (uint32_t at = u32(header + 4); at != 0 && pages < kMostPages;) {
        unsigned char count[2];
        if (!file.ReadAt(at, count, sizeof count))
            break;
        const uint64_t next = uint64_t(at) + 2 + uint64_t(u16(count)) * 12;
        unsigned char link[4];
        if (!file.ReadAt(next, link, sizeof link) || !isFree(at, next + sizeof link))
            break;
        taken.emplace(at, next + sizeof link);
        ++pages;
        at = u32(link);
    }
    return pages;
}
