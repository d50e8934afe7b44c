#include "qvcodec/private/CompleteImageData.h"

#include "qvcodec/private/JpegErrors.h"
#include "qvcodec/private/TiffLayout.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// After <cstdio>: the decoder's header needs FILE and size_t declared first.
#include <jpeglib.h>

using namespace qvcodec;

namespace {

uint32_t Le32(const QByteArray& bytes, qsizetype at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return v;
}

uint32_t Be32(const QByteArray& bytes, qsizetype at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

uint16_t Le16(const QByteArray& bytes, qsizetype at)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                 static_cast<unsigned char>(bytes[at + 1]) << 8);
}

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;

// Runs the decoder over all of the entropy-coded data at the smallest output scale (the entropy decoding is the
// same at any scale; the transform and the output are an eighth each way).
bool JpegDataWhole(const QByteArray& file)
{
    jpeg_decompress_struct info;
    JpegErrors errors;
    UseJpegErrors(info, errors);
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = static_cast<long>(2 * ImageAllocationLimitBytes());
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(file.constData()),
                 static_cast<unsigned long>(file.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.scale_num = 1;
    info.scale_denom = 8;
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
    info.do_block_smoothing = FALSE;
    jpeg_start_decompress(&info);
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * static_cast<JDIMENSION>(info.output_components),
                                               1);
    while (info.output_scanline < info.output_height)
        jpeg_read_scanlines(&info, row, 1);
    const bool whole = !errors.cutShort && AllCoefficientsSent(info);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return whole && !errors.cutShort;
}

}  // namespace

bool IsCompleteBmp(const QByteArray& file)
{
    // File header (14 bytes) then at least the 12-byte core header.
    if (file.size() < 26)
        return false;
    const long long pixelsAt = Le32(file, 10);
    const uint32_t headerSize = Le32(file, 14);
    long long width = 0;
    long long height = 0;
    int bitCount = 0;
    uint32_t compression = kBiRgb;
    uint32_t sizeImage = 0;
    if (headerSize == 12) {
        width = Le16(file, 18);
        height = Le16(file, 20);
        bitCount = Le16(file, 24);
    } else {
        if (file.size() < 14 + 24)
            return false;
        width = static_cast<int32_t>(Le32(file, 18));
        height = std::llabs(static_cast<int32_t>(Le32(file, 22)));
        bitCount = Le16(file, 28);
        compression = Le32(file, 30);
        sizeImage = Le32(file, 34);
    }
    const long long available = file.size() - pixelsAt;
    if (available < 0)
        return false;
    if (compression != kBiRgb && compression != kBiBitfields)
        return sizeImage <= available;
    // Compared by division: the header's width, height and bit count multiply beyond 64 bits.
    const long long rowBytes = (width * bitCount + 31) / 32 * 4;
    return rowBytes <= 0 || height <= available / rowBytes;
}

namespace {

// The header's image size; invalid when the header does not read. The decoder reads markers only up to the first
// scan, each of a length it checks against the bytes given.
QSize JpegStatedSize(const QByteArray& file)
{
    jpeg_decompress_struct info;
    JpegErrors errors;
    UseJpegErrors(info, errors);
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return QSize();
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(file.constData()),
                 static_cast<unsigned long>(file.size()));
    const bool read = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
    const QSize size = read && info.image_width <= INT32_MAX && info.image_height <= INT32_MAX
                           ? QSize(static_cast<int>(info.image_width), static_cast<int>(info.image_height))
                           : QSize();
    jpeg_destroy_decompress(&info);
    return size;
}

}  // namespace

bool IsJpegWithinAllocationLimit(const QByteArray& file)
{
    const QSize size = JpegStatedSize(file);
    const int64_t pixels = int64_t(size.width()) * size.height();
    return size.isValid() && pixels > 0 && pixels <= ImageAllocationLimitBytes() / 4;
}

bool HasJpegEndAfterLastScan(const QByteArray& file)
{
    // Inside entropy-coded data a 0xFF byte is always followed by 0x00 or a restart marker, so the last 0xFF 0xDA
    // is the start of the last scan of the main image (a thumbnail, if any, comes before it).
    const qsizetype lastScan = file.lastIndexOf(QByteArrayView("\xFF\xDA", 2));
    if (lastScan < 0)
        return false;
    return file.indexOf(QByteArrayView("\xFF\xD9", 2), lastScan + 2) >= 0;
}

bool IsCompleteJpeg(const QByteArray& file)
{
    return HasJpegEndAfterLastScan(file) && JpegDataWhole(file);
}

bool IsCompletePng(const QByteArray& file)
{
    return IsCompletePng(
        [&file](uint64_t at, void* out, size_t size) {
            if (at > static_cast<uint64_t>(file.size()) || size > static_cast<uint64_t>(file.size()) - at)
                return false;
            std::memcpy(out, file.constData() + at, size);
            return true;
        },
        static_cast<uint64_t>(file.size()));
}

bool IsCompletePng(const std::function<bool(uint64_t at, void* out, size_t size)>& read, uint64_t size)
{
    static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
    constexpr uint64_t kChunkFrame = 12;  // length, type and CRC around the data
    constexpr uint32_t kLargestChunk = 0x7FFFFFFF;
    unsigned char head[8];
    if (!read(0, head, 8) || std::memcmp(head, kSignature, 8) != 0)
        return false;
    for (uint64_t at = 8;;) {
        if (size - at < kChunkFrame || !read(at, head, 8))
            return false;
        const uint32_t length = uint32_t(head[0]) << 24 | uint32_t(head[1]) << 16 | uint32_t(head[2]) << 8 | head[3];
        if (length > kLargestChunk || length > size - at - kChunkFrame)
            return false;
        at += kChunkFrame + length;
        if (std::memcmp(head + 4, "IEND", 4) == 0)
            return true;
    }
}

bool IsCompleteTiff(const QByteArray& file, int frame)
{
    TiffLayout layout;
    return ReadTiffLayout(file, frame, layout) && IsCompleteTiffLayout(layout, static_cast<uint64_t>(file.size()));
}

QSize StatedImageSize(const QByteArray& file, const std::string& format)
{
    if (format == "jpeg")
        return JpegStatedSize(file);
    if (format == "png") {
        // The signature, then the header chunk: length 13, "IHDR", width and height (big-endian, below 2^31).
        if (file.size() < 24 || !file.startsWith(QByteArrayView("\x89PNG\r\n\x1a\n", 8)) ||
            QByteArrayView(file.constData() + 12, 4) != QByteArrayView("IHDR", 4))
            return QSize();
        const uint32_t width = Be32(file, 16);
        const uint32_t height = Be32(file, 20);
        if (width > INT32_MAX || height > INT32_MAX)
            return QSize();
        return QSize(static_cast<int>(width), static_cast<int>(height));
    }
    if (format == "bmp") {
        // The file header (14 bytes), then an information header of at least 40 bytes: width and height (a
        // negative height is a top-down picture).
        if (file.size() < 26 || !file.startsWith("BM") || Le32(file, 14) < 40)
            return QSize();
        const auto width = static_cast<int32_t>(Le32(file, 18));
        const auto height = static_cast<int32_t>(Le32(file, 22));
        if (width <= 0 || height == 0 || height == INT32_MIN)
            return QSize();
        return QSize(width, height < 0 ? -height : height);
    }
    return QSize();
}
