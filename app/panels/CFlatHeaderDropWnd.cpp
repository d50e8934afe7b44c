/*
 * Builds the drop marker: a window filled with the drop colour and masked down to two arrows, a
 * downward one in its top 10 rows and an upward one in its bottom 10, both tips on the column x =
 * 6, then moved so those tips stand just left of a drop line.
 */
#include "panels/CFlatHeaderDropWnd.h"

#include <QPalette>
#include <QPolygon>
#include <QRegion>

CFlatHeaderDropWnd::CFlatHeaderDropWnd(int headerHeight, COLORREF colour) : m_height(headerHeight + 20)
{
    setObjectName(QStringLiteral("flatHeaderDropWindow"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                   Qt::WindowTransparentForInput);
    setAttribute(Qt::WA_ShowWithoutActivating);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
    setPalette(pal);
    setAutoFillBackground(true);
    resize(kWidth, m_height);
    setMask(Arrows(m_height));
}

QRegion CFlatHeaderDropWnd::Arrows(int h)
{
    const QPolygon down(
        {QPoint(8, 0), QPoint(8, 4), QPoint(11, 4), QPoint(6, 9), QPoint(1, 4), QPoint(4, 4), QPoint(4, 0)});
    const QPolygon up({QPoint(4, h), QPoint(4, h - 4), QPoint(0, h - 4), QPoint(6, h - 10), QPoint(12, h - 4),
                       QPoint(8, h - 4), QPoint(8, h)});
    return QRegion(down).united(QRegion(up));
}

// For x = 100 the window's left edge goes to 100 - 6 - 6 = 88, so the tips at x = 6 land on 94.
void CFlatHeaderDropWnd::PlaceAt(int x, int centreY)
{
    // The window's centre (its left edge + half its width, as a window's centre is reckoned) kLeftOfLine to the left.
    move(x - kLeftOfLine - kWidth / 2, centreY - m_height / 2);
}
