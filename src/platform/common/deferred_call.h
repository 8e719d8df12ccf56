// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A call made once the thread's event loop comes round: before it next
// waits for events, or as events are next processed by hand. A queued call
// or a zero timer would do the same but wake the event loop for another
// turn, which at every sample costs more than the work deferred.

#include <QObject>

#include <functional>

namespace incubator {

class DeferredCall : public QObject {
public:
    DeferredCall(std::function<void()> call, QObject* parent);

    // Asks for the call; asking again before it is made changes nothing.
    void request() { requested_ = true; }
    bool requested() const { return requested_; }

private:
    void run();

    std::function<void()> call_;
    bool requested_ = false;
};

}  // namespace incubator
