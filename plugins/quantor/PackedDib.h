// Packed DIBs (a 40-byte info header or a 12-byte core header, the colour table, then the pixel rows padded to 4
// bytes) held in a byte vector, and BMP files of them (a 14-byte file header "BM" before the packed DIB).
//
// Every measure is checked against the bytes at hand: a block too short for its header, its colour table or its
// rows is "not a DIB" and measures as nothing.
#pragma once

#include "types/WinRecords.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace quantor {

using PackedDib = std::vector<uint8_t>;

constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kFileHeaderSize = 14;

// ((bits x width + 31) / 32) x 4; 0 for a negative width or bit count.
uint32_t DibRowBytes(int width, int bits);

// Width and height from either header kind; 0 when the block holds no header.
int GetDibWidth(const PackedDib& dib);
int GetDibHeight(const PackedDib& dib);
int DibBitCount(const PackedDib& dib);
bool IsInfoHeaderDib(const PackedDib& dib);
// Info header: its colour-used count when not 0; otherwise by bit count: 1 bit 2, 4 bits 16, 8 bits 256, other 0.
int GetDibColorCount(const PackedDib& dib);
// Colour count x 4 (info header) or x 3 (core header).
uint32_t GetDibPaletteBytes(const PackedDib& dib);
// Address of the pixel bits: the header, its size and the colour-table bytes on; null when the block is shorter
// than that.
const uint8_t* LocateDibPixels(const PackedDib& dib);
uint8_t* LocateDibPixels(PackedDib& dib);

// A zeroed info header filled for width x height: size 40, one plane, bit count 1 below 2 bits, 4 up to 4, 8 below
// 9, else 24, no compression, image size = height x row bytes.
void FillDibHeader(BITMAPINFOHEADER& header, int width, int height, int bits);
// A packed DIB of that header with a zeroed colour table and zeroed rows. Empty for a negative or oversized
// picture.
PackedDib MakeDib(int width, int height, int bits);
// The same at exactly `bits` (1 to 32): a zeroed table of 2, 16 or 256 entries for 1, 4 or 8 bits, none otherwise.
PackedDib MakeBlankDib(int width, int height, int bits);

// The packed DIB of a BMP file's bytes: the file header must be whole, begin with "BM" and give exactly the file's
// size, and the DIB inside must be whole; nullopt otherwise.
std::optional<PackedDib> DibFromBmpBytes(const uint8_t* data, size_t size);
// The same from an open file, from where it stands: the 14-byte file header must be read whole and begin with
// "BM", and the rest of the file must be exactly what its size field says (at most 1 GiB, read as it comes, so a
// header that promises more costs nothing). The caller keeps and closes the file.
std::optional<PackedDib> ReadDibFromFile(FILE* file);
// The BMP file of an info-header DIB (the image size taken from the header for run-length compressions 1 and 2,
// computed and stored otherwise); nullopt for a core-header DIB or a block that is no whole DIB. The DIB itself is
// left as it was: the caller keeps owning it.
std::optional<std::vector<uint8_t>> BmpBytesOfDib(const PackedDib& dib);
// Writes BmpBytesOfDib to the path through the atomic writer (the old file stays whole when anything fails):
// false when there is nothing to write or the file cannot be written whole.
bool WriteDibToPath(const PackedDib& dib, const std::string& path);
// Writes BmpBytesOfDib to an open file where it stands, then frees the DIB, which the call takes over whether it
// succeeds or not: 1, or 0 when there is no DIB, it is no whole info-header DIB or the file takes fewer bytes.
// The caller keeps and closes the file.
int WriteDibToFile(PackedDib&& dib, FILE* file);

}  // namespace quantor
