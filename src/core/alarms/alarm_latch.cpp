// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/alarms/alarm_latch.h"

namespace incubator {
namespace {

// Compares each measured value with its two limits and ORs the result into its latch, so a value
// back in band leaves the flag set; with both limits 0, every number latches.
bool outside(double value, int high, int low) { return value >= high || value <= low; }

}  // namespace

void latchAlarms(const DecodedSample& sample, const AlarmThresholds& limits, AlarmLatch& latch)
{
    latch.t1 = latch.t1 || outside(sample.t1Compared, limits.t1High, limits.t1Low);
    latch.t2 = latch.t2 || outside(sample.t2Compared, limits.t2High, limits.t2Low);
    latch.hm = latch.hm || outside(sample.humidity, limits.hmHigh, limits.hmLow);
}

}  // namespace incubator
