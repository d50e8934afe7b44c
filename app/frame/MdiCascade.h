// View > Cascade as the desktop's own cascade arranges windows: each image window that is not minimised gets two
// thirds of the main area's width and height, one title bar lower and further right than the window behind it, and
// a window that would reach past the area starts again at the top left; the active window ends in front. A
// maximised window is restored first. UI thread.
#pragma once

class QMdiArea;

void CascadeSubWindows(QMdiArea& area);
