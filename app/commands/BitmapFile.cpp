/*
 * Turns a packed DIB into the bytes of a .bmp file and writes them to disk through the atomic file
 * helpers. The DIB is a 40-byte info header followed by optional bit-field masks, a palette and
 * the pixel rows. BitmapFileBytes reads the header with explicit little-endian accessors and
 * derives the palette and pixel sizes with BitmapPaletteEntries and BitmapImageBytes. It checks
 * that the source really holds that many bytes, then prepends the 14-byte file header and writes
 * the header again with its image size filled in. The QImage overload first builds a bottom-up
 * 24-bit DIB and then takes the same path, so every write passes the same checks.
 */
#include "commands/BitmapFile.h"

#include "inifile/FileBytes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The file header is "BM", the 32-bit file size, two 16-bit reserved words and the 32-bit pixel
// offset: 2+4+2+2+4 = 14 bytes.
constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kMaxPaletteEntries = 256;
// Values of biCompression: run-length bitmaps bring their own image size, and bit-fields bitmaps
// put masks before the pixels.
constexpr uint32_t kRunLength8 = 1;
constexpr uint32_t kRunLength4 = 2;
constexpr uint32_t kBitFields = 3;
// The red, green and blue masks that follow the header of a bit-fields bitmap.
constexpr uint64_t kBitFieldMaskBytes = 12;

// Low byte first whatever the host order: 0x1234 is appended as 0x34, 0x12.
void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// Bytes 0x28 0x00 read as 40; Get32 casts each byte to 32 bits before shifting, so the top byte
// never lands in a signed int's sign bit.
uint32_t Get16(const uint8_t* at) { return at[0] | (at[1] << 8); }
uint32_t Get32(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) | (static_cast<uint32_t>(at[2]) << 16) |
           (static_cast<uint32_t>(at[3]) << 24);
}

// The header as it lies in a packed DIB: little-endian fields, whatever this machine's order.
BITMAPINFOHEADER ReadHeader(const uint8_t* at)
{
    BITMAPINFOHEADER header{};
    header.biSize = Get32(at);
    header.biWidth = static_cast<LONG>(Get32(at + 4));
    header.biHeight = static_cast<LONG>(Get32(at + 8));
    header.biPlanes = static_cast<WORD>(Get16(at + 12));
    header.biBitCount = static_cast<WORD>(Get16(at + 14));
    header.biCompression = Get32(at + 16);
    header.biSizeImage = Get32(at + 20);
    header.biXPelsPerMeter = static_cast<LONG>(Get32(at + 24));
    header.biYPelsPerMeter = static_cast<LONG>(Get32(at + 28));
    header.biClrUsed = Get32(at + 32);
    header.biClrImportant = Get32(at + 36);
    return header;
}

// Writes the fields in the same order and widths ReadHeader reads them, 40 bytes in all; signed
// fields go out as their two's-complement bit pattern.
void PutHeader(std::vector<uint8_t>& out, const BITMAPINFOHEADER& header)
{
    Put32(out, header.biSize);
    Put32(out, static_cast<uint32_t>(header.biWidth));
    Put32(out, static_cast<uint32_t>(header.biHeight));
    Put16(out, header.biPlanes);
    Put16(out, header.biBitCount);
    Put32(out, header.biCompression);
    Put32(out, header.biSizeImage);
    Put32(out, static_cast<uint32_t>(header.biXPelsPerMeter));
    Put32(out, static_cast<uint32_t>(header.biYPelsPerMeter));
    Put32(out, header.biClrUsed);
    Put32(out, header.biClrImportant);
}

// An empty vector is how BitmapFileBytes refuses a DIB, so it becomes false without touching the
// file; the lambda succeeds only when every byte was written.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes, bool onlyNew = false)
{
    if (bytes.empty())
        return false;
    const auto write = [&bytes](FILE* file) { return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size(); };
    return onlyNew ? WriteNewFileAtomically(path, write) : WriteFileAtomically(path, write);
}

}  // namespace

// A nonzero biClrUsed is returned as it stands, even above 256, and the caller rejects that; with
// it zero, 8 bits gives 256 entries and 24 bits gives none.
uint32_t BitmapPaletteEntries(const BITMAPINFOHEADER& header)
{
    if (header.biClrUsed != 0)
        return header.biClrUsed;
    switch (header.biBitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

// Each row is rounded up to whole 32-bit words: 24 bits and width 3 make 72 bits, (72+31)/32 = 3
// words or 12 bytes, and height -5 gives 5 rows, 60 bytes; the 64-bit arithmetic keeps the product
// from overflowing.
uint64_t BitmapImageBytes(const BITMAPINFOHEADER& header)
{
    if (header.biCompression == kRunLength8 || header.biCompression == kRunLength4)
        return header.biSizeImage;
    const uint64_t width = static_cast<uint64_t>(std::llabs(static_cast<long long>(header.biWidth)));
    const uint64_t height = static_cast<uint64_t>(std::llabs(static_cast<long long>(header.biHeight)));
    const uint64_t rowBytes = (header.biBitCount * width + 31) / 32 * 4;
    return rowBytes * height;
}

std::vector<uint8_t> BitmapFileBytes(const void* dib, size_t dibBytes)
{
    if (!dib || dibBytes < kInfoHeaderBytes)
        return {};
    const auto* bytes = static_cast<const uint8_t*>(dib);
    BITMAPINFOHEADER header = ReadHeader(bytes);
    // Only the 40-byte header is taken, since a longer one would put its extra fields where this
    // code expects masks or palette.
    if (header.biSize != kInfoHeaderBytes)
        return {};
    const uint32_t paletteEntries = BitmapPaletteEntries(header);
    if (paletteEntries > kMaxPaletteEntries)
        return {};
    // Masks exist only for 16 and 32 bits per pixel; a reader would take them for colours otherwise.
    const bool bitFields = header.biCompression == kBitFields;
    if (bitFields && header.biBitCount != 16 && header.biBitCount != 32)
        return {};
    const uint64_t imageBytes = BitmapImageBytes(header);
    // Masks and palette both lie between the header and the pixels: the pixel offset counts them all.
    const uint64_t paletteBytes = (bitFields ? kBitFieldMaskBytes : 0) + 4ull * paletteEntries;
    // For 8 bits, 4x2 and no colour count: 1024 palette bytes plus 2 rows of 4 bytes give
    // 14+40+1024+8 = 1086 bytes, with the pixels at offset 1078.
    const uint64_t fileBytes = kFileHeaderBytes + kInfoHeaderBytes + paletteBytes + imageBytes;
    // The file header counts its size in 32 bits; the DIB must really hold what its header announces.
    if (fileBytes > UINT32_MAX || kInfoHeaderBytes + paletteBytes + imageBytes > dibBytes)
        return {};
    // A DIB that left its image size zero gets the computed one; for run-length bitmaps this is
    // the value already read.
    header.biSizeImage = static_cast<DWORD>(imageBytes);

    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(fileBytes));
    out.push_back('B');
    out.push_back('M');
    Put32(out, static_cast<uint32_t>(fileBytes));
    // Both reserved words are zero.
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, static_cast<uint32_t>(kFileHeaderBytes + kInfoHeaderBytes + paletteBytes));
    PutHeader(out, header);
    const uint8_t* rest = bytes + kInfoHeaderBytes;
    // Copies masks, palette and pixels unchanged; any bytes the DIB has beyond them are dropped.
    out.insert(out.end(), rest, rest + paletteBytes + imageBytes);
    return out;
}

bool WriteBitmapFile(const std::string& path, const void* dib, size_t dibBytes)
{
    return WriteBytes(path, BitmapFileBytes(dib, dibBytes));
}

bool WriteNewBitmapFile(const std::string& path, const void* dib, size_t dibBytes)
{
    return WriteBytes(path, BitmapFileBytes(dib, dibBytes), true);
}

bool WriteBitmapFile(const std::string& path, const QImage& picture)
{
    if (picture.isNull())
        return false;
    // RGB32 gives every pixel as one 32-bit QRgb whatever the source format, so the loop reads one
    // word per pixel.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    BITMAPINFOHEADER header{};
    header.biSize = kInfoHeaderBytes;
    header.biWidth = rgb.width();
    header.biHeight = rgb.height();  // rows bottom-up
    header.biPlanes = 1;
    // No palette at 24 bits, and biCompression stays 0, uncompressed, from the value-initialised
    // header.
    header.biBitCount = 24;
    const uint64_t imageBytes = BitmapImageBytes(header);
    header.biSizeImage = static_cast<DWORD>(imageBytes);

    std::vector<uint8_t> dib;
    dib.reserve(kInfoHeaderBytes + static_cast<size_t>(imageBytes));
    PutHeader(dib, header);
    // Row padding: width 5 gives 15 pixel bytes in a 16-byte row, so 1 zero byte per row.
    const size_t padding = static_cast<size_t>(imageBytes / rgb.height()) - 3u * rgb.width();
    // A positive height means bottom-up rows, so the last scan line is written first.
    for (int y = rgb.height() - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // Each pixel is stored blue, green, red.
            dib.push_back(static_cast<uint8_t>(qBlue(row[x])));
            dib.push_back(static_cast<uint8_t>(qGreen(row[x])));
            dib.push_back(static_cast<uint8_t>(qRed(row[x])));
        }
        dib.insert(dib.end(), padding, 0);
    }
    // The built DIB goes through the DIB overload, so the file header and size checks come from
    // one place.
    return WriteBitmapFile(path, dib.data(), dib.size());
}
