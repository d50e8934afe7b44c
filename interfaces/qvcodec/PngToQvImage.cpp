#include "qvcodec/private/PngToQvImage.h"

#include "qvcodec/ImageFileBytes.h"
#include "qvcodec/private/CompleteImageData.h"
#include "qvcodec/private/AllocationLimit.h"
#include "qvcodec/private/QImageToQvImage.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

using namespace qvcodec;

namespace {

constexpr size_t kReadBlock = 64 << 10;
// What the decoder may hold of one ancillary chunk (text, profile): far above any real one, and a chunk that
// announces more is skipped, not allocated.
constexpr png_alloc_size_t kLargestChunkHeld = 8 << 20;
constexpr png_uint_32 kMostAncillaryChunks = 1000;

// The file, served to the decoder in blocks read by offset.
struct PngSource
{
    const ImageFile* file;
    uint64_t at;
    std::vector<unsigned char> block;
    size_t begin;
    size_t end;
};

void ReadFromSource(png_structp png, png_bytep out, size_t size)
{
    auto& source = *static_cast<PngSource*>(png_get_io_ptr(png));
    while (size > 0) {
        if (source.begin == source.end) {
            const auto take = static_cast<size_t>(std::min<uint64_t>(source.block.size(), source.file->Size() - source.at));
            if (take == 0 || !source.file->ReadAt(source.at, source.block.data(), take))
                png_error(png, "the file ends early");
            source.at += take;
            source.begin = 0;
            source.end = take;
        }
        const size_t part = std::min(size, source.end - source.begin);
        std::memcpy(out, source.block.data() + source.begin, part);
        source.begin += part;
        out += part;
        size -= part;
    }
}

[[noreturn]] void Failed(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void Silent(png_structp, png_const_charp) {}

// How the decoder's rows become the image's.
enum class Samples
{
    Rows,      // the decoder's rows are the image's rows
    Grey16,    // 16-bit grey, mapped by the image's own range once all of it is known
    Colour16,  // 16-bit B, G, R (and A), each rounded to 8 bits
};

// The kind of a file, as Qt's reader treats it: the model and palette it ends up with, and the bits a pixel of Qt's
// image takes (its allocation limit counts those).
struct Plan
{
    int model = 0;
    Samples samples = Samples::Rows;
    int qtBitsPerPixel = 0;
};

RGBQUAD Entry(int red, int green, int blue)
{
    return RGBQUAD{static_cast<BYTE>(blue), static_cast<BYTE>(green), static_cast<BYTE>(red), 0};
}

// Sets the decoder's transformations for the file's kind and fills `palette` for an indexed model; model 0 for a
// kind left to Qt.
Plan PlanFor(png_structp png, png_infop info, std::vector<RGBQUAD>& palette)
{
    const int depth = png_get_bit_depth(png, info);
    const int colourType = png_get_color_type(png, info);
    png_bytep alpha = nullptr;
    int alphaCount = 0;
    png_color_16p key = nullptr;
    const bool transparent = png_get_tRNS(png, info, &alpha, &alphaCount, &key) != 0;
    Plan plan;
    if (colourType == PNG_COLOR_TYPE_GRAY && depth == 8 && !transparent)
        return Plan{QV_GRAY8, Samples::Rows, 8};
    if (colourType == PNG_COLOR_TYPE_GRAY && depth == 16 && !transparent) {
        png_set_swap(png);
        return Plan{QV_GRAY8, Samples::Grey16, 16};
    }
    if (colourType == PNG_COLOR_TYPE_GRAY && depth == 1) {
        // Qt inverts the bits and names index 0 white, 1 black; a transparent level only changes alpha, which an
        // indexed image does not keep.
        png_set_invert_mono(png);
        png_set_packing(png);
        palette = {Entry(255, 255, 255), Entry(0, 0, 0)};
        return Plan{QV_INDEX8, Samples::Rows, 1};
    }
    if (colourType == PNG_COLOR_TYPE_GRAY && depth <= 8) {
        // A ramp of as many levels as the depth holds, the transparent one black.
        png_set_packing(png);
        const int levels = 1 << depth;
        for (int i = 0; i < levels; ++i) {
            const int c = i * 255 / (levels - 1);
            palette.push_back(Entry(c, c, c));
        }
        if (transparent && key && key->gray < levels)
            palette[key->gray] = Entry(0, 0, 0);
        return Plan{QV_INDEX8, Samples::Rows, 8};
    }
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp colours = nullptr;
        int count = 0;
        if (!png_get_PLTE(png, info, &colours, &count) || count < 1 || count > 256 || (depth == 1 && count != 2))
            return plan;
        bool greyRamp = count == 256;
        for (int i = 0; i < count; ++i) {
            const int a = transparent && alpha && i < alphaCount ? alpha[i] : 255;
            greyRamp = greyRamp && colours[i].red == i && colours[i].green == i && colours[i].blue == i && a == 255;
            palette.push_back(Entry(colours[i].red, colours[i].green, colours[i].blue));
        }
        if (depth < 8)
            png_set_packing(png);
        if (greyRamp)
            palette.clear();
        return Plan{greyRamp ? QV_GRAY8 : QV_INDEX8, Samples::Rows, depth == 1 ? 1 : 8};
    }
    // Colour, or grey with alpha or a transparent 16-bit level: B, G, R (and A) of 8 or 16 bits.
    const bool withAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || transparent;
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    if (depth == 16) {
        png_set_swap(png);
        return Plan{withAlpha ? QV_RGBA32 : QV_RGB24, Samples::Colour16, 64};
    }
    return Plan{withAlpha ? QV_RGBA32 : QV_RGB24, Samples::Rows, 32};
}

// The decoder's output rows, 16 bits a sample, as the image's 8-bit rows.
void ReduceColour(const uint16_t* in, BYTE* out, size_t samples)
{
    for (size_t i = 0; i < samples; ++i)
        out[i] = static_cast<BYTE>((in[i] + 128u) / 257u);
}

// Everything the decoding uses that has a destructor, made by the caller, so that the decoder's jump out of an
// error leaves nothing undestroyed.
struct PngWork
{
    PngSource source;
    CQvImage image;
    std::vector<RGBQUAD> palette;
    std::vector<uint16_t> wide;     // 16-bit rows: one, or the whole image where all of it is needed at once
    std::vector<png_bytep> rows;
    QvCodecReadNote note;
};

// `size` samples in `wide`; a refusal of the memory leaves through the decoder's error, which frees its own.
void MakeWide(png_structp png, std::vector<uint16_t>& wide, size_t size)
{
    bool made = true;
    try {
        wide.resize(size);
    } catch (const std::bad_alloc&) {
        made = false;
    }
    if (!made)
        png_error(png, "out of memory");
}

// Reads the pixels as `plan` set the decoder up; the image is made.
void ReadPixels(png_structp png, png_infop info, const Plan& plan, PngWork& work)
{
    CQvImage& image = work.image;
    const size_t height = png_get_image_height(png, info);
    if (plan.samples == Samples::Rows) {
        png_read_image(png, image.Get2DBuffer());
        return;
    }
    const size_t samplesPerRow = png_get_rowbytes(png, info) / 2;
    const bool whole = plan.samples == Samples::Grey16 || png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    if (!whole) {
        MakeWide(png, work.wide, samplesPerRow);
        for (size_t y = 0; y < height; ++y) {
            png_read_row(png, reinterpret_cast<png_bytep>(work.wide.data()), nullptr);
            ReduceColour(work.wide.data(), image.Get2DBuffer()[y], samplesPerRow);
        }
        work.note = QvCodecReadNote{16, true, 0, UINT16_MAX};
        return;
    }
    MakeWide(png, work.wide, samplesPerRow * height);
    work.rows.resize(height);  // a pointer a row: within what the image's own rows took
    for (size_t y = 0; y < height; ++y)
        work.rows[y] = reinterpret_cast<png_bytep>(work.wide.data() + y * samplesPerRow);
    png_read_image(png, work.rows.data());
    if (plan.samples == Samples::Grey16) {
        // Read whole; mapped once the decoder is done.
        return;
    }
    for (size_t y = 0; y < height; ++y)
        ReduceColour(work.wide.data() + y * samplesPerRow, image.Get2DBuffer()[y], samplesPerRow);
    work.note = QvCodecReadNote{16, true, 0, UINT16_MAX};
}

PngDecodeResult Decode(PngWork& work, Plan& plan)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Failed, Silent);
    if (!png)
        return PngDecodeResult::Refused;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return PngDecodeResult::Refused;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return PngDecodeResult::Refused;
    }
    png_set_read_fn(png, &work.source, ReadFromSource);
    png_set_user_limits(png, kQvMaxImageSide, kQvMaxImageSide);
    png_set_chunk_malloc_max(png, kLargestChunkHeld);
    png_set_chunk_cache_max(png, kMostAncillaryChunks);
    png_read_info(png, info);
    plan = PlanFor(png, info, work.palette);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // Qt refuses an image whose pixels, as it would hold them, pass its allocation limit.
    const int64_t qtBytes = QtImageBytes(width, height, plan.qtBitsPerPixel);
    if (plan.model == 0 || qtBytes > ImageAllocationLimitBytes()) {
        png_destroy_read_struct(&png, &info, nullptr);
        return plan.model == 0 ? PngDecodeResult::NotHandled : PngDecodeResult::Refused;
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Every row byte the decoder writes is the image's (or, 16 bits a sample, twice as many).
    const size_t imageRowBytes = size_t(width) * size_t(GetQvBitCount(plan.model) / 8);
    const size_t expected = plan.samples == Samples::Rows     ? imageRowBytes
                            : plan.samples == Samples::Grey16 ? size_t(width) * 2
                                                              : imageRowBytes * 2;
    // 16-bit grey becomes its image once all of it is read.
    const bool imageNow = plan.samples != Samples::Grey16;
    if (png_get_rowbytes(png, info) != expected ||
        (imageNow && !work.image.CreateUncleared(plan.model, static_cast<int>(width), static_cast<int>(height)))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return PngDecodeResult::Refused;
    }
    ReadPixels(png, info, plan, work);
    png_read_end(png, info);
    png_destroy_read_struct(&png, &info, nullptr);
    return PngDecodeResult::Decoded;
}

}  // namespace

PngDecodeResult DecodePngIntoQvImage(const ImageFile& file, CQvImage& target, QvCodecReadNote* note)
{
    const auto read = [&file](uint64_t at, void* out, size_t size) { return file.ReadAt(at, out, size); };
    if (!IsCompletePng(read, file.Size()))
        return PngDecodeResult::Refused;
    PngWork work{PngSource{&file, 0, std::vector<unsigned char>(kReadBlock), 0, 0}, {}, {}, {}, {}, {}};
    Plan plan;
    const PngDecodeResult result = Decode(work, plan);
    if (result != PngDecodeResult::Decoded)
        return result;
    if (plan.samples == Samples::Grey16) {
        const size_t width = work.wide.size() / work.rows.size();
        return GreySixteenToQvImage(work.wide.data(), width, static_cast<int>(width),
                                    static_cast<int>(work.rows.size()), target, note)
                   ? PngDecodeResult::Decoded
                   : PngDecodeResult::Refused;
    }
    if (!work.palette.empty() && !work.image.SetPalette(work.palette.data(), static_cast<int>(work.palette.size())))
        return PngDecodeResult::Refused;
    target = std::move(work.image);
    if (note)
        *note = work.note;
    return PngDecodeResult::Decoded;
}
