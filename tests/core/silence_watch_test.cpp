// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/link/silence_watch.h"

#include <gtest/gtest.h>

namespace incubator {
namespace {

using namespace std::chrono_literals;
using Clock = SilenceWatch::Clock;

// Arrival times decide, not the times the deliveries are handled.
TEST(SilenceWatch, AResetFallsBetweenDeliveriesThatArrivedFurtherApartThanTheInterval)
{
    SilenceWatch watch(500ms);
    const Clock::time_point t0{1000s};
    EXPECT_FALSE(watch.resetDueBefore(t0));  // the first delivery has no gap before it
    EXPECT_FALSE(watch.resetDueBefore(t0 + 17ms));
    EXPECT_FALSE(watch.resetDueBefore(t0 + 517ms));  // exactly the interval: the timer had not fired yet
    EXPECT_TRUE(watch.resetDueBefore(t0 + 1018ms));
    EXPECT_FALSE(watch.resetDueBefore(t0 + 1020ms));
}

TEST(SilenceWatch, TheTimerIsDueTheIntervalAfterTheLastArrival)
{
    SilenceWatch watch(500ms);
    EXPECT_EQ(watch.untilReset(Clock::time_point{5s}), Clock::duration(500ms));
    const Clock::time_point arrival{10s};
    watch.resetDueBefore(arrival);
    EXPECT_EQ(watch.untilReset(arrival + 200ms), Clock::duration(300ms));  // handled 200 ms late
    EXPECT_EQ(watch.untilReset(arrival + 700ms), Clock::duration::zero());
}

}  // namespace
}  // namespace incubator
