// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The alarm limits and the latches that decoding sets.

#include "core/link/telemetry_frame.h"

namespace incubator {

// Temperature limits in tenths of a degree, humidity limits in percent.
struct AlarmThresholds {
    int t1High = 0;
    int t1Low = 0;
    int t2High = 0;
    int t2Low = 0;
    int hmHigh = 0;
    int hmLow = 0;
};

// Why the trays' alarm is latched (the batch's turning rules set it).
enum class TurnFault {
    None,
    NotTurning,        // before lockdown, no turn for longer than the batch allows
    TurnedInLockdown,  // a turn from lockdown on
};

// One flag per supervised channel: set by decoding (the trays: by the
// batch's turning rules; the early warnings: by the watch's checks),
// cleared only by the operator.
struct AlarmLatch {
    bool t1 = false;
    bool t2 = false;
    bool hm = false;
    TurnFault turn = TurnFault::None;
    bool heater = false;            // the heater is on and T1 does not rise
    bool humidifier = false;        // the humidifier is on and HM does not rise
    bool emergencyCooling = false;  // output 7 came on
    bool emergencyRelay = false;    // output 8 came on
    bool exposure = false;          // today's degree-minutes out of band passed their limit
    bool lineNoise = false;         // too many check-byte failures in the last hour
};

// Sets the latch of every channel at or beyond one of its limits (both
// bounds inclusive). Never clears a latch.
void latchAlarms(const DecodedSample& sample, const AlarmThresholds& limits, AlarmLatch& latch);

}  // namespace incubator
