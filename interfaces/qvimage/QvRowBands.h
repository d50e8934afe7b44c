// Pixel work on the rows of a picture shared among the calling thread and a few threads kept for the purpose. The
// rows are cut into bands that the calling thread and the kept threads take one at a time as they come free: the
// caller starts at once and a thread that wakes late finds fewer bands left, or none, so a call never waits for a
// thread to wake, only for bands a thread has already begun. One call at a time uses the kept threads; a call made
// meanwhile on another thread takes all its bands itself. Each band must write only its own rows and read nothing
// another band writes, so that the bands together give exactly what one pass over all rows gives.
#pragma once

#include "types/VistrelExport.h"

#include <functional>

// The most threads a call that lets the bands choose uses, and the fewest pixels they split.
constexpr int kQvBandMaxThreads = 4;
constexpr long long kQvBandSplitPixels = 512 * 512;

// How many threads share `rows` rows that write `pixels` pixels. threads: 0 lets the bands choose (several, at
// most kQvBandMaxThreads and the cores the process may run on, only where the pixels are enough to repay them); 1
// keeps the work on the calling thread; n > 1 lets up to n threads (at most kQvBandMaxThreads) share it whatever the
// size.
VISTREL_EXPORT int QvBandThreads(long long pixels, int rows, int threads);

// Calls band(first, last) for bands of rows that cover [0, rows) once each, on up to `threads` threads (the caller
// among them), and returns when all are done. `band` must not throw.
VISTREL_EXPORT void QvForRowBands(int rows, int threads, const std::function<void(int first, int last)>& band);
