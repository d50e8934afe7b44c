/*
 * Removes the caliper's drawing from a picture that another plug-in changed, using three passes
 * over the RGB32 images and then a neighbour fill. The first pass marks the drawn pixels and
 * collects the untouched colours under them as the keys of `learnt`. The second pass looks at
 * undrawn pixels only and records what each of those colours became in `changed`. The third pass
 * rewrites each drawn pixel from that mapping or from its untouched colour, or marks it pending.
 * FillFromNeighbours then fills the pending pixels and clears the mask as it goes.
 */
#include "caliper/CaliperDrawingEraser.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace caliper {
namespace {

// Masks the three colour bytes of a QRgb, so the top byte is never compared or copied.
constexpr QRgb kColourBits = 0x00FFFFFF;

bool SameColour(QRgb a, QRgb b) { return ((a ^ b) & kColourBits) == 0; }

// The colour of `colour` with the fourth byte of `pixel`: only colours are taken from elsewhere.
QRgb ColourInto(QRgb pixel, QRgb colour) { return (pixel & ~kColourBits) | (colour & kColourBits); }

// What one untouched colour became where the caliper drew nothing.
struct Learnt
{
    QRgb became = 0;
    // `became` is used only in the Consistent state. Conflicting means that undrawn pixels of this
    // colour turned into at least two different colours, so no mapping is applied.
    enum State : uint8_t { Unseen, Consistent, Conflicting } state = Unseen;
};

// Fills the pixels still marked from their known neighbours, ring by ring inwards; a pixel with no known
// neighbour anywhere keeps `fallback` (the whole picture was drawn over).
void FillFromNeighbours(QImage& picture, std::vector<uint8_t>& pending, const QImage& fallback)
{
    const int width = picture.width();
    const int height = picture.height();
    // Indices are row-major (y * width + x), as in `pending`.
    std::vector<size_t> left;
    for (size_t i = 0; i < pending.size(); ++i)
        if (pending[i])
            left.push_back(i);
    while (!left.empty()) {
        std::vector<std::pair<size_t, QRgb>> filled;
        std::vector<size_t> still;
        for (size_t i : left) {
            const int x = static_cast<int>(i % static_cast<size_t>(width));
            const int y = static_cast<int>(i / static_cast<size_t>(width));
            int r = 0, g = 0, b = 0, n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= width || ny >= height)
                        continue;
                    if (pending[static_cast<size_t>(ny) * static_cast<size_t>(width) + static_cast<size_t>(nx)])
                        continue;
                    const QRgb c = reinterpret_cast<const QRgb*>(picture.constScanLine(ny))[nx];
                    r += qRed(c), g += qGreen(c), b += qBlue(c), ++n;
                }
            // No neighbour is known yet, so the pixel is retried in a later ring once its
            // neighbours are filled.
            if (n == 0) {
                still.push_back(i);
                continue;
            }
            // This is a rounded mean of the known neighbours. For example, reds of 10, 20 and 25
            // give (55 + 1) / 3 = 18.
            filled.emplace_back(i, qRgb((r + n / 2) / n, (g + n / 2) / n, (b + n / 2) / n));
        }
        // Nothing known around what is left: the untouched pixels stand.
        if (filled.empty()) {
            for (size_t i : still) {
                const int x = static_cast<int>(i % static_cast<size_t>(width));
                const int y = static_cast<int>(i / static_cast<size_t>(width));
                QRgb& pixel = reinterpret_cast<QRgb*>(picture.scanLine(y))[x];
                pixel = ColourInto(pixel, reinterpret_cast<const QRgb*>(fallback.constScanLine(y))[x]);
            }
            return;
        }
        // A ring is filled from what was known before it, so the result does not depend on the scan order.
        for (const auto& [i, colour] : filled) {
            const int x = static_cast<int>(i % static_cast<size_t>(width));
            const int y = static_cast<int>(i / static_cast<size_t>(width));
            QRgb& pixel = reinterpret_cast<QRgb*>(picture.scanLine(y))[x];
            pixel = ColourInto(pixel, colour);
            // The pixel is cleared only after the whole ring has been computed, so it counts as
            // known from the next ring on.
            pending[i] = 0;
        }
        left = std::move(still);
    }
}

}  // namespace

void EraseDrawing(const QImage& untouched, const QImage& drawn, QImage& changed)
{
    if (untouched.size() != drawn.size() || untouched.size() != changed.size() ||
        untouched.format() != QImage::Format_RGB32 || drawn.format() != QImage::Format_RGB32 ||
        changed.format() != QImage::Format_RGB32)
        return;
    const int width = untouched.width();
    const int height = untouched.height();
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<uint8_t> drawnOn(count, 0);
    std::unordered_map<QRgb, Learnt> learnt;
    for (int y = 0; y < height; ++y) {
        const auto* u = reinterpret_cast<const QRgb*>(untouched.constScanLine(y));
        const auto* d = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        for (int x = 0; x < width; ++x)
            if (!SameColour(u[x], d[x])) {
                drawnOn[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = 1;
                // The untouched colours under the drawing are the only ones that need learning.
                learnt.try_emplace(u[x] & kColourBits);
            }
    }
    // No pixel differs, so nothing was drawn and `changed` stays as it is.
    if (learnt.empty())
        return;
    for (int y = 0; y < height; ++y) {
        const auto* u = reinterpret_cast<const QRgb*>(untouched.constScanLine(y));
        const auto* c = reinterpret_cast<const QRgb*>(changed.constScanLine(y));
        const uint8_t* mask = &drawnOn[static_cast<size_t>(y) * static_cast<size_t>(width)];
        for (int x = 0; x < width; ++x) {
            if (mask[x])
                continue;
            const auto at = learnt.find(u[x] & kColourBits);
            // Colours the caliper never drew over are not tracked.
            if (at == learnt.end())
                continue;
            Learnt& colour = at->second;
            if (colour.state == Learnt::Unseen) {
                colour.became = c[x];
                colour.state = Learnt::Consistent;
            } else if (colour.state == Learnt::Consistent && !SameColour(colour.became, c[x])) {
                // Once a colour is Conflicting it stays that way for the rest of the pass.
                colour.state = Learnt::Conflicting;
            }
        }
    }
    std::vector<uint8_t> pending(count, 0);
    bool anyPending = false;
    for (int y = 0; y < height; ++y) {
        const auto* u = reinterpret_cast<const QRgb*>(untouched.constScanLine(y));
        const auto* d = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        auto* c = reinterpret_cast<QRgb*>(changed.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            if (!drawnOn[i])
                continue;
            // The operator[] call always finds an existing entry, because every drawn pixel's
            // untouched colour was inserted in the first pass.
            const Learnt& colour = learnt[u[x] & kColourBits];
            // Unseen colours (no undrawn pixel shares them) and Conflicting colours fall through
            // to the next two tests.
            if (colour.state == Learnt::Consistent) {
                c[x] = ColourInto(c[x], colour.became);
            } else if (SameColour(c[x], d[x])) {
                c[x] = ColourInto(c[x], u[x]);
            } else {
                pending[i] = 1;
                anyPending = true;
            }
        }
    }
    // The fill averages only pixels that are not pending, and it reads the values this pass has
    // already rewritten.
    if (anyPending)
        FillFromNeighbours(changed, pending, untouched);
}

}  // namespace caliper
