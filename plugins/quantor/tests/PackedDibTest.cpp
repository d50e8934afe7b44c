/*
 * Tests the packed DIB helpers. A DIB is built by MakeDib and measured through its header: bit
 * count, colour count, palette size, row size and where the pixels start. It is then turned into
 * BMP file bytes and read back from bytes, open files and paths. Layouts follow the Windows bitmap
 * format: a 40-byte info header, then 4 bytes per palette colour, then rows padded to a multiple
 * of 4 bytes. Readers must refuse any file whose sizes disagree with its header, and writers
 * refuse DIBs with the 12-byte core header.
 */
#include "quantor/PackedDib.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

using namespace quantor;

namespace {

// Returns nullopt when the path cannot be opened. Otherwise it closes the file after
// ReadDibFromFile, whatever that returns.
std::optional<PackedDib> ReadBmp(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return std::nullopt;
    auto dib = ReadDibFromFile(file);
    std::fclose(file);
    return dib;
}

}  // namespace

TEST(PackedDib, HeaderFillPicksTheBitCountAndRowSize)
{
    // Asked bit counts round up to 1, 4, 8 or 24, with 0 giving 1 and 32 giving 24. Row bytes for
    // width 5: at 8 bits, 5 bytes pad to 8; at 24 bits, 15 bytes pad to 16.
    const std::tuple<int, int, int, uint32_t> cases[] = {
        // asked bits, stored bits, colours, row bytes for width 5
        {0, 1, 2, 4}, {1, 1, 2, 4}, {2, 4, 16, 4}, {4, 4, 16, 4}, {5, 8, 256, 8}, {8, 8, 256, 8},
        {9, 24, 0, 16}, {32, 24, 0, 16},
    };
    for (const auto& [asked, bits, colours, row] : cases) {
        const PackedDib dib = MakeDib(5, 3, asked);
        EXPECT_EQ(DibBitCount(dib), bits) << asked;
        EXPECT_EQ(GetDibColorCount(dib), colours) << asked;
        EXPECT_EQ(DibRowBytes(5, bits), row) << asked;
        // For example, at 8 bits: 40 + 256 * 4 + 3 * 8 = 1088 bytes.
        EXPECT_EQ(dib.size(), 40 + colours * 4 + 3 * row) << asked;
        EXPECT_EQ(LocateDibPixels(dib), dib.data() + 40 + colours * 4) << asked;
        EXPECT_EQ(GetDibWidth(dib), 5);
        EXPECT_EQ(GetDibHeight(dib), 3);
    }
    // One pixel at 32 bits is exactly 4 bytes. 33 pixels at 1 bit need 5 bytes, which pad to 8.
    EXPECT_EQ(DibRowBytes(1, 32), 4u);
    EXPECT_EQ(DibRowBytes(33, 1), 8u);
}

TEST(PackedDib, BmpFileIsByteExact)
{
    PackedDib dib = MakeDib(2, 2, 24);
    // A 24-bit DIB has no palette, so the pixels start at 40. Filling them with their own offsets
    // makes any moved byte show in the comparison.
    for (size_t i = 40; i < dib.size(); ++i)
        dib[i] = static_cast<uint8_t>(i);
    const auto file = BmpBytesOfDib(dib);
    ASSERT_TRUE(file);
    const std::vector<uint8_t> head = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,
                                       40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0,
                                       0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                       0, 0, 0, 0, 0, 0, 0, 0};
    // 70 = 14 bytes of file header + 40 of info header + 2 rows of 8 bytes (6 bytes of pixels
    // padded to 8).
    ASSERT_EQ(file->size(), 70u);
    EXPECT_EQ(std::vector<uint8_t>(file->begin(), file->begin() + 54), head);
    // After the 14-byte file header, the DIB follows unchanged.
    EXPECT_EQ(std::vector<uint8_t>(file->begin() + 14, file->end()), dib);
}

TEST(PackedDib, WriteAndReadBackFor8And24And32Bits)
{
    QTemporaryDir dir;
    for (int bits : {8, 24, 32}) {
        // A 32-bit DIB is built by hand, because MakeDib turns 32 asked bits into 24. The hand-set
        // bytes are the info header's size, width, height, planes and bit count at their standard
        // offsets.
        PackedDib dib = MakeDib(7, 3, 24);
        if (bits == 8) {
            dib = MakeDib(7, 3, 8);
            // Offset 40 + 4 * 255 is the first byte of the last palette entry.
            dib[40 + 4 * 255] = 0x12;  // a palette entry survives
        } else if (bits == 32) {
            dib = PackedDib(40 + 7 * 4 * 3, 0);
            dib[0] = 40, dib[4] = 7, dib[8] = 3, dib[12] = 1, dib[14] = 32;
        }
        // Filling starts at the pixel offset, so the palette set above is left as it is.
        for (size_t i = static_cast<size_t>(LocateDibPixels(dib) - dib.data()); i < dib.size(); ++i)
            dib[i] = static_cast<uint8_t>(i * 7);
        const std::string path = dir.filePath(QString("d%1.bmp").arg(bits)).toStdString();
        ASSERT_TRUE(WriteDibToPath(dib, path)) << bits;
        const auto back = ReadBmp(path);
        ASSERT_TRUE(back) << bits;
        PackedDib expected = dib;
        // The image size is the padded row bytes times 3 rows: 24 at 8 bits, 72 at 24 bits and 84
        // at 32 bits. It is stored little-endian at offset 20, the info header's image-size field.
        const uint32_t image = DibRowBytes(7, bits) * 3;
        for (int i = 0; i < 4; ++i)
            expected[20 + i] = static_cast<uint8_t>(image >> (8 * i));  // the writer stores the image size
        EXPECT_EQ(*back, expected) << bits;
        EXPECT_EQ(DibBitCount(*back), bits);
    }
}

TEST(PackedDib, ReaderRefusesBrokenFiles)
{
    const auto good = *BmpBytesOfDib(MakeDib(4, 4, 8));
    ASSERT_TRUE(DibFromBmpBytes(good.data(), good.size()));

    auto wrongTag = good;
    wrongTag[0] = 'X';
    auto sizeSaysMore = good;
    sizeSaysMore[2] += 1;
    auto appended = good;
    appended.push_back(0);  // the file is longer than its header says
    auto hugeHeight = good;
    hugeHeight[14 + 8 + 3] = 0x7F;  // rows the file does not hold
    hugeHeight.resize(good.size());
    auto hugeColours = good;
    hugeColours[14 + 32 + 2] = 0x01;  // 65536 + colours promised, none there
    const std::vector<uint8_t> shortHeader(good.begin(), good.begin() + 20);
    // Each broken variant must be refused by the byte reader: a wrong tag, a size field one too
    // large, a trailing byte, too many rows, a huge colour count, or a cut header.
    for (const auto& bytes : {wrongTag, sizeSaysMore, appended, hugeHeight, hugeColours, shortHeader})
        EXPECT_FALSE(DibFromBmpBytes(bytes.data(), bytes.size()));
    EXPECT_FALSE(DibFromBmpBytes(nullptr, 0));
    // From an open file: the file must end where its header says.
    const std::pair<std::vector<uint8_t>, bool> files[] = {
        {good, true}, {wrongTag, false}, {appended, false}, {sizeSaysMore, false}, {shortHeader, false}};
    for (const auto& [bytes, taken] : files) {
        // fmemopen gives a FILE over the vector's bytes. The cast only satisfies its signature,
        // since the stream is opened read-only.
        FILE* file = fmemopen(const_cast<uint8_t*>(bytes.data()), bytes.size(), "rb");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(ReadDibFromFile(file).has_value(), taken) << bytes.size();
        std::fclose(file);
    }
    EXPECT_FALSE(ReadDibFromFile(nullptr));
}

TEST(PackedDib, CoreHeaderIsMeasuredButNotWritten)
{
    // A core header of 12 bytes, 16 palette colours of 3 bytes each, then 2 rows of 4 bytes: 5
    // pixels at 4 bits need 3 bytes, padded to 4. Width, height, planes and bit count sit at
    // offsets 4, 6, 8 and 10 as 16-bit fields, so the pixels start at 12 + 48 = 60.
    PackedDib core(12 + 16 * 3 + 4 * 2, 0);
    core[0] = 12, core[4] = 5, core[6] = 2, core[8] = 1, core[10] = 4;
    EXPECT_EQ(GetDibWidth(core), 5);
    EXPECT_EQ(GetDibHeight(core), 2);
    EXPECT_EQ(GetDibColorCount(core), 16);
    EXPECT_EQ(GetDibPaletteBytes(core), 48u);
    EXPECT_EQ(LocateDibPixels(core), core.data() + 60);
    EXPECT_FALSE(BmpBytesOfDib(core));
    EXPECT_FALSE(WriteDibToPath(core, "/tmp/never-written.bmp"));
    // An empty DIB measures as width 0, and a 10-byte buffer is too short to locate any pixels.
    EXPECT_EQ(GetDibWidth(PackedDib{}), 0);
    EXPECT_EQ(LocateDibPixels(PackedDib(10, 0)), nullptr);
}

TEST(PackedDib, UsedColourCountWins)
{
    PackedDib dib = MakeDib(2, 2, 8);
    // Offset 32 is the info header's used-colour count. Setting it to 3 shrinks the palette from
    // 256 * 4 bytes to 3 * 4 = 12.
    dib[32] = 3;
    EXPECT_EQ(GetDibColorCount(dib), 3);
    EXPECT_EQ(GetDibPaletteBytes(dib), 12u);
}

TEST(PackedDib, FillDibHeaderGivesAZeroedInfoHeader)
{
    BITMAPINFOHEADER header;
    // Filling with 0xAB makes any field FillDibHeader leaves unset show in the checks below.
    std::memset(&header, 0xAB, sizeof header);
    // 5 asked bits are stored as 8, so each row of 5 bytes pads to 8 and the image size is 3 * 8.
    FillDibHeader(header, 5, 3, 5);
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, 5);
    EXPECT_EQ(header.biHeight, 3);
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, 8);
    EXPECT_EQ(header.biCompression, 0u);
    EXPECT_EQ(header.biSizeImage, 3u * 8u);
    EXPECT_EQ(header.biXPelsPerMeter, 0);
    EXPECT_EQ(header.biYPelsPerMeter, 0);
    EXPECT_EQ(header.biClrUsed, 0u);
    EXPECT_EQ(header.biClrImportant, 0u);
}

// Written where the open file stands and read back from there; the DIB is freed either way.
TEST(PackedDib, WriteDibToFileWritesWhereTheFileStandsAndFreesTheDib)
{
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    // The 5 bytes of "ahead" move the write position, so the DIB must land at offset 5, where it
    // is read back from.
    std::fputs("ahead", file);
    PackedDib dib = MakeDib(3, 2, 24);
    dib[40] = 0x5A;
    const PackedDib written = dib;
    // 1 reports that the DIB was written. The moved-from DIB is left empty whether or not the
    // write succeeds, as the core case below shows.
    EXPECT_EQ(WriteDibToFile(std::move(dib), file), 1);
    EXPECT_TRUE(dib.empty());
    std::fseek(file, 5, SEEK_SET);
    const auto back = ReadDibFromFile(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, written);
    std::fclose(file);

    PackedDib core(12 + 4 * 2, 0);
    core[0] = 12, core[4] = 2, core[6] = 2, core[8] = 1, core[10] = 24;
    FILE* other = std::tmpfile();
    EXPECT_EQ(WriteDibToFile(std::move(core), other), 0) << "a core-header DIB is not written";
    EXPECT_TRUE(core.empty());
    // A file position still at 0 shows that nothing at all reached the file.
    EXPECT_EQ(std::ftell(other), 0);
    std::fclose(other);
}

// A path is written through the atomic writer: a link there is replaced, its target left alone.
TEST(PackedDib, WriteDibToPathReplacesALinkInsteadOfWritingThroughIt)
{
    QTemporaryDir dir;
    const std::filesystem::path target = dir.filePath("target.txt").toStdString();
    const std::filesystem::path link = dir.filePath("plot.bmp").toStdString();
    // The link's target holds 4 bytes. After the write, the link is a regular BMP file and the
    // target still holds its 4 bytes.
    std::FILE* file = std::fopen(target.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("keep", file);
    std::fclose(file);
    std::filesystem::create_symlink(target, link);
    ASSERT_TRUE(WriteDibToPath(MakeDib(2, 2, 8), link.string()));
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::file_size(target), 4u);
    EXPECT_TRUE(ReadBmp(link.string()));
}
