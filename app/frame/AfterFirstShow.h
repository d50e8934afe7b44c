// Work that the first look of a window does not need (folder scans, thumbnails) waits until the window is on the
// screen: the user sees the window sooner and the work still runs at once after.
#pragma once

#include <functional>

class QWidget;

// Runs `work` from the event loop once the shown `window` is first exposed (mapped, and drawn by the time the work
// runs). Nothing runs if the window goes first. A window not shown yet is watched for its first paint instead.
void RunAfterFirstShow(QWidget& window, std::function<void()> work);
