/*
 * Compares the slider's rectangle and end states as last painted with the current ones, and
 * repaints on a difference. sliderChange merely requests a check, which later runs
 * repaintIfChanged. paintEvent records the look it draws, so the next comparison is with what is
 * on screen.
 */
#include "app/steady_scroll_bar.h"

#include "app/deferred_call.h"

#include <QStyle>
#include <QStyleOptionSlider>

namespace incubator {

SteadyScrollBar::SteadyScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent), check_(new DeferredCall([this] { repaintIfChanged(); }, this))
{
}

SteadyScrollBar::Look SteadyScrollBar::look() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
            value() == minimum(), value() == maximum()};
}

void SteadyScrollBar::sliderChange(SliderChange change)
{
    // Orientation alters the whole bar, so it takes the ordinary path.
    if (change == SliderOrientationChange) {
        QScrollBar::sliderChange(change);
        return;
    }
    check_->request();
}

void SteadyScrollBar::repaintIfChanged()
{
    if (look() != painted_) update();
}

void SteadyScrollBar::paintEvent(QPaintEvent* event)
{
    painted_ = look();
    QScrollBar::paintEvent(event);
}

}  // namespace incubator
