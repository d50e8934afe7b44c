// The picture stamp: how a handed-over DIB is completed and stored, its record byte for byte, damaged records
// refused, and the blend on a rendered surface.
#include "MarkerScene.h"
#include "StampOverlay.h"
#include "gobjects/shapes/CQvGObjectImage.h"
#include "gobjects/GObjectFactory.h"
#include "gobjects/FiguronStrings.h"

#include "resources/UiLanguage.h"
#include "testing/MessageBoxRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

using testing_support::MessageBoxes;
using testing_support::PixelAt;

namespace {

// A packed DIB: header, `palette` entries, rows of `rowBytes` (bottom-up), each byte `fill`.
std::vector<uint8_t> MakeDib(int width, int height, int bits, int palette, int rowBytes, uint8_t fill, uint32_t clrUsed,
                             uint32_t sizeImage)
{
    // Value-initialised, so biCompression is BI_RGB (0) and every field not set below is 0.
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bits);
    header.biClrUsed = clrUsed;
    header.biSizeImage = sizeImage;
    // Block size is 40 + 4 × palette + rowBytes × height, every byte `fill` at first; the header
    // and the palette then overwrite their parts. For example, MakeDib(3, 2, 8, 256, 4, …) gives
    // 40 + 1024 + 8 = 1072 bytes. The product rowBytes × height is taken in int before the cast.
    std::vector<uint8_t> dib(40 + 4 * static_cast<size_t>(palette) + static_cast<size_t>(rowBytes * height), fill);
    std::memcpy(dib.data(), &header, 40);
    for (int i = 0; i < palette; ++i) {
        uint8_t* entry = dib.data() + 40 + 4 * i;
        // Entry i is the grey (i, i, i) with a zero fourth byte. The bit-field case in the third
        // test relies on this to get the masks 0, 0x010101 and 0x020202.
        entry[0] = entry[1] = entry[2] = static_cast<uint8_t>(i);
        entry[3] = 0;
    }
    return dib;
}

// A 2 x 2 picture of one colour (B, G, R bytes), 24 bits.
std::vector<uint8_t> SolidDib(uint8_t b, uint8_t g, uint8_t r)
{
    // Each row holds 2 × 3 = 6 pixel bytes padded to 8, so biSizeImage is 16. Fill 0 leaves the
    // two padding bytes of each row at 0.
    std::vector<uint8_t> dib = MakeDib(2, 2, 24, 0, 8, 0, 0, 16);
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 2; ++x) {
            // There is no palette, so row data starts right after the 40-byte header. Bottom-up or
            // not, both rows get the same colour.
            uint8_t* p = dib.data() + 40 + row * 8 + 3 * x;
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
    return dib;
}

// Builds the stamp through the container's own creation path, as an interactive placement would.
// It returns nullptr when that path yields no image object. `dib` is passed as a raw header
// pointer, which is why the first test checks afterwards that the caller's bytes are unchanged.
CQvGObjectImage* Stamp(MarkerScene& s, std::vector<uint8_t>& dib, CRect box, int opacity)
{
    s.container.AddObject(SHAPE_IMAGE);
    auto* stamp = dynamic_cast<CQvGObjectImage*>(s.container.GetCreatingObject());
    if (!stamp)
        return nullptr;
    EXPECT_EQ(stamp->SetImage(reinterpret_cast<BITMAPINFOHEADER*>(dib.data())), 1);
    stamp->SetOpacity(opacity);
    // Point 0 and point 1 are the box's corners. Later checks treat both corners as drawn,
    // inclusive.
    stamp->GetPoint()[0] = _RPOINT{double(box.left), double(box.top)};
    stamp->GetPoint()[1] = _RPOINT{double(box.right), double(box.bottom)};
    stamp->Finish();
    s.container.RepeatCreatingObject(stamp);
    return stamp;
}

// Rebuilds one object from a record as RecordOf writes it, using format version 1.5. The first
// four bytes are dropped because they begin with the shape value, and that value is handed
// straight to CreateGObject here. A failed Read disposes of the half-built object and returns
// nullptr, so callers only ever see objects that read completely.
CQvGObject* ReadRecord(MarkerScene& s, const std::vector<uint8_t>& record)
{
    CQvGObject* obj = CreateGObject(SHAPE_IMAGE);
    obj->SetContainer(&s.container);
    TempStream in(std::vector<uint8_t>(record.begin() + 4, record.end()));
    if (!obj->Read(in.file(), 1.5f)) {
        obj->RemoveAll();
        return nullptr;
    }
    return obj;
}

}  // namespace

TEST(ImageStamp, AHandedOverPaletteDibIsCompletedAndStoredWithItsSize)
{
    MarkerScene s;
    // 3 x 2 at 8 bits: rows of 4 bytes; palette count and image size left 0 by the caller.
    std::vector<uint8_t> dib = MakeDib(3, 2, 8, 256, 4, 7, 0, 0);
    // A copy taken before the hand-over, to prove that Stamp and SetImage leave the caller's block
    // untouched.
    const std::vector<uint8_t> handedOver = dib;
    CQvGObjectImage* stamp = Stamp(s, dib, CRect(0, 0, 2, 1), 60);
    ASSERT_NE(stamp, nullptr);
    EXPECT_EQ(dib, handedOver) << "the caller's block is never written";
    // The private copy is completed: 256 entries, the padded rows' bytes.
    BITMAPINFOHEADER header;
    // Builds the expected private copy. For 8 bits, a zero biClrUsed means 2^8 = 256 entries.
    // biSizeImage becomes 8: 3 one-byte pixels padded to 4 bytes per row, times 2 rows.
    std::memcpy(&header, dib.data(), 40);
    header.biClrUsed = 256;
    header.biSizeImage = 8;
    std::memcpy(dib.data(), &header, 40);
    EXPECT_EQ(stamp->GetImageBytes(), dib);
    EXPECT_EQ(stamp->GetImage()->biClrUsed, 256u);

    // CalInitialPos sets the box from the picture's size. The 3 × 2 picture gives (0, 0, 2, 1),
    // its last column and row, which here matches the box passed to Stamp.
    stamp->CalInitialPos();
    EXPECT_EQ(stamp->GetMBR(), CRect(0, 0, 2, 1));
    // -1 from both calls means no grip is ever offered, even for a point at the corner.
    EXPECT_EQ(stamp->GetHandle(CRect(0, 0, 0, 0)), -1);
    EXPECT_EQ(stamp->GetSelectedHandle(), -1);

    // The expected record is the common rectangle record with its first byte changed to
    // SHAPE_IMAGE, then the opacity as 32 bits, then the block's size as 32 bits (40 + 1024 + 8 =
    // 1072), then the completed block itself.
    const std::vector<uint8_t> record = RecordOf(stamp);
    CQvGObjectRect base;
    // Assigning through the CQvGObject reference copies only the base part into a plain rectangle.
    // Its record then supplies the fields every shape shares.
    static_cast<CQvGObject&>(base) = *stamp;
    Bytes expected;
    expected.Add(RecordOf(&base));
    expected.Add32(60);
    expected.Add32(40 + 1024 + 8);
    expected.Add(dib);
    expected.data[0] = SHAPE_IMAGE;
    EXPECT_EQ(record, expected.data);

    // Reading must restore opacity and bytes, and writing again must reproduce the record exactly,
    // so nothing is lost or added on the way back.
    CQvGObject* back = ReadRecord(s, record);
    ASSERT_NE(back, nullptr);
    auto* read = dynamic_cast<CQvGObjectImage*>(back);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetOpacity(), 60);
    EXPECT_EQ(read->GetImageBytes(), dib);
    EXPECT_EQ(RecordOf(read), record);
    back->RemoveAll();

    // Without a picture: size 0, and no points once placed.
    CQvGObject* empty = CreateGObject(SHAPE_IMAGE);
    // CreateGObject(SHAPE_IMAGE) is relied on to yield an image, so the unchecked cast stands
    // here.
    auto* none = static_cast<CQvGObjectImage*>(empty);
    none->CalInitialPos();
    EXPECT_EQ(none->GetPointCount(), 0);
    const std::vector<uint8_t> bare = RecordOf(none);
    ASSERT_GE(bare.size(), 8u);
    // The last eight bytes are the default opacity 100 and a picture size of 0, both
    // little-endian. No picture bytes follow.
    EXPECT_EQ(std::vector<uint8_t>(bare.end() - 8, bare.end()), (std::vector<uint8_t>{100, 0, 0, 0, 0, 0, 0, 0}));
    empty->RemoveAll();
}

// Only a picture size that runs past the stream (where would the next record start?) refuses the record. A
// picture that cannot be drawn costs the stamp its picture; one that can is kept as it came, whatever its header
// says of its own sizes.
TEST(ImageStamp, DamagedRecordsAreRefusedOnlyWhereTheStreamLosesStep)
{
    MarkerScene s;
    std::vector<uint8_t> dib = SolidDib(0, 0, 255);
    CQvGObjectImage* stamp = Stamp(s, dib, CRect(0, 0, 1, 1), 100);
    ASSERT_NE(stamp, nullptr);
    const std::vector<uint8_t> record = RecordOf(stamp);
    // The record ends with the 4-byte size field and then the 56-byte block (40 header + 16 pixel
    // bytes). Every damage offset below counts from this field.
    const size_t sizeAt = record.size() - 56 - 4;  // 40 header + 16 pixels, then the size field before them
    CQvGObject* good = ReadRecord(s, record);
    ASSERT_NE(good, nullptr);
    good->RemoveAll();

    enum Outcome { kRefused, kNoPicture, kKept };
    struct Case
    {
        const char* what;
        size_t offset;
        uint32_t value;
        Outcome outcome;
    };
    // Offsets after sizeAt + 4 are header fields: +0 biSize, +14 biBitCount, +20 biSizeImage.
    // 0xFFFFFFF0 and 1,000,000 both claim more bytes than remain, so the reader cannot find the
    // next record. A size of 48 is still inside the stream but is below the 56 that the header and
    // rows need.
    const Case cases[] = {
        {"negative size", sizeAt, 0xFFFFFFF0u, kRefused},
        {"size beyond the file", sizeAt, 1000000u, kRefused},
        {"size smaller than the header says", sizeAt, 48u, kNoPicture},
        {"header size", sizeAt + 4, 12u, kNoPicture},
        {"bits per pixel", sizeAt + 4 + 14, 7u, kNoPicture},
        {"image size smaller than the rows", sizeAt + 4 + 20, 4u, kKept},
    };
    for (const Case& c : cases) {
        MessageBoxes().Reset();
        Bytes damaged;
        damaged.data = record;
        // Only the low byte is written. A 32-bit put at offset 14 would also overwrite the first
        // two bytes of biCompression.
        if (c.offset == sizeAt + 4 + 14)
            damaged.data[c.offset] = static_cast<uint8_t>(c.value);  // biBitCount is a 2-byte field
        else
            damaged.Put32(c.offset, c.value);
        CQvGObject* read = ReadRecord(s, damaged.data);
        ASSERT_EQ(read != nullptr, c.outcome != kRefused) << c.what;
        // Read on its own, outside any overlay, the stamp tells of its picture at once.
        EXPECT_EQ(MessageBoxes().Boxes().size(), c.outcome == kNoPicture ? 1u : 0u) << c.what;
        if (!read)
            continue;
        auto* back = static_cast<CQvGObjectImage*>(read);
        if (c.outcome == kKept) {
            // A kept picture is written back with its header as found, including the biSizeImage
            // of 4 that undercounts the 16 row bytes.
            EXPECT_EQ(RecordOf(back), damaged.data) << c.what;
        } else {
            EXPECT_EQ(back->GetImage(), nullptr) << c.what;
        }
        read->RemoveAll();
    }
    // Removing the last byte makes the stored size of 56 run past the end, which is the refusing
    // case without any header damage.
    std::vector<uint8_t> cut(record.begin(), record.end() - 1);
    EXPECT_EQ(ReadRecord(s, cut), nullptr);
}

TEST(ImageStamp, StoredPicturesThatCanBeDrawnAreKeptByteForByte)
{
    MarkerScene s;
    std::vector<uint8_t> solid = SolidDib(0, 0, 255);
    CQvGObjectImage* stamp = Stamp(s, solid, CRect(0, 0, 1, 1), 100);
    ASSERT_NE(stamp, nullptr);
    const std::vector<uint8_t> record = RecordOf(stamp);
    const size_t sizeAt = record.size() - 56 - 4;
    // The record with another block in place of the picture.
    const auto withDib = [&](const std::vector<uint8_t>& dib) {
        Bytes r;
        r.data.assign(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(sizeAt));
        r.Add32(static_cast<uint32_t>(dib.size()));
        r.Add(dib);
        return r.data;
    };
    // Writes a 32-bit value at a header offset: 8 is biHeight, 16 is biCompression.
    const auto header = [](std::vector<uint8_t>& dib, size_t at, int32_t value) {
        std::memcpy(dib.data() + at, &value, 4);
    };
    struct Case
    {
        const char* what;
        std::vector<uint8_t> dib;
        bool kept;
    };
    std::vector<Case> cases;
    cases.push_back({"as stored", MakeDib(2, 2, 24, 0, 8, 1, 0, 16), true});
    cases.push_back({"top-down", MakeDib(2, 2, 24, 0, 8, 1, 0, 16), true});
    header(cases.back().dib, 8, -2);
    cases.push_back({"least height", MakeDib(2, 2, 24, 0, 8, 1, 0, 16), false});
    // INT32_MIN has no positive counterpart, so no row count can be derived from it.
    header(cases.back().dib, 8, INT32_MIN);
    // Compression is set to 3 below, and the three palette entries from MakeDib become the masks
    // 0, 0x010101 and 0x020202.
    cases.push_back({"bit-field masks that are no masks", MakeDib(2, 2, 32, 3, 8, 0xFF, 3, 16), false});
    header(cases.back().dib, 16, 3);
    // The palette is stated but unused at 16 bits; 2 pixels × 2 bytes make rows of 4 bytes.
    cases.push_back({"16 bits with a palette", MakeDib(2, 2, 16, 2, 4, 1, 2, 8), true});
    cases.push_back({"24 bits with a palette", MakeDib(2, 2, 24, 1, 8, 1, 1, 16), true});
    cases.push_back({"24 bits with a table of hints longer than any palette", MakeDib(2, 2, 24, 300, 8, 1, 300, 16), true});
    // biClrUsed of 300 claims 1200 bytes of table, but the block holds only one entry, so the
    // table would run into and past the rows.
    cases.push_back({"24 bits with more hints than the block holds", MakeDib(2, 2, 24, 1, 8, 1, 300, 16), false});
    // A zero count at 8 bits means 256 entries. biSizeImage counts the palette too, so it exceeds
    // the 8 row bytes.
    cases.push_back({"palette of 8 bits left to its count", MakeDib(2, 2, 8, 256, 4, 1, 0, 1024 + 8), true});
    // A zero count at 8 bits calls for 256 entries, but no table is present at all.
    cases.push_back({"8 bits with fewer palette entries than the depth needs", MakeDib(2, 2, 8, 0, 4, 1, 0, 8), false});
    // biSizeImage is 20 and four extra bytes are appended, so the block is 60 bytes, all of them
    // kept.
    std::vector<uint8_t> longer = MakeDib(2, 2, 24, 0, 8, 1, 0, 20);
    longer.resize(longer.size() + 4);
    cases.push_back({"image size past the rows", longer, true});
    // Every record here must still read, since each stated size matches its block. Only whether
    // the picture survives differs.
    for (const Case& c : cases) {
        const std::vector<uint8_t> stored = withDib(c.dib);
        CQvGObject* read = ReadRecord(s, stored);
        ASSERT_NE(read, nullptr) << c.what;
        auto* back = static_cast<CQvGObjectImage*>(read);
        if (c.kept) {
            EXPECT_EQ(back->GetImageBytes(), c.dib) << c.what;
            EXPECT_EQ(RecordOf(back), stored) << c.what;
        } else {
            EXPECT_EQ(back->GetImage(), nullptr) << c.what;
        }
        read->RemoveAll();
    }
}

TEST(ImageStamp, BlendsWithItsOpacity)
{
    struct Case
    {
        int opacity;
        int green;  // of a red picture over white: 255 - alpha
    };
    // Opacity 50 should give about 127 green, within the tolerance of 1. At 100 the red covers
    // white fully; at 0 the white shows through unchanged.
    const Case cases[] = {{100, 0}, {50, 127}, {0, 255}};
    for (const Case& c : cases) {
        MarkerScene s;
        std::vector<uint8_t> dib = SolidDib(0, 0, 255);
        CQvGObjectImage* stamp = Stamp(s, dib, CRect(10, 10, 19, 19), c.opacity);
        ASSERT_NE(stamp, nullptr);
        const QImage surface = s.Paint();
        // Both box corners and the centre are checked. (10, 10) and (19, 19) being painted shows
        // the box is inclusive on every side.
        for (CPoint p : {CPoint(10, 10), CPoint(15, 15), CPoint(19, 19)}) {
            const QRgb pixel = PixelAt(surface, p.x, p.y);
            EXPECT_EQ(qRed(pixel), 255) << c.opacity;
            EXPECT_NEAR(qGreen(pixel), c.green, 1) << c.opacity;
            EXPECT_EQ(qGreen(pixel), qBlue(pixel)) << c.opacity;
        }
        // One pixel right of the box and one above it stay white, so nothing is drawn past the
        // box.
        EXPECT_EQ(PixelAt(surface, 20, 15), 0xFFFFFFu) << c.opacity;
        EXPECT_EQ(PixelAt(surface, 15, 9), 0xFFFFFFu) << c.opacity;
        // Even an invisible stamp is picked anywhere on its box.
        EXPECT_EQ(s.Pick(CPoint(15, 15)), stamp) << c.opacity;
    }

    // Selected: a grey frame one pixel outside the picture's last row and column; no grips.
    MarkerScene s;
    // A blue picture, so its pixels could never be taken for the grey of the frame.
    std::vector<uint8_t> dib = SolidDib(255, 0, 0);
    CQvGObjectImage* stamp = Stamp(s, dib, CRect(10, 10, 19, 19), 100);
    // Only the selection is drawn onto a blank surface, so any grey there comes from
    // DrawSelection.
    QImage surface = testing_support::BlankSurface(MarkerScene::kWidth, MarkerScene::kHeight);
    CDC dc(surface);
    const CPoint origin(0, 0);
    const float ratio = 1.0f;
    stamp->DrawSelection(&dc, &origin, &ratio);
    EXPECT_EQ(PixelAt(surface, 10, 15), 0x808080u);
    EXPECT_EQ(PixelAt(surface, 19, 15), 0x808080u);
    EXPECT_EQ(PixelAt(surface, 15, 15), 0xFFFFFFu);
    // 4 × 9 = 36 is the pixel count of a one-pixel outline around a 10 × 10 square (100 − 64). No
    // grey is drawn beyond that outline.
    EXPECT_EQ(testing_support::CountColour(surface, 0x808080), 4 * 9);
}

namespace {

// The BI_BITFIELDS compression value of the Windows bitmap format, where three 32-bit colour masks
// follow the 40-byte header.
constexpr DWORD kBitFields = 3;

// A header of `bits` and `compression` followed by `extra` bytes (masks, palette, rows) as given.
std::vector<uint8_t> Block(int width, int height, int bits, DWORD compression, uint32_t clrUsed,
                           const std::vector<uint8_t>& extra, uint32_t sizeImage = 0, uint32_t headerSize = 40)
{
    // Only 40 header bytes are written whatever `headerSize` says. A longer header's remaining
    // bytes must come at the front of `extra`.
    BITMAPINFOHEADER header{};
    header.biSize = headerSize;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bits);
    header.biCompression = compression;
    header.biClrUsed = clrUsed;
    header.biSizeImage = sizeImage;
    std::vector<uint8_t> block(40);
    std::memcpy(block.data(), &header, 40);
    block.insert(block.end(), extra.begin(), extra.end());
    return block;
}

// Little-endian 32-bit values, matching the byte order of the header fields.
std::vector<uint8_t> Le32(std::initializer_list<uint32_t> values)
{
    std::vector<uint8_t> bytes;
    for (uint32_t v : values)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return bytes;
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The stored picture's pixel (x, y counted from the top) as B, G, R of a 24-bit DIB.
std::array<uint8_t, 3> StoredPixel(const CQvGObjectImage& stamp, int x, int y)
{
    const std::vector<uint8_t>& dib = stamp.GetImageBytes();
    BITMAPINFOHEADER header;
    std::memcpy(&header, dib.data(), 40);
    // The stored copy may keep a negative height, meaning top-down rows. Row 0 is then the first
    // row in memory; otherwise the rows are counted from the bottom.
    const int height = std::abs(header.biHeight);
    const int row = header.biHeight < 0 ? y : height - 1 - y;
    // Rows of 24-bit pixels are padded to 4 bytes. For example, width 4 gives 12 bytes and width 1
    // gives (3 + 3) / 4 × 4 = 4.
    const size_t stride = (static_cast<size_t>(header.biWidth) * 3 + 3) / 4 * 4;
    // Any palette the stored copy declares is skipped through biClrUsed. The accepted cases below
    // expect it to be 0.
    const uint8_t* p = dib.data() + 40 + 4 * header.biClrUsed + row * stride + 3 * x;
    return {p[0], p[1], p[2]};
}

}  // namespace

TEST(ImageStamp, DibsFromOutsideAreStoredPlainOrRefusedWithTheOldPictureKept)
{
    // 16-bit 5-5-5 red, green, blue, white in one row of 4 (8 bytes, padded already).
    const std::vector<uint8_t> rgb555 = {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0xFF, 0x7F};
    // 16-bit 5-6-5 with its masks after the header.
    const std::vector<uint8_t> masks565 = Le32({0xF800, 0x07E0, 0x001F});
    // The same four colours under the 5-6-5 masks above.
    const std::vector<uint8_t> rgb565 = {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF};
    // 32-bit bit fields in the order B G R X, and 32-bit with the masks in a 56-byte header.
    const std::vector<uint8_t> masks888 = Le32({0xFF0000, 0x00FF00, 0x0000FF});
    // Each value is read under masks888, with red in the top byte, then green, then blue.
    const std::vector<uint8_t> rgb888 = Le32({0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
    struct Accepted
    {
        const char* what;
        std::vector<uint8_t> block;
        size_t storedSize;
    };
    // Every accepted block is stored as plain 24-bit data: 4 pixels × 3 bytes = 12 row bytes,
    // already a multiple of 4. Together with the 40-byte header and no palette, that makes 52
    // bytes whatever the input's depth or palette was.
    const Accepted accepted[] = {
        {"16 bits, no palette for all its 2^16 colours", Block(4, 1, 16, BI_RGB, 0, rgb555), 40 + 12},
        {"16 bits, a stated palette skipped", Block(4, 1, 16, BI_RGB, 2, Concat({Le32({1, 2}), rgb555})), 40 + 12},
        {"16-bit bit fields", Block(4, 1, 16, kBitFields, 0, Concat({masks565, rgb565})), 40 + 12},
        {"32-bit bit fields", Block(4, 1, 32, kBitFields, 0, Concat({masks888, rgb888})), 40 + 12},
        {"bit fields in a longer header", [&] {
             // The three masks plus a zero fourth mask fill bytes 40 to 55 of the 56-byte header,
             // and the pixels follow.
             std::vector<uint8_t> b = Block(4, 1, 32, kBitFields, 0, Concat({masks888, Le32({0}), rgb888}), 0, 56);
             return b;
         }(), 40 + 12},
        {"image size that lies", Block(4, 1, 16, BI_RGB, 0, rgb555, 0xFFFFFFF0u), 40 + 12},
        {"top-down rows", Block(4, -1, 16, BI_RGB, 0, rgb555), 40 + 12},
    };
    for (const Accepted& c : accepted) {
        CQvGObjectImage stamp;
        // This overload takes the block's byte length, so every field can be checked against the
        // bytes that are really there.
        ASSERT_EQ(stamp.SetImage(c.block.data(), c.block.size()), 1) << c.what;
        ASSERT_EQ(stamp.GetImageBytes().size(), c.storedSize) << c.what;
        const BITMAPINFOHEADER* stored = stamp.GetImage();
        // The stored header is normalised: 40 bytes, 24 bits, BI_RGB, no palette, and the true
        // image size of 12.
        EXPECT_EQ(stored->biSize, 40u) << c.what;
        EXPECT_EQ(stored->biBitCount, 24) << c.what;
        EXPECT_EQ(stored->biCompression, BI_RGB) << c.what;
        EXPECT_EQ(stored->biClrUsed, 0u) << c.what;
        EXPECT_EQ(stored->biSizeImage, 12u) << c.what;
        using Px = std::array<uint8_t, 3>;
        // Pixels come out in left-to-right order as red, green, blue, white, written as B, G, R
        // bytes.
        EXPECT_EQ(StoredPixel(stamp, 0, 0), (Px{0, 0, 255})) << c.what;
        EXPECT_EQ(StoredPixel(stamp, 1, 0), (Px{0, 255, 0})) << c.what;
        EXPECT_EQ(StoredPixel(stamp, 2, 0), (Px{255, 0, 0})) << c.what;
        EXPECT_EQ(StoredPixel(stamp, 3, 0), (Px{255, 255, 255})) << c.what;
    }

    // One row of a single 24-bit pixel padded to 4 bytes. Each refused case below claims more than
    // this, or breaks a rule of its own.
    const std::vector<uint8_t> row24(4, 0x40);
    struct Refused
    {
        const char* what;
        std::vector<uint8_t> block;
    };
    const Refused refused[] = {
        {"height that lies about the rows there are", Block(1, 3, 24, BI_RGB, 0, row24)},
        {"width that lies", Block(9, 1, 24, BI_RGB, 0, row24)},
        {"8 bits with fewer palette entries than stated", Block(1, 1, 8, BI_RGB, 0, std::vector<uint8_t>(40, 0))},
        {"8 bits with a palette larger than 8 bits hold", Block(1, 1, 8, BI_RGB, 257, std::vector<uint8_t>(1032, 0))},
        {"24 bits with an absurd palette", Block(1, 1, 24, BI_RGB, 0xFFFFFFFFu, row24)},
        {"header size too small", Block(1, 1, 24, BI_RGB, 0, row24, 0, 12)},
        {"header size beyond every known header", Block(1, 1, 24, BI_RGB, 0, std::vector<uint8_t>(300, 0), 0, 200)},
        {"zero width", Block(0, 1, 24, BI_RGB, 0, row24)},
        {"negative width", Block(-1, 1, 24, BI_RGB, 0, row24)},
        {"zero height", Block(1, 0, 24, BI_RGB, 0, row24)},
        {"most negative height", Block(1, INT32_MIN, 24, BI_RGB, 0, row24)},
        {"bits per pixel", Block(1, 1, 7, BI_RGB, 0, row24)},
        {"run-length compression", Block(1, 1, 8, 1, 0, std::vector<uint8_t>(1028, 0))},
        {"bit fields at 24 bits", Block(1, 1, 24, kBitFields, 0, Concat({masks888, row24}))},
        {"an empty mask", Block(1, 1, 32, kBitFields, 0, Concat({Le32({0xFF0000, 0, 0xFF}), row24}))},
        {"a mask with a gap", Block(1, 1, 32, kBitFields, 0, Concat({Le32({0xF0F000, 0xFF00, 0xFF}), row24}))},
        {"masks cut off", Block(1, 1, 32, kBitFields, 0, Le32({0xFF0000, 0xFF00}))},
        {"header cut off", std::vector<uint8_t>(39, 0)},
    };
    // A stamp with a good picture already in place, to show that each refused SetImage returns 0
    // and keeps the old bytes.
    MarkerScene s;
    std::vector<uint8_t> keep = SolidDib(1, 2, 3);
    CQvGObjectImage* stamp = Stamp(s, keep, CRect(0, 0, 1, 1), 100);
    ASSERT_NE(stamp, nullptr);
    const std::vector<uint8_t> before = stamp->GetImageBytes();
    for (const Refused& c : refused) {
        EXPECT_EQ(stamp->SetImage(c.block.data(), c.block.size()), 0) << c.what;
        EXPECT_EQ(stamp->GetImageBytes(), before) << c.what;
    }
}

TEST(ImageStamp, TopDownPictureIsDrawnTheRightWayUp)
{
    // 1 x 2, top-down: red on top, blue below.
    std::vector<uint8_t> block = Block(1, -2, 24, BI_RGB, 0, {0, 0, 255, 0, 255, 0, 0, 0});
    MarkerScene s;
    CQvGObjectImage* stamp = Stamp(s, block, CRect(10, 10, 19, 19), 100);
    ASSERT_NE(stamp, nullptr);
    stamp->CalInitialPos();
    // CalInitialPos sized the box from the 1 × 2 picture, so the corners are set back to the test
    // box before painting.
    EXPECT_EQ(stamp->GetMBR(), CRect(0, 0, 0, 1));
    stamp->GetPoint()[0] = _RPOINT{10, 10};
    stamp->GetPoint()[1] = _RPOINT{19, 19};
    const QImage surface = s.Paint();
    // Red near the top and blue near the bottom show the negative height was honoured when
    // drawing.
    EXPECT_EQ(PixelAt(surface, 15, 11), 0xFF0000u);
    EXPECT_EQ(PixelAt(surface, 15, 18), 0x0000FFu);
    // A 32-bit picture whose fourth bytes are 0, as most are: drawn in its colours, not taken for transparent.
    std::vector<uint8_t> wide = Block(1, 1, 32, BI_RGB, 0, {0, 255, 0, 0});
    MarkerScene green;
    ASSERT_NE(Stamp(green, wide, CRect(10, 10, 19, 19), 100), nullptr);
    EXPECT_EQ(PixelAt(green.Paint(), 15, 15), 0x00FF00u);

    // And its record reads back as it was written.
    const std::vector<uint8_t> record = RecordOf(stamp);
    CQvGObject* back = ReadRecord(s, record);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<CQvGObjectImage*>(back)->GetImage()->biHeight, -2);
    back->RemoveAll();
}

namespace {

// Asserts the object is a line from x 10 to x 90 whose second point has y 100. In the overlay
// tests it is the object after the stamps.
void ExpectTheLine(const CQvGObject* line)
{
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetObjShape(), SHAPE_LINE);
    ASSERT_EQ(line->GetPointCount(), 2);
    EXPECT_EQ(line->GetPoint()[0].x, 10.0);
    EXPECT_EQ(line->GetPoint()[1].x, 90.0);
    EXPECT_EQ(line->GetPoint()[1].y, 100.0);
}

}  // namespace

// Pictures another build stored as they were handed over read with the objects after them, are drawn, and are
// written back byte for byte.
TEST(ImageStamp, OverlayWithAPaddedOrPalettedPictureReadsWhole)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> block;
    };
    const Case cases[] = {
        {"biSizeImage larger than the rows", RedOverBlue(0, 8, 2)},
        {"a colour table on 24 bits", RedOverBlue(2, 0, 2)},
        {"both", RedOverBlue(1, 12, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageBoxes().Reset();
        const std::vector<uint8_t> stream = StampsThenLine({c.block});
        MarkerScene s;
        // Stamps written this way must read without any message box and must survive a write and
        // reread.
        ExpectStreamRoundTrip(s, stream);
        EXPECT_TRUE(MessageBoxes().Boxes().empty());
        const GObjectList& objects = s.container.GetMainObjList();
        ASSERT_EQ(objects.size(), 2u);
        auto* stamp = dynamic_cast<CQvGObjectImage*>(objects.front());
        ASSERT_NE(stamp, nullptr);
        // The block is kept exactly as stored, with no normalising on read.
        EXPECT_EQ(stamp->GetImageBytes(), c.block);
        ExpectTheLine(objects.back());
        const QImage surface = s.Paint();
        EXPECT_EQ(PixelAt(surface, 15, 11), 0xFF0000u);
        EXPECT_EQ(PixelAt(surface, 15, 18), 0x0000FFu);
    }
}

// A block too short for the rows its header claims costs its stamp alone: the line after it reads, and the user
// is told once, in the session's language, however many stamps were left out.
TEST(ImageStamp, OverlayWithATruncatedPictureReadsWithoutThatStampAndSaysSo)
{
    // A 48-byte block, too short for the rows its header claims.
    const std::vector<uint8_t> truncated = RedOverBlue(0, 0, 1);
    ASSERT_EQ(truncated.size(), 48u);
    struct Case
    {
        const char* what;
        LANGID language;
        std::vector<std::vector<uint8_t>> blocks;
        size_t objects;
    };
    const Case cases[] = {
        {"one", UI_LANGUAGE_ENGLISH, {truncated}, 1},
        {"in Korean", UI_LANGUAGE_KOREAN, {truncated}, 1},
        {"two, around a good one", UI_LANGUAGE_ENGLISH, {truncated, RedOverBlue(0, 0, 2), truncated}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageBoxes().Reset();
        const std::vector<uint8_t> stream = StampsThenLine(c.blocks);
        MarkerScene s;
        // The language is set before Read so the message is composed in it. The expected text is
        // loaded while the language is still active; English is restored afterwards so later cases
        // and tests start from it.
        SetUiLanguage(c.language);
        TempStream in(stream);
        const int read = s.container.Read(in.file());
        const std::string told = LoadFiguronString(IDS_STAMP_LEFT_OUT);
        SetUiLanguage(UI_LANGUAGE_ENGLISH);
        ASSERT_EQ(read, 1);
        // Only the truncated stamps are left out. In the third case the good stamp and the line
        // remain, giving 2 objects.
        ASSERT_EQ(s.container.GetMainObjList().size(), c.objects);
        ExpectTheLine(s.container.GetMainObjList().back());
        // Exactly one box, even when two stamps were left out.
        ASSERT_EQ(MessageBoxes().Boxes().size(), 1u);
        EXPECT_EQ(MessageBoxes().Boxes()[0].text, told);
        // A Korean character that the Korean text is expected to contain and the English text is
        // not.
        const bool hangul = told.find("\xEC\x9D\xB4") != std::string::npos;  // 이
        EXPECT_EQ(hangul, c.language == UI_LANGUAGE_KOREAN) << told;
        // Saved again, the overlay holds what was read.
        TempStream again;
        // Written again and reread, the overlay keeps the same object count, so a stamp left out
        // on reading stays out.
        ASSERT_EQ(s.container.Write(again.file()), 1);
        MarkerScene reread;
        ExpectStreamRoundTrip(reread, again.Contents());
        EXPECT_EQ(reread.container.GetMainObjList().size(), c.objects);
    }
}
