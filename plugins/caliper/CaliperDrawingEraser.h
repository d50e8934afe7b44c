// Takes the caliper's drawing out of a picture that another plug-in changed while the drawing was in it. The
// caliper knows the picture it drew on (untouched), what it put into the document (drawn) and what the document
// holds now (changed); the pixels it drew are the ones where drawn and untouched differ. Each of them gets what the
// other plug-in made of the untouched pixel, found in this order:
// - a change that maps colours to colours (inversion, brightness, levels, pseudo-colour) is learnt from the pixels
//   the caliper did not draw on: a drawn pixel takes what every undrawn pixel of its untouched colour became;
// - a drawn pixel the change left as it was gets its untouched pixel back;
// - any other takes the mean of its neighbours that are known by then (the change could not be learnt there).
// All three images are RGB32 of one size; only the colour bytes are compared. UI thread only.
#pragma once

#include <QImage>

namespace caliper {

// Rewrites `changed` in place; nothing for images of different sizes or formats.
void EraseDrawing(const QImage& untouched, const QImage& drawn, QImage& changed);

}  // namespace caliper
