#include "app/steady_scroll_bar.h"

#include <QAbstractEventDispatcher>
#include <QStyle>
#include <QStyleOptionSlider>

#include <utility>

namespace incubator {

SteadyScrollBar::Look SteadyScrollBar::look() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
            value() == minimum(), value() == maximum()};
}

void SteadyScrollBar::sliderChange(SliderChange change)
{
    if (change == SliderOrientationChange) {
        QScrollBar::sliderChange(change);
        return;
    }
    if (std::exchange(checkPending_, true)) return;
    // Looked at before the thread next waits for events: unlike a queued
    // call, this costs no wake-up of the event loop.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &SteadyScrollBar::repaintIfChanged, Qt::SingleShotConnection);
}

void SteadyScrollBar::repaintIfChanged()
{
    checkPending_ = false;
    if (look() != painted_) update();
}

void SteadyScrollBar::paintEvent(QPaintEvent* event)
{
    painted_ = look();
    QScrollBar::paintEvent(event);
}

}  // namespace incubator
