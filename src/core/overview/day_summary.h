// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The daily summary of an incubation: per calendar day, the range and mean
// of T1 and humidity, the minutes outside the day's bands, how much of the
// time the heater and the humidifier were on, the tray turns, the longest
// silence and, when the events were read, the check-byte failures.
//
// Time shares weigh each sample by the time to the next one; a sample
// before a gap (or the last one) counts for one sample period.

#include "core/overview/history_store.h"

#include <optional>
#include <string>
#include <vector>

namespace incubator {

struct DaySummary {
    CalendarDate date;
    std::size_t samples = 0;
    ValueRange t1;  // hundredths of a degree
    double t1Mean = 0;
    ValueRange humidity;  // percent
    double humidityMean = 0;
    std::optional<double> t1OutMinutes;  // none without the day's bands
    std::optional<double> humidityOutMinutes;
    double heaterShare = 0;  // 0..1 of the recorded time
    double humidifierShare = 0;
    int trayTurns = 0;
    int longestGapSeconds = 0;   // between two samples of the day
    std::int32_t longestGapAt = 0;  // where it began, on the store's axis
    std::optional<int> checkByteFailures;  // with events only
};

std::vector<DaySummary> summarizeDays(const HistoryStore& store, bool eventsRead);

// The table with aligned columns and the decimal comma, for a person.
std::string summaryText(const std::vector<DaySummary>& days);
// The same fields separated by ";" with the decimal comma, as spreadsheets
// set to Russian read them; a header line first.
std::string summaryCsv(const std::vector<DaySummary>& days);

// The column titles, and one day's cells, shared by both forms and the window.
std::vector<std::string> summaryHeader();
std::vector<std::string> summaryCells(const DaySummary& day);

}  // namespace incubator
