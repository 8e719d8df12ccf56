// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/common/thread_mailbox.h"

#include <QSocketNotifier>

#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace incubator {

ThreadMailbox::ThreadMailbox(QObject* parent)
    : QObject(parent),
      wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      wake_(new QSocketNotifier(wakeFd_, QSocketNotifier::Read, this))
{
    if (wakeFd_ < 0) qFatal("ThreadMailbox: no eventfd");
    connect(wake_, &QSocketNotifier::activated, this, &ThreadMailbox::deliver);
}

ThreadMailbox::~ThreadMailbox()
{
    delete wake_;
    ::close(wakeFd_);
}

void ThreadMailbox::post(std::function<void()> work)
{
    {
        const std::lock_guard lock(mutex_);
        posted_.push_back(std::move(work));
    }
    const std::uint64_t one = 1;
    (void)!::write(wakeFd_, &one, sizeof one);
}

// Work posted while the posted work runs waits for the next wake-up, which
// its own post has already written.
void ThreadMailbox::deliver()
{
    std::uint64_t count = 0;
    (void)!::read(wakeFd_, &count, sizeof count);
    std::deque<std::function<void()>> due;
    {
        const std::lock_guard lock(mutex_);
        due.swap(posted_);
    }
    for (auto& work : due) work();
}

}  // namespace incubator
