// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/recorder/event_writer.h"

#include "core/recorder/event_queue.h"

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <pthread.h>
#include <unistd.h>
#include <utility>

namespace incubator {

// Hands lines from callers to one writer thread through a queue guarded by a mutex. write() pushes
// and notifies; the thread takes the whole queue under the lock, then joins and writes it
// unlocked, so a stalled descriptor does not block a caller. Both sides hold this state by
// shared_ptr, because a detached thread goes on using it after the EventWriter is gone.
struct EventWriter::Shared {
    Shared(int descriptor, Options& options)
        : descriptor(descriptor), queue(options.capacity), droppedLine(std::move(options.droppedLine))
    {
    }

    const int descriptor;
    std::mutex mutex;
    std::condition_variable changed;
    EventQueue queue;
    // From takeAll() to the end of the write the queue is already empty, so the destructor needs
    // this flag to tell lines written from lines merely taken.
    bool writing = false;  // the thread holds lines it has not written yet
    bool ending = false;
    const std::function<std::string(std::size_t)> droppedLine;
};

namespace {

// A reader that is gone makes the write fail, not the process end: the
// thread blocks SIGPIPE for itself.
void ignoreBrokenPipe()
{
    sigset_t brokenPipe;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);
}

// The whole text, however the reader takes it; a failed write drops the rest.
void writeAll(int descriptor, const std::string& text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(descriptor, text.data() + written, text.size() - written);
        // A short write advances and the loop sends the remainder; an interrupted call is repeated
        // from the same place.
        if (n > 0) written += static_cast<std::size_t>(n);
        else if (n < 0 && errno != EINTR) return;
    }
}

std::string joinedLines(const EventQueue::Taken& taken, const std::function<std::string(std::size_t)>& droppedLine)
{
    std::string text;
    if (taken.droppedBefore != 0) text += droppedLine(taken.droppedBefore) + '\n';
    for (const std::string& line : taken.lines) text += line + '\n';
    return text;
}

}  // namespace

void EventWriter::writeUntilEnded(const std::shared_ptr<Shared>& shared)
{
    ignoreBrokenPipe();
    std::unique_lock lock(shared->mutex);
    for (;;) {
        shared->changed.wait(lock, [&] { return shared->ending || !shared->queue.empty(); });
        // Waking with an empty queue means `ending` is set; lines still queued at the end are
        // written first.
        if (shared->queue.empty()) return;
        EventQueue::Taken taken = shared->queue.takeAll();
        shared->writing = true;
        lock.unlock();
        writeAll(shared->descriptor, joinedLines(taken, shared->droppedLine));
        lock.lock();
        shared->writing = false;
        shared->changed.notify_all();
    }
}

EventWriter::EventWriter(int descriptor, Options options)
    : shared_(std::make_shared<Shared>(descriptor, options)),
      exitWait_(options.exitWait),
      thread_(writeUntilEnded, shared_)
{
}

EventWriter::~EventWriter()
{
    std::unique_lock lock(shared_->mutex);
    shared_->ending = true;
    shared_->changed.notify_all();
    const bool written =
        shared_->changed.wait_for(lock, exitWait_, [&] { return shared_->queue.empty() && !shared_->writing; });
    // The thread needs the mutex to leave its wait, so joining with the lock held would deadlock.
    lock.unlock();
    // With `written` true the thread has only to see `ending` and return, so the join is short.
    if (written) thread_.join();
    else thread_.detach();
}

void EventWriter::write(std::string line)
{
    const std::lock_guard lock(shared_->mutex);
    shared_->queue.push(std::move(line));
    shared_->changed.notify_all();
}

}  // namespace incubator
