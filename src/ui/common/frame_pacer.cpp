// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/frame_pacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace incubator {

// Spaces out the UpdateRequest events that reach a window. The filter passes a request once the
// interval has run out; an earlier one it swallows, and the single-shot timer later sends a fresh
// one in its place.
FramePacer::FramePacer(QWidget& window, int intervalMs)
    : QObject(&window), window_(window), intervalMs_(intervalMs), heldBack_(new QTimer(this))
{
    heldBack_->setSingleShot(true);
    connect(heldBack_, &QTimer::timeout, this, &FramePacer::paintHeldBack);
    window.installEventFilter(this);
}

bool FramePacer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &window_ || event->type() != QEvent::UpdateRequest || passing_) return false;
    if (!sinceLastPaint_.isValid() || sinceLastPaint_.elapsed() >= intervalMs_) {
        sinceLastPaint_.start();
        return false;
    }
    // Qt sends no other request until this one is served.
    if (!heldBack_->isActive()) heldBack_->start(static_cast<int>(intervalMs_ - sinceLastPaint_.elapsed()));
    return true;
}

void FramePacer::paintHeldBack()
{
    sinceLastPaint_.start();
    // The clock has just restarted, so without this flag the filter would hold this request back
    // again.
    passing_ = true;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(&window_, &request);
    passing_ = false;
}

}  // namespace incubator
