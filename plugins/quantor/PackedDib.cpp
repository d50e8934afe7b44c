/*
 * Reads, checks, builds and writes packed bitmaps: a bitmap header of the info or core kind, an
 * optional colour table, then the pixel rows. HeaderSize decides the header kind from the first
 * field and only when the block holds that header whole. The width, height and bit-count getters
 * read their fields by that kind, and the palette size and pixel offset are worked out from them.
 * DibFromBmpBytes and ReadDibFromFile accept a file's bytes only when the stored size and the
 * pixel rows fit. BmpBytesOfDib goes the other way, putting a file header before a copy of an
 * info-header block.
 */
#include "quantor/PackedDib.h"
#include "inifile/FileBytes.h"

#include <cstdlib>
#include <cstring>

namespace quantor {
namespace {

// Bytes are read little-endian; the top byte is widened to unsigned first so that shifting it by
// 24 never reaches an int's sign bit.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
int32_t I32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }

void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// The header kind the first field names, when the block holds that header whole.
uint32_t HeaderSize(const PackedDib& dib)
{
    if (dib.size() < 4)
        return 0;
    const uint32_t size = U32(dib.data());
    // Any first field other than the info size is read as a core header, so an unknown header kind
    // is measured with the core layout.
    const uint32_t kind = size == kInfoHeaderSize ? kInfoHeaderSize : kCoreHeaderSize;
    return dib.size() >= kind ? kind : 0;
}

// Offset of the pixel bits: header size + colour-table bytes, when the block holds that much.
std::optional<size_t> PixelOffset(const PackedDib& dib)
{
    const uint32_t header = HeaderSize(dib);
    if (header == 0)
        return std::nullopt;
    // For example, an 8-bit info DIB whose used-colour field is 0 gets a 256-entry table of 4
    // bytes each, so its pixels start 1024 bytes after the header.
    const size_t offset = size_t{header} + GetDibPaletteBytes(dib);
    if (offset > dib.size())
        return std::nullopt;
    return offset;
}

// Bytes the rows of the DIB need, when width, height and bit count give a sane figure.
std::optional<uint64_t> PixelBytes(const PackedDib& dib)
{
    const int width = GetDibWidth(dib);
    const int height = GetDibHeight(dib);
    const int bits = DibBitCount(dib);
    if (width < 0 || bits <= 0 || bits > 32)
        return std::nullopt;
    // A negative height stands for rows stored top-down; only its magnitude counts here, negated
    // in 64 bits so that INT_MIN does not overflow.
    const uint64_t rows = static_cast<uint64_t>(height < 0 ? -static_cast<int64_t>(height) : height);
    return rows * DibRowBytes(width, bits);
}

}  // namespace

uint32_t DibRowBytes(int width, int bits)
{
    if (width < 0 || bits < 0)
        return 0;
    // Each row is padded to a multiple of 4 bytes: width 10 at 24 bits gives (240 + 31) / 32 * 4 =
    // 32 bytes.
    return static_cast<uint32_t>((static_cast<uint64_t>(bits) * static_cast<uint64_t>(width) + 31) / 32 * 4);
}

bool IsInfoHeaderDib(const PackedDib& dib) { return HeaderSize(dib) == kInfoHeaderSize; }

int GetDibWidth(const PackedDib& dib)
{
    switch (HeaderSize(dib)) {
    case kInfoHeaderSize: return I32(dib.data() + 4);
    // The core header keeps width and height as unsigned 16-bit fields, so neither can be negative
    // there.
    case kCoreHeaderSize: return U16(dib.data() + 4);
    default: return 0;
    }
}

int GetDibHeight(const PackedDib& dib)
{
    switch (HeaderSize(dib)) {
    case kInfoHeaderSize: return I32(dib.data() + 8);
    case kCoreHeaderSize: return U16(dib.data() + 6);
    default: return 0;
    }
}

int DibBitCount(const PackedDib& dib)
{
    switch (HeaderSize(dib)) {
    case kInfoHeaderSize: return U16(dib.data() + 14);
    case kCoreHeaderSize: return U16(dib.data() + 10);
    default: return 0;
    }
}

int GetDibColorCount(const PackedDib& dib)
{
    const uint32_t header = HeaderSize(dib);
    if (header == 0)
        return 0;
    if (header == kInfoHeaderSize) {
        // This is the header's used-colour field; 0 means the table size follows from the bit
        // count.
        const uint32_t used = U32(dib.data() + 32);
        // A count beyond what 32-bit pixels could index is no colour table but a broken header.
        if (used != 0)
            return used <= 65536 ? static_cast<int>(used) : 0;
    }
    switch (DibBitCount(dib)) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

uint32_t GetDibPaletteBytes(const PackedDib& dib)
{
    // Info tables hold 4-byte entries and core tables hold 3-byte ones.
    const uint32_t entry = HeaderSize(dib) == kInfoHeaderSize ? 4 : 3;
    return static_cast<uint32_t>(GetDibColorCount(dib)) * entry;
}


const uint8_t* LocateDibPixels(const PackedDib& dib)
{
    const auto offset = PixelOffset(dib);
    return offset ? dib.data() + *offset : nullptr;
}

uint8_t* LocateDibPixels(PackedDib& dib)
{
    const auto offset = PixelOffset(dib);
    return offset ? dib.data() + *offset : nullptr;
}

void FillDibHeader(BITMAPINFOHEADER& header, int width, int height, int bits)
{
    header = BITMAPINFOHEADER{};
    header.biSize = kInfoHeaderSize;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    // The bit count is rounded up to a supported depth: 1 stays 1, 2 to 4 become 4, 5 to 8 become
    // 8, and anything above becomes 24, so a requested 32 gives 24.
    header.biBitCount = static_cast<WORD>(bits < 2 ? 1 : bits <= 4 ? 4 : bits < 9 ? 8 : 24);
    header.biSizeImage = static_cast<DWORD>(static_cast<uint64_t>(std::abs(static_cast<int64_t>(height))) *
                                            DibRowBytes(width, header.biBitCount));
}

PackedDib MakeDib(int width, int height, int bits)
{
    BITMAPINFOHEADER header;
    FillDibHeader(header, width, height, bits);
    // The rounded depth is passed on, so a call asking for 6 bits yields an 8-bit DIB with a
    // 256-entry table.
    return MakeBlankDib(width, height, header.biBitCount);
}

PackedDib MakeBlankDib(int width, int height, int bits)
{
    // Negative heights are refused here, so blank DIBs are always bottom-up.
    if (width < 0 || height < 0 || width > 65535 || height > 65535 || bits < 1 || bits > 32)
        return {};
    const uint32_t row = DibRowBytes(width, bits);
    const uint64_t image = uint64_t{row} * static_cast<uint64_t>(height);
    const uint32_t colours = bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
    // The pixel image is capped at 1 GiB.
    if (image > (1ULL << 30))
        return {};
    // The block is zero-filled, which leaves compression and the used-colour count at 0 and every
    // palette entry black.
    PackedDib dib(kInfoHeaderSize + colours * 4 + image, 0);
    Put32(dib.data(), kInfoHeaderSize);
    Put32(dib.data() + 4, static_cast<uint32_t>(width));
    Put32(dib.data() + 8, static_cast<uint32_t>(height));
    Put16(dib.data() + 12, 1);
    Put16(dib.data() + 14, static_cast<uint16_t>(bits));
    Put32(dib.data() + 20, static_cast<uint32_t>(image));
    return dib;
}

std::optional<PackedDib> DibFromBmpBytes(const uint8_t* data, size_t size)
{
    if (data == nullptr || size < kFileHeaderSize || data[0] != 'B' || data[1] != 'M')
        return std::nullopt;
    // The size field must equal the byte count exactly, so both truncated and padded files are
    // refused.
    if (U32(data + 2) != size)
        return std::nullopt;
    PackedDib dib(data + kFileHeaderSize, data + size);
    const auto offset = PixelOffset(dib);
    if (!offset)
        return std::nullopt;
    // Run-length pixels have no fixed size; plain rows must all be there.
    const uint32_t compression = IsInfoHeaderDib(dib) ? U32(dib.data() + 16) : 0;
    if (compression != 1 && compression != 2) {
        const auto pixels = PixelBytes(dib);
        if (!pixels || *offset + *pixels > dib.size())
            return std::nullopt;
    }
    return dib;
}

std::optional<PackedDib> ReadDibFromFile(FILE* file)
{
    constexpr uint32_t kMaxBitmapFileBytes = uint32_t{1} << 30;
    if (file == nullptr)
        return std::nullopt;
    std::vector<uint8_t> bytes(kFileHeaderSize);
    if (std::fread(bytes.data(), 1, kFileHeaderSize, file) != kFileHeaderSize || bytes[0] != 'B' || bytes[1] != 'M')
        return std::nullopt;
    const uint32_t size = U32(bytes.data() + 2);
    if (size < kFileHeaderSize || size > kMaxBitmapFileBytes)
        return std::nullopt;
    // Read in pieces up to what the header says, and one byte more to see that the file ends there.
    constexpr size_t kPiece = size_t{1} << 20;
    // Reading stops at a short read or once one byte past the stated size is in hand. An extra
    // byte then makes the size check in DibFromBmpBytes fail, because the count no longer matches.
    while (bytes.size() <= size) {
        const size_t want = std::min<size_t>(kPiece, size + 1 - bytes.size());
        const size_t at = bytes.size();
        bytes.resize(at + want);
        const size_t got = std::fread(bytes.data() + at, 1, want, file);
        bytes.resize(at + got);
        if (got < want)
            break;
    }
    // A read error is told apart from an ordinary end of file, which only ends the loop.
    if (std::ferror(file))
        return std::nullopt;
    return DibFromBmpBytes(bytes.data(), bytes.size());
}

std::optional<std::vector<uint8_t>> BmpBytesOfDib(const PackedDib& dib)
{
    if (!IsInfoHeaderDib(dib))
        return std::nullopt;
    const auto offset = PixelOffset(dib);
    if (!offset)
        return std::nullopt;
    // The copy is taken so the image-size field can be rewritten without touching the caller's
    // block.
    PackedDib copy = dib;
    const uint32_t compression = U32(copy.data() + 16);
    uint64_t image = U32(copy.data() + 20);
    // Uncompressed images get their size recomputed from the rows; run-length images keep the
    // stored figure.
    if (compression != 1 && compression != 2) {
        const auto pixels = PixelBytes(copy);
        if (!pixels)
            return std::nullopt;
        image = *pixels;
        Put32(copy.data() + 20, static_cast<uint32_t>(image));
    }
    if (*offset + image > copy.size())
        return std::nullopt;
    const uint64_t total = kFileHeaderSize + *offset + image;
    if (total > 0xFFFFFFFFULL)
        return std::nullopt;
    std::vector<uint8_t> file(kFileHeaderSize, 0);
    file[0] = 'B';
    file[1] = 'M';
    Put32(file.data() + 2, static_cast<uint32_t>(total));
    // The pixel-data offset is set; the reserved fields stay zero.
    Put32(file.data() + 10, static_cast<uint32_t>(kFileHeaderSize + *offset));
    // Bytes past the pixel image are dropped from the file.
    file.insert(file.end(), copy.begin(), copy.begin() + static_cast<std::ptrdiff_t>(*offset + image));
    return file;
}

bool WriteDibToPath(const PackedDib& dib, const std::string& path)
{
    const auto bytes = BmpBytesOfDib(dib);
    return bytes &&
           WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

int WriteDibToFile(PackedDib&& dib, FILE* file)
{
    // The caller's block is moved out and emptied before writing, so it ends up empty whether or
    // not the write succeeds.
    const PackedDib taken = std::move(dib);
    dib = PackedDib();
    const auto bytes = BmpBytesOfDib(taken);
    // The result is reported as 1 or 0 rather than as a bool.
    return file != nullptr && bytes && std::fwrite(bytes->data(), 1, bytes->size(), file) == bytes->size() ? 1 : 0;
}

}  // namespace quantor
