#include "caliper/CaliperCursors.h"

#include <QPainter>
#include <QPixmap>

namespace {

// A 32 x 32 cross whose hot spot is its centre, with a glyph of the tool in the lower right.
QCursor MakeCursor(bool circle)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::white, 3));
    painter.drawLine(15, 2, 15, 28);
    painter.drawLine(2, 15, 28, 15);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(15, 2, 15, 28);
    painter.drawLine(2, 15, 28, 15);
    if (circle)
        painter.drawEllipse(20, 20, 9, 9);
    else
        painter.drawLine(20, 29, 29, 20);
    painter.end();
    return QCursor(pixmap, 15, 15);
}

// A slide caliper of `size` pixels: the beam along the top, the fixed jaw on the left, the sliding jaw to its right.
QPixmap CaliperGlyph(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const double u = size / 16.0;
    painter.scale(u, u);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(64, 64, 64));
    painter.drawRect(QRectF(1, 2, 14, 3));     // beam
    painter.drawRect(QRectF(1, 2, 3, 12));     // fixed jaw
    painter.setBrush(QColor(0, 64, 192));
    painter.drawRect(QRectF(8, 1, 3, 13));     // sliding jaw
    painter.setBrush(QColor(255, 255, 255));
    for (int tick = 0; tick < 4; ++tick)
        painter.drawRect(QRectF(5 + 2.5 * tick, 3, 0.8, 1.2));
    painter.end();
    return pixmap;
}

}  // namespace

QIcon caliper::DialogIcon()
{
    QIcon icon;
    icon.addPixmap(CaliperGlyph(16));
    icon.addPixmap(CaliperGlyph(32));
    return icon;
}

const QCursor& caliper::LineCursor()
{
    static const QCursor cursor = MakeCursor(false);
    return cursor;
}

const QCursor& caliper::CircleCursor()
{
    static const QCursor cursor = MakeCursor(true);
    return cursor;
}
