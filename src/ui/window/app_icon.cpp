// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/app_icon.h"

#include "core/window/app_icon_picture.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace incubator {
namespace {

// Draws the egg from points given as fractions of the image's side, so one set of points serves
// each size; applicationIcon() collects three such drawings into one icon.
QPointF scaled(icon::Point p, qreal size) { return {p.x * size, p.y * size}; }

QColor qtColour(icon::Rgb c) { return {c.red, c.green, c.blue}; }

}  // namespace

QImage applicationIconImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is cleared before anything is painted.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = size;
    QPainterPath egg(scaled(icon::kEggStart, w));
    for (const icon::Cubic& segment : icon::kEggOutline)
        egg.cubicTo(scaled(segment.control1, w), scaled(segment.control2, w), scaled(segment.end, w));
    // The line scales with the image but stays at least one pixel wide: a fraction of 0.03 would
    // give 0.48 at size 16 and is drawn as 1.
    painter.setPen(QPen(qtColour(icon::kOutline), qMax(1.0, w * icon::kOutlineWidth), Qt::SolidLine, Qt::SquareCap,
                        Qt::BevelJoin));
    painter.setBrush(qtColour(icon::kShell));
    painter.drawPath(egg);
    painter.setPen(QPen(qtColour(icon::kColumn), qMax(1.0, w * icon::kColumnWidth), Qt::SolidLine, Qt::SquareCap));
    painter.drawLine(scaled(icon::kColumnFrom, w), scaled(icon::kColumnTo, w));
    return image;
}

QIcon applicationIcon()
{
    QIcon icon;
    for (const int size : {16, 32, 64}) icon.addPixmap(QPixmap::fromImage(applicationIconImage(size)));
    return icon;
}

}  // namespace incubator
