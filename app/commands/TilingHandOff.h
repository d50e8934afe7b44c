// Captures handed to the image-tiling tool instead of becoming documents: while the tool's window is on the bus, an
// image capture (the menu, the foot switch, the external trigger) and a still image of the device go to the tool.
// The bitmaps are "capture<n>.bmp" (n: g_nCaptureFileNo, passing names that exist) in the companion exchange folder,
// each created new. A capture that cannot be handed over is told. UI thread.
#pragma once

#include "types/WinRecords.h"

#include <cstddef>
#include <string>

class IAcquireHost;

// True when the image-tiling tool's window exists.
bool TilingToolListening();

// One snapshot at the capture size and depth, written as a bitmap file whose path goes to the tool with copy-data
// 9006. False when nothing was sent (no frame; or, told to the user, the file could not be written or the tool did
// not take it).
bool CaptureToTiling(IAcquireHost& host);

// A still image the device delivered: hardware of type 1 hands its bitmap over as a file (9006; compressed bitmaps
// and depths other than up to 14 or 24 bits are ignored), other hardware a fresh snapshot as a packed DIB with
// copy-data 9001. False when nothing was sent.
bool StillImageToTiling(IAcquireHost& host, const BITMAPINFOHEADER* dib, size_t bytes);
