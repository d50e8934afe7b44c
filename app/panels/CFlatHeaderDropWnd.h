// The pair of arrows that marks where a dragged header item would drop: a top-most tool window of the drop colour,
// 12 pixels wide and the header's height + 20 high, shaped as a downward arrow at its top and an upward one at its
// bottom whose tips stand at x = 6. Made by CFlatHeaderControl on the first drop position and deleted at the end of
// the drag or on a position that is none. UI thread.
#pragma once

#include "types/ColorRef.h"

#include <QWidget>

class CFlatHeaderDropWnd : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 12;
    // The arrows are centred this far left of the drop line.
    static constexpr int kLeftOfLine = 6;

    CFlatHeaderDropWnd(int headerHeight, COLORREF colour);

    int ArrowsHeight() const { return m_height; }
    // Centres the arrows kLeftOfLine pixels left of the drop line `x` and on `centreY` (screen coordinates).
    void PlaceAt(int x, int centreY);

    // The window's shape for a window `h` high.
    static QRegion Arrows(int h);

private:
    int m_height;
};
