// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The silence rule by the arrival times of the port's deliveries. The port
// is read on a thread of its own, and the thread that handles the deliveries
// may take several late and back to back; when two arrived further apart
// than the silence interval, the silence reset fell between them however
// close together they are handled.

#include <chrono>
#include <optional>

namespace incubator {

class SilenceWatch {
public:
    using Clock = std::chrono::steady_clock;

    explicit SilenceWatch(Clock::duration interval) : interval_(interval) {}

    // A delivery that arrived at `arrival` is handled: true when the silence
    // reset is due before it.
    bool resetDueBefore(Clock::time_point arrival);
    // How long after `now` the silence reset is due, counted from the last
    // arrival; zero when it is due already.
    Clock::duration untilReset(Clock::time_point now) const;

private:
    Clock::duration interval_;
    std::optional<Clock::time_point> lastArrival_;
};

}  // namespace incubator
