// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Event lines written to a descriptor (standard error) by a thread of their
// own, so that whoever says an event never waits for the reader: a slow
// journal or a stopped pipe holds up only this thread. While the reader
// stalls, the lines wait in an EventQueue; when it overflows, the oldest go,
// and once the reader takes lines again it first gets one line that says
// how many were dropped.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace incubator {

class EventWriter {
public:
    struct Options {
        std::size_t capacity;                // lines waiting at most
        std::chrono::milliseconds exitWait;  // how long the destructor waits for the reader
        // The line that says `dropped` lines were dropped; called on the writer's thread.
        std::function<std::string(std::size_t dropped)> droppedLine;
    };
    EventWriter(int descriptor, Options options);
    // Waits at most `exitWait` for the waiting lines to be written. A reader
    // that does not read by then does not hold up the end: the thread is
    // left to the end of the process, blocked in its write.
    ~EventWriter();
    EventWriter(const EventWriter&) = delete;
    EventWriter& operator=(const EventWriter&) = delete;

    // Queues `line` (without its line break); never waits for the reader.
    void write(std::string line);

private:
    struct Shared;  // with the thread, which may outlive this object
    static void writeUntilEnded(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> shared_;
    std::chrono::milliseconds exitWait_;
    std::thread thread_;
};

}  // namespace incubator
