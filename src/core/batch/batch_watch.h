// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The batch's rules as the samples come: where the incubation stands (worked
// out again when the minute changes), the humidity limits that follow the
// phase, the trays' turns counted from the output mask and the two turning
// alarms. Each sample costs a few comparisons; the sample pipeline owns one.
//
// A turn is the tray movement output (mask character 5) coming on; character
// 6 (reverse) is its direction. Before lockdown, no turn for longer than the
// batch allows latches the trays' alarm (NotTurning), measured from the last
// turn, or from the first sample after the start, a new batch or a gap in the
// data; it is latched again after each further such period. From lockdown on,
// a turn latches it (TurnedInLockdown).

#include "core/alarms/alarm_latch.h"
#include "core/batch/batch_settings.h"
#include "core/batch/batch_stand.h"
#include "core/link/telemetry_frame.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace incubator {

struct BatchNews {
    enum class Kind {
        Stand,        // the window's line changed (empty: no batch running); in lockdown with its band
        DayBegan,     // a new day of the incubation, with the turns of the day before
        PhaseBegan,   // a new phase
        LimitsMoved,  // the humidity limits moved to the lockdown band or back
    };
    Kind kind;
    std::string text;
};

// How often the owner calls SamplePipeline::clockTick, so that the day,
// the phase and the no-turn alarm go on while no sample comes.
inline constexpr int kBatchClockMs = 60'000;

class BatchWatch {
public:
    using NewsSink = std::function<void(const BatchNews&)>;

    // `typed` are the operator's limits, read whenever the limits are applied.
    BatchWatch(const AlarmThresholds& typed, NewsSink sink);

    // A new or changed batch, or one that is not running (its rules stop).
    // The stand and any move of the limits are told at once; the same batch
    // again changes nothing.
    void setBatch(const BatchSettings& settings, const LocalDateTime& now);
    const BatchSettings& settings() const { return settings_; }
    // The stand as last worked out; nothing while no batch runs.
    const std::optional<BatchStand>& stand() const { return stand_; }
    int turnsToday() const { return turnsToday_; }

    // A sample at `now` with its output byte; none when only the clock moved on.
    void observe(const LocalDateTime& now, std::optional<std::uint8_t> outputs, AlarmLatch& latch);
    // Data came again after a gap: the time without a turn counts from the next sample.
    void dataResumed() { turnReference_.reset(); }
    // The limits samples are held to: the typed ones, with the humidity's
    // replaced by the lockdown band while it applies.
    void applyPhaseLimits(AlarmThresholds& limits) const;
    // The lockdown band applies: a running batch with PhaseLimits from lockdown on.
    bool lockdownLimitsApply() const;

private:
    void refreshStand(const LocalDateTime& now);
    std::string lineText() const;
    void sayLimitsIfMoved();
    void watchTurns(std::int64_t now, std::optional<std::uint8_t> outputs, AlarmLatch& latch);
    void tell(BatchNews::Kind kind, std::string text) { sink_({kind, std::move(text)}); }

    const AlarmThresholds& typed_;
    NewsSink sink_;
    BatchSettings settings_;
    std::optional<BatchStand> stand_;
    std::string standText_;
    std::int64_t minuteKey_ = -1;  // the minute the stand was worked out for
    LocalEpochClock epoch_;
    bool saidLockdownLimits_ = false;
    int turnsToday_ = 0;
    std::optional<std::int64_t> turnReference_;  // the last turn, or when watching began
    bool wasMoving_ = false;
};

}  // namespace incubator
