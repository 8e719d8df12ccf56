// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/link/silence_watch.h"

#include <algorithm>

namespace incubator {

// Compares each arrival with the one before it and counts the remaining wait from the newest;
// before the first arrival no reset is due and the wait is the full interval.
bool SilenceWatch::resetDueBefore(Clock::time_point arrival)
{
    const bool due = lastArrival_ && arrival - *lastArrival_ > interval_;
    lastArrival_ = arrival;
    return due;
}

SilenceWatch::Clock::duration SilenceWatch::untilReset(Clock::time_point now) const
{
    if (!lastArrival_) return interval_;
    return std::max(Clock::duration::zero(), *lastArrival_ + interval_ - now);
}

}  // namespace incubator
