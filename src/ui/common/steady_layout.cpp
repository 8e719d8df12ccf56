// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/steady_layout.h"

#include <QWidget>

namespace incubator {

SteadyLayout::~SteadyLayout() = default;

void SteadyLayout::addItem(QLayoutItem* item)
{
    item_.reset(item);
    QLayout::invalidate();
}

QLayoutItem* SteadyLayout::takeAt(int index)
{
    if (index != 0 || !item_) return nullptr;
    QLayoutItem* item = item_.release();
    QLayout::invalidate();
    return item;
}

QSize SteadyLayout::sizeHint() const
{
    return item_ ? item_->sizeHint().grownBy(contentsMargins()) : QSize();
}

QSize SteadyLayout::minimumSize() const
{
    return item_ ? item_->minimumSize().grownBy(contentsMargins()) : QSize();
}

QSize SteadyLayout::maximumSize() const
{
    return item_ ? item_->maximumSize().grownBy(contentsMargins()).boundedTo(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX))
                 : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

Qt::Orientations SteadyLayout::expandingDirections() const
{
    return item_ ? item_->expandingDirections() : Qt::Orientations();
}

void SteadyLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    if (item_) item_->setGeometry(rect.marginsRemoved(contentsMargins()));
}

SteadyLayout::Limits SteadyLayout::limits() const
{
    return {maximumSize(), contentsMargins()};
}

// The request goes on when the widget's limits changed, or when it now needs
// more room than it has; a reading that fits where the last one was leaves
// the window alone, also when it is a little narrower.
void SteadyLayout::invalidate()
{
    const Limits now = limits();
    const QSize needed = sizeHint().expandedTo(minimumSize());
    const QSize room = geometry().size();
    if (now == laidOut_ && needed.width() <= room.width() && needed.height() <= room.height()) return;
    laidOut_ = now;
    QLayout::invalidate();
}

}  // namespace incubator
