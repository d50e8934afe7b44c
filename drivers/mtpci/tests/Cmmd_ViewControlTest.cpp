// The channel view store: its DIB layout byte for byte, its argument checks, bottom-up storing, frames stored
// while another thread copies them out, and its bitmap drawn, stretched, read back and written on.
#include "mtpci/Cmmd_ViewControl.h"

#include "gdi/CDC.h"
#include "gdi/CRecordingDC.h"

#include <QImage>
#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <thread>
#include <tuple>

namespace {

// Reads a little-endian 32-bit field at byte offset `at`, as the store writes them.
uint32_t U32(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16
         | uint32_t(bytes[at + 3]) << 24;
}

}  // namespace

TEST(Cmmd_ViewControlTest, AGreyStoreIsAPackedDibWithRowsRoundedUpAndFilledWhite)
{
    Cmmd_ViewControl view;
    // Type 2 is stored as grey and width 1001 rounds to 1004; two frames of 3 lines give a total
    // height of 6.
    ASSERT_EQ(view.Init(2, 1001, 3, 2), 1);
    const std::vector<uint8_t> bytes = view.Bytes();
    // 1064 bytes of header and palette (40 + 256 x 4), then 1004 x 6 row bytes.
    ASSERT_EQ(bytes.size(), 1064u + 1004u * 6u);
    // Size, width, height, then 1 plane with 8 bits in the upper half, compression, image size
    // 6024, two resolutions, colours used and important.
    const std::vector<uint32_t> header = {40, 1004, 6, 0x00080001, 0, 1004 * 6, 0, 0, 256, 256};
    for (size_t i = 0; i < header.size(); ++i)
        EXPECT_EQ(U32(bytes, i * 4), header[i]) << "field " << i;
    // Palette entry 200: blue, green and red 200 with a zero fourth byte.
    EXPECT_EQ(U32(bytes, 40 + 4 * 200), 0x00C8C8C8u) << "grey ramp";
    // Every row byte, padding included, starts white.
    EXPECT_TRUE(std::all_of(bytes.begin() + 1064, bytes.end(), [](uint8_t b) { return b == 255; }));
    EXPECT_EQ(view.Type(), 1);
    EXPECT_EQ(view.StoredWidth(), 1004);

    Cmmd_ViewControl colour;
    // Type 4 becomes colour; width 5 rounds to 8, so 2 lines of 24 bytes.
    ASSERT_EQ(colour.Init(4, 5, 2, 1), 1);
    const std::vector<uint8_t> colourBytes = colour.Bytes();
    // 24 bits a pixel in the upper half of the word at offset 12.
    EXPECT_EQ(U32(colourBytes, 12), 0x00180001u);
    EXPECT_EQ(U32(colourBytes, 32), 0u);
    EXPECT_EQ(U32(colourBytes, 40 + 4 * 200), 0u) << "no palette for colour";
    EXPECT_EQ(colourBytes.size(), 1064u + 3u * 8u * 2u);
}

TEST(Cmmd_ViewControlTest, InvalidArgumentsAndASecondInitChangeNothing)
{
    Cmmd_ViewControl view;
    // Codes -1 to -4 for type, width, height and count, each reported before anything is
    // allocated.
    EXPECT_EQ(view.Init(0, 4, 4, 1), -1);
    EXPECT_EQ(view.Init(5, 4, 4, 1), -1);
    EXPECT_EQ(view.Init(1, 0, 4, 1), -2);
    EXPECT_EQ(view.Init(1, 4, 0, 1), -3);
    EXPECT_EQ(view.Init(1, 4, 4, 0), -4);
    EXPECT_FALSE(view.IsInitialised());
    const uint8_t line[4] = {1, 2, 3, 4};
    // A store before Init answers -100.
    EXPECT_EQ(view.Store(line, 0), -100);
    ASSERT_EQ(view.Init(1, 4, 1, 1), 1);
    const std::vector<uint8_t> before = view.Bytes();
    // A second Init with another format changes no byte.
    EXPECT_EQ(view.Init(3, 8, 8, 2), -100);
    EXPECT_EQ(view.Bytes(), before);
    // -1 for no source, -2 for a slot past the single frame.
    EXPECT_EQ(view.Store(nullptr, 0), -1);
    EXPECT_EQ(view.Store(line, 1), -2);
}

TEST(Cmmd_ViewControlTest, AFrameIsStoredBottomUpIntoItsSlotCountedFromTheEnd)
{
    Cmmd_ViewControl view;
    // Grey width 3: 3-byte source lines, 4-byte stored rows, 8 bytes a frame.
    ASSERT_EQ(view.Init(1, 3, 2, 2), 1);  // stored rows of 4 bytes
    const uint8_t top[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(view.Store(top, 0), 1);
    const std::vector<uint8_t> bytes = view.Bytes();
    // Slot 1 first in memory (untouched), then slot 0: its last line first.
    const std::vector<uint8_t> rows(bytes.begin() + 1064, bytes.end());
    EXPECT_EQ(rows, (std::vector<uint8_t>{255, 255, 255, 255, 255, 255, 255, 255, 4, 5, 6, 255, 1, 2, 3, 255}));

    // A DIB for 3 x 2 grey with rows of 4 bytes; the zeroed buffer shows which bytes the copy
    // writes.
    std::vector<uint8_t> dib(size_t(kAcqDibOverhead + 8), 0);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
    AcqFillDibHeader(*header, 3, 2, 8);
    uint64_t number = 0;
    ASSERT_TRUE(view.CopyTo(0, header, &number));
    // Rows in memory order, 3 bytes each: the DIB's padding byte stays 0 rather than the store's
    // 255.
    EXPECT_EQ(std::vector<uint8_t>(dib.begin() + kAcqDibOverhead, dib.begin() + kAcqDibOverhead + 7),
              (std::vector<uint8_t>{4, 5, 6, 0, 1, 2, 3}));
    EXPECT_EQ(number, 1u);
    ASSERT_TRUE(view.CopyTo(1, header, &number));
    // A slot never stored into reports frame number 0.
    EXPECT_EQ(number, 0u) << "a slot never stored into";

    // The frame buffers take turns: the next frame comes through one whose padding is as white as the first's.
    const uint8_t next[6] = {7, 8, 9, 10, 11, 12};
    // Three more stores pass through former spare buffers, whose padding is still 255.
    ASSERT_EQ(view.Store(next, 0), 1);
    ASSERT_EQ(view.Store(top, 0), 1);
    ASSERT_EQ(view.Store(next, 0), 1);
    const std::vector<uint8_t> after = view.Bytes();
    EXPECT_EQ(std::vector<uint8_t>(after.begin() + 1064 + 8, after.end()),
              (std::vector<uint8_t>{10, 11, 12, 255, 7, 8, 9, 255}));
    ASSERT_TRUE(view.CopyTo(0, header, &number));
    // Four stores into slot 0 since Init.
    EXPECT_EQ(number, 4u);
    AcqFillDibHeader(*header, 3, 2, 24);
    // A 24-bit DIB against an 8-bit store: nothing is copied.
    EXPECT_FALSE(view.CopyTo(0, header)) << "a DIB of another depth";
}

// Every copy taken while another thread stores is one whole frame, and frames come out in the order they went in.
TEST(Cmmd_ViewControlTest, CopiesWhileFramesAreStoredAreWholeFramesInOrder)
{
    // One slot, so every copy and every store meet on the same frame.
    constexpr int kWidth = 64, kHeight = 32, kFrames = 400;
    Cmmd_ViewControl view;
    ASSERT_EQ(view.Init(1, kWidth, kHeight, 1), 1);
    std::atomic<bool> done{false};
    std::thread grab([&] {
        std::vector<uint8_t> frame(size_t(kWidth) * kHeight);
        for (int n = 1; n <= kFrames; ++n) {
            // Frame n is filled with n's low byte throughout, so a copy mixing two frames holds
            // two byte values.
            std::fill(frame.begin(), frame.end(), uint8_t(n));
            view.Store(frame.data(), 0);
        }
        done = true;
    });
    std::vector<uint8_t> dib(size_t(kAcqDibOverhead + kWidth * kHeight), 0);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
    AcqFillDibHeader(*header, kWidth, kHeight, 8);
    uint64_t last = 0;
    int torn = 0, backwards = 0, misnamed = 0;
    while (!done) {
        uint64_t number = 0;
        ASSERT_TRUE(view.CopyTo(0, header, &number));
        const auto rows = dib.begin() + kAcqDibOverhead;
        // A torn copy has a byte differing from its first.
        torn += std::any_of(rows, dib.end(), [&](uint8_t b) { return b != *rows; });
        backwards += number < last;
        // A frame's bytes must be its number's low byte: frame 257 holds 1.
        misnamed += number > 0 && *rows != uint8_t(number);
        last = number;
    }
    grab.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(backwards, 0);
    EXPECT_EQ(misnamed, 0) << "a frame number that names another frame";
}

namespace {

// A white surface to draw the store on.
struct Surface
{
    Surface(int width, int height) : image(width, height, QImage::Format_RGB32)
    {
        // White, so a pixel the store does not draw stays 0xFFFFFF.
        image.fill(Qt::white);
    }
    // Alpha is masked off so comparisons ignore it.
    QRgb At(int x, int y) const { return image.pixel(x, y) & 0xFFFFFF; }
    QImage image;
};

// A frame of width x height colour pixels whose pixel (x, y) is blue x + 10, green y + 20, red slot + 30.
std::vector<uint8_t> ColourFrame(int width, int height, int slot)
{
    std::vector<uint8_t> bytes;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bytes.insert(bytes.end(), {uint8_t(x + 10), uint8_t(y + 20), uint8_t(slot + 30)});
    return bytes;
}

}  // namespace

// The bitmap shows every frame upright, slot 0 on top; a store with refresh brings the slot's lines into it, one
// without leaves the bitmap as it was (the grab thread's stores), while drawing to the device shows the rows.
TEST(Cmmd_ViewControlTest, RefreshedSlotsDrawUprightSlotZeroOnTopAndReadBackAsStored)
{
    Cmmd_ViewControl view;
    // Width 5 is stored as 8, so the bitmap is 8 x 6 and its columns 5 to 7 are padding.
    ASSERT_EQ(view.Init(3, 5, 3, 2), 1);
    const std::vector<uint8_t> slot0 = ColourFrame(5, 3, 0), slot1 = ColourFrame(5, 3, 1);
    ASSERT_EQ(view.Store(slot0.data(), 0, true), 1);
    ASSERT_EQ(view.Store(slot1.data(), 1, true), 1);

    Surface surface(12, 9);
    {
        CDC dc(surface.image);
        // At (2, 1), slot 0 covers surface rows 1 to 3 and slot 1 rows 4 to 6.
        EXPECT_EQ(view.DrawAt(&dc, 2, 1), 1);
    }
    EXPECT_EQ(surface.At(2, 1), qRgb(30, 20, 10) & 0xFFFFFF) << "slot 0's top left";
    // Slot 0's pixel (4, 2): blue 14, green 22, red 30.
    EXPECT_EQ(surface.At(6, 3), qRgb(30, 22, 14) & 0xFFFFFF) << "slot 0's bottom right";
    EXPECT_EQ(surface.At(2, 4), qRgb(31, 20, 10) & 0xFFFFFF) << "slot 1's top left";
    // Surface x 7 is bitmap column 5, the first padding column.
    EXPECT_EQ(surface.At(7, 1), 0xFFFFFFu) << "the padding pixels of a stored row stay white";
    EXPECT_EQ(surface.At(1, 1), 0xFFFFFFu);
    // Surface row 7 lies below the 6 rows drawn.
    EXPECT_EQ(surface.At(2, 7), 0xFFFFFFu) << "nothing below the store";

    std::vector<uint8_t> read(slot0.size());
    // Read back unpadded: 5 pixels a line, blue, green, red.
    ASSERT_EQ(view.ReadFrame(read.data(), 0), 1);
    EXPECT_EQ(read, slot0);
    ASSERT_EQ(view.ReadFrame(read.data(), 1), 1);
    EXPECT_EQ(read, slot1);
    EXPECT_EQ(view.ReadFrame(nullptr, 0), -1);
    EXPECT_EQ(view.ReadFrame(read.data(), 2), -2);

    const std::vector<uint8_t> next = ColourFrame(5, 3, 7);
    // Slot 0's rows now hold red 37; the bitmap does not.
    ASSERT_EQ(view.Store(next.data(), 0), 1);
    ASSERT_EQ(view.ReadFrame(read.data(), 0), 1);
    EXPECT_EQ(read, slot0) << "a store without refresh leaves the bitmap";
    Surface device(8, 6);
    {
        CDC dc(device.image);
        // The number of lines drawn: 2 frames of 3.
        EXPECT_EQ(view.DrawToDevice(&dc, 0, 0), 6);
    }
    // DrawToDevice converts the rows afresh, so the unrefreshed red 37 shows at the top.
    EXPECT_EQ(device.At(0, 0), qRgb(37, 20, 10) & 0xFFFFFF) << "the stored rows themselves";
    EXPECT_EQ(device.At(0, 3), qRgb(31, 20, 10) & 0xFFFFFF);

    Cmmd_ViewControl grey;
    ASSERT_EQ(grey.Init(1, 3, 2, 1), 1);
    const uint8_t lines[6] = {0, 100, 200, 50, 150, 250};
    // ReadFrame gives grey as one byte a pixel, taken from the pixel's blue.
    ASSERT_EQ(grey.Store(lines, 0, true), 1);
    std::vector<uint8_t> greyRead(6);
    ASSERT_EQ(grey.ReadFrame(greyRead.data(), 0), 1);
    EXPECT_EQ(greyRead, std::vector<uint8_t>(lines, lines + 6)) << "one byte a pixel for grey";
}

// Stretching keeps whole pixels (colour on colour); a context that cannot take the picture (a record of
// primitives) is told so at the drawing position, and a drawing that cannot be made says why.
TEST(Cmmd_ViewControlTest, StretchedDrawingsRepeatOrDropWholePixelsAndFailuresAreTold)
{
    Cmmd_ViewControl view;
    ASSERT_EQ(view.Init(1, 4, 4, 1), 1);
    // Blocks of 2 x 2 pixels: 10, 60 on the top blocks, 110, 160 below.
    const uint8_t blocks[16] = {10, 10, 60, 60, 10, 10, 60, 60, 110, 110, 160, 160, 110, 110, 160, 160};
    // With refresh, so the bitmap holds the blocks the drawings use.
    ASSERT_EQ(view.Store(blocks, 0, true), 1);

    Surface surface(16, 16);
    {
        CDC dc(surface.image);
        // Divisor 2 gives 2 x 2 pixels, one per block: 10 and 60 above, 110 and 160 below.
        EXPECT_EQ(view.DrawScaled(&dc, 0, 0, 2), 1);
        // 8 x 8 from 4 x 4 at (4, 4): each pixel doubled, each block 4 x 4.
        EXPECT_EQ(view.DrawStretched(&dc, 4, 4, 8, 8), 1);
    }
    EXPECT_EQ(surface.At(0, 0), qRgb(10, 10, 10) & 0xFFFFFF);
    EXPECT_EQ(surface.At(1, 0), qRgb(60, 60, 60) & 0xFFFFFF);
    EXPECT_EQ(surface.At(0, 1), qRgb(110, 110, 110) & 0xFFFFFF);
    EXPECT_EQ(surface.At(1, 1), qRgb(160, 160, 160) & 0xFFFFFF);
    EXPECT_EQ(surface.At(2, 0), 0xFFFFFFu) << "half the size";
    // Corners of the blocks: 10 at x and y 4 to 7, 60 at x 8 to 11, 110 and 160 from y 8.
    for (const auto& [x, y, value] : {std::tuple{4, 4, 10}, {7, 7, 10}, {8, 4, 60}, {11, 7, 60}, {4, 8, 110},
                                      {11, 11, 160}})
        EXPECT_EQ(surface.At(x, y), qRgb(value, value, value) & 0xFFFFFF) << x << "," << y;
    EXPECT_EQ(surface.At(12, 12), 0xFFFFFFu);

    {
        CDC dc(surface.image);
        // Divisor 0 gives a zero size: 0 and an error message.
        EXPECT_EQ(view.DrawScaled(&dc, 0, 0, 0), 0);
        EXPECT_EQ(view.LastMessage(), "Cmmd_ViewControl:StretchBlt Error!");
        // Without a context the message is only kept.
        EXPECT_EQ(view.DrawAt(nullptr, 0, 0), 0);
        EXPECT_EQ(view.LastMessage(), "Cmmd_ViewControl:BitBlt Error!");
    }
    CRecordingDC record;
    // A recording context gets the warning as text at the drawing position, and the call still
    // answers 1.
    EXPECT_EQ(view.DrawAt(&record, 3, 4), 1);
    EXPECT_EQ(view.DrawStretched(&record, 5, 6, 8, 8), 1);
    EXPECT_EQ(record.Calls(), (std::vector<std::string>{"TextOut(3,4,\"Cmmd_ViewControl:BitBlt Non Support Warning!\")",
                                                        "TextOut(5,6,\"Cmmd_ViewControl:StretchBlt Non Support Warning!\")"}));

    Cmmd_ViewControl unset;
    CDC dc(surface.image);
    // No bitmap before Init: -100.
    EXPECT_EQ(unset.DrawAt(&dc, 0, 0), -100);
}

// Text goes into the bitmap with the live view's font: white on an opaque black cell in grey stores, red over the
// picture in colour stores.
TEST(Cmmd_ViewControlTest, TextIsWrittenIntoTheBitmapInTheStoresColours)
{
    Cmmd_ViewControl grey;
    ASSERT_EQ(grey.Init(1, 64, 48, 1), 1);
    // The fields TextFont sets over the context's font.
    EXPECT_EQ(grey.FontDescription().lfHeight, 36);
    EXPECT_EQ(grey.FontDescription().lfWidth, 20);
    EXPECT_EQ(grey.FontDescription().lfQuality, 2);
    EXPECT_EQ(grey.FontDescription().lfPitchAndFamily, 0x30);
    EXPECT_STREQ(grey.FontDescription().lfFaceName, "\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF");
    // At (2, 2), so row 0 and column 0 lie outside the text's cell.
    ASSERT_EQ(grey.WriteText(2, 2, "W"), 1);
    std::vector<uint8_t> pixels(64 * 48);
    ASSERT_EQ(grey.ReadFrame(pixels.data(), 0), 1);
    const auto count = [&](uint8_t value) { return std::count(pixels.begin(), pixels.end(), value); };
    EXPECT_GT(count(0), 0) << "the opaque cell";
    EXPECT_GT(count(255), 0);
    // Pixel (0, 0), above and left of the cell.
    EXPECT_EQ(pixels[0], 255) << "nothing left of the cell";
    // The last pixel, (63, 47), far from the cell.
    EXPECT_EQ(pixels[size_t(47 * 64 + 63)], 255) << "nothing beyond the cell";

    Cmmd_ViewControl colour;
    ASSERT_EQ(colour.Init(3, 64, 48, 1), 1);
    // Red text with a transparent background over the white frame.
    ASSERT_EQ(colour.WriteText(2, 2, "W"), 1);
    std::vector<uint8_t> bgr(64 * 48 * 3);
    ASSERT_EQ(colour.ReadFrame(bgr.data(), 0), 1);
    int red = 0, other = 0;
    for (size_t i = 0; i < bgr.size(); i += 3) {
        const bool white = bgr[i] == 255 && bgr[i + 1] == 255 && bgr[i + 2] == 255;
        red += bgr[i] == 0 && bgr[i + 1] == 0 && bgr[i + 2] == 255;
        // Any blend of white and red keeps red at 255, so a non-white pixel without full red was
        // painted by something other than the text.
        other += !white && bgr[i + 2] != 255;
    }
    EXPECT_GT(red, 0);
    EXPECT_EQ(other, 0) << "no background drawn behind the text";
}

TEST(Cmmd_ViewControlTest, AllocationFailuresAnswerTheirOwnCodes)
{
    for (const int which : {Cmmd_ViewControl::kNoMemory, Cmmd_ViewControl::kNoFramePointers}) {
        Cmmd_ViewControl view;
        // The flag is cleared by the failure it causes, so it is set before each Init.
        Cmmd_ViewControl::FailNextAllocation(which);
        EXPECT_EQ(view.Init(1, 8, 8, 2), which);
        EXPECT_FALSE(view.IsInitialised());
        // The failed Init freed everything and left the object unset, so the same object
        // initialises normally.
        EXPECT_EQ(view.Init(1, 8, 8, 2), 1) << "nothing half made stays behind";
    }
}
