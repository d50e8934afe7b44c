/*
 * Allocate is the one place that checks a model and size, sizes the pixel buffer and row table and
 * rebuilds the grey-ramp palette; Create, CreateUncleared and copying all go through it. Move
 * assignment hands the buffers over and then resets the source with Initialize. A process-wide
 * threshold set by RefuseQvImageBuffersFrom makes Allocate throw std::bad_alloc for large buffers.
 * Create and CreateUncleared turn that into 0, while a copy lets it escape.
 */
#include "qvimage/CQvImage.h"

#include "qvimage/private/QvImageAccess.h"

#include "types/LargePages.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace {

// Byte size from which Allocate refuses a new buffer; 0 or less refuses none. It is atomic so one
// thread may set it while another allocates.
std::atomic<long long> g_refusedFrom{0};

}  // namespace

void RefuseQvImageBuffersFrom(long long bytes)
{
    g_refusedFrom = bytes;
}

int GetBitCount(int type)
{
    // For QV_INDEX1..QV_INDEX7 the code is the bit count itself, so QV_INDEX4 gives 4.
    if (type >= QV_INDEX1 && type <= QV_INDEX7)
        return type;
    return GetQvBitCount(type);
}

int GetQvBitCount(int type)
{
    switch (type)
    {
    // Every grey and indexed model stores one byte per pixel, so QV_INDEX3 takes 8 bits here,
    // while GetBitCount reports 3.
    case QV_GRAY: case QV_GRAY8: case QV_INDEX8:
    case QV_INDEX1: case QV_INDEX2: case QV_INDEX3: case QV_INDEX4: case QV_INDEX5: case QV_INDEX6: case QV_INDEX7:
        return 8;
    case QV_RGB: case QV_RGB24:
        return 24;
    case QV_RGBA32:
        return 32;
    default:
        return 0;
    }
}

const char* CQvImage::GetColorModelString(int type)
{
    switch (type)
    {
    case QV_GRAY: return "Gray";
    case QV_GRAY8: return "Gray 8-bit";
    case QV_INDEX1: return "Indexed 1-bit";
    case QV_INDEX2: return "Indexed 2-bit";
    case QV_INDEX3: return "Indexed 3-bit";
    case QV_INDEX4: return "Indexed 4-bit";
    case QV_INDEX5: return "Indexed 5-bit";
    case QV_INDEX6: return "Indexed 6-bit";
    case QV_INDEX7: return "Indexed 7-bit";
    case QV_INDEX8: return "Indexed 8-bit";
    case QV_RGB: return "RGB";
    case QV_RGB24: return "RGB 24-bit";
    case QV_RGBA32: return "RGBA 32-bit";
    default: return "Unknown";
    }
}

CQvImage::CQvImage() = default;

CQvImage::CQvImage(const CQvImage& other)
{
    CopyFrom(other);
}

// Members start from their defaults, so the move assignment below sees a new image.
CQvImage::CQvImage(CQvImage&& other) noexcept
{
    *this = std::move(other);
}

CQvImage& CQvImage::operator=(const CQvImage& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

CQvImage& CQvImage::operator=(CQvImage&& other) noexcept
{
    if (this == &other)
        return *this;
    // Scalars are copied and owners moved; Initialize then resets the source to a new QV_GRAY
    // image, so it never keeps a size without a buffer.
    m_type = other.m_type;
    m_bitsPerPixel = other.m_bitsPerPixel;
    m_width = other.m_width;
    m_height = other.m_height;
    m_stride = other.m_stride;
    m_pixels = std::move(other.m_pixels);
    m_rows = std::move(other.m_rows);
    m_palette = std::move(other.m_palette);
    m_roiKind = other.m_roiKind;
    m_roiCount = other.m_roiCount;
    m_roiPoints = std::move(other.m_roiPoints);
    other.Initialize();
    return *this;
}

CQvImage::~CQvImage() = default;

void CQvImage::CopyFrom(const CQvImage& other)
{
    if (other.IsEmpty())
    {
        Remove();
        m_type = other.m_type;
    }
    else
    {
        // The same model and width give the same stride, so a single memcpy copies every row with
        // its padding. The palette and region that Allocate reset are replaced below.
        Allocate(other.m_type, other.m_width, other.m_height);
        std::memcpy(m_pixels.get(), other.m_pixels.get(), static_cast<size_t>(m_stride) * m_height);
    }
    m_palette = other.m_palette;
    m_roiKind = other.m_roiKind;
    m_roiCount = other.m_roiCount;
    m_roiPoints.reset();
    if (other.m_roiPoints)
    {
        // The region holds count x,y pairs: a rectangle's 2 points take 4 ints.
        m_roiPoints = std::make_unique<int[]>(2 * static_cast<size_t>(m_roiCount));
        std::copy_n(other.m_roiPoints.get(), 2 * m_roiCount, m_roiPoints.get());
    }
}

bool CQvImage::Allocate(int type, int width, int height)
{
    const int bits = GetQvBitCount(type);
    if (bits == 0 || !SizeWithinLimits(width, height, bits))
        return false;
    // Width 10 at 24 bits has 30 pixel bytes, padded to a stride of 32; a height of 5 then needs
    // 160 bytes.
    const int stride = static_cast<int>(PaddedStride(width, bits));
    const size_t bytes = static_cast<size_t>(stride) * height;
    // The new buffers are in hand before anything changes: an allocation the machine refuses (std::bad_alloc)
    // leaves the image as it was. The live-frame path re-creates its image at the same size for every frame: the
    // buffers are kept then.
    std::unique_ptr<BYTE[]> pixels;
    // A buffer of the same byte size is kept with its old contents, which Create clears and
    // CreateUncleared leaves to the caller.
    if (!m_pixels || static_cast<size_t>(m_stride) * m_height != bytes) {
        const long long refusedFrom = g_refusedFrom.load();
        // With a threshold of 1000, a 1024-byte buffer is refused and a 960-byte one is not. The
        // throw comes before any member changes.
        if (refusedFrom > 0 && static_cast<long long>(bytes) >= refusedFrom)
            throw std::bad_alloc();
        pixels.reset(new BYTE[bytes]);
        PreferLargePages(pixels.get(), bytes);
    }
    std::vector<BYTE*> rows;
    // The row table is replaced only when the height changes. Its resize may also throw, still
    // before anything is changed.
    if (m_rows.size() != static_cast<size_t>(height))
        rows.resize(height);
    if (pixels)
        m_pixels = std::move(pixels);
    if (!rows.empty())
        m_rows.swap(rows);
    m_type = type;
    m_bitsPerPixel = bits;
    m_width = width;
    m_height = height;
    m_stride = stride;
    // Row pointers are rebuilt every time, because the buffer or stride may have changed even when
    // the table was kept.
    for (int y = 0; y < height; ++y)
        m_rows[y] = m_pixels.get() + static_cast<size_t>(y) * stride;
    m_palette.clear();
    const int paletteCount = PaletteCapacity(type);
    for (int i = 0; i < paletteCount; ++i)
    {
        // With 4 entries the levels are i*255/3: 0, 85, 170, 255. The check for a count of 1
        // avoids a division by zero.
        const BYTE level = static_cast<BYTE>(paletteCount == 1 ? 0 : i * 255 / (paletteCount - 1));
        m_palette.push_back(RGBQUAD{level, level, level, 0});
    }
    ClearRoi();
    return true;
}

int CQvImage::Create(int type, int width, int height, int /*reserved*/)
{
    try
    {
        if (!Allocate(type, width, height))
            return 0;
    }
    catch (const std::bad_alloc&)
    {
        return 0;
    }
    // The whole buffer is cleared, padding included, because a kept buffer still holds the
    // previous pixels.
    std::memset(m_pixels.get(), 0, static_cast<size_t>(m_stride) * m_height);
    return 1;
}

int CQvImage::CreateUncleared(int type, int width, int height)
{
    try
    {
        if (!Allocate(type, width, height))
            return 0;
    }
    catch (const std::bad_alloc&)
    {
        return 0;
    }
    const size_t pixelBytes = static_cast<size_t>(m_width) * (m_bitsPerPixel / 8);
    // Only the bytes past each row's pixels are zeroed: width 10 at 24 bits leaves 2 per row.
    const size_t padding = static_cast<size_t>(m_stride) - pixelBytes;
    if (padding != 0)
        for (BYTE* row : m_rows)
            std::memset(row + pixelBytes, 0, padding);
    return 1;
}

void CQvImage::Initialize()
{
    Remove();
    // Remove keeps the model, so a reset needs QV_GRAY set here.
    m_type = QV_GRAY;
}

void CQvImage::Remove()
{
    m_bitsPerPixel = 0;
    m_width = 0;
    m_height = 0;
    m_stride = 0;
    m_pixels.reset();
    m_rows.clear();
    m_palette.clear();
    ClearRoi();
}

BYTE* CQvImage::GetPixel(int x, int y)
{
    return const_cast<BYTE*>(std::as_const(*this).GetPixel(x, y));
}

const BYTE* CQvImage::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return nullptr;
    // In RGB24 with a stride of 32, pixel (2,1) starts at 32 + 2*3 = 38.
    return m_pixels.get() + static_cast<size_t>(y) * m_stride + static_cast<size_t>(x) * (m_bitsPerPixel / 8);
}

int CQvImage::SetPalette(const RGBQUAD* entries, int count)
{
    if (!entries || count < 1 || count > PaletteCapacity(m_type))
        return 0;
    m_palette.assign(entries, entries + count);
    return 1;
}

int CQvImage::SetRoi(int kind, std::unique_ptr<int[]> points, int count)
{
    // A rectangle or ellipse needs exactly 2 points and a polygon 3 or more. Anything else clears
    // the current region, and the passed points are freed when the unique_ptr goes out of scope.
    const bool fits = points
        && (((kind == QV_ROI_RECT || kind == QV_ROI_ELLIPSE) && count == 2) || (kind == QV_ROI_POLYGON && count >= 3));
    if (!fits)
    {
        ClearRoi();
        return 0;
    }
    m_roiKind = kind;
    m_roiCount = count;
    m_roiPoints = std::move(points);
    return 1;
}

void CQvImage::ClearRoi()
{
    m_roiKind = QV_ROI_NONE;
    m_roiCount = 0;
    m_roiPoints.reset();
}
