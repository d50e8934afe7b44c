// The modeless windows the program opens beside its main window (the video recorder, the calibration windows, a
// plug-in's panel): each is owned by the main window, so that a click in the main window never sends it behind and
// it minimises with it; it opens wholly on the work area of the screen that shows its owner; and the command that
// opened it brings it back. UI thread only.
#pragma once

#include "types/VistrelExport.h"

#include <QPoint>
#include <QRect>
#include <Qt>

class QWidget;

// The flags of an owned top-level window: a title bar with a close box, kept above its owner by the window manager.
VISTREL_EXPORT Qt::WindowFlags OwnedWindowFlags();

// Shows the window where the user can reach it: restored when minimised, raised and made the active window.
VISTREL_EXPORT void BringBack(QWidget& window);

// The top-left that puts `frame` wholly inside `area`, moved as little as it takes (at the area's left or top when
// the frame is wider or taller than the area).
VISTREL_EXPORT QPoint WhollyInside(const QRect& frame, const QRect& area);

// Keeps the window wholly on the work area of its owner's screen (the primary screen without an owner): when it is
// first shown it is centred on its owner unless it was placed already, then moved inside; once the window manager
// has put its frame round it, the frame is brought inside once more. After that the user's placement holds.
VISTREL_EXPORT void KeepWhollyOnScreen(QWidget& window);
