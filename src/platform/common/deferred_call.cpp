// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/common/deferred_call.h"

#include <QAbstractEventDispatcher>

#include <utility>

namespace incubator {

DeferredCall::DeferredCall(std::function<void()> call, QObject* parent) : QObject(parent), call_(std::move(call))
{
    // The program's loop says it is about to wait; a loop run by hand
    // (QCoreApplication::processEvents) says it is awake.
    const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread());
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &DeferredCall::run);
    connect(dispatcher, &QAbstractEventDispatcher::awake, this, &DeferredCall::run);
}

void DeferredCall::run()
{
    if (std::exchange(requested_, false)) call_();
}

}  // namespace incubator
