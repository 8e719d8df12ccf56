// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Local wall-clock moments of record lines placed on the real time axis,
// through the system's time zone (TZ). In the hour a clock change repeats,
// a moment is taken as the earliest reading not before the previous line of
// the same file, so the second pass of the hour follows the first; a moment
// in the hour a clock change skips is read with the offset before it.

#include "core/overview/history_store.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace incubator {

class LocalTimeAxis {
public:
    // Epoch seconds of the local moment; `previous` the line before it.
    std::int64_t epochOf(const CalendarDate& date, int hour, int minute, int second, std::int64_t previous);
    // Epoch seconds of the local midnight that begins `date`.
    std::int64_t midnightOf(const CalendarDate& date);

private:
    // The epoch seconds of hh:00:00 on a day: one, or two in a repeated hour.
    struct HourStart {
        std::int64_t first = 0;
        std::int64_t second = 0;  // == first unless the hour is repeated
    };
    const HourStart& hourStart(const CalendarDate& date, int hour);

    std::unordered_map<std::int64_t, HourStart> hours_;  // key: day number * 24 + hour
};

}  // namespace incubator
