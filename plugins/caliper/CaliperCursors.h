// The caliper's pointer shapes over the image (a cross with a small line, and a cross with a small circle) and the
// icon of its dialog (resource 5002 of the module), drawn rather than loaded: the module carries no resource files.
#pragma once

#include <QCursor>
#include <QIcon>

namespace caliper {

const QCursor& LineCursor();
const QCursor& CircleCursor();

// The dialog's icon (5002), large (32 x 32) and small (16 x 16): a slide caliper's beam and jaws.
QIcon DialogIcon();

}  // namespace caliper
