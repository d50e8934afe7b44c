#include "strings/StoredText.h"

#include <cstdint>
#include <iconv.h>

bool IsValidUtf8(const std::string& bytes)
{
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        int follow = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            follow = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            follow = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            follow = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + static_cast<size_t>(follow) >= n)
            return false;
        for (int k = 1; k <= follow; ++k) {
            const unsigned char f = static_cast<unsigned char>(bytes[i + k]);
            if ((f & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (f & 0x3F);
        }
        static const uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (cp < minimum[follow] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += static_cast<size_t>(follow) + 1;
    }
    return true;
}

namespace {

// CP949 is stateless: a byte below 0x80 is ASCII, a lead byte 0x81-0xFE takes a trail byte from these ranges. A pair
// may still map to nothing (glibc then steps over it and reports EILSEQ, so its stop point says nothing of where the
// fault lies): each character is decoded on its own, and one that fails becomes U+FFFD whole.
bool IsCp949Lead(unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}

bool IsCp949Trail(unsigned char c)
{
    return (c >= 0x41 && c <= 0x5A) || (c >= 0x61 && c <= 0x7A) || (c >= 0x81 && c <= 0xFE);
}

}  // namespace

std::string StoredTextToUtf8(const std::string& bytes)
{
    if (IsValidUtf8(bytes))
        return bytes;
    iconv_t cd = iconv_open("UTF-8", "CP949");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return bytes;
    std::string out;
    out.reserve(bytes.size() * 3 / 2 + 4);
    const size_t n = bytes.size();
    for (size_t i = 0; i < n;) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        const size_t length =
            IsCp949Lead(c) && i + 1 < n && IsCp949Trail(static_cast<unsigned char>(bytes[i + 1])) ? 2 : 1;
        char* in = const_cast<char*>(bytes.data() + i);
        size_t inLeft = length;
        char buffer[8];
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
            out += "\xEF\xBF\xBD";  // undecodable character
        else
            out.append(buffer, static_cast<size_t>(outPtr - buffer));
        i += length;
    }
    iconv_close(cd);
    return out;
}
