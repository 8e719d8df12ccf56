// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Work handed from any thread to the thread an object lives on, past Qt's
// event queue: the work waits in a queue behind a std::mutex, and an
// eventfd watched by a QSocketNotifier wakes the receiving thread's event
// loop. Qt's own queued calls are as correct, but Qt is not built with
// ThreadSanitizer, which then cannot see their hand-over and cannot check
// the program's threads; this hand-over it sees.
//
// A mailbox delivers on the thread it lives on: it is made there, or made
// before that thread starts and moved to it with its parent.

#include <QObject>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>

class QSocketNotifier;

namespace incubator {

class ThreadMailbox : public QObject {
public:
    explicit ThreadMailbox(QObject* parent = nullptr);
    // Work still waiting is dropped.
    ~ThreadMailbox() override;

    // From any thread: `work` runs on this object's thread, in the order posted.
    void post(std::function<void()> work);

    // From any thread: runs `work` on this object's thread and waits for its
    // result. On that thread itself it runs at once.
    template <typename Work>
    auto call(Work work) -> std::invoke_result_t<Work>;

private:
    void deliver();

    std::mutex mutex_;
    std::condition_variable finished_;  // a call() has its result
    std::deque<std::function<void()>> posted_;
    int wakeFd_;
    QSocketNotifier* wake_;
};

template <typename Work>
auto ThreadMailbox::call(Work work) -> std::invoke_result_t<Work>
{
    if (QThread::currentThread() == thread()) return work();
    using Result = std::invoke_result_t<Work>;
    constexpr bool returnsNothing = std::is_void_v<Result>;
    struct Pending {
        Work work;
        std::optional<std::conditional_t<returnsNothing, bool, Result>> result;
        bool done = false;
    };
    const auto pending = std::make_shared<Pending>(Pending{std::move(work), std::nullopt, false});
    post([this, pending] {
        if constexpr (returnsNothing) {
            pending->work();
            pending->result.emplace(true);
        } else {
            pending->result.emplace(pending->work());
        }
        const std::lock_guard lock(mutex_);
        pending->done = true;
        finished_.notify_all();
    });
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&pending] { return pending->done; });
    if constexpr (!returnsNothing) return std::move(*pending->result);
}

}  // namespace incubator
