// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/steady_scroll_bar.h"

#include "platform/common/deferred_call.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

namespace incubator {
namespace {

// How far outside the slider's rectangle a style draws its outline.
constexpr int kOutline = 2;
// With the slider where it is not pressed, the page areas on either side
// look the same as the groove.
constexpr QStyle::SubControls kGroove = QStyle::SC_ScrollBarGroove | QStyle::SC_ScrollBarAddPage | QStyle::SC_ScrollBarSubPage;
constexpr QStyle::SubControls kButtons =
    QStyle::SC_ScrollBarAddLine | QStyle::SC_ScrollBarSubLine | QStyle::SC_ScrollBarFirst | QStyle::SC_ScrollBarLast;

QStyleOptionSlider layer(const QStyleOptionSlider& option, QStyle::SubControls parts)
{
    QStyleOptionSlider only = option;
    only.subControls = parts;
    return only;
}

}  // namespace

SteadyScrollBar::SteadyScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent), check_(new DeferredCall([this] { repaintIfChanged(); }, this))
{
}

SteadyScrollBar::Look SteadyScrollBar::look(const QStyleOptionSlider& option) const
{
    return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
            value() == minimum(), value() == maximum()};
}

SteadyScrollBar::Look SteadyScrollBar::look() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return look(option);
}

void SteadyScrollBar::sliderChange(SliderChange change)
{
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

void SteadyScrollBar::mousePressEvent(QMouseEvent* event)
{
    pressed_ = true;
    QScrollBar::mousePressEvent(event);
}

void SteadyScrollBar::mouseReleaseEvent(QMouseEvent* event)
{
    QScrollBar::mouseReleaseEvent(event);
    pressed_ = event->buttons() != Qt::NoButton;
}

// A bar nobody points at is drawn as QScrollBar draws it with no part
// hovered or pressed; one in use is left to QScrollBar, which alone knows
// the part under the pointer. So are bars of other styles than Fusion (the
// one without a desktop's own style): a style may draw its layers in
// another order, or animate them.
void SteadyScrollBar::paintEvent(QPaintEvent* event)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    painted_ = look(option);
    if (pressed_ || underMouse() || style()->name() != QLatin1String("fusion")) {
        QScrollBar::paintEvent(event);
        return;
    }
    // Drawn in the style's order: the groove, the slider over it, the
    // arrow buttons over the slider's outline.
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture(groove_, layer(option, kGroove), rect()));
    if (!painted_.slider.isEmpty()) {
        const QRect area = painted_.slider.adjusted(-kOutline, -kOutline, kOutline, kOutline);
        painter.drawPixmap(area.topLeft(), picture(slider_, layer(option, QStyle::SC_ScrollBarSlider), area));
    }
    painter.drawPixmap(0, 0, picture(buttons_, layer(option, kButtons), rect(), true));
}

SteadyScrollBar::PictureKey SteadyScrollBar::pictureKey(const QStyleOptionSlider& option, QSize size, bool withEnds) const
{
    return {size,
            devicePixelRatioF(),
            static_cast<int>(option.state),
            option.palette.cacheKey(),
            style(),
            withEnds && painted_.atMinimum,
            withEnds && painted_.atMaximum};
}

// The style's drawing of `area` (in the bar's coordinates) for `option`,
// drawn again only when something but the slider's place changed; `withEnds`
// for a layer that shows whether the value is at an end.
const QPixmap& SteadyScrollBar::picture(Picture& cache, const QStyleOptionSlider& option, const QRect& area, bool withEnds)
{
    const PictureKey key = pictureKey(option, area.size(), withEnds);
    if (cache.key == key && !cache.pixmap.isNull()) return cache.pixmap;
    cache.key = key;
    cache.pixmap = QPixmap(area.size() * key.pixelRatio);
    cache.pixmap.setDevicePixelRatio(key.pixelRatio);
    cache.pixmap.fill(Qt::transparent);
    QPainter painter(&cache.pixmap);
    painter.translate(-area.topLeft());
    style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
    return cache.pixmap;
}

}  // namespace incubator
