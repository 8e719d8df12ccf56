// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the incubation of a batch stands at a moment: the day (day 1 is the
// calendar day of setting, each local midnight begins the next), the phase
// and the time to lockdown, which begins at the midnight that starts the
// lockdown day. Moments are local wall-clock times; the hours to lockdown are
// real hours, so a change to or from summer time between the two counts.

#include "core/batch/batch_settings.h"
#include "core/common/local_clock.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace incubator {

enum class BatchPhase {
    Setting,   // закладка: turning, the typed limits
    Lockdown,  // перекладка-вывод: no turning, the lockdown humidity
    Due,       // вывод ожидается: the hatch day and the day after
    Overdue,   // просрочено: past the hatch day + 1
};

struct BatchStand {
    bool started = false;  // the set time has come
    int day = 0;           // 0 until it has
    int days = 0;          // to the hatch
    BatchPhase phase = BatchPhase::Setting;
    int daysToLockdown = 0;   // calendar days; 0 from the lockdown day on
    int hoursToLockdown = 0;  // real hours, rounded up; 0 from lockdown on

    bool operator==(const BatchStand&) const = default;
};

// The stand of a running batch (settings.running()) at `now`.
BatchStand batchStand(const BatchSettings& settings, const LocalDateTime& now);

// Days since 1970-01-01 of a calendar date (proleptic Gregorian).
std::int64_t civilDayNumber(int year, int month, int day);
// Seconds since the epoch of a local wall-clock time, through the system's
// time zone (TZ); in the hour a clock change repeats, either of the two.
std::int64_t localEpochSeconds(const LocalDateTime& at);

// localEpochSeconds for a stream of samples, asking the time zone once an
// hour rather than at every sample.
class LocalEpochClock {
public:
    std::int64_t secondsOf(const LocalDateTime& at);

private:
    std::int64_t hourKey_ = -1;  // the hour hourStart_ belongs to
    std::int64_t hourStart_ = 0;
};

// "закладка", "перекладка-вывод", "вывод ожидается", "просрочено".
std::string_view phaseName(BatchPhase phase);
// "setting", "lockdown", "due", "overdue": the MQTT state's words.
std::string_view phaseKey(BatchPhase phase);

// The window's line: "День 12 из 21 · до вывода 6 дн.", "День 17 из 21 · до
// вывода 9 ч.", "День 19 из 21 · перекладка-вывод", ...; before the set
// time "Закладка 2026-12-20 08:00 · ещё не началась".
std::string standText(const BatchSettings& settings, const BatchStand& stand);
// "курица «Весна», 60 яиц, заложена 2026-12-03 10:00".
std::string batchDescription(const BatchSettings& settings);
// The recorder's line at start: "Партия: <description> · <stand>", or "Партии нет".
std::string batchStartText(const BatchSettings& settings, const LocalDateTime& now);

}  // namespace incubator
