/*
 * Walks the outline of a region of one colour pixel by pixel. Has checks bounds and compares the
 * colour, Search scans the eight neighbours in turn from a given direction, and Trace chains
 * Search's answers into the point list.
 */
#include "caliper/ContourTracer.h"

namespace {

// Offsets for direction d. With y growing downwards, the order runs up, left, down, right, which
// is counter-clockwise on screen.
constexpr int kStepX[8] = {0, -1, -1, -1, 0, 1, 1, 1};
constexpr int kStepY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

}  // namespace

bool CContourTracer::Has(QRgb colour, int x, int y) const
{
    // XOR then the 0xFFFFFF mask compares only red, green and blue, so alpha never matters.
    return x >= 0 && y >= 0 && x < m_bitmap.width() && y < m_bitmap.height() &&
           ((reinterpret_cast<const QRgb*>(m_bitmap.constScanLine(y))[x] ^ colour) & 0xFFFFFF) == 0;
}

int CContourTracer::Search(QRgb colour, int x, int y, int from) const
{
    for (int k = 0; k < 8; ++k) {
        const int d = (from + k) % 8;
        if (Has(colour, x + kStepX[d], y + kStepY[d]))
            return d;
    }
    return -1;
}

std::vector<CPoint> CContourTracer::Trace(QRgb colour, int x, int y) const
{
    std::vector<CPoint> points;
    points.emplace_back(x, y);
    const int first = Search(colour, x, y, 2);
    int cx = x;
    int cy = y;
    int from = 2;
    while (points.size() < kMaxPoints) {
        const int d = Search(colour, cx, cy, from);
        if (d == -1)
            break;
        // Coming back to the start ends the trace only when the next step repeats the first step
        // taken, so a start pixel the outline passes twice does not end it early.
        if (cx == x && cy == y && points.size() >= 2 && d == first)
            break;
        cx += kStepX[d];
        cy += kStepY[d];
        points.emplace_back(cx, cy);
        // The next search starts two directions back: after a step down (4), it begins at left
        // (2).
        from = (d + 6) % 8;
    }
    return points;
}
