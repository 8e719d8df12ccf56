// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/recorder/event_queue.h"

#include <utility>

namespace incubator {

// Keeps the lines in a bounded deque: with capacity 2, pushing a, b and c leaves b and c, and
// takeAll() then hands these out with droppedBefore 1.
EventQueue::EventQueue(std::size_t capacity) : capacity_(capacity) {}

void EventQueue::push(std::string line)
{
    if (lines_.size() == capacity_) {
        lines_.pop_front();
        ++dropped_;
    }
    lines_.push_back(std::move(line));
}

EventQueue::Taken EventQueue::takeAll()
{
    Taken taken{std::exchange(dropped_, 0), std::exchange(lines_, {})};
    return taken;
}

}  // namespace incubator
