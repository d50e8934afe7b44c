// Every kind of PNG reads as Qt's reader and QImageToQvImage read it: the same colour model, palette, pixels and
// note, for grey of every depth, palette, colour, with alpha or a transparent colour, with a gamma, interlaced or
// not. The files are written by the PNG library itself, so that kinds Qt never writes are covered.
#include "qvcodec/CQvImageCodec.h"
#include "qvcodec/private/QImageToQvImage.h"

#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct PngKind
{
    const char* what;
    int colourType;
    int depth;
    bool transparent = false;  // a tRNS chunk: a transparent level or colour, or alpha for palette entries
    bool gamma = false;
    bool interlaced = false;
    int paletteSize = 0;       // palette files: entries; 256 with `greyPalette` makes the grey ramp
    bool greyPalette = false;
};

int Channels(int colourType)
{
    switch (colourType) {
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default:
        return 1;
    }
}

// A file of the kind, 37 x 11 pixels of varied samples (palette indices within the palette), that value included
// which the tRNS chunk names transparent.
bool WritePng(const std::string& path, const PngKind& kind)
{
    constexpr int kWidth = 37;
    constexpr int kHeight = 11;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, kWidth, kHeight, kind.depth, kind.colourType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    std::vector<png_byte> alpha;
    for (int i = 0; i < kind.paletteSize; ++i) {
        const auto c = static_cast<png_byte>(i);
        palette.push_back(kind.greyPalette ? png_color{c, c, c}
                                           : png_color{c, static_cast<png_byte>(255 - i), static_cast<png_byte>(i * 7)});
        alpha.push_back(static_cast<png_byte>(255 - i * 3));
    }
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    const int levels = kind.depth == 16 ? 65536 : 1 << kind.depth;
    const int key = (levels - 1) / 3;  // a level the samples below take
    if (kind.transparent && kind.colourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()) / 2 + 1, nullptr);
    } else if (kind.transparent) {
        png_color_16 colour{};
        colour.gray = colour.red = colour.green = colour.blue = static_cast<png_uint_16>(key);
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    if (kind.gamma)
        png_set_gAMA_fixed(png, info, 100000);
    png_write_info(png, info);

    const int samples = kWidth * Channels(kind.colourType);
    const int values = kind.colourType == PNG_COLOR_TYPE_PALETTE ? kind.paletteSize : levels;
    const size_t rowBytes = (static_cast<size_t>(samples) * kind.depth + 7) / 8;
    std::vector<png_byte> image(rowBytes * kHeight, 0);
    std::vector<png_bytep> rows;
    for (int y = 0; y < kHeight; ++y) {
        png_bytep row = image.data() + rowBytes * y;
        rows.push_back(row);
        for (int s = 0; s < samples; ++s) {
            // Every channel of the first pixels of row 0 at the transparent level; the rest spread over the range.
            const int value = y == 0 && s < 6 ? key : (s * 2654435761u + y * 40503u) % static_cast<unsigned>(values);
            if (kind.depth == 16) {
                row[2 * s] = static_cast<png_byte>(value >> 8);
                row[2 * s + 1] = static_cast<png_byte>(value);
            } else {
                const int bit = s * kind.depth;
                row[bit / 8] |= static_cast<png_byte>(value << (8 - kind.depth - bit % 8));
            }
        }
    }
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

}  // namespace

TEST(PngKinds, EveryKindReadsAsQtReadsIt)
{
    std::vector<PngKind> kinds = {
        {"grey 1", PNG_COLOR_TYPE_GRAY, 1},
        {"grey 2", PNG_COLOR_TYPE_GRAY, 2},
        {"grey 4", PNG_COLOR_TYPE_GRAY, 4},
        {"grey 8", PNG_COLOR_TYPE_GRAY, 8},
        {"grey 16", PNG_COLOR_TYPE_GRAY, 16},
        {"grey+alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {"grey+alpha 16", PNG_COLOR_TYPE_GRAY_ALPHA, 16},
        {"palette 1", PNG_COLOR_TYPE_PALETTE, 1, false, false, false, 2},
        {"palette 2", PNG_COLOR_TYPE_PALETTE, 2, false, false, false, 3},
        {"palette 4", PNG_COLOR_TYPE_PALETTE, 4, false, false, false, 16},
        {"palette 8", PNG_COLOR_TYPE_PALETTE, 8, false, false, false, 200},
        {"palette 8 grey ramp", PNG_COLOR_TYPE_PALETTE, 8, false, false, false, 256, true},
        {"palette 1 of one colour", PNG_COLOR_TYPE_PALETTE, 1, false, false, false, 1},
        {"rgb 8", PNG_COLOR_TYPE_RGB, 8},
        {"rgb 16", PNG_COLOR_TYPE_RGB, 16},
        {"rgba 8", PNG_COLOR_TYPE_RGB_ALPHA, 8},
        {"rgba 16", PNG_COLOR_TYPE_RGB_ALPHA, 16},
    };
    // Each again with a transparent level, colour or palette alpha where the kind takes one; then all with a gamma,
    // and all interlaced.
    const size_t plain = kinds.size();
    for (size_t i = 0; i < plain; ++i)
        if (!(kinds[i].colourType & PNG_COLOR_MASK_ALPHA)) {
            PngKind k = kinds[i];
            k.transparent = true;
            kinds.push_back(k);
        }
    const size_t withTransparency = kinds.size();
    for (size_t i = 0; i < withTransparency; ++i) {
        PngKind gamma = kinds[i];
        gamma.gamma = true;
        kinds.push_back(gamma);
        PngKind interlaced = kinds[i];
        interlaced.interlaced = true;
        kinds.push_back(interlaced);
    }

    QTemporaryDir folder;
    CQvImageCodec codec;
    ASSERT_EQ(codec.Install(folder.path().toUtf8().constData()), 4);
    int n = 0;
    for (const PngKind& kind : kinds) {
        SCOPED_TRACE(std::string(kind.what) + (kind.transparent ? " with tRNS" : "") + (kind.gamma ? " with gAMA" : "") +
                     (kind.interlaced ? " interlaced" : ""));
        const std::string path = (folder.path() + "/kind" + QString::number(n++) + ".png").toStdString();
        ASSERT_TRUE(WritePng(path, kind));

        CQvImage expected;
        QvCodecReadNote expectedNote;
        if (kind.colourType == PNG_COLOR_TYPE_RGB && kind.depth == 16 && kind.transparent) {
            // Qt's reader puts this kind's 6-byte pixels into rows of 8-byte ones, the rest of each row left as
            // memory held it: the colours as Qt reads the file without its tRNS, opaque but where they are the
            // transparent colour (the first two pixels).
            PngKind opaque = kind;
            opaque.transparent = false;
            const std::string opaquePath = (folder.path() + "/opaque.png").toStdString();
            ASSERT_TRUE(WritePng(opaquePath, opaque));
            CQvImage colours;
            ASSERT_TRUE(QImageToQvImage(QImageReader(QString::fromStdString(opaquePath)).read(), colours, &expectedNote));
            ASSERT_EQ(expected.Create(QV_RGBA32, colours.GetWidth(), colours.GetHeight(), 0), 1);
            for (int y = 0; y < colours.GetHeight(); ++y)
                for (int x = 0; x < colours.GetWidth(); ++x) {
                    std::memcpy(expected.GetPixel(x, y), colours.GetPixel(x, y), 3);
                    expected.GetPixel(x, y)[3] = y == 0 && x < 2 ? 0 : 255;
                }
        } else {
            ASSERT_TRUE(QImageToQvImage(QImageReader(QString::fromStdString(path)).read(), expected, &expectedNote));
        }
        CQvImage image;
        QvCodecReadNote note;
        ASSERT_EQ(codec.Read(path.c_str(), &image, nullptr, 0, -1, -1, &note), 1);

        ASSERT_EQ(image.GetColorModel(), expected.GetColorModel());
        ASSERT_EQ(image.GetWidth(), expected.GetWidth());
        ASSERT_EQ(image.GetHeight(), expected.GetHeight());
        ASSERT_EQ(image.GetPaletteCount(), expected.GetPaletteCount());
        for (int i = 0; i < image.GetPaletteCount(); ++i) {
            const RGBQUAD a = image.GetPalette()[i];
            const RGBQUAD b = expected.GetPalette()[i];
            EXPECT_TRUE(a.rgbBlue == b.rgbBlue && a.rgbGreen == b.rgbGreen && a.rgbRed == b.rgbRed &&
                        a.rgbReserved == b.rgbReserved)
                << "palette entry " << i;
        }
        for (int y = 0; y < image.GetHeight(); ++y)
            ASSERT_EQ(std::memcmp(image.Get2DBuffer()[y], expected.Get2DBuffer()[y],
                                  static_cast<size_t>(image.GetStride())),
                      0)
                << "row " << y;
        EXPECT_EQ(note.fileBits, expectedNote.fileBits);
        EXPECT_EQ(note.reduced, expectedNote.reduced);
        EXPECT_EQ(note.low, expectedNote.low);
        EXPECT_EQ(note.high, expectedNote.high);
    }
}
