// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The alarm bands each day of a store was watched with: the operator's
// thresholds, and from a running batch's lockdown day on (with its phase
// limits) the batch's lockdown humidity.

#include "core/alarms/alarm_latch.h"
#include "core/batch/batch_settings.h"
#include "core/overview/history_store.h"

namespace incubator {

DayBands dayBands(const AlarmThresholds& thresholds, const BatchSettings* batch, const CalendarDate& date);
void setDayBands(HistoryStore& store, const AlarmThresholds& thresholds, const BatchSettings* batch);

// Whether a running batch's days include `date` (the setting day to the
// day after the hatch day).
bool batchHasDay(const BatchSettings& batch, const CalendarDate& date);

}  // namespace incubator
