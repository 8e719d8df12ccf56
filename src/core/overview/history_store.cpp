// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/overview/history_store.h"

#include <algorithm>
#include <cstdio>

namespace incubator {
namespace {

// A silence this many periods long (and at least kShortestGap) is a gap.
constexpr int kGapPeriods = 5;
constexpr int kShortestGap = 5;

// Used both to build the lowest summaries and to walk single samples in rangesAt(), so a missing
// humidity is left out alike in both.
void includeSample(std::array<ValueRange, kSeriesCount>& summary, const StoredSample& sample)
{
    for (int s = 0; s < kSeriesCount; ++s) {
        const auto value = sample.value[static_cast<std::size_t>(s)];
        if (static_cast<Series>(s) == Series::Humidity && value == kNoHumidity) continue;
        summary[static_cast<std::size_t>(s)].include(value);
    }
}

}  // namespace

std::string dateText(const CalendarDate& date)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.year, date.month, date.day);
    return buffer;
}

void ValueRange::include(int value)
{
    // The old bounds count for nothing while `empty` is set, so it is cleared only after both
    // lines have read it.
    low = empty ? value : std::min(low, value);
    high = empty ? value : std::max(high, value);
    empty = false;
}

void ValueRange::include(const ValueRange& other)
{
    // An empty range still holds 0 and 0, which would pull the bounds towards zero.
    if (other.empty) return;
    include(other.low);
    include(other.high);
}

HistoryStore::HistoryStore(std::int64_t origin, std::vector<StoredSample> samples, std::vector<StoredDay> days)
    : origin_(origin), samples_(std::move(samples)), days_(std::move(days))
{
    summarize();
    findPeriod();
}

// Builds the levels from the bottom up, each count rounded up, until one has a single block: 10000
// samples give 157 blocks, then 3, then 1. The last block of a level may be partly filled.
void HistoryStore::summarize()
{
    levels_.clear();
    std::vector<Summary> level((samples_.size() + kBlock - 1) / kBlock);
    for (std::size_t i = 0; i < samples_.size(); ++i) includeSample(level[i / kBlock], samples_[i]);
    while (true) {
        const std::size_t count = level.size();
        levels_.push_back(std::move(level));
        if (count <= 1) break;
        const auto& below = levels_.back();
        level.assign((count + kBlock - 1) / kBlock, Summary{});
        for (std::size_t b = 0; b < count; ++b)
            for (int s = 0; s < kSeriesCount; ++s)
                level[b / kBlock][static_cast<std::size_t>(s)].include(below[b][static_cast<std::size_t>(s)]);
    }
}

// The median of the first intervals: a few silences do not move it.
void HistoryStore::findPeriod()
{
    std::vector<int> intervals;
    for (std::size_t i = 1; i < samples_.size() && intervals.size() < 1001; ++i)
        intervals.push_back(samples_[i].second - samples_[i - 1].second);
    // With fewer than two samples the defaults stay, a period of 1 and a gap of 5 seconds.
    if (intervals.empty()) return;
    std::nth_element(intervals.begin(), intervals.begin() + static_cast<std::ptrdiff_t>(intervals.size() / 2),
                     intervals.end());
    // Intervals 10, 10, 3600, 10, 11 have the median 10 and so a gap of 50 seconds; the floor of 1
    // covers samples that share a second.
    period_ = std::max(1, intervals[intervals.size() / 2]);
    gapSeconds_ = std::max(kShortestGap, kGapPeriods * period_);
}

// Doubles its stride from `from`, then halves within the last stride, so a near answer takes few
// steps. For an answer at index 10 from 0, `low` goes 1, 3, 7, sample 15 is late enough, and [7,
// 16) is searched. When no sample is late enough the result is the sample count.
std::size_t HistoryStore::firstAtOrAfter(std::int64_t second, std::size_t from) const
{
    const auto before = [second](const StoredSample& s) { return s.second < second; };
    std::size_t step = 1;
    std::size_t low = std::min(from, samples_.size());
    while (low + step < samples_.size() && before(samples_[low + step])) {
        low += step;
        step *= 2;
    }
    const std::size_t high = std::min(low + step + 1, samples_.size());
    return static_cast<std::size_t>(
        std::partition_point(samples_.begin() + static_cast<std::ptrdiff_t>(low),
                             samples_.begin() + static_cast<std::ptrdiff_t>(high), before) -
        samples_.begin());
}

ValueRange HistoryStore::range(Series series, std::size_t first, std::size_t end) const
{
    return ranges(first, end)[static_cast<std::size_t>(series)];
}

HistoryStore::Ranges HistoryStore::ranges(std::size_t first, std::size_t end) const
{
    Ranges result;
    end = std::min(end, samples_.size());
    if (first < end) rangesAt(0, first, end, result);
    return result;
}

// [first, end) in units of level `level - 1` (samples for level 0): the
// ragged edges are walked, the whole blocks between them asked one level up.
void HistoryStore::rangesAt(std::size_t level, std::size_t first, std::size_t end, Ranges& into) const
{
    const auto addUnit = [&](std::size_t i) {
        if (level == 0) includeSample(into, samples_[i]);
        else
            for (std::size_t s = 0; s < into.size(); ++s) into[s].include(levels_[level - 1][i][s]);
    };
    // Rounded inwards to whole blocks. For [100, 1000) samples 100 to 127 and 960 to 999 are
    // walked, and blocks 2 to 14 are asked one level up, where they fill no larger block and are
    // walked too: 81 steps in place of 900.
    const std::size_t blockFirst = (first + kBlock - 1) / kBlock;
    const std::size_t blockEnd = end / kBlock;
    if (blockFirst >= blockEnd || level >= levels_.size()) {
        for (std::size_t i = first; i < end; ++i) addUnit(i);
        return;
    }
    for (std::size_t i = first; i < blockFirst * kBlock; ++i) addUnit(i);
    rangesAt(level + 1, blockFirst, blockEnd, into);
    for (std::size_t i = blockEnd * kBlock; i < end; ++i) addUnit(i);
}

// Takes the last day whose midnight is not after `second`, without a look at nextMidnight, so a
// later moment on a date without records gets the nearest day before it. The pointer goes into
// days_ and lasts only while that vector keeps its elements in place.
const StoredDay* HistoryStore::dayAt(std::int64_t second) const
{
    const auto after = std::upper_bound(days_.begin(), days_.end(), second,
                                        [](std::int64_t at, const StoredDay& day) { return at < day.midnight; });
    return after == days_.begin() ? nullptr : &*(after - 1);
}

// Counts reserved room, not just what is used, and leaves out the events.
std::size_t HistoryStore::bytesHeld() const
{
    std::size_t bytes = samples_.capacity() * sizeof(StoredSample) + days_.capacity() * sizeof(StoredDay);
    for (const auto& level : levels_) bytes += level.capacity() * sizeof(Summary);
    return bytes;
}

}  // namespace incubator
