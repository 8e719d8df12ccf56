// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The early warnings' rules, each on the samples and a clock passed in as
// seconds, each O(1) a sample: a running reference instead of a scan of the
// history, and for the line a ring of per-minute counts.

#include <array>
#include <cstdint>
#include <optional>

namespace incubator {

// Samples further apart than this have a gap between them: a window does
// not run across it, and a sample's state does not last beyond it.
inline constexpr std::int64_t kMaxSampleSpanSeconds = 10;

// An output that should make a value rise: the alarm is due when the output
// has been on without a break for longer than the window while the value
// has not risen by `rise` above the lowest it reached meanwhile. A rise by
// that much, the output going off or a gap in the samples starts the window
// again, and so does the alarm, so that it comes again after each further
// such window.
class RiseWatch {
public:
    RiseWatch(std::int64_t windowSeconds, double rise) : window_(windowSeconds), rise_(rise) {}

    // One sample: the output's state and the value (none: not measured).
    // True when the alarm is due now.
    bool observe(std::int64_t now, bool outputOn, std::optional<double> value);
    // A gap in the data: the window starts with the next sample.
    void restart() { since_.reset(); }

private:
    std::int64_t window_;
    double rise_;
    std::optional<std::int64_t> since_;  // when the window began
    std::int64_t last_ = 0;              // the sample before
    double lowest_ = 0;                  // the lowest value since then
};

// An output coming on: the first sample seen with it on counts as coming on.
class SwitchOnWatch {
public:
    explicit SwitchOnWatch(std::uint8_t bit) : bit_(bit) {}
    // True when the output is on in `outputs` and was not in the sample before.
    bool observe(std::uint8_t outputs);

private:
    std::uint8_t bit_;
    bool wasOn_ = false;
};

// Today's time out of band: the area between T1 and the band's edge above
// and below it (°C·s), and the seconds HM spent outside its limits. Each
// sample's state lasts until the next one, at most kMaxSampleSpanSeconds: a
// longer gap counts only that much.
struct DayExposure {
    std::int64_t day = 0;  // days since 1970-01-01, local
    double aboveDegreeSeconds = 0;
    double belowDegreeSeconds = 0;
    std::int64_t humidityOutSeconds = 0;

    double degreeMinutes() const { return (aboveDegreeSeconds + belowDegreeSeconds) / 60; }
};

class ExposureMeter {
public:
    // One sample: T1 in degrees and its band, HM (none: not measured) and
    // whether it lies outside its limits. A new day starts from zero.
    void observe(std::int64_t now, std::int64_t day, double t1, double t1Low, double t1High, bool humidityOut);
    // A gap in the data: the last sample's state ends with it.
    void restart() { last_.reset(); }
    const DayExposure& today() const { return today_; }
    // The day before today, as far as samples of it were seen.
    const std::optional<DayExposure>& yesterday() const { return yesterday_; }

private:
    struct Last {
        std::int64_t at;
        double above;
        double below;
        bool humidityOut;
    };
    DayExposure today_;
    std::optional<DayExposure> yesterday_;
    std::optional<Last> last_;
};

// Frames and check-byte failures of the last hour, in a ring of per-minute
// counts.
class LineNoiseMeter {
public:
    inline static constexpr std::size_t kMinutes = 60;
    // Fewer frames than this in the hour say nothing of the line.
    inline static constexpr std::uint64_t kMinFrames = 60;

    void frame(std::int64_t now, bool checkByteOk);
    std::uint64_t frames() const { return frames_; }
    std::uint64_t failures() const { return failures_; }
    // The failures' share of the hour's frames, percent; 0 without frames.
    double failurePercent() const;
    // The share lies above `percent` over enough frames.
    bool above(int percent) const;

private:
    struct Minute {
        std::uint32_t frames = 0;
        std::uint32_t failures = 0;
    };
    void moveTo(std::int64_t minute);

    std::array<Minute, kMinutes> ring_{};
    std::optional<std::int64_t> minute_;  // the minute the newest bucket counts
    std::uint64_t frames_ = 0;
    std::uint64_t failures_ = 0;
};

}  // namespace incubator
