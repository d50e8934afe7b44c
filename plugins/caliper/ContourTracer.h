// Moore-neighbour tracing of the outline of a region of one colour in a 32-bit bitmap: the caliper's circle finds
// its samples by tracing the ellipse it drew. Reads the bitmap in place; neighbours outside it are never read.
// Any thread, one tracer per bitmap.
#pragma once

#include "types/WinGeometry.h"

#include <QImage>

#include <cstddef>
#include <vector>

class CContourTracer
{
public:
    static constexpr size_t kMaxPoints = 65535;

    explicit CContourTracer(const QImage& bitmap) : m_bitmap(bitmap) {}

    // The outline through the pixels of `colour` from (x, y), the start pixel first. Directions are numbered 0 up,
    // 1 up-left, 2 left, ... 7 up-right; each search starts two directions back from where the last step came
    // from, and the trace ends where it began with the first step taken again, at a pixel without neighbour of the
    // colour, or at kMaxPoints points.
    std::vector<CPoint> Trace(QRgb colour, int x, int y) const;

private:
    bool Has(QRgb colour, int x, int y) const;
    // The first direction from `from` on whose neighbour has the colour; -1 when none has.
    int Search(QRgb colour, int x, int y, int from) const;

    QImage m_bitmap;  // shares the caller's pixels: Qt copies them only on a write, which the tracer never makes
};
