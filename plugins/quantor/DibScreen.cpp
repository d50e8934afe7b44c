/*
 * Moves pictures between QImage bitmaps and packed DIBs, builds logical palettes, grabs the screen
 * and paints DIBs. The grab functions narrow a window or rectangle down to GrabScreenDib, which
 * grabs the screen and passes the bitmap with the system palette to BitmapToPackedDib. Painting
 * goes the other way: DrawDib asks DibToImage for a QImage, which first turns a core-header DIB
 * into an info-header copy and then decodes it through CQvImage. Error texts come from the
 * plugin's string table by index.
 */
#include "quantor/DibScreen.h"

#include "quantor/QuantorStrings.h"

#include "qvimage/QvImageDib.h"
#include "qvimage/QvImageViews.h"
#include "ui/MessageBox.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <cstring>

namespace quantor {

namespace {

// The colour table an indexed bitmap of `bits` gets without a palette.
QList<QRgb> OwnTable(const QImage& bitmap, int bits)
{
    // A bitmap's own colour table wins; otherwise a grey ramp: 1 bit gives black and white (0,
    // 255), 8 bits the levels 0..255.
    if (bitmap.colorCount() > 0)
        return bitmap.colorTable();
    QList<QRgb> ramp;
    for (int i = 0; i < (1 << bits); ++i) {
        const int grey = bits == 1 ? 255 * i : i;
        ramp.append(qRgb(grey, grey, grey));
    }
    return ramp;
}

// An info-header copy of a core-header DIB: the same picture with RGBQUAD table entries.
PackedDib InfoHeaderCopy(const PackedDib& dib)
{
    // Builds a blank info-header DIB of the same size and bit count, widens each 3-byte table
    // entry into a 4-byte slot and copies the whole pixel area at once, since row padding does not
    // depend on the header kind.
    const uint8_t* pixels = LocateDibPixels(dib);
    PackedDib info = MakeBlankDib(GetDibWidth(dib), GetDibHeight(dib), DibBitCount(dib));
    uint8_t* infoPixels = LocateDibPixels(info);
    if (!pixels || !infoPixels)
        return {};
    const size_t rowBytes = static_cast<size_t>(info.data() + info.size() - infoPixels);
    if (static_cast<size_t>(dib.data() + dib.size() - pixels) < rowBytes)
        return {};  // rows not whole
    // Copies only as many entries as both tables hold.
    for (int i = 0; i < GetDibColorCount(dib) && i < GetDibColorCount(info); ++i)
        std::memcpy(info.data() + kInfoHeaderSize + 4 * i, dib.data() + kCoreHeaderSize + 3 * i, 3);
    std::memcpy(infoPixels, pixels, rowBytes);
    return info;
}

}  // namespace

// Little-endian LOGPALETTE: the version 0x300 becomes bytes 0x00, 0x03; two entries give 12 bytes
// with count bytes 2, 0.
std::vector<uint8_t> DibPalette::Bytes() const
{
    std::vector<uint8_t> bytes(4 + 4 * entries.size());
    const auto count = static_cast<uint16_t>(entries.size());
    bytes[0] = static_cast<uint8_t>(palVersion), bytes[1] = static_cast<uint8_t>(palVersion >> 8);
    bytes[2] = static_cast<uint8_t>(count), bytes[3] = static_cast<uint8_t>(count >> 8);
    for (size_t i = 0; i < entries.size(); ++i) {
        uint8_t* p = bytes.data() + 4 + 4 * i;
        p[0] = entries[i].peRed;
        p[1] = entries[i].peGreen;
        p[2] = entries[i].peBlue;
        p[3] = entries[i].peFlags;
    }
    return bytes;
}

QList<QRgb> DibPalette::ColorTable() const
{
    QList<QRgb> table;
    for (const PALETTEENTRY& e : entries)
        table.append(qRgb(e.peRed, e.peGreen, e.peBlue));
    return table;
}

// DIB tables store blue, green, red, so p[2] is red; info-header entries are 4 bytes, core-header
// ones 3. A DIB whose pixels cannot be located gets no palette.
std::optional<DibPalette> MakeDibPalette(const PackedDib& dib)
{
    const int colours = GetDibColorCount(dib);
    if (colours == 0 || !LocateDibPixels(dib))
        return std::nullopt;
    const bool info = IsInfoHeaderDib(dib);
    const size_t header = info ? kInfoHeaderSize : kCoreHeaderSize;
    const size_t entry = info ? 4 : 3;
    DibPalette palette;
    palette.entries.resize(static_cast<size_t>(colours));
    for (size_t i = 0; i < palette.entries.size(); ++i) {
        const uint8_t* p = dib.data() + header + entry * i;
        palette.entries[i] = {p[2], p[1], p[0], 0};
    }
    return palette;
}

// Depths 1 to 8 give 2^depth (8 gives 256); any other depth gives 0.
int GetDevicePaletteSize(const QPaintDevice& device)
{
    const int depth = device.depth();
    return depth > 0 && depth <= 8 ? 1 << depth : 0;
}

std::optional<DibPalette> MakeSystemPalette()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        ShowDibError(6);
        return std::nullopt;
    }
    const int depth = screen->depth();
    // The same rule as GetDevicePaletteSize, on the screen's depth.
    const int size = depth > 0 && depth <= 8 ? 1 << depth : 0;
    DibPalette palette;
    for (int i = 0; i < size; ++i)
        palette.entries.push_back({static_cast<uint8_t>(i & 0xFF), static_cast<uint8_t>(i >> 8), 0, PC_EXPLICIT});
    return palette;
}

PackedDib BitmapToPackedDib(const QImage& bitmap, const DibPalette* palette)
{
    if (bitmap.isNull())
        return {};
    const int depth = bitmap.depth();
    // Depth 1 stays 1, 2..8 become 8, 9..24 become 24 and deeper 32; e.g. a 16-bit bitmap gives a
    // 24-bit DIB with no table.
    const int bits = depth == 1 ? 1 : depth <= 8 ? 8 : depth <= 24 ? 24 : 32;
    const int colours = bits <= 8 ? 1 << bits : 0;
    PackedDib dib = MakeBlankDib(bitmap.width(), bitmap.height(), bits);
    if (dib.empty())
        return {};

    QImage pixels;
    QList<QRgb> table;
    if (bits <= 8) {
        const QImage::Format format = bits == 1 ? QImage::Format_Mono : QImage::Format_Indexed8;
        if (palette && !palette->entries.empty()) {
            // Through true colour: Qt keeps the indices of a picture already of the target format.
            table = palette->ColorTable().mid(0, colours);
            pixels = bitmap.convertToFormat(QImage::Format_RGB32).convertToFormat(format, table, Qt::ThresholdDither);
        } else {
            table = OwnTable(bitmap, bits).mid(0, colours);
            // An image already in the target format, or any 1-bit one, keeps its indices through
            // the conversion.
            if (bitmap.format() == format || bits == 1)
                pixels = bitmap.convertToFormat(format);
            else  // a grey (or alpha) picture: its values index the ramp
                pixels = QImage(bitmap.constBits(), bitmap.width(), bitmap.height(), bitmap.bytesPerLine(),
                                QImage::Format_Indexed8);
        }
        // Table entries go after the info header in blue, green, red order; the fourth byte keeps
        // what MakeBlankDib wrote.
        for (int i = 0; i < table.size(); ++i) {
            uint8_t* entry = dib.data() + kInfoHeaderSize + 4 * i;
            entry[0] = static_cast<uint8_t>(qBlue(table[i]));
            entry[1] = static_cast<uint8_t>(qGreen(table[i]));
            entry[2] = static_cast<uint8_t>(qRed(table[i]));
        }
    } else {
        // BGR888 is the 24-bit DIB byte order; RGB32 lies in memory as blue, green, red, 0xFF, as
        // a 32-bit DIB expects apart from the fourth byte.
        pixels = bitmap.convertToFormat(bits == 24 ? QImage::Format_BGR888 : QImage::Format_RGB32);
    }
    if (pixels.isNull())
        return {};

    const size_t offset = kInfoHeaderSize + static_cast<size_t>(colours) * 4;
    const uint32_t rowBytes = DibRowBytes(bitmap.width(), bits);
    // Only the meaningful bytes of a row are copied, leaving the padding as MakeBlankDib wrote it:
    // width 3 at 24 bits uses 9 bytes, width 10 at 1 bit uses 2.
    const size_t used = (static_cast<size_t>(bitmap.width()) * static_cast<size_t>(bits) + 7) / 8;
    for (int y = 0; y < bitmap.height(); ++y) {
        // DIB rows run bottom-up: with height 3, picture row 0 goes to DIB row 2.
        uint8_t* row = dib.data() + offset + static_cast<size_t>(bitmap.height() - 1 - y) * rowBytes;
        std::memcpy(row, pixels.constScanLine(y), used);
        if (bits == 32)
            for (int x = 0; x < bitmap.width(); ++x)
                row[4 * x + 3] = 0;  // as the display gives it: no alpha
    }
    return dib;
}

QImage GrabScreenBitmap(const QRect& screenRect)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screenRect.isEmpty() || screen == nullptr)
        return {};
    // Clipped against the screen's size at the origin; window id 0 makes grabWindow take the whole
    // screen.
    const QRect clipped = screenRect & QRect(QPoint(0, 0), screen->size());
    if (clipped.isEmpty())
        return {};
    return screen->grabWindow(0, clipped.x(), clipped.y(), clipped.width(), clipped.height()).toImage();
}

PackedDib GrabScreenDib(const QRect& screenRect)
{
    const QImage bitmap = GrabScreenBitmap(screenRect);
    if (bitmap.isNull())
        return {};
    // Without a palette BitmapToPackedDib falls back to the bitmap's own table.
    const std::optional<DibPalette> palette = MakeSystemPalette();
    return BitmapToPackedDib(bitmap, palette ? &*palette : nullptr);
}

PackedDib GrabClientRectDib(const QWidget* window, const QRect& clientRect)
{
    if (window == nullptr)
        return {};
    // Only the top-left is mapped to global coordinates; the size is kept.
    return GrabScreenDib(QRect(window->mapToGlobal(clientRect.topLeft()), clientRect.size()));
}

PackedDib GrabWindowDib(const QWidget* window, int kind)
{
    if (window == nullptr)
        return {};
    const QRect client(window->mapToGlobal(QPoint(0, 0)), window->size());
    switch (kind) {
    // A top-level window's frame geometry is already global and includes its frame; a child widget
    // has no frame, so its client rectangle is taken.
    case kGrabWindow: return GrabScreenDib(window->isWindow() ? window->frameGeometry() : client);
    case kGrabClient: return GrabScreenDib(client);
    default: return {};
    }
}

QImage DibToImage(const PackedDib& dib)
{
    // A core-header DIB is converted and the info-header copy decoded instead; a copy that cannot
    // be made gives a null image.
    if (!IsInfoHeaderDib(dib)) {
        const PackedDib info = InfoHeaderCopy(dib);
        return info.empty() ? QImage() : DibToImage(info);
    }
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
    const size_t size = QVDibSize(header);
    // Only uncompressed DIBs whose computed size fits in the buffer are decoded.
    if (header->biCompression != BI_RGB || size == 0 || size > dib.size())
        return {};
    CQvImage image;
    if (!DIB2QVIMG(header, &image, 0))
        return {};
    QImage view = QvImageToQImage(image);
    if (view.format() == QImage::Format_ARGB32)  // the fourth byte of a DIB's pixel is no alpha
        view = QImage(view.constBits(), view.width(), view.height(), view.bytesPerLine(), QImage::Format_RGB32);
    // The copy gives the result its own pixels, independent of the local image and view that end
    // here.
    return view.copy();
}

int DrawDib(QPainter& painter, const QRect& dest, const PackedDib& dib, const QRect& source,
            const DibPalette* palette)
{
    (void)palette;  // no device palette to select on a true-colour display
    if (dib.empty())
        return 0;
    const QImage image = DibToImage(dib);
    if (image.isNull())
        return 0;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Equal sizes paint unscaled at the destination's corner; otherwise the source is stretched,
    // and with smoothing off each pixel is repeated whole.
    if (dest.size() == source.size())
        painter.drawImage(dest.topLeft(), image, source);
    else
        painter.drawImage(dest, image, source);
    painter.restore();
    // Rows of the source that lie inside the image: rows 10..59 of a 40-row image count 30.
    return (source & image.rect()).height();
}

std::string DibErrorText(int index)
{
    // Indices outside 0..kDibErrorCount-1 fall back to the undefined-error text.
    return QuantorString(index >= 0 && index < kDibErrorCount ? IDS_DIB_ERROR_FIRST + index
                                                              : IDS_DIB_ERROR_UNDEFINED);
}

void ShowDibError(int index)
{
    // No caption: the application's name stands, as for every box given none.
    MessageBox(DibErrorText(index), std::string(), MB_OK | MB_ICONERROR);
}

}  // namespace quantor
