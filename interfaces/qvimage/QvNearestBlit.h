// Pixel work of the display window on its 32-bit surfaces (RGB32 or ARGB32, alpha left opaque): image drawing by
// nearest neighbour, never smoothed, and plain rectangle fills. Only the window pixels inside the clip rectangle
// and the surface are written, and only the source pixels they show are read, so drawing a zoomed-in corner of a
// large image costs the corner, not the image. Surfaces of other formats are left untouched. Any thread, one
// surface at a time. A large drawing is split into bands of rows shared with the kept threads of QvRowBands.h; each
// band is drawn exactly as the whole would draw it, and the call returns when all are done.
#pragma once

#include "qvimage/CQvImage.h"
#include "types/VistrelExport.h"
#include "types/WinGeometry.h"

#include <QImage>

// Draws `image` with its pixel (0, 0) at window position `origin`, pixel (x, y) covering the window pixels given by
// the zoom rule of QvZoomMapping.h. Grey models show their level, indexed models their palette colour (an index
// beyond the palette shows black), RGB and RGBA models their colour without alpha. threads: as QvBandThreads
// takes it, for the drawn area.
VISTREL_EXPORT void BlitNearest(const CQvImage& image, float ratio, CPoint origin, const CRect& clip,
                                QImage& surface, int threads = 0);

// Fills the part of `rect` inside the surface with an 0xRRGGBB colour.
void FillSurfaceRect(QImage& surface, const CRect& rect, QRgb colour);
