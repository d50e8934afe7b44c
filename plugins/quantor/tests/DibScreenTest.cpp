// Packed DIBs meeting Qt: palettes of their colour tables byte by byte, DIBs of bitmaps byte by byte, painting
// them, grabbing the screen, and the DIB error boxes.
#include "quantor/DibScreen.h"
#include "quantor/QuantorStrings.h"

#include "testing/MessageBoxRecorder.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

namespace quantor {
namespace {

using testing_support::MessageBoxes;

std::vector<uint8_t> LE32(uint32_t v)
{
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

// A 40-byte info header as the DIBs of bitmaps carry it.
std::vector<uint8_t> InfoHeader(int width, int height, int bits, uint32_t imageBytes)
{
    std::vector<uint8_t> h;
    for (uint32_t v : {40u, static_cast<uint32_t>(width), static_cast<uint32_t>(height)})
        for (uint8_t b : LE32(v))
            h.push_back(b);
    h.insert(h.end(), {1, 0, static_cast<uint8_t>(bits), 0});
    for (uint32_t v : {0u, imageBytes, 0u, 0u, 0u, 0u})
        for (uint8_t b : LE32(v))
            h.push_back(b);
    return h;
}

// A 2 x 2 core-header DIB of 1 bit: table red, blue; bottom row 0 1, top row 1 0.
PackedDib CoreDib()
{
    return {12, 0, 0, 0, 2, 0, 2, 0, 1, 0, 1, 0,  // size, width, height, planes, bits
            0, 0, 255, 255, 0, 0,                  // RGBTRIPLE red, blue
            0x40, 0, 0, 0, 0x80, 0, 0, 0};
}

TEST(DibPalette, TheColourTableBecomesALogicalPaletteByteForByte)
{
    // 8 bits with two colours used: 0x112233 and 0xAABBCC as RGBQUADs (blue first).
    PackedDib dib = InfoHeader(1, 1, 8, 4);
    dib[32] = 2;  // colours used
    dib.insert(dib.end(), {0x33, 0x22, 0x11, 0x00, 0xCC, 0xBB, 0xAA, 0x7F, 1, 0, 0, 0});
    const auto palette = MakeDibPalette(dib);
    ASSERT_TRUE(palette.has_value());
    EXPECT_EQ(palette->Bytes(), (std::vector<uint8_t>{0x00, 0x03, 2, 0, 0x11, 0x22, 0x33, 0, 0xAA, 0xBB, 0xCC, 0}));
    EXPECT_EQ(palette->ColorTable(), (QList<QRgb>{qRgb(0x11, 0x22, 0x33), qRgb(0xAA, 0xBB, 0xCC)}));

    const auto core = MakeDibPalette(CoreDib());  // RGBTRIPLE entries
    ASSERT_TRUE(core.has_value());
    EXPECT_EQ(core->Bytes(), (std::vector<uint8_t>{0x00, 0x03, 2, 0, 255, 0, 0, 0, 0, 0, 255, 0}));

    EXPECT_FALSE(MakeDibPalette(MakeDib(2, 2, 24)).has_value()) << "no table";
    PackedDib cut = MakeDib(2, 2, 8);
    cut.resize(40 + 100);
    EXPECT_FALSE(MakeDibPalette(cut).has_value()) << "a table not whole";
}

TEST(DibPalette, DisplaysAreTrueColourAndIndexedImagesHaveTheirEntries)
{
    QImage trueColour(4, 4, QImage::Format_RGB32);
    QImage indexed(4, 4, QImage::Format_Indexed8);
    QImage mono(4, 4, QImage::Format_Mono);
    EXPECT_EQ(GetDevicePaletteSize(trueColour), 0);
    EXPECT_EQ(GetDevicePaletteSize(indexed), 256);
    EXPECT_EQ(GetDevicePaletteSize(mono), 2);

    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    const auto system = MakeSystemPalette();
    ASSERT_TRUE(system.has_value());
    EXPECT_EQ(system->Bytes(), (std::vector<uint8_t>{0x00, 0x03, 0, 0}));
    EXPECT_TRUE(MessageBoxes().Boxes().empty());
}

TEST(BitmapToPackedDib, IndexedAndTrueColourBitmapsAreByteExact)
{
    // 3 x 2 indexed: top row 0 1 2, bottom row 2 1 0; the table red, green, blue.
    QImage indexed(3, 2, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)});
    for (int x = 0; x < 3; ++x) {
        indexed.setPixel(x, 0, static_cast<uint>(x));
        indexed.setPixel(x, 1, static_cast<uint>(2 - x));
    }
    std::vector<uint8_t> expected = InfoHeader(3, 2, 8, 8);
    const std::vector<uint8_t> table{0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};
    expected.insert(expected.end(), table.begin(), table.end());
    expected.resize(40 + 256 * 4, 0);
    expected.insert(expected.end(), {2, 1, 0, 0, 0, 1, 2, 0});  // bottom row first, padded to 4
    EXPECT_EQ(BitmapToPackedDib(indexed, nullptr), expected);

    // The palette given decides the table; the pixels take the nearest of its colours.
    DibPalette palette;
    palette.entries = {{0, 0, 0, 0}, {250, 10, 10, 0}};
    const PackedDib matched = BitmapToPackedDib(indexed, &palette);
    ASSERT_EQ(matched.size(), expected.size());
    EXPECT_EQ(std::vector<uint8_t>(matched.begin() + 40, matched.begin() + 48),
              (std::vector<uint8_t>{0, 0, 0, 0, 10, 10, 250, 0}));
    EXPECT_EQ(std::vector<uint8_t>(matched.end() - 8, matched.end()), (std::vector<uint8_t>{0, 0, 1, 0, 1, 0, 0, 0}));

    // 32 bits: blue, green, red and a zero byte; 24 bits: rows padded.
    QImage rgb(2, 1, QImage::Format_ARGB32);
    rgb.setPixel(0, 0, qRgba(1, 2, 3, 200));
    rgb.setPixel(1, 0, qRgba(4, 5, 6, 255));
    std::vector<uint8_t> expected32 = InfoHeader(2, 1, 32, 8);
    expected32.insert(expected32.end(), {3, 2, 1, 0, 6, 5, 4, 0});
    const PackedDib dib32 = BitmapToPackedDib(rgb.convertToFormat(QImage::Format_RGB32), nullptr);
    EXPECT_EQ(dib32, expected32);
    std::vector<uint8_t> expected24 = InfoHeader(2, 1, 24, 8);
    expected24.insert(expected24.end(), {3, 2, 1, 6, 5, 4, 0, 0});
    EXPECT_EQ(BitmapToPackedDib(rgb.convertToFormat(QImage::Format_RGB888), nullptr), expected24);

    // 1 bit keeps its bits, most significant first, with a 2-entry table.
    QImage mono(9, 1, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mono.fill(0);
    mono.setPixel(0, 0, 1);
    mono.setPixel(8, 0, 1);
    const PackedDib dib1 = BitmapToPackedDib(mono, nullptr);
    ASSERT_EQ(dib1.size(), 40u + 8 + 4);
    EXPECT_EQ(dib1[14], 1);
    EXPECT_EQ(std::vector<uint8_t>(dib1.begin() + 40, dib1.end()),
              (std::vector<uint8_t>{0, 0, 0, 0, 255, 255, 255, 0, 0x80, 0x80, 0, 0}));

    EXPECT_TRUE(BitmapToPackedDib(QImage(), nullptr).empty());
}

TEST(DrawDib, PaintsTheSourceRectangleUnscaledOrStretched)
{
    // 2 x 2, 24 bits: top row red, green; bottom row blue, white.
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(1, 0, qRgb(0, 255, 0));
    picture.setPixel(0, 1, qRgb(0, 0, 255));
    picture.setPixel(1, 1, qRgb(255, 255, 255));
    const PackedDib dib = BitmapToPackedDib(picture.convertToFormat(QImage::Format_RGB888), nullptr);

    QImage page(8, 8, QImage::Format_RGB32);
    page.fill(Qt::black);
    {
        QPainter painter(&page);
        // The top row alone, unscaled, at (5, 5): the source is measured from the picture's top.
        EXPECT_EQ(DrawDib(painter, QRect(5, 5, 2, 1), dib, QRect(0, 0, 2, 1), nullptr), 1);
        // The whole picture stretched to 4 x 4 at the origin, whole pixels.
        EXPECT_EQ(DrawDib(painter, QRect(0, 0, 4, 4), dib, QRect(0, 0, 2, 2), nullptr), 2);
        EXPECT_EQ(DrawDib(painter, QRect(0, 0, 4, 4), PackedDib(), QRect(0, 0, 2, 2), nullptr), 0);
    }
    EXPECT_EQ(page.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(page.pixel(6, 5), qRgb(0, 255, 0));
    EXPECT_EQ(page.pixel(5, 6), qRgb(0, 0, 0));
    for (const auto& [x, y, colour] : {std::tuple{0, 0, qRgb(255, 0, 0)}, {1, 1, qRgb(255, 0, 0)},
                                       {2, 1, qRgb(0, 255, 0)}, {1, 2, qRgb(0, 0, 255)},
                                       {3, 3, qRgb(255, 255, 255)}})
        EXPECT_EQ(page.pixel(x, y), colour) << x << "," << y;

    // A core-header DIB paints like an info-header one; its bottom row is stored first.
    QImage core(2, 2, QImage::Format_RGB32);
    {
        QPainter painter(&core);
        EXPECT_EQ(DrawDib(painter, QRect(0, 0, 2, 2), CoreDib(), QRect(0, 0, 2, 2), nullptr), 2);
    }
    EXPECT_EQ(core.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(core.pixel(1, 0), qRgb(255, 0, 0));
    EXPECT_EQ(core.pixel(0, 1), qRgb(255, 0, 0));
    EXPECT_EQ(core.pixel(1, 1), qRgb(0, 0, 255));

    // A 32-bit DIB's zero fourth byte is no transparency.
    const PackedDib dib32 = BitmapToPackedDib(picture, nullptr);
    QImage opaque(2, 2, QImage::Format_RGB32);
    opaque.fill(Qt::black);
    {
        QPainter painter(&opaque);
        DrawDib(painter, QRect(0, 0, 2, 2), dib32, QRect(0, 0, 2, 2), nullptr);
    }
    EXPECT_EQ(opaque.pixel(1, 1), qRgb(255, 255, 255));
}

TEST(ScreenGrab, WindowsAndRectanglesAreGrabbedClippedToTheScreen)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setAutoFillBackground(true);
    QPalette colours = window.palette();
    colours.setColor(QPalette::Window, QColor(10, 200, 30));
    window.setPalette(colours);
    window.setGeometry(40, 50, 30, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);

    const PackedDib client = GrabWindowDib(&window, kGrabClient);
    ASSERT_FALSE(client.empty());
    EXPECT_EQ(GetDibWidth(client), 30);
    EXPECT_EQ(GetDibHeight(client), 20);
    const QImage shown = DibToImage(client);
    EXPECT_EQ(shown.pixel(15, 10), qRgb(10, 200, 30));
    const PackedDib part = GrabClientRectDib(&window, QRect(5, 5, 10, 4));
    EXPECT_EQ(GetDibWidth(part), 10);
    EXPECT_EQ(GetDibHeight(part), 4);
    EXPECT_EQ(DibToImage(part).pixel(9, 3), qRgb(10, 200, 30));
    EXPECT_FALSE(GrabWindowDib(&window, kGrabWindow).empty());
    EXPECT_TRUE(GrabWindowDib(&window, 3).empty());
    EXPECT_TRUE(GrabWindowDib(nullptr, kGrabClient).empty());
    EXPECT_TRUE(GrabClientRectDib(nullptr, QRect(0, 0, 4, 4)).empty());

    const QSize size = screen->size();
    EXPECT_EQ(GrabScreenBitmap(QRect(size.width() - 10, size.height() - 5, 40, 40)).size(), QSize(10, 5));
    EXPECT_EQ(GrabScreenBitmap(QRect(-5, -6, 20, 20)).size(), QSize(15, 14));
    EXPECT_TRUE(GrabScreenBitmap(QRect(size.width(), 0, 10, 10)).isNull());
    EXPECT_TRUE(GrabScreenBitmap(QRect(3, 3, 0, 10)).isNull());
    EXPECT_TRUE(GrabScreenDib(QRect()).empty());
}

TEST(DibErrors, EachIndexShowsItsTextInAnErrorBox)
{
    const std::pair<int, const char*> cases[] = {
        {0, "Not a DIB file!"},
        {5, "Error creating palette!"},
        {6, "Error getting a DC!"},
        {14, "Printing: GetModuleHandle() couldn't find GDI!"},
        {26, "File Not Found!"},
        {27, "Error writing DIB file!"},
        {28, "Undefined Error!"},
        {-1, "Undefined Error!"},
    };
    MessageBoxes().Reset();
    for (const auto& [index, text] : cases)
        ShowDibError(index);
    ASSERT_EQ(MessageBoxes().Boxes().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(MessageBoxes().Boxes()[i].text, cases[i].second);
        EXPECT_EQ(MessageBoxes().Boxes()[i].type, MB_OK | MB_ICONERROR);
    }
    // Every index names a text of its own.
    std::set<std::string> texts;
    for (int i = 0; i < kDibErrorCount; ++i)
        texts.insert(DibErrorText(i));
    EXPECT_EQ(texts.size(), 28u);
    EXPECT_EQ(texts.count("Undefined Error!"), 0u);
    MessageBoxes().Reset();
}

}  // namespace
}  // namespace quantor
