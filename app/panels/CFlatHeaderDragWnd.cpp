/*
 * Sets up the drag picture: a frameless top-most tool window, disabled and transparent to input,
 * showing the pixmap over the item's screen rectangle.
 */
#include "panels/CFlatHeaderDragWnd.h"

CFlatHeaderDragWnd::CFlatHeaderDragWnd(const QPixmap& picture, const QRect& item, int index) : m_index(index)
{
    setObjectName(QStringLiteral("flatHeaderDragWindow"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                   Qt::WindowTransparentForInput);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setEnabled(false);
    setPixmap(picture);
    setGeometry(item);
}
