/*
 * Carries signal numbers from the handler to the event loop through signalPipe, which both sides
 * share. The pair and its notifier are set up before the handlers, so a caught signal has
 * somewhere to go.
 */
#include "app/unix_signals.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace incubator {
namespace {

int signalPipe[2] = {-1, -1};

// Runs in signal context, where few calls are allowed; write() is one of them.
void forwardSignal(int number)
{
    const auto byte = static_cast<unsigned char>(number);
    (void)!::write(signalPipe[1], &byte, 1);
}

}  // namespace

UnixSignals::UnixSignals(std::initializer_list<int> numbers, QObject* parent) : QObject(parent)
{
    // On failure no handler is installed and the signals keep their previous effect.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &UnixSignals::readPending);
    struct sigaction action {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls resume where the system allows it, instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int number : numbers) sigaction(number, &action, nullptr);
}

void UnixSignals::readPending()
{
    unsigned char byte = 0;
    if (::read(signalPipe[0], &byte, 1) == 1) emit received(byte);
}

}  // namespace incubator
