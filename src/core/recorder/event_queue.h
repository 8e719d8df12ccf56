// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The event lines waiting for their reader, at most a fixed number: when it
// is full, a new line pushes out the oldest, and the lines pushed out are
// counted so that the reader can be told how many it missed.

#include <cstddef>
#include <deque>
#include <string>

namespace incubator {

class EventQueue {
public:
    explicit EventQueue(std::size_t capacity);  // at least 1

    void push(std::string line);
    bool empty() const { return lines_.empty(); }

    struct Taken {
        std::size_t droppedBefore = 0;  // lines pushed out since the last take, all older than `lines`
        std::deque<std::string> lines;  // oldest first
    };
    // Everything waiting, and the count of lines pushed out; both start again.
    Taken takeAll();

private:
    std::size_t capacity_;
    std::deque<std::string> lines_;
    std::size_t dropped_ = 0;
};

}  // namespace incubator
