/*
 * Tests CQvImageCodec through real files in a temporary folder. Images made by Picture are saved
 * and read back, and files written by Qt or built byte by byte (hand-made TIFF directories, cut or
 * forged headers) are read to see what the codec accepts and what it refuses. The Codec fixture
 * installs the codec on that folder before every test, and its helpers write and read files there.
 * A read that fails must return 0 and leave the target image as it was, which most tests check by
 * prefilling a 3 x 3 grey Picture. Memory peaks are measured only in AddressSanitizer builds.
 */
#include "qvcodec/CQvImageCodec.h"
#include "qvcodec/ImageFileBytes.h"
#include "qvimage/QvImageViews.h"
#include "testing/AllocationPeak.h"
#include "testing/HostileImageFiles.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A smooth picture (JPEG keeps it closely) with a few sharp details, in any model; odd sizes exercise row padding.
// Alpha takes every value, 0 and the smallest ones included, where colour premultiplied by alpha would be lost.
CQvImage Picture(int model, int width, int height)
{
    CQvImage image;
    image.Create(model, width, height, 0);
    // Byte 3 is written only when the model has four bytes a pixel, which makes it the alpha of
    // RGBA; grey and indexed get one byte a pixel.
    const int bytesPerPixel = GetQvBitCount(model) / 8;
    // Values wrap at 256 through the BYTE cast; for example pixel (2, 1) gets byte 1 = 3 * 2 + 2 *
    // 1 + 40 = 48 and, in RGBA, alpha 7 * 2 + 1 = 15.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int b = 0; b < bytesPerPixel; ++b)
                image.GetPixel(x, y)[b] = static_cast<BYTE>(b == 3 ? x * 7 + y : x * 3 + y * 2 + b * 40);
    return image;
}

// Largest and mean absolute difference between two images, taken over the pixel bytes of each row
// only.
struct Difference
{
    int largest = 0;
    double mean = 0;
};

// Walks the bytes of `a`'s rows (width times bytes a pixel), so row padding is never compared; `b`
// must have at least as many rows and row bytes as `a`. The mean divides by the bytes compared,
// e.g. 37 x 23 RGB gives 111 * 23 = 2553.
Difference Compare(const CQvImage& a, const CQvImage& b)
{
    Difference d;
    const int bytes = a.GetWidth() * a.GetBitsPerPixel() / 8;
    long long sum = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < bytes; ++x) {
            // GetPixel(0, y) is the start of row y, so x counts bytes here, not pixels.
            const int diff = std::abs(a.GetPixel(0, y)[x] - b.GetPixel(0, y)[x]);
            d.largest = std::max(d.largest, diff);
            sum += diff;
        }
    d.mean = static_cast<double>(sum) / (static_cast<double>(bytes) * a.GetHeight());
    return d;
}

// A palette unlike the grey ramp, so that the image reads back as indexed.
void SetTestPalette(CQvImage& image)
{
    // Entries are blue, green, red, reserved: entry i is (i, 255 - i, i / 2), so entry 0 is pure
    // green and entry 10 has green 245, the value PaletteImagesKeepTheirPalette checks.
    RGBQUAD palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i / 2), 0};
    image.SetPalette(palette, 256);
}

// One directory entry of a hand-made TIFF: values of type SHORT (3) or LONG (4), placed after the directory when
// they do not fit the entry; or, with `raw` set, the entry's count and value field exactly as given.
struct TiffField
{
    // Written as the entry's first two bytes.
    uint16_t tag;
    // Type 3 takes two bytes a value and any other type four; the number is written as given, so
    // an unknown type such as 12 still lands in the file.
    uint16_t type;
    // Ignored when `raw` is set.
    std::vector<uint32_t> values;
    bool raw = false;
    // Written verbatim as the count, which lets a case state more values than the file holds.
    uint32_t rawCount = 0;
    // Written verbatim as the value-or-offset field.
    uint32_t rawValue = 0;
};

// A classic TIFF in either byte order: the 8-byte header, `pixels` from offset 8, then one directory with the
// fields (in the order given), its next-directory offset (`next`, 0 for none) and the values that did not fit.
QByteArray HandMadeTiff(bool bigEndian, const QByteArray& pixels, const std::vector<TiffField>& fields,
                        uint32_t next = 0)
{
    QByteArray bytes;
    // Writes the low `size` bytes of `value` in the file's byte order; big-endian puts the most
    // significant byte first.
    const auto put = [&](uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.append(static_cast<char>(value >> (8 * (bigEndian ? size - 1 - i : i))));
    };
    bytes.append(bigEndian ? "MM" : "II");
    put(42, 2);
    // The directory follows the pixels directly, so pixel data always starts at offset 8.
    const uint32_t directory = 8 + static_cast<uint32_t>(pixels.size());
    put(directory, 4);
    bytes.append(pixels);
    // Values too long for their entry go after the entry count (2 bytes), the entries (12 each)
    // and the next-directory offset (4): 24 pixel bytes and 9 fields put the directory at 32 and
    // the first outside value at 32 + 2 + 108 + 4 = 146.
    uint32_t outside = directory + 2 + 12 * static_cast<uint32_t>(fields.size()) + 4;
    std::vector<const TiffField*> placed;
    put(static_cast<uint32_t>(fields.size()), 2);
    for (const TiffField& f : fields) {
        const int size = f.type == 3 ? 2 : 4;
        put(f.tag, 2);
        put(f.type, 2);
        // No values are written for a raw entry, so its offset may point anywhere.
        if (f.raw) {
            put(f.rawCount, 4);
            put(f.rawValue, 4);
            continue;
        }
        put(static_cast<uint32_t>(f.values.size()), 4);
        // Four bytes or fewer sit in the entry itself, left-justified and padded with zeros: one
        // SHORT takes 2 bytes and 2 of padding.
        if (f.values.size() * size <= 4) {
            for (uint32_t v : f.values)
                put(v, size);
            for (size_t i = f.values.size() * size; i < 4; ++i)
                bytes.append('\0');
        } else {
            // `placed` keeps the order the offsets are handed out in, so the values written after
            // the directory land at those offsets.
            put(outside, 4);
            outside += static_cast<uint32_t>(f.values.size() * size);
            placed.push_back(&f);
        }
    }
    // A non-zero `next` chains another directory; pointing it at this directory's own offset makes
    // a loop.
    put(next, 4);
    for (const TiffField* f : placed)
        for (uint32_t v : f->values)
            put(v, f->type == 3 ? 2 : 4);
    return bytes;
}

// The fields of a grey 8-bit uncompressed image in one strip at offset 8.
std::vector<TiffField> GreyFields(uint32_t width, uint32_t height)
{
    // The single strip holds width * height bytes, so a 6 x 4 image's 24 pixel bytes are the whole
    // strip. Entries are in ascending tag order, and a test replaces one by its tag to make a
    // broken case.
    return {{256, 4, {width}},    {257, 4, {height}}, {258, 3, {8}},        {259, 3, {1}},
            {262, 3, {1}},        {273, 4, {8}},      {277, 3, {1}},        {278, 4, {height}},
            {279, 4, {width * height}}};
}

class Codec : public ::testing::Test
{
protected:
    // Install takes the temporary folder's path and must report 4; a failed ASSERT in SetUp stops
    // the test before its body runs.
    void SetUp() override { ASSERT_EQ(codec.Install(folder.path().toUtf8().constData()), 4); }

    std::string PathOf(const char* name) const { return (folder.path() + "/" + name).toStdString(); }

    // A failed ASSERT here only returns from this helper; the caller goes on with whatever was
    // written.
    void WriteBytes(const std::string& path, const QByteArray& bytes) const
    {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // An empty array stands for a file that cannot be opened, so a missing file and an empty one
    // read alike.
    QByteArray ReadBytes(const std::string& path) const
    {
        QFile file(QString::fromStdString(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Reads prefixes of `whole` (with a JPEG end marker appended when asked): every cut in the last part, where
    // directories, colour maps and last scans lie, and a spread of cuts before it. None may be read.
    void ExpectNoPrefixRead(const QByteArray& whole, bool endMarkerAppended) const
    {
        // The whole file must read first, so a failure below is the cut being refused, not the
        // file.
        const std::string path = PathOf("whole");
        WriteBytes(path, whole);
        CQvImage back;
        ASSERT_EQ(codec.Read(path.c_str(), &back, nullptr, 0, -1, -1), 1);

        const QByteArray end("\xFF\xD9", 2);
        // With the end marker appended, the file less its own end marker is the whole file again.
        const qsizetype cuts = endMarkerAppended ? whole.size() - end.size() : whole.size();
        const std::string cutPath = PathOf("cut");
        // With 5000 cuts the step is 50: lengths 0, 50, ... 4800, then every length from 4800 to
        // 4999, since from there length + 200 reaches the end.
        const qsizetype step = std::max<qsizetype>(1, cuts / 100);
        // Counts the cuts that read; the loop stops after five, which keeps the output short.
        int read = 0;
        for (qsizetype length = 0; length < cuts && read < 5; length += length + 200 >= cuts ? 1 : step) {
            WriteBytes(cutPath, whole.left(length) + (endMarkerAppended ? end : QByteArray()));
            // A fresh 3 x 3 grey Picture for each cut, which a failed read must leave at width 3.
            CQvImage image = Picture(QV_GRAY8, 3, 3);
            // Any non-zero result counts as a read.
            if (codec.Read(cutPath.c_str(), &image, nullptr, 0, -1, -1) != 0) {
                ++read;
                ADD_FAILURE() << "read the first " << length << " of " << whole.size() << " bytes";
            } else if (image.GetWidth() != 3) {
                ADD_FAILURE() << "a failed read changed the image";
            }
        }
    }

    // Removed with its files when the fixture is destroyed, so every test starts with an empty
    // folder.
    QTemporaryDir folder;
    // Installed by SetUp for each test; CodecBeforeInstall makes a codec of its own without
    // Install.
    CQvImageCodec codec;
};

}  // namespace

// 37 x 23 gives rows of 37, 111 and 148 bytes, not all multiples of 4. The names include .tiff and
// an upper-case .JPEG, which must save and read like the others.
TEST_F(Codec, EachFormatRoundTripsGreyAndColourImages)
{
    const struct
    {
        const char* name;
        int model;
        int largestDifference;  // JPEG is lossy; every other format keeps every byte, alpha included
    } cases[] = {
        {"grey.bmp", QV_GRAY8, 0},  {"rgb.bmp", QV_RGB24, 0},   {"rgba.bmp", QV_RGBA32, 0},
        {"grey.png", QV_GRAY8, 0},  {"rgb.png", QV_RGB24, 0},   {"rgba.png", QV_RGBA32, 0},
        {"grey.tif", QV_GRAY8, 0},  {"rgb.tiff", QV_RGB24, 0},  {"rgba.tif", QV_RGBA32, 0},
        {"grey.jpg", QV_GRAY8, 12}, {"rgb.JPEG", QV_RGB24, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CQvImage original = Picture(c.model, 37, 23);
        const std::string path = PathOf(c.name);
        ASSERT_EQ(codec.Save(path.c_str(), &original, nullptr), 1);

        CQvImage back;
        ASSERT_EQ(codec.Read(path.c_str(), &back, nullptr, 0, -1, -1), 1);
        // The model read back must be the one saved: grey stays grey and RGBA keeps its alpha.
        ASSERT_EQ(back.GetColorModel(), c.model);
        ASSERT_EQ(back.GetWidth(), 37);
        ASSERT_EQ(back.GetHeight(), 23);
        const Difference d = Compare(back, original);
        EXPECT_LE(d.largest, c.largestDifference);
        // For the lossy cases the mean difference a byte must stay below 3 as well, so a few
        // larger errors pass but no general shift.
        if (c.largestDifference > 0) {
            EXPECT_LT(d.mean, 3.0);
        }
    }
    // 11 is the number of cases, one file each.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 11);  // no temporary file left behind
}

// Pins the whole file byte for byte: a 14-byte file header and a 124-byte info header put the
// pixels at 138, and four 4-byte pixels make the 16 bytes after them.
TEST_F(Codec, RgbaBmpIsWrittenWithAnAlphaMask)
{
    CQvImage image;
    ASSERT_EQ(image.Create(QV_RGBA32, 2, 2, 0), 1);
    // Pixel bytes as the image holds them: blue, green, red, alpha. Alpha 0 with colour 1, 2, 3
    // checks that colour is kept where alpha is zero.
    const BYTE pixels[2][8] = {{1, 2, 3, 0, 4, 5, 6, 7}, {8, 9, 10, 128, 11, 12, 13, 255}};
    for (int y = 0; y < 2; ++y)
        std::memcpy(image.GetPixel(0, y), pixels[y], 8);
    const std::string path = PathOf("alpha.bmp");
    ASSERT_EQ(codec.Save(path.c_str(), &image, nullptr), 1);

    QByteArray expected;
    // Little-endian, as every field of a BMP header is.
    const auto put = [&expected](uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            expected.append(static_cast<char>(value >> (8 * i)));
    };
    expected.append("BM");
    put(138 + 16, 4);
    put(0, 4);
    put(138, 4);
    for (uint32_t v : {124u, 2u, 2u})  // BITMAPV5HEADER, width, height (bottom-up)
        put(v, 4);
    put(1, 2);
    put(32, 2);
    for (uint32_t v : {3u, 16u, 0u, 0u, 0u, 0u})  // BI_BITFIELDS, image bytes, resolution, colours
        put(v, 4);
    for (uint32_t v : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u, 0x73524742u})  // masks, sRGB
        put(v, 4);
    // The 48 zero bytes keep the info header at 124: 40 bytes of fields, 16 of masks, 4 of colour
    // space, 48, and the last 16 below.
    expected.append(48, '\0');
    for (uint32_t v : {4u, 0u, 0u, 0u})  // images intent, no profile
        put(v, 4);
    // Rows go bottom-up, so the image's second row comes first in the file.
    expected.append(reinterpret_cast<const char*>(pixels[1]), 8);
    expected.append(reinterpret_cast<const char*>(pixels[0]), 8);
    // Compared as hex, so a failure shows where the bytes differ.
    EXPECT_EQ(ReadBytes(path).toHex(), expected.toHex());
}

// 16-bit grey files (as Qt writes them: TIFF and PNG) read as 8-bit grey mapped by the image's own range, and the
// note tells what happened.
struct SixteenBitCase
{
    const char* what;
    std::vector<uint16_t> samples;  // one row
    // The 8-bit grey level expected for each sample, in order.
    std::vector<int> levels;
    // The note's low and high: the smallest and largest sample of the row.
    int low;
    int high;
};

// Names a parameter by its description in gtest output.
void PrintTo(const SixteenBitCase& c, std::ostream* os) { *os << c.what; }

class CodecSixteenBit : public Codec, public ::testing::WithParamInterface<SixteenBitCase>
{};

// From the first case: low 0, high 4095, so 2048 maps to (2048 * 255 + 2047) / 4095 = 128. A
// uniform row has no range and keeps its value capped at 255, so 7 stays 7 and 4000 gives 255.
TEST_P(CodecSixteenBit, GreyIsMappedByItsOwnRangeAndSaysSo)
{
    const SixteenBitCase& c = GetParam();
    // One row as wide as the samples; Qt picks TIFF or PNG by the extension.
    QImage grey(static_cast<int>(c.samples.size()), 1, QImage::Format_Grayscale16);
    // Copied in host byte order, which is how Format_Grayscale16 holds its samples.
    std::memcpy(grey.scanLine(0), c.samples.data(), c.samples.size() * 2);
    for (const char* name : {"grey16.tif", "grey16.png"}) {
        SCOPED_TRACE(name);
        const std::string path = PathOf(name);
        ASSERT_TRUE(grey.save(QString::fromStdString(path)));
        CQvImage image;
        QvCodecReadNote note;
        ASSERT_EQ(codec.Read(path.c_str(), &image, nullptr, 0, -1, -1, &note), 1);
        ASSERT_EQ(image.GetColorModel(), QV_GRAY8);
        std::vector<int> levels;
        for (int x = 0; x < image.GetWidth(); ++x)
            levels.push_back(image.GetPixel(x, 0)[0]);
        EXPECT_EQ(levels, c.levels);
        // A 16-bit file must be reported as 16-bit and reduced, whichever of the two formats it
        // was.
        EXPECT_EQ(note.fileBits, 16);
        EXPECT_TRUE(note.reduced);
        EXPECT_EQ(note.low, c.low);
        EXPECT_EQ(note.high, c.high);
    }
}

// Second case: low 3, high 203, range 200, so 100 maps to (97 * 255 + 100) / 200 = 124 and 4 to
// (255 + 100) / 200 = 1.
INSTANTIATE_TEST_SUITE_P(
    Files, CodecSixteenBit,
    ::testing::Values(
        SixteenBitCase{"twelve-bit camera data", {0, 16, 17, 2048, 4079, 4095}, {0, 1, 1, 128, 254, 255}, 0, 4095},
        SixteenBitCase{"values below 256", {3, 4, 100, 203}, {0, 1, 124, 255}, 3, 203},
        SixteenBitCase{"full range", {0, 257, 32768, 65535}, {0, 1, 128, 255}, 0, 65535},
        SixteenBitCase{"uniform and faint", {7, 7}, {7, 7}, 7, 7},
        SixteenBitCase{"uniform and bright", {4000, 4000}, {255, 255}, 4000, 4000}),
    [](const ::testing::TestParamInfo<SixteenBitCase>& info) {
        // Spaces and hyphens become underscores, since gtest parameter names take only letters,
        // digits and underscores.
        std::string name = info.param.what;
        for (char& ch : name)
            if (ch == ' ' || ch == '-')
                ch = '_';
        return name;
    });

// The note is prefilled with 16-bit values, so the 8-bit read below must overwrite it.
TEST_F(Codec, EightBitAndSixteenBitColourReadsSayHowTheirSamplesWereTaken)
{
    const CQvImage rgb = Picture(QV_RGB24, 5, 3);
    const std::string path = PathOf("rgb.png");
    ASSERT_EQ(codec.Save(path.c_str(), &rgb, nullptr), 1);
    CQvImage image;
    QvCodecReadNote note{16, true, 1, 2};
    ASSERT_EQ(codec.Read(path.c_str(), &image, nullptr, 0, -1, -1, &note), 1);
    EXPECT_EQ(note.fileBits, 8);
    EXPECT_FALSE(note.reduced);

    // Colour keeps the full range, so that a photograph keeps its brightness.
    QImage deep(2, 1, QImage::Format_RGBX64);
    // 16-bit colour is scaled over the full range, not the image's own: 32768 gives 128, 65535
    // gives 255 and 1000 gives 4.
    deep.setPixelColor(0, 0, QColor::fromRgba64(0, 32768, 65535));
    deep.setPixelColor(1, 0, QColor::fromRgba64(1000, 2000, 3000));
    const std::string deepPath = PathOf("rgb16.png");
    ASSERT_TRUE(deep.save(QString::fromStdString(deepPath)));
    ASSERT_EQ(codec.Read(deepPath.c_str(), &image, nullptr, 0, -1, -1, &note), 1);
    ASSERT_EQ(image.GetColorModel(), QV_RGB24);
    // Rows hold blue first, so byte 0 of the first pixel is its 65535 blue and byte 2 of the
    // second pixel is its red.
    EXPECT_EQ(image.GetPixel(0, 0)[0], 255);  // blue
    EXPECT_EQ(image.GetPixel(0, 0)[1], 128);
    EXPECT_EQ(image.GetPixel(1, 0)[2], 4);  // 1000 of 65535
    EXPECT_EQ(note.fileBits, 16);
    EXPECT_TRUE(note.reduced);
    // A low and high of the whole 16-bit range say the samples were not stretched.
    EXPECT_EQ(note.low, 0);
    EXPECT_EQ(note.high, 65535);
}

TEST_F(Codec, PaletteImagesKeepTheirPalette)
{
    // 9 x 5 indexed, with a palette unlike the grey ramp, so the read keeps QV_INDEX8 rather than
    // turning it into grey.
    CQvImage original = Picture(QV_INDEX8, 9, 5);
    SetTestPalette(original);
    for (const char* name : {"indexed.bmp", "indexed.png", "indexed.tif"}) {
        SCOPED_TRACE(name);
        const std::string path = PathOf(name);
        ASSERT_EQ(codec.Save(path.c_str(), &original, nullptr), 1);
        CQvImage back;
        ASSERT_EQ(codec.Read(path.c_str(), &back, nullptr, 0, -1, -1), 1);
        ASSERT_EQ(back.GetColorModel(), QV_INDEX8);
        // All 256 entries must come back, including those the pixels never use.
        ASSERT_EQ(back.GetPaletteCount(), 256);
        EXPECT_EQ(back.GetPalette()[10].rgbGreen, 245);
        EXPECT_EQ(Compare(back, original).largest, 0);
    }
}

TEST_F(Codec, AShortPaletteGivesTheSameTiffEveryTime)
{
    CQvImage original = Picture(QV_INDEX8, 9, 5);
    RGBQUAD palette[16];
    for (int i = 0; i < 16; ++i)
        palette[i] = RGBQUAD{static_cast<BYTE>(16 * i), static_cast<BYTE>(255 - 16 * i), 7, 0};
    ASSERT_EQ(original.SetPalette(palette, 16), 1);
    std::vector<QByteArray> files;
    // Fill the heap with non-zero bytes between the writes, so that anything the writer leaves unset shows.
    for (const char* name : {"first.tif", "second.tif"}) {
        // 64 KiB of 0x5A on the first pass and 0x5B on the second, so heap memory the writer
        // reuses holds different bytes each time.
        std::vector<char> noise(1 << 16, static_cast<char>(0x5A + files.size()));
        ASSERT_EQ(codec.Save(PathOf(name).c_str(), &original, nullptr), 1);
        QFile file(QString::fromStdString(PathOf(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        files.push_back(file.readAll());
    }
    EXPECT_EQ(files[0], files[1]);
}

TEST_F(Codec, AFileThatCannotBeReadLeavesTheImageUntouched)
{
    const CQvImage rgb = Picture(QV_RGB24, 64, 48);
    const CQvImage grey = Picture(QV_GRAY8, 64, 48);
    for (const char* name : {"whole.bmp", "whole.jpg", "whole.png", "whole.tif", "grey.bmp"})
        ASSERT_EQ(codec.Save(PathOf(name).c_str(), name[0] == 'g' ? &grey : &rgb, nullptr), 1);
    QImage(8, 8, QImage::Format_RGB32).save(QString::fromStdString(PathOf("other.ppm")));

    // Keeps the first fraction of a file: 0.9 cuts near the end, while 0.002 of the 64 x 48 colour
    // BMP keeps 18 bytes, fewer than its header.
    const auto cut = [&](const char* name, double keep) {
        const QByteArray whole = ReadBytes(PathOf(name));
        return whole.left(static_cast<qsizetype>(static_cast<double>(whole.size()) * keep));
    };
    // A BMP file header and info header stating the size, with `pixels` bytes of pixel data after them.
    const auto bmpHeader = [](int32_t width, int32_t height, uint16_t bitCount, int pixels) {
        // 54 bytes: the 14-byte file header and the 40-byte info header, with the pixel data
        // straight after them.
        QByteArray bytes(54 + pixels, '\0');
        const auto put = [&bytes](int at, uint32_t value, int size) {
            for (int i = 0; i < size; ++i)
                bytes[at + i] = static_cast<char>(value >> (8 * i));
        };
        bytes[0] = 'B';
        bytes[1] = 'M';
        put(2, static_cast<uint32_t>(bytes.size()), 4);
        put(10, 54, 4);
        put(14, 40, 4);
        put(18, static_cast<uint32_t>(width), 4);
        put(22, static_cast<uint32_t>(height), 4);
        put(26, 1, 2);
        put(28, bitCount, 2);
        return bytes;
    };
    // The first case states 4 x 3 at 24 bits, rows of 12 bytes or 36 in all, and holds 24. The
    // second, 0x7FFFFFFF x 0x7FFFFFFF at 65535 bits a pixel, needs more than 2^64 bytes. The third
    // states a top-down image of INT32_MIN rows.
    const struct
    {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"bmp header stating more rows than the file holds", bmpHeader(4, 3, 24, 2 * 12)},
        {"bmp header stating an image beyond 64-bit sizes", bmpHeader(0x7FFFFFFF, 0x7FFFFFFF, 0xFFFF, 16)},
        {"top-down bmp header stating a vast image", bmpHeader(0x7FFFFFFF, INT32_MIN, 32, 16)},
        {"empty", QByteArray()},
        {"text", QByteArray("not an image at all")},
        {"bmp cut in its pixels", cut("whole.bmp", 0.9)},
        {"grey bmp cut in its pixels", cut("grey.bmp", 0.99)},
        {"bmp cut in its header", cut("whole.bmp", 0.002)},
        {"jpeg without its end", cut("whole.jpg", 0.9)},
        {"jpeg cut early", cut("whole.jpg", 0.3)},
        {"png cut", cut("whole.png", 0.9)},
        {"tiff cut", cut("whole.tif", 0.9)},
        {"format not installed", ReadBytes(PathOf("other.ppm"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = PathOf("broken");
        WriteBytes(path, c.bytes);
        // Each case starts from a fresh 3 x 3 image and, after the read, is compared with another
        // made the same way.
        CQvImage image = Picture(QV_GRAY8, 3, 3);
        EXPECT_EQ(codec.Read(path.c_str(), &image, nullptr, 0, -1, -1), 0);
        ASSERT_EQ(image.GetWidth(), 3);
        EXPECT_EQ(Compare(image, Picture(QV_GRAY8, 3, 3)).largest, 0);
    }
    CQvImage image = Picture(QV_GRAY8, 3, 3);
    // A path with no file behind it.
    EXPECT_EQ(codec.Read(PathOf("missing.png").c_str(), &image, nullptr, 0, -1, -1), 0);
    EXPECT_EQ(codec.Read(PathOf("whole.png").c_str(), &image, nullptr, 1, -1, -1), 0);  // no second image
    // A PNG read with the format named as JPEG must fail.
    EXPECT_EQ(codec.Read(PathOf("whole.png").c_str(), &image, "jpeg", 0, -1, -1), 0);
    EXPECT_EQ(image.GetWidth(), 3);
}

// A path given by the user or a companion may name anything: a FIFO with no writer would block the program, a device
// never ends, a vast file would fill memory. Each fails at once, before the decoder sees a byte.
TEST_F(Codec, OnlyRegularFilesWithinTheLimitAreOpened)
{
    // A FIFO nobody writes to; opening it for reading would wait for a writer.
    const std::string fifo = PathOf("fifo.png");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string vast = PathOf("vast.png");
    const CQvImage small = Picture(QV_GRAY8, 4, 4);
    ASSERT_EQ(codec.Save(vast.c_str(), &small, nullptr), 1);
    // One byte past kMaxImageFileBytes, so the size alone refuses it.
    ASSERT_EQ(truncate(vast.c_str(), static_cast<off_t>(kMaxImageFileBytes) + 1), 0);  // sparse: nothing written
    // /dev/zero is a device and the folder is a directory; neither is a regular file.
    for (const std::string& path : {fifo, vast, std::string("/dev/zero"), folder.path().toStdString()}) {
        SCOPED_TRACE(path);
        CQvImage image = Picture(QV_GRAY8, 3, 3);
        EXPECT_EQ(codec.Read(path.c_str(), &image, nullptr, 0, -1, -1), 0);
        EXPECT_EQ(image.GetWidth(), 3);
        // ReadImageFileBytes must also empty an array that held earlier bytes when it refuses a
        // path.
        QByteArray bytes("stale");
        EXPECT_FALSE(ReadImageFileBytes(path, bytes));
        EXPECT_TRUE(bytes.isEmpty());
    }
}

// The decoder allocates what a chunk announces and waits for it to arrive: a length the file cannot hold is refused
// before the decoder sees it.
TEST_F(Codec, APngChunkLongerThanTheFileNeverReachesTheDecoder)
{
    // The hostile file comes from the testing helpers; the structure check must refuse it without
    // decoding.
    const QByteArray bomb = hostile_files::PngAnnouncingMoreThanItHolds();
    EXPECT_FALSE(IsDecodableImageFile(bomb, "png", 0, ImageFileCheck::Structure));
    const std::string path = PathOf("bomb.png");
    WriteBytes(path, bomb);
    CQvImage image = Picture(QV_GRAY8, 3, 3);
    EXPECT_EQ(codec.Read(path.c_str(), &image, nullptr, 0, -1, -1), 0);
    EXPECT_EQ(image.GetWidth(), 3);

    // A PNG the codec wrote passes the same check, so the refusal above is not a refusal of every
    // PNG.
    const CQvImage picture = Picture(QV_RGB24, 5, 4);
    ASSERT_EQ(codec.Save(PathOf("whole.png").c_str(), &picture, nullptr), 1);
    EXPECT_TRUE(IsDecodableImageFile(ReadBytes(PathOf("whole.png")), "png", 0, ImageFileCheck::Structure));
}

// A JPEG's decoder keeps buffers for the size its header states (a progressive file: every coefficient of the
// whole image, even for a scaled read); a header stating more than Qt would ever make an image of is refused before
// any decoding, whichever check is asked for.
TEST_F(Codec, AJpegStatingAnImageBeyondTheAllocationLimitIsNotDecoded)
{
    const CQvImage picture = Picture(QV_RGB24, 16, 16);
    ASSERT_EQ(codec.Save(PathOf("small.jpg").c_str(), &picture, nullptr), 1);
    QByteArray vast = ReadBytes(PathOf("small.jpg"));
    EXPECT_TRUE(IsDecodableImageFile(vast, "jpeg", 0, ImageFileCheck::Structure));
    // The codec writes baseline JPEG, so this finds the frame header. After the 2-byte marker come
    // a 2-byte length and a 1-byte precision, putting the height at +5 and the width at +7, each
    // big-endian.
    const qsizetype frame = vast.indexOf(QByteArrayView("\xFF\xC0", 2));
    ASSERT_GT(frame, 0);
    // At 32 bits a pixel, 60000 x 60000 takes 14,400,000,000 bytes; both checks must refuse it.
    for (const qsizetype at : {frame + 5, frame + 7}) {  // height, then width: 60000 each
        vast[at] = static_cast<char>(0xEA);
        vast[at + 1] = static_cast<char>(0x60);
    }
    EXPECT_FALSE(IsDecodableImageFile(vast, "jpeg", 0, ImageFileCheck::Structure));
    EXPECT_FALSE(IsDecodableImageFile(vast, "jpeg", 0, ImageFileCheck::WholePixelData));
}

// A file the codec wrote, cut short (and, for JPEG, closed again with an end marker): no prefix may be read.
struct CutCase
{
    const char* name;
    int model;
    // Adds the JPEG end marker after each cut, so the check cannot rest on a missing end marker
    // alone.
    bool endMarkerAppended;
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class CodecCut : public Codec, public ::testing::WithParamInterface<CutCase>
{};

TEST_P(CodecCut, NoPrefixOfAFileTheCodecWroteIsRead)
{
    const CutCase& c = GetParam();
    // Small files: most of their lengths lie within the last 200 bytes, where every cut is tried.
    CQvImage original = Picture(c.model, 13, 5);
    if (c.model == QV_INDEX8)
        SetTestPalette(original);
    const std::string path = PathOf(c.name);
    ASSERT_EQ(codec.Save(path.c_str(), &original, nullptr), 1);
    ExpectNoPrefixRead(ReadBytes(path), c.endMarkerAppended);
}

// rgb.jpg is tried both plainly cut and closed again; the second variant's name ends in
// _closed_again.
INSTANTIATE_TEST_SUITE_P(
    FilesTheCodecWrote, CodecCut,
    ::testing::Values(CutCase{"grey.tif", QV_GRAY8, false}, CutCase{"rgb.tif", QV_RGB24, false},
                      CutCase{"rgba.tif", QV_RGBA32, false}, CutCase{"indexed.tif", QV_INDEX8, false},
                      CutCase{"grey.bmp", QV_GRAY8, false}, CutCase{"rgba.bmp", QV_RGBA32, false},
                      CutCase{"grey.png", QV_GRAY8, false}, CutCase{"rgba.png", QV_RGBA32, false},
                      CutCase{"rgb.jpg", QV_RGB24, false}, CutCase{"grey.jpg", QV_GRAY8, true},
                      CutCase{"rgb.jpg", QV_RGB24, true}),
    [](const ::testing::TestParamInfo<CutCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == '.')
                ch = '_';
        return name + (info.param.endMarkerAppended ? "_closed_again" : "");
    });

TEST_F(Codec, NoProgressiveJpegCutBetweenScansAndClosedAgainIsRead)
{
    // Qt writes it: the codec saves baseline JPEG only, but reads what other programs write.
    QImage picture(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            picture.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) & 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    ASSERT_TRUE(writer.write(picture));
    // Closed again after every cut: a cut between scans decodes without a warning, and only the
    // coefficient precision tells it apart.
    ExpectNoPrefixRead(bytes, true);
}

TEST_F(Codec, TiffDirectoriesAreCheckedInEitherByteOrderAndBoundedOnHostileCounts)
{
    // 24 bytes, byte i = i * 10, so pixel (5, 3), the 24th, holds 230.
    const QByteArray pixels = [] {
        QByteArray p(6 * 4, '\0');
        for (int i = 0; i < p.size(); ++i)
            p[i] = static_cast<char>(i * 10);
        return p;
    }();
    // Copies `fields`, replacing the entry with the replacement's tag, so each case differs from
    // the whole image in one entry.
    const auto with = [](std::vector<TiffField> fields, const TiffField& replacement) {
        for (TiffField& f : fields)
            if (f.tag == replacement.tag)
                f = replacement;
        return fields;
    };
    const std::vector<TiffField> grey = GreyFields(6, 4);
    // Entry 262 set to 3 and a 320 entry of 3 * 256 values make the palette image; the colour map
    // cases change only the 320 entry.
    std::vector<TiffField> palette = with(grey, {262, 3, {3}});
    palette.push_back({320, 3, std::vector<uint32_t>(3 * 256, 0x8080)});

    // Raw offsets counted 0x40000000 times need 4 GiB of four-byte values in a file of a few
    // hundred bytes; byte counts of type 12 have no size the writer gives them; a colour map of 3
    // * 16 values is short of the 3 * 256 in the palette case.
    const struct
    {
        const char* what;
        bool bigEndian;
        std::vector<TiffField> fields;
        int frame;
        bool readable;
    } cases[] = {
        {"little-endian, whole", false, grey, 0, true},
        {"big-endian, whole", true, grey, 0, true},
        {"palette, whole", true, palette, 0, true},
        {"strip running past the end", true, with(grey, {279, 4, {4000}}), 0, false},
        {"strip offset past the end", false, with(grey, {273, 4, {4000}}), 0, false},
        {"uncompressed strip shorter than its rows", true, with(grey, {279, 4, {6 * 4 - 1}}), 0, false},
        {"fewer strips than rows need", false, with(grey, {278, 4, {1}}), 0, false},
        {"strip offsets counted past the file", false, with(grey, {273, 4, {}, true, 0x40000000, 8}), 0, false},
        {"byte counts of an unknown type", true, with(grey, {279, 12, {}, true, 1, 8}), 0, false},
        {"colour map short of its entries", true, with(palette, {320, 3, std::vector<uint32_t>(3 * 16, 0)}), 0,
         false},
        {"colour map past the end", false, with(palette, {320, 3, {}, true, 3 * 256, 100}), 0, false},
        {"palette without a colour map", false, with(grey, {262, 3, {3}}), 0, false},
        {"second image missing", false, grey, 1, false},
    };
    const std::string path = PathOf("hand-made.tif");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(path, HandMadeTiff(c.bigEndian, pixels, c.fields));
        CQvImage image = Picture(QV_GRAY8, 3, 3);
        // Readable cases must give 1 and the 6 x 4 image; the others 0 with the 3 x 3 image kept.
        EXPECT_EQ(codec.Read(path.c_str(), &image, nullptr, c.frame, -1, -1), c.readable ? 1 : 0);
        if (c.readable) {
            ASSERT_EQ(image.GetWidth(), 6);
            // The last pixel shows a strip read short or from the wrong offset.
            EXPECT_EQ(image.GetPixel(5, 3)[0], static_cast<BYTE>(23 * 10));
        } else {
            EXPECT_EQ(image.GetWidth(), 3);
        }
    }

    // A chain of directories that loops, and a directory that states more entries than the file holds.
    const QByteArray loop = HandMadeTiff(false, pixels, grey, 8 + static_cast<uint32_t>(pixels.size()));
    QByteArray vast = HandMadeTiff(true, pixels, grey);
    // In big-endian order the entry count's high byte comes first, so 9 becomes 0xFF09 = 65289
    // entries of 12 bytes, far past the file's end.
    vast[8 + pixels.size()] = '\xFF';
    // The loop's next offset is its own directory, 8 + 24 = 32, so directory 1 is directory 0
    // again; reading frame 1 must end in a refusal, not in an endless walk.
    for (const QByteArray& bytes : {loop, vast}) {
        WriteBytes(path, bytes);
        CQvImage image;
        // Frame 1 for the loop, which can only be reached through the chain; frame 0 for the vast
        // count.
        EXPECT_EQ(codec.Read(path.c_str(), &image, nullptr, bytes == loop ? 1 : 0, -1, -1), 0);
    }
}

TEST_F(Codec, PlainTiffStripsAndTilesLandInTheirRowsWithThePaddingClear)
{
    // Sample c of pixel (x, y) as the file holds it; tile bytes outside the image are 0xEE.
    const auto sample = [](int x, int y, int c) { return static_cast<char>((x * 7 + y * 13 + c * 101) & 0xFF); };
    // Widths 64, 1367, 4099 and 13 give rows of 192, 4101, 4099, 39 and 13 bytes: only the first
    // is a multiple of 4.
    const struct
    {
        const char* what;
        int samples;
        uint32_t width;
        uint32_t height;
        uint32_t tileSide;  // 0: strips of 3 rows
    } cases[] = {
        {"colour rows as long as the stride", 3, 64, 10, 0},
        {"colour long rows with padding", 3, 1367, 7, 0},
        {"grey long rows with padding", 1, 4099, 5, 0},
        {"colour short rows with padding", 3, 13, 11, 0},
        {"grey short rows with padding", 1, 13, 11, 0},
        {"colour narrow tiles past the edges", 3, 37, 21, 16},
        {"grey narrow tiles past the edges", 1, 37, 21, 16},
        {"colour wide tiles past the edge", 3, 1370, 3, 1376},
    };
    const std::string path = PathOf("plain.tif");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Strips are as wide as the image and 3 rows tall; tiles are square.
        const uint32_t chunkWidth = c.tileSide ? c.tileSide : c.width;
        const uint32_t chunkRows = c.tileSide ? c.tileSide : 3;
        // Chunks across and down, rounded up: 37 x 21 in 16-pixel tiles gives 3 x 2 tiles.
        const uint32_t across = (c.width + chunkWidth - 1) / chunkWidth;
        const uint32_t down = (c.height + chunkRows - 1) / chunkRows;
        QByteArray pixels;
        std::vector<uint32_t> offsets;
        std::vector<uint32_t> counts;
        for (uint32_t chunk = 0; chunk < across * down; ++chunk) {
            // Chunk n sits at column n % across and row n / across, the order the offsets are
            // listed in.
            const uint32_t left = chunk % across * chunkWidth;
            const uint32_t top = chunk / across * chunkRows;
            // A strip holds only the image's rows; a tile is whole.
            const uint32_t rows = c.tileSide ? chunkRows : std::min(chunkRows, c.height - top);
            offsets.push_back(8 + static_cast<uint32_t>(pixels.size()));
            counts.push_back(rows * chunkWidth * static_cast<uint32_t>(c.samples));
            // Bytes past the image's right or bottom edge, which only tiles have, are 0xEE, so a
            // read that copies them into the image shows.
            for (uint32_t y = top; y < top + rows; ++y)
                for (uint32_t x = left; x < left + chunkWidth; ++x)
                    for (int s = 0; s < c.samples; ++s)
                        pixels.append(x < c.width && y < c.height ? sample(int(x), int(y), s) : '\xEE');
        }
        // Entries in ascending tag order; the sample count goes before the tile tags and among the
        // strip tags to keep that order.
        std::vector<TiffField> fields = {{256, 4, {c.width}}, {257, 4, {c.height}},
                                         {258, 3, std::vector<uint32_t>(static_cast<size_t>(c.samples), 8)},
                                         {259, 3, {1}}, {262, 3, {c.samples == 3 ? 2u : 1u}}};
        if (c.tileSide) {
            fields.push_back({277, 3, {static_cast<uint32_t>(c.samples)}});
            fields.insert(fields.end(), {{322, 4, {c.tileSide}}, {323, 4, {c.tileSide}}, {324, 4, offsets},
                                         {325, 4, counts}});
        } else {
            fields.insert(fields.end(), {{273, 4, offsets}, {277, 3, {static_cast<uint32_t>(c.samples)}},
                                         {278, 4, {chunkRows}}, {279, 4, counts}});
        }
        for (bool bigEndian : {false, true}) {
            WriteBytes(path, HandMadeTiff(bigEndian, pixels, fields));
            CQvImage image;
            ASSERT_EQ(codec.Read(path.c_str(), &image, nullptr, 0, -1, -1), 1);
            ASSERT_EQ(image.GetColorModel(), c.samples == 3 ? QV_RGB24 : QV_GRAY8);
            ASSERT_EQ(image.GetWidth(), static_cast<int>(c.width));
            ASSERT_EQ(image.GetHeight(), static_cast<int>(c.height));
            // The bytes of a row that hold pixels; the rest, up to the stride, must be zero.
            const int rowBytes = static_cast<int>(c.width) * c.samples;
            for (int y = 0; y < image.GetHeight(); ++y) {
                const BYTE* row = image.Get2DBuffer()[y];
                // The file holds R, G, B and the image B, G, R, so image byte s is file sample 2 -
                // s; grey has one sample, which maps to itself.
                for (int x = 0; x < image.GetWidth(); ++x)
                    for (int s = 0; s < c.samples; ++s)
                        ASSERT_EQ(static_cast<char>(row[x * c.samples + s]), sample(x, y, c.samples - 1 - s))
                            << x << "," << y;
                for (int b = rowBytes; b < image.GetStride(); ++b)
                    ASSERT_EQ(row[b], 0) << "padding of row " << y;
            }
        }
    }
}

TEST_F(Codec, StraightAlphaTiffReadsExactlyFromStripsAndTiles)
{
    // 3 x 2 pixels R, G, B, A; alpha 0 and 1 where premultiplying would lose the colour.
    const QByteArray rgba("\x10\x20\x30\x00" "\x40\x50\x60\x01" "\x70\x80\x90\xFF"
                          "\xA0\xB0\xC0\x02" "\xD0\xE0\xF0\x80" "\x01\x02\x03\x04", 24);
    const std::vector<TiffField> common = {{256, 4, {3}}, {257, 4, {2}}, {258, 3, {8, 8, 8, 8}}, {259, 3, {1}},
                                           {262, 3, {2}}, {277, 3, {4}}, {338, 3, {2}}};
    std::vector<TiffField> strips = common;
    // Two strips of one row each, 12 bytes at offset 8 and at offset 20.
    strips.insert(strips.end(), {{273, 4, {8, 8 + 12}}, {278, 4, {1}}, {279, 4, {12, 12}}});
    // One 16 x 16 tile: the image's rows lie at the tile's stride.
    QByteArray tile(16 * 16 * 4, '\0');
    // Row 0 at byte 0 and row 1 at 16 * 4 = 64; the rest of the tile stays zero.
    tile.replace(0, 12, rgba.left(12));
    tile.replace(16 * 4, 12, rgba.mid(12));
    std::vector<TiffField> tiles = common;
    tiles.insert(tiles.end(), {{322, 4, {16}}, {323, 4, {16}}, {324, 4, {8}}, {325, 4, {16 * 16 * 4}}});

    const std::string path = PathOf("straight.tif");
    // Each layout in both byte orders.
    for (const auto& [fields, pixels] : {std::pair{strips, rgba}, std::pair{tiles, tile}}) {
        for (bool bigEndian : {false, true}) {
            SCOPED_TRACE(fields.size() == strips.size() ? "strips" : "tiles");
            WriteBytes(path, HandMadeTiff(bigEndian, pixels, fields));
            CQvImage image;
            ASSERT_EQ(codec.Read(path.c_str(), &image, nullptr, 0, -1, -1), 1);
            ASSERT_EQ(image.GetColorModel(), QV_RGBA32);
            ASSERT_EQ(image.GetWidth(), 3);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 3; ++x) {
                    const char* p = rgba.constData() + (y * 3 + x) * 4;
                    const BYTE* q = image.GetPixel(x, y);
                    // Expected in the image's order, blue, green, red, then alpha unchanged, so
                    // pixel (0, 0) must read 0x30, 0x20, 0x10, 0x00.
                    const char bgra[4] = {p[2], p[1], p[0], p[3]};
                    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(q), 4), QByteArray(bgra, 4))
                        << x << "," << y;
                }
        }
    }
}

namespace {

// Qt's decoding of the file taken into the image's layout, as the codec took every file before it decoded into
// the image's rows itself: the reference the rows written directly must equal byte for byte.
CQvImage ThroughQt(const std::string& path, int model)
{
    // Qt decodes the whole file at its own size; grey files become Format_Grayscale8 and all
    // others Format_BGR888, the byte order of the image's rows.
    const QImage decoded = QImageReader(QString::fromStdString(path)).read();
    const QImage pixels = decoded.convertToFormat(model == QV_GRAY8 ? QImage::Format_Grayscale8 : QImage::Format_BGR888);
    CQvImage image;
    image.Create(model, pixels.width(), pixels.height(), 0);
    // Copies Qt's whole row, padding included; the test compares only the pixel bytes.
    for (int y = 0; y < pixels.height(); ++y)
        std::memcpy(image.Get2DBuffer()[y], pixels.constScanLine(y), static_cast<size_t>(pixels.bytesPerLine()));
    return image;
}

}  // namespace

TEST_F(Codec, RowsDecodedInPlaceEqualQtsPixels)
{
    // 161 x 99 gives rows of 483 and 161 bytes, neither a multiple of 4.
    const CQvImage colour = Picture(QV_RGB24, 161, 99);
    const CQvImage grey = Picture(QV_GRAY8, 161, 99);
    const auto save = [&](const char* name, const CQvImage& image) {
        const std::string path = PathOf(name);
        EXPECT_EQ(codec.Save(path.c_str(), &image, nullptr), 1);
        return path;
    };
    // The writer is scoped, so the file is complete and closed before it is read.
    const std::string progressive = PathOf("progressive.jpg");
    {
        QImageWriter writer(QString::fromStdString(progressive), "jpeg");
        writer.setProgressiveScanWrite(true);
        ASSERT_TRUE(writer.write(QvImageToQImage(const_cast<CQvImage&>(colour))));
    }
    const struct
    {
        std::string path;
        int model;
    } cases[] = {
        {save("colour.jpg", colour), QV_RGB24}, {save("grey.jpg", grey), QV_GRAY8}, {progressive, QV_RGB24},
        {save("colour.tif", colour), QV_RGB24}, {save("grey.tif", grey), QV_GRAY8},
        {save("colour.png", colour), QV_RGB24}, {save("colour.bmp", colour), QV_RGB24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CQvImage image;
        ASSERT_EQ(codec.Read(c.path.c_str(), &image, nullptr, 0, -1, -1), 1);
        const CQvImage expected = ThroughQt(c.path, c.model);
        ASSERT_EQ(image.GetColorModel(), c.model);
        ASSERT_EQ(image.GetWidth(), expected.GetWidth());
        ASSERT_EQ(image.GetHeight(), expected.GetHeight());
        // Only the pixel bytes of each row are compared, since row padding may differ.
        const size_t rowBytes = static_cast<size_t>(image.GetWidth()) * static_cast<size_t>(image.GetBitsPerPixel() / 8);
        for (int y = 0; y < image.GetHeight(); ++y)
            ASSERT_EQ(std::memcmp(image.Get2DBuffer()[y], expected.GetPixel(0, y), rowBytes), 0) << "row " << y;
    }
}

#if defined(__SANITIZE_ADDRESS__)
namespace {

// The most memory held at once while the codec reads the file.
long long PeakOfRead(const CQvImageCodec& codec, const std::string& path, CQvImage& image)
{
    int read = 0;
    const long long peak = PeakBytesDuring([&] { read = codec.Read(path.c_str(), &image, nullptr, 0, -1, -1); });
    // A failed read gives -1, which fails the lower bounds below, so a read that did nothing never
    // passes on its peak.
    return read == 1 ? peak : -1;
}

}  // namespace

TEST_F(Codec, OpeningAPictureHoldsNoFullSizeCopyBesideTheImage)
{
    // Allocation counting must work, or the peaks below would mean nothing.
    ASSERT_TRUE(CountAllocations());
    const CQvImage picture = Picture(QV_RGB24, 1200, 900);
    // 3,240,000 bytes of RGB pixels: the image the read must hold in any case.
    const long long pixels = 1200LL * 900 * 3;
    const std::string jpeg = PathOf("large.jpg");
    const std::string tiff = PathOf("large.tif");
    ASSERT_EQ(codec.Save(jpeg.c_str(), &picture, nullptr), 1);
    ASSERT_EQ(codec.Save(tiff.c_str(), &picture, nullptr), 1);
    CQvImage image;
    // A JPEG: its compressed bytes, the image, the decoder's row buffers.
    const long long jpegPeak = PeakOfRead(codec, jpeg, image);
    EXPECT_GT(jpegPeak, pixels);
    // Under 2 * pixels leaves room for the compressed bytes and row buffers, not for a second
    // full-size picture.
    EXPECT_LT(jpegPeak, 2 * pixels);
    // An uncompressed TIFF, as large as the pixels, is read by offset straight into the image: the image, the
    // start of the file to tell its format and its directory; no copy of the file.
    const long long tiffPeak = PeakOfRead(codec, tiff, image);
    EXPECT_GT(tiffPeak, pixels);
    // pixels / 10 is 324,000 bytes for everything beside the image.
    EXPECT_LT(tiffPeak, pixels + pixels / 10);
    // A PNG is decoded from blocks of the file straight into the image's rows.
    const std::string png = PathOf("large.png");
    ASSERT_EQ(codec.Save(png.c_str(), &picture, nullptr), 1);
    const long long pngPeak = PeakOfRead(codec, png, image);
    EXPECT_GT(pngPeak, pixels);
    EXPECT_LT(pngPeak, pixels + pixels / 10);
}
#endif

TEST_F(Codec, ReadingAtAGivenSizeAndInAGivenFormat)
{
    const CQvImage original = Picture(QV_RGB24, 64, 48);
    const std::string path = PathOf("named-wrongly.dat");
    // The explicit format saves a PNG whatever the extension, and the read names the format too.
    ASSERT_EQ(codec.Save(path.c_str(), &original, "png"), 1);
    CQvImage image;
    // 32 x 24 halves each side of 64 x 48.
    ASSERT_EQ(codec.Read(path.c_str(), &image, "png", 0, 32, 24), 1);
    EXPECT_EQ(image.GetWidth(), 32);
    EXPECT_EQ(image.GetHeight(), 24);
}

TEST_F(Codec, FailedSavesLeaveNoFileAndKeepAnEarlierOne)
{
    const CQvImage image = Picture(QV_GRAY8, 5, 5);
    // An image with no pixels, which cannot be saved.
    const CQvImage empty;
    const std::string kept = PathOf("kept.png");
    WriteBytes(kept, "earlier");
    // Neither an empty image nor a format that is not installed may replace the earlier file.
    EXPECT_EQ(codec.Save(kept.c_str(), &empty, nullptr), 0);
    EXPECT_EQ(codec.Save(kept.c_str(), &image, "gif"), 0);
    EXPECT_EQ(ReadBytes(kept), QByteArray("earlier"));

    // An unknown extension and a folder that does not exist fail as well; afterwards the folder
    // holds only kept.png.
    EXPECT_EQ(codec.Save(PathOf("picture.xyz").c_str(), &image, nullptr), 0);
    EXPECT_EQ(codec.Save(PathOf("no-folder/picture.png").c_str(), &image, nullptr), 0);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"kept.png"});
}

TEST_F(Codec, FilterListsTheInstalledFormatsAroundTheNativeDocument)
{
    std::string filter;
    ASSERT_EQ(codec.GetFilter(filter), 1);
    // Compared whole, order included: each entry is a description and a pattern joined by '|', and
    // the list ends with '||'.
    EXPECT_EQ(filter, "BMP (*.bmp)|*.bmp|QRX Document (*.qrx)|*.qrx|JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg|"
                      "PNG (*.png)|*.png|"
                      "All Image Files (*.qrx;*.bmp;*.jpg;*.jpeg;*.png;*.tif;*.tiff)|"
                      "*.qrx;*.bmp;*.jpg;*.jpeg;*.png;*.tif;*.tiff|TIFF (*.tif;*.tiff)|*.tif;*.tiff||");
    // qrx, the native document type in the filter.
    EXPECT_STREQ(codec.GetDefaultExt(), "qrx");
}

TEST(CodecBeforeInstall, NothingIsReadOrSaved)
{
    QTemporaryDir folder;
    const std::string path = (folder.path() + "/a.png").toStdString();
    ASSERT_TRUE(QImage(4, 4, QImage::Format_RGB32).save(QString::fromStdString(path)));
    CQvImageCodec codec;
    CQvImage image = Picture(QV_GRAY8, 3, 3);
    // Before Install, Read and Save return 0 even for a valid PNG, and GetFilter returns 0 and
    // empties the string it was given.
    EXPECT_EQ(codec.Read(path.c_str(), &image, nullptr, 0, -1, -1), 0);
    EXPECT_EQ(codec.Save(path.c_str(), &image, nullptr), 0);
    std::string filter = "x";
    EXPECT_EQ(codec.GetFilter(filter), 0);
    EXPECT_EQ(filter, "");
}
