// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The early warnings as the samples come: the heater on while T1 does not
// rise, the humidifier on while HM does not, the emergency outputs coming
// on, today's time out of band and the link's health. Each latches its own
// alarm channel while its switch in the [Watch] section is on; the sample
// pipeline owns one and feeds it every frame and sample with the time.

#include "core/alarms/alarm_latch.h"
#include "core/batch/batch_stand.h"
#include "core/common/local_clock.h"
#include "core/link/frame_receiver.h"
#include "core/link/telemetry_frame.h"
#include "core/watch/watch_rules.h"
#include "core/watch/watch_settings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace incubator {

// HM must rise by this many percent to count as rising: one percent is the
// sensor's own jitter.
inline constexpr double kHumidifierRise = 2;

// The link's health since the start: the receiver's counters, the port's
// reconnections, the longest time between two frames while the port stayed
// open, and the check-byte failures of the last hour.
struct LinkHealth {
    ReceiverCounters receiver;
    std::uint64_t reconnects = 0;
    std::int64_t longestGapSeconds = 0;
    std::uint64_t hourFrames = 0;
    std::uint64_t hourFailures = 0;
    double hourFailurePercent = 0;
};

// The moment of a sample: local time for the day, seconds for spans.
struct WatchMoment {
    LocalDateTime local;
    std::int64_t seconds = 0;
};

class EarlyWatch {
public:
    // New switches and limits; the checks whose limits changed start over.
    void setSettings(const WatchSettings& settings);
    const WatchSettings& settings() const { return settings_; }

    // Every frame handed over, its check byte good or not.
    void frame(const WatchMoment& at, bool checkByteOk, AlarmLatch& latch);
    // A decoded sample: T1 in degrees, the T1 band (tenths), HM (-1: not
    // measured) and whether the HM alarm's rule puts it outside, and the outputs.
    struct Sample {
        double t1 = 0;
        int t1Low = 0;
        int t1High = 0;
        int humidity = -1;
        bool humidityOut = false;
        std::uint8_t outputs = 0;
    };
    void sample(const WatchMoment& at, const Sample& sample, AlarmLatch& latch);
    // Data came again after a no-data gap: the running windows start over.
    void dataResumed();
    // The port was opened or closed by the operator: a gap across it is none of the line's.
    void portOpenedOrClosed() { lastFrame_.reset(); }
    // The port came back by itself after it was lost.
    void portReconnected() { ++reconnects_; }

    const DayExposure& exposure() const { return exposure_.today(); }
    const std::optional<DayExposure>& exposureYesterday() const { return exposure_.yesterday(); }
    LinkHealth linkHealth(const ReceiverCounters& receiver) const;

private:
    WatchSettings settings_;
    RiseWatch heater_{20 * 60, 0.2};
    RiseWatch humidifier_{30 * 60, kHumidifierRise};
    SwitchOnWatch cooling_{kEmergencyCoolingOutputBit};
    SwitchOnWatch relay_{kEmergencyRelayOutputBit};
    ExposureMeter exposure_;
    bool exposureSaid_ = false;  // today's exposure passed its limit
    LineNoiseMeter line_;
    bool noiseArmed_ = true;  // the share was within its limit since the last alarm
    std::uint64_t reconnects_ = 0;
    std::optional<std::int64_t> lastFrame_;
    std::int64_t longestGap_ = 0;
};

// The time out of band for a tooltip or a line: "Сегодня вне диапазона:
// T1 выше 1,2 °C·мин, ниже 0 °C·мин; влажность 14 мин", with "Вчера" for
// the day before.
std::string exposureText(const DayExposure& exposure, std::string_view day = "Сегодня");
// A sample's local time with its seconds since the epoch.
class WatchClock {
public:
    WatchMoment at(const LocalDateTime& local);

private:
    LocalEpochClock epoch_;
};

}  // namespace incubator
