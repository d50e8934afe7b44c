// The floating picture of a header item while the flat header drags it: a top-most tool window, disabled and
// transparent to input, that shows the item as the header draws it on a face-coloured ground with a raised edge.
// Made by CFlatHeaderControl when a drag starts and deleted when it ends. UI thread.
#pragma once

#include <QLabel>

class CFlatHeaderDragWnd : public QLabel
{
    Q_OBJECT

public:
    // `picture`: the item as drawn; `item`: its place on the screen; `index`: the logical index of the item.
    CFlatHeaderDragWnd(const QPixmap& picture, const QRect& item, int index);

    int Index() const { return m_index; }

private:
    int m_index;
};
