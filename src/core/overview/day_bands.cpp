// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/overview/day_bands.h"

#include "core/batch/batch_stand.h"

namespace incubator {
namespace {

// Day 1 is the calendar day of setting.
std::int64_t batchDay(const BatchSettings& batch, const CalendarDate& date)
{
    // Reads setTime unchecked, so both callers test running() first. Only the dates count, not the
    // hour: for a batch set on 14 December, the 14th gives 1 and the 13th gives 0.
    const LocalDateTime& set = *batch.setTime;
    return civilDayNumber(date.year, date.month, date.day) - civilDayNumber(set.year, set.month, set.day) + 1;
}

}  // namespace

DayBands dayBands(const AlarmThresholds& thresholds, const BatchSettings* batch, const CalendarDate& date)
{
    DayBands bands{thresholds.t1Low, thresholds.t1High, thresholds.hmLow, thresholds.hmHigh};
    // From lockdownDay on only the humidity pair changes; the T1 pair stays the operator's. A null
    // batch is allowed and leaves the thresholds as they are.
    if (batch && batch->running() && batch->phaseLimits && batchDay(*batch, date) >= batch->lockdownDay) {
        bands.humidityLow = batch->lockdownHumLow;
        bands.humidityHigh = batch->lockdownHumHigh;
    }
    return bands;
}

void setDayBands(HistoryStore& store, const AlarmThresholds& thresholds, const BatchSettings* batch)
{
    for (StoredDay& day : store.days()) day.bands = dayBands(thresholds, batch, day.date);
}

bool batchHasDay(const BatchSettings& batch, const CalendarDate& date)
{
    if (!batch.running()) return false;
    const std::int64_t day = batchDay(batch, date);
    // The + 1 takes in the day after the last one: with days = 21, days 1 to 22 belong to the
    // batch.
    return day >= 1 && day <= batch.days + 1;
}

}  // namespace incubator
