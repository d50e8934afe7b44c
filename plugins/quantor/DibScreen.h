// Packed DIBs (PackedDib.h) meeting the screen and painters: logical palettes of their colour tables, DIBs of
// bitmaps and of what the screen shows (a rectangle, a window, a client area), painting a DIB, and the DIB error
// messages. A bitmap is a QImage, a device context a QPainter (or the paint device behind it). UI thread only.
//
// A Linux display has no hardware palette: every display is true colour. The device palette is therefore that of a
// true-colour display: GetDevicePaletteSize answers 0 for it, MakeSystemPalette gives a palette of no entries, and a
// palette handed to BitmapToPackedDib or DrawDib selects no device colours; it only gives an indexed bitmap the
// colours of its DIB's table.
#pragma once

#include "quantor/PackedDib.h"

#include <QList>
#include <QRect>
#include <QRgb>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QImage;
class QPaintDevice;
class QPainter;
class QWidget;

namespace quantor {

constexpr uint16_t kPaletteVersion = 0x300;
constexpr uint8_t PC_EXPLICIT = 0x02;  // the entry's red and green bytes are a device palette index

struct PALETTEENTRY
{
    uint8_t peRed = 0, peGreen = 0, peBlue = 0, peFlags = 0;
};

// A logical palette: its LOGPALETTE record is the version, the entry count (16 bits each) and the 4-byte entries.
struct DibPalette
{
    uint16_t palVersion = kPaletteVersion;
    std::vector<PALETTEENTRY> entries;

    std::vector<uint8_t> Bytes() const;
    // The entries as a QImage colour table (opaque).
    QList<QRgb> ColorTable() const;
};

// The palette of the DIB's colour table (RGBQUAD or RGBTRIPLE entries, flags 0); none when the DIB has no table or
// its table is not whole.
std::optional<DibPalette> MakeDibPalette(const PackedDib& dib);
// One explicit entry per palette index of the screen (none on a true-colour display, so a palette of no entries).
// Without a screen the error "Error getting a DC!" is shown and none is given.
std::optional<DibPalette> MakeSystemPalette();
// The device's palette size, or its colour count when that is 0: a device of 8 or fewer bits per pixel (an
// indexed or monochrome image) has 2^bits entries; a true-colour device (every display, printer and RGB image)
// answers 0.
int GetDevicePaletteSize(const QPaintDevice& device);

// A packed DIB of the bitmap: 1- and 8-bit bitmaps keep their bit count with a colour table of 2 or 256 entries
// (the palette's colours when one with entries is given, the pixels then matched to the nearest of them; a grey
// image's ramp otherwise), deeper ones up to 24 bits become 24-bit DIBs and the rest 32-bit ones whose fourth byte
// is 0; rows bottom-up. Empty for a null bitmap or one too large.
PackedDib BitmapToPackedDib(const QImage& bitmap, const DibPalette* palette);

// What the screen shows in the rectangle (global coordinates), clipped to the screen (left and top at least 0,
// right and bottom at most the screen's size); null for a rectangle that is empty before or after clipping, or
// without a screen.
QImage GrabScreenBitmap(const QRect& screenRect);
// The same as a packed DIB through BitmapToPackedDib with the system palette; empty when nothing was grabbed.
PackedDib GrabScreenDib(const QRect& screenRect);
// A rectangle of the window's client area (its own coordinates), as the screen shows it; empty without a window.
PackedDib GrabClientRectDib(const QWidget* window, const QRect& clientRect);
enum GrabKind { kGrabWindow = 1, kGrabClient = 2 };
// kGrabWindow the whole window with its frame, kGrabClient its client area; empty for other kinds or no window.
PackedDib GrabWindowDib(const QWidget* window, int kind);

// Paints the DIB's source rectangle (top-down picture coordinates) into the destination rectangle: unscaled when
// the sizes match, else stretched with whole pixels (no smoothing). A core-header DIB paints like an info-header
// one; a 32-bit DIB's fourth byte is no alpha. The palette changes nothing on a true-colour device. The scan lines
// painted, 0 without a DIB or for one that cannot be painted (compressed, not whole).
int DrawDib(QPainter& painter, const QRect& dest, const PackedDib& dib, const QRect& source,
            const DibPalette* palette);
// The DIB as an image (ARGB32-free: 32-bit DIBs give RGB32); null when it cannot be painted.
QImage DibToImage(const PackedDib& dib);

// The error box of a DIB operation: error icon and OK, the text of index 0..27, "Undefined Error!" for any other.
void ShowDibError(int index);
// The text of an error index, as ShowDibError shows it.
std::string DibErrorText(int index);

}  // namespace quantor
