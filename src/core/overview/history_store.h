// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The samples of a whole incubation, held compactly on a real time axis:
// seconds from the first sample, values as whole hundredths, the outputs as
// one byte, and a min/max summary per block of samples (and per block of
// blocks) so that a view of weeks is drawn without walking every sample.
// Day files are read into one by loadDayFiles() (history_loader.h).

#include "core/link/telemetry_frame.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace incubator {

enum class Series { T1, T2, T3, Humidity };
inline constexpr int kSeriesCount = 4;

struct StoredSample {
    std::int32_t second = 0;  // from the store's origin
    std::array<std::int16_t, kSeriesCount> value{};  // T1, T2, T3 in hundredths of a degree; humidity in percent
    std::uint8_t outputs = 0;

    std::int16_t of(Series series) const { return value[static_cast<std::size_t>(series)]; }
};
static_assert(sizeof(StoredSample) <= 16);

// Humidity -1: the sample has none; it is left out of ranges and sums.
inline constexpr std::int16_t kNoHumidity = -1;

// The alarm bands in force on a day, as the threshold edits hold them.
struct DayBands {
    int t1Low = 0;  // tenths of a degree
    int t1High = 0;
    int humidityLow = 0;  // percent
    int humidityHigh = 0;
};

struct CalendarDate {
    int year = 2000;
    int month = 1;
    int day = 1;
    auto operator<=>(const CalendarDate&) const = default;
};

// "2026-12-14"
std::string dateText(const CalendarDate& date);

// One local calendar day of the store: its samples are [first, end).
struct StoredDay {
    CalendarDate date;
    std::int32_t midnight = 0;      // seconds from the origin
    std::int32_t nextMidnight = 0;  // 23 or 25 hours later on a day the clock changes
    std::size_t first = 0;
    std::size_t end = 0;
    std::optional<DayBands> bands;
};

// An alarm or link event read from the recorder's event lines.
struct EventMark {
    std::int32_t second = 0;
    std::string channel;
    std::string text;
};

struct ValueRange {
    int low = 0;
    int high = 0;
    bool empty = true;

    void include(int value);
    void include(const ValueRange& other);
};

class HistoryStore {
public:
    static constexpr std::size_t kBlock = 64;  // samples (and blocks) per summary block

    // `samples` ascending in time; `origin` the epoch second of second 0.
    HistoryStore(std::int64_t origin, std::vector<StoredSample> samples, std::vector<StoredDay> days);
    HistoryStore() = default;

    std::int64_t origin() const { return origin_; }
    const std::vector<StoredSample>& samples() const { return samples_; }
    const std::vector<StoredDay>& days() const { return days_; }
    std::vector<StoredDay>& days() { return days_; }
    std::vector<EventMark>& events() { return events_; }
    const std::vector<EventMark>& events() const { return events_; }
    bool empty() const { return samples_.empty(); }

    // The usual time between samples, and the silence that counts as a gap:
    // samples further apart than that are never joined by a line.
    int samplePeriod() const { return period_; }
    int gapSeconds() const { return gapSeconds_; }
    bool gapBefore(std::size_t index) const
    {
        return index > 0 && samples_[index].second - samples_[index - 1].second > gapSeconds_;
    }

    // The first sample at or after `second`; `from` a sample known to lie
    // at or before it, searched onwards from there in growing steps.
    std::size_t firstAtOrAfter(std::int64_t second, std::size_t from = 0) const;
    // The min and max of `series` over samples [first, end), from the block
    // summaries wherever a whole block lies inside.
    ValueRange range(Series series, std::size_t first, std::size_t end) const;
    using Ranges = std::array<ValueRange, kSeriesCount>;
    // The same for every series at once.
    Ranges ranges(std::size_t first, std::size_t end) const;
    // The day that holds `second`, none before the first day.
    const StoredDay* dayAt(std::int64_t second) const;

    std::size_t bytesHeld() const;

private:
    using Summary = Ranges;
    void summarize();
    void findPeriod();
    void rangesAt(std::size_t level, std::size_t first, std::size_t end, Ranges& into) const;

    std::int64_t origin_ = 0;
    std::vector<StoredSample> samples_;
    std::vector<StoredDay> days_;
    std::vector<EventMark> events_;
    // levels_[0][b]: samples [b * kBlock, (b + 1) * kBlock); levels_[k][b]: blocks of level k - 1.
    std::vector<std::vector<Summary>> levels_;
    int period_ = 1;
    int gapSeconds_ = 5;
};

}  // namespace incubator
