// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/overview/local_time_axis.h"

#include "core/batch/batch_stand.h"

#include <ctime>

namespace incubator {
namespace {

// Turns local dates and times into epoch seconds by trying the offsets localtime_r() reports a day
// either side of the wanted hour. hourStart() finds the one or two starts of an hour and caches
// them by day and hour, and epochOf() and midnightOf() pick from that entry. The cache is filled
// without a lock, so an axis must not be shared between threads at the same time.
constexpr std::int64_t kDay = 86400;

long offsetAt(std::int64_t epoch)
{
    const std::time_t at = static_cast<std::time_t>(epoch);
    std::tm local{};
    localtime_r(&at, &local);
    return local.tm_gmtoff;
}

}  // namespace

// A wall-clock reading w is the epoch e = w - offset for each offset in
// force around it for which offset(e) agrees: none in a skipped hour, two
// in a repeated one.
const LocalTimeAxis::HourStart& LocalTimeAxis::hourStart(const CalendarDate& date, int hour)
{
    const std::int64_t dayNumber = civilDayNumber(date.year, date.month, date.day);
    const auto key = dayNumber * 24 + hour;
    if (const auto found = hours_.find(key); found != hours_.end()) return found->second;
    const std::int64_t wall = dayNumber * kDay + hour * 3600;
    // The wall reading is used as if it were an epoch, which is near enough to find the offsets on
    // both sides of a clock change.
    const long before = offsetAt(wall - kDay);
    const long after = offsetAt(wall + kDay);
    std::vector<std::int64_t> fits;
    for (long offset : {before, after})
        if (offsetAt(wall - offset) == offset && (fits.empty() || fits.front() != wall - offset))
            fits.push_back(wall - offset);
    HourStart start;
    if (fits.empty()) start.first = start.second = wall - before;
    else {
        start.first = std::min(fits.front(), fits.back());
        start.second = std::max(fits.front(), fits.back());
    }
    return hours_.emplace(key, start).first->second;
}

std::int64_t LocalTimeAxis::epochOf(const CalendarDate& date, int hour, int minute, int second,
                                    std::int64_t previous)
{
    const HourStart& start = hourStart(date, hour);
    const std::int64_t within = minute * 60 + second;
    const std::int64_t early = start.first + within;
    // After a line at 02:50, a repeated 02:10 would be earlier in the first pass and so takes the
    // second.
    return early >= previous || start.second == start.first ? early : start.second + within;
}

std::int64_t LocalTimeAxis::midnightOf(const CalendarDate& date) { return hourStart(date, 0).first; }

}  // namespace incubator
