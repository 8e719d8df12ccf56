// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/common/unix_signals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace incubator {
namespace {

int wakeUpPair[2] = {-1, -1};
std::atomic<bool> raised[NSIG];  // lock-free, so the handler may set it
static_assert(std::atomic<bool>::is_always_lock_free);

void raiseSignal(int number)
{
    const int savedErrno = errno;
    raised[number].store(true);
    // A full socket already holds a wake-up: the write fails and nothing waits.
    const char wakeUp = 0;
    (void)!::write(wakeUpPair[1], &wakeUp, 1);
    errno = savedErrno;
}

}  // namespace

UnixSignals::UnixSignals(std::initializer_list<int> numbers, QObject* parent) : QObject(parent), numbers_(numbers)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, wakeUpPair) != 0) return;
    notifier_ = new QSocketNotifier(wakeUpPair[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &UnixSignals::readPending);
    struct sigaction action {};
    action.sa_handler = raiseSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : numbers_) sigaction(number, &action, nullptr);
}

// The wake-ups are emptied before the flags are read: a signal after that
// writes a new one, so its flag is read at the next call at the latest.
void UnixSignals::readPending()
{
    char wakeUps[256];
    while (::read(wakeUpPair[0], wakeUps, sizeof wakeUps) > 0) {
    }
    for (const int number : numbers_)
        if (raised[number].exchange(false)) emit received(number);
}

}  // namespace incubator
