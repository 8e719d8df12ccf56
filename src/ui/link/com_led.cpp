// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/link/com_led.h"

#include "platform/link/com_port.h"

#include <QPainter>

#include <algorithm>

namespace incubator {
namespace {

// Draws the link light as a filled circle and repaints it whenever the bound port reports a
// connection change; the colour is read from the port at paint time, so no separate state is kept.
constexpr int kDiameter = 16;
const QColor kLitColour(0, 220, 0);
const QColor kDarkColour(0, 64, 0);

}  // namespace

TComLed::TComLed(QWidget* parent) : QWidget(parent) { setFixedSize(sizeHint()); }

void TComLed::setComPort(TComPort* port)
{
    // Without this, a port bound earlier would go on repainting the light.
    disconnect(stateConnection_);
    port_ = port;
    if (port) stateConnection_ = connect(port, &TComPort::connectionChanged, this, qOverload<>(&QWidget::update));
    update();
}

// The guarded pointer turns null once the port is destroyed, which then counts as dark.
bool TComLed::isLit() const { return port_ && port_->Connected(); }

QSize TComLed::sizeHint() const { return {kDiameter, kDiameter}; }

void TComLed::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(isLit() ? kLitColour : kDarkColour);
    const int side = std::min(width(), height()) - 2;
    painter.drawEllipse(QRect((width() - side) / 2, (height() - side) / 2, side, side));
}

}  // namespace incubator
