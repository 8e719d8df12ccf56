// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/watch/watch_rules.h"

#include <algorithm>

namespace incubator {
namespace {

// Decimal values arrive rounded to tenths or sixteenths: a rise of exactly
// the limit counts as one.
constexpr double kRiseTolerance = 1e-6;

// Minutes an hour apart share a slot: 65 and 125 both give 5.
std::size_t slot(std::int64_t minute) { return static_cast<std::size_t>(minute % static_cast<std::int64_t>(LineNoiseMeter::kMinutes)); }

}  // namespace

bool RiseWatch::observe(std::int64_t now, bool outputOn, std::optional<double> value)
{
    if (!outputOn) {
        since_.reset();
        return false;
    }
    // last_ stays as it was, so more than ten seconds without a value count as a gap when the next
    // one comes.
    if (!value) return false;
    const bool gap = now < last_ || now - last_ > kMaxSampleSpanSeconds;
    last_ = now;
    if (!since_ || gap) {
        since_ = now;
        lowest_ = *value;
        return false;
    }
    // The reference follows the value down: after 37.5 and 37.0, a value of 37.2 is already a rise
    // of 0.2.
    lowest_ = std::min(lowest_, *value);
    const bool rose = *value - lowest_ >= rise_ - kRiseTolerance;
    // With a window of 1200 seconds, 1200 is not yet due and 1201 is.
    const bool due = !rose && now - *since_ > window_;
    if (rose || due) {
        since_ = now;
        lowest_ = *value;
    }
    return due;
}

bool SwitchOnWatch::observe(std::uint8_t outputs)
{
    const bool on = (outputs & bit_) != 0;
    const bool cameOn = on && !wasOn_;
    wasOn_ = on;
    return cameOn;
}

void ExposureMeter::observe(std::int64_t now, std::int64_t day, double t1, double t1Low, double t1High,
                            bool humidityOut)
{
    if (day != today_.day) {
        // Only the directly preceding day is kept as yesterday; after a skipped day there is none.
        if (today_.day == day - 1) yesterday_ = today_;
        else yesterday_.reset();
        today_ = DayExposure{day};
    }
    // The span is charged to the state of the previous sample, not the new one. 0.5 °C above for 4
    // seconds adds 2 °C·s, and a 25 second gap counts as 10. A span across midnight goes wholly to
    // the new day, since today_ was replaced above.
    if (last_ && now >= last_->at) {
        const std::int64_t span = std::min(now - last_->at, kMaxSampleSpanSeconds);
        today_.aboveDegreeSeconds += last_->above * static_cast<double>(span);
        today_.belowDegreeSeconds += last_->below * static_cast<double>(span);
        if (last_->humidityOut) today_.humidityOutSeconds += span;
    }
    last_ = Last{now, std::max(0.0, t1 - t1High), std::max(0.0, t1Low - t1), humidityOut};
}

void LineNoiseMeter::frame(std::int64_t now, bool checkByteOk)
{
    // Has to run first: it sets minute_ and clears expired slots.
    moveTo(now / 60);
    Minute& bucket = ring_[slot(*minute_)];
    ++bucket.frames;
    ++frames_;
    if (!checkByteOk) {
        ++bucket.failures;
        ++failures_;
    }
}

// Minutes that passed since the newest bucket are emptied, at most the
// whole ring; a clock that went back keeps counting in the newest bucket.
void LineNoiseMeter::moveTo(std::int64_t minute)
{
    if (!minute_) {
        minute_ = minute;
        return;
    }
    // From minute 100 to 103, slots 41, 42 and 43 are emptied and their counts leave the totals.
    const std::int64_t passed = std::min<std::int64_t>(minute - *minute_, static_cast<std::int64_t>(kMinutes));
    for (std::int64_t step = 1; step <= passed; ++step) {
        Minute& bucket = ring_[slot(*minute_ + step)];
        frames_ -= bucket.frames;
        failures_ -= bucket.failures;
        bucket = {};
    }
    if (passed > 0) minute_ = minute;
}

double LineNoiseMeter::failurePercent() const
{
    return frames_ == 0 ? 0.0 : 100.0 * static_cast<double>(failures_) / static_cast<double>(frames_);
}

bool LineNoiseMeter::above(int percent) const
{
    // Multiplying avoids fractions: at 5 percent of 60 frames, 3 failures (300 against 300) are
    // within the limit and 4 are above it.
    return frames_ >= kMinFrames && failures_ * 100 > static_cast<std::uint64_t>(percent) * frames_;
}

}  // namespace incubator
