// PNG files of every kind the format has (grey of 1 to 16 bits, grey with alpha, palette, colour, colour with
// alpha; with a transparent level, colour or palette alpha; with a gamma; interlaced), written by the PNG library
// itself, so that kinds Qt never writes reach the codec's tests and the fuzzer's seeds. Links PNG::PNG.
#pragma once

#include <QByteArray>

#include <png.h>

#include <string>
#include <vector>

namespace png_kinds {

struct PngKind
{
    const char* what;
    int colourType;
    int depth;
    int paletteSize = 0;       // palette files: entries; 256 with `greyPalette` makes the grey ramp
    bool greyPalette = false;
    bool transparent = false;  // a tRNS chunk: a transparent level or colour, or alpha for palette entries
    bool gamma = false;
    bool interlaced = false;

    std::string Name() const
    {
        return std::string(what) + (transparent ? " with tRNS" : "") + (gamma ? " with gAMA" : "") +
               (interlaced ? " interlaced" : "");
    }
};

constexpr int kWidth = 37;
constexpr int kHeight = 11;

// The level or colour (each channel) that a tRNS chunk names transparent; the first two pixels of row 0 take it.
inline int TransparentLevel(int depth)
{
    return ((depth == 16 ? 65536 : 1 << depth) - 1) / 3;
}

// Every kind; each without alpha again with a tRNS chunk; then all of those with a gamma, and all interlaced.
inline std::vector<PngKind> EveryPngKind()
{
    std::vector<PngKind> kinds = {
        {"grey 1", PNG_COLOR_TYPE_GRAY, 1},
        {"grey 2", PNG_COLOR_TYPE_GRAY, 2},
        {"grey 4", PNG_COLOR_TYPE_GRAY, 4},
        {"grey 8", PNG_COLOR_TYPE_GRAY, 8},
        {"grey 16", PNG_COLOR_TYPE_GRAY, 16},
        {"grey+alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {"grey+alpha 16", PNG_COLOR_TYPE_GRAY_ALPHA, 16},
        {"palette 1", PNG_COLOR_TYPE_PALETTE, 1, 2},
        {"palette 2", PNG_COLOR_TYPE_PALETTE, 2, 3},
        {"palette 4", PNG_COLOR_TYPE_PALETTE, 4, 16},
        {"palette 8", PNG_COLOR_TYPE_PALETTE, 8, 200},
        {"palette 8 grey ramp", PNG_COLOR_TYPE_PALETTE, 8, 256, true},
        {"palette 1 of one colour", PNG_COLOR_TYPE_PALETTE, 1, 1},
        {"rgb 8", PNG_COLOR_TYPE_RGB, 8},
        {"rgb 16", PNG_COLOR_TYPE_RGB, 16},
        {"rgba 8", PNG_COLOR_TYPE_RGB_ALPHA, 8},
        {"rgba 16", PNG_COLOR_TYPE_RGB_ALPHA, 16},
    };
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
    return kinds;
}

namespace detail {

inline void Append(png_structp png, png_bytep data, size_t size)
{
    static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data),
                                                          static_cast<qsizetype>(size));
}

inline void Flush(png_structp) {}

inline int Channels(int colourType)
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

}  // namespace detail

// A file of the kind, kWidth x kHeight pixels of varied samples (palette indices within the palette); empty when
// the library refuses the kind.
inline QByteArray PngOfKind(const PngKind& kind)
{
    QByteArray bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Made before the jump point: the library's errors leave through longjmp.
    std::vector<png_color> palette;
    std::vector<png_byte> alpha;
    std::vector<png_byte> image;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return QByteArray();
    }
    png_set_write_fn(png, &bytes, detail::Append, detail::Flush);
    png_set_IHDR(png, info, kWidth, kHeight, kind.depth, kind.colourType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    for (int i = 0; i < kind.paletteSize; ++i) {
        const auto c = static_cast<png_byte>(i);
        palette.push_back(kind.greyPalette ? png_color{c, c, c}
                                           : png_color{c, static_cast<png_byte>(255 - i), static_cast<png_byte>(i * 7)});
        alpha.push_back(static_cast<png_byte>(255 - i * 3));
    }
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    const int key = TransparentLevel(kind.depth);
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

    const int samples = kWidth * detail::Channels(kind.colourType);
    const unsigned values =
        kind.colourType == PNG_COLOR_TYPE_PALETTE ? unsigned(kind.paletteSize) : (kind.depth == 16 ? 65536u : 1u << kind.depth);
    const size_t rowBytes = (static_cast<size_t>(samples) * static_cast<size_t>(kind.depth) + 7) / 8;
    image.assign(rowBytes * kHeight, 0);
    for (int y = 0; y < kHeight; ++y) {
        png_bytep row = image.data() + rowBytes * static_cast<size_t>(y);
        rows.push_back(row);
        for (int s = 0; s < samples; ++s) {
            const unsigned value =
                y == 0 && s < 6 ? unsigned(key) : (unsigned(s) * 2654435761u + unsigned(y) * 40503u) % values;
            if (kind.depth == 16) {
                row[2 * s] = static_cast<png_byte>(value >> 8);
                row[2 * s + 1] = static_cast<png_byte>(value);
            } else {
                const int bit = s * kind.depth;
                row[bit / 8] = static_cast<png_byte>(row[bit / 8] | value << (8 - kind.depth - bit % 8));
            }
        }
    }
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

}  // namespace png_kinds
