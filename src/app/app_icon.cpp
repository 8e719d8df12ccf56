/*
 * Paints the same egg once per icon size, so that line widths can be held to at least one pixel
 * instead of shrinking with a scaled image; QPixmap needs the QApplication to exist first.
 */
#include "app/app_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace incubator {
namespace {

QPixmap eggPixmap(int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap's contents are undefined, so the area around the egg must be cleared.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = size;
    QPainterPath egg;
    egg.moveTo(w * 0.5, w * 0.06);
    egg.cubicTo(w * 0.86, w * 0.06, w * 0.92, w * 0.62, w * 0.86, w * 0.74);
    egg.cubicTo(w * 0.78, w * 0.96, w * 0.22, w * 0.96, w * 0.14, w * 0.74);
    egg.cubicTo(w * 0.08, w * 0.62, w * 0.14, w * 0.06, w * 0.5, w * 0.06);
    // The outline is 1 pixel wide at size 16 and 4 at size 64.
    painter.setPen(QPen(QColor(120, 80, 30), qMax(1.0, w / 16)));
    painter.setBrush(QColor(250, 225, 170));
    painter.drawPath(egg);
    painter.setPen(QPen(QColor(200, 40, 30), qMax(1.0, w / 12)));
    painter.drawLine(QPointF(w * 0.5, w * 0.3), QPointF(w * 0.5, w * 0.7));  // a thermometer's column
    return pixmap;
}

}  // namespace

QIcon applicationIcon()
{
    QIcon icon;
    for (const int size : {16, 32, 64}) icon.addPixmap(eggPixmap(size));
    return icon;
}

}  // namespace incubator
