// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/batch/batch_stand.h"

#include <ctime>

namespace incubator {

// Works out where a batch stands at a given moment and puts it into words. Two time scales are
// used side by side: calendar day numbers, independent of the time zone, decide the day and the
// phase, while epoch seconds obtained through mktime decide whether the set time has come and how
// many real hours remain. The stand is computed afresh from the settings and the moment, and the
// text functions only format it. It needs a set time, so callers check running() first.
std::int64_t civilDayNumber(int year, int month, int day)
{
    // Howard Hinnant's days_from_civil.
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    // Division truncates toward zero, so negative years are shifted to round down: year -1 belongs
    // to era -1, not 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    // Months count from March, which puts the leap day at the end of the year: 1 April gives (153
    // * 1 + 2) / 5 + 0 = 31.
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // The constant moves day 0 to 1970-01-01, for which the sum is 4 * 146097 + 135080 - 719468 =
    // 0.
    return era * 146097 + dayOfEra - 719468;
}

std::int64_t localEpochSeconds(const LocalDateTime& at)
{
    std::tm fields{};
    fields.tm_year = at.year - 1900;
    fields.tm_mon = at.month - 1;
    fields.tm_mday = at.day;
    fields.tm_hour = at.hour;
    fields.tm_min = at.minute;
    fields.tm_sec = at.second;
    fields.tm_isdst = -1;  // the zone's rules say whether summer time applies
    return static_cast<std::int64_t>(std::mktime(&fields));
}

std::int64_t LocalEpochClock::secondsOf(const LocalDateTime& at)
{
    // The zone is asked only when the hour differs from the last one; minutes and seconds are then
    // added to the start of that hour.
    if (const std::int64_t hour = civilDayNumber(at.year, at.month, at.day) * 24 + at.hour; hour != hourKey_) {
        hourKey_ = hour;
        hourStart_ = localEpochSeconds({at.year, at.month, at.day, at.hour, 0, 0});
    }
    return hourStart_ + at.minute * 60 + at.second;
}

BatchStand batchStand(const BatchSettings& settings, const LocalDateTime& now)
{
    const LocalDateTime& set = *settings.setTime;
    BatchStand stand;
    stand.days = settings.days;
    const std::int64_t setDay = civilDayNumber(set.year, set.month, set.day);
    const std::int64_t today = civilDayNumber(now.year, now.month, now.day);
    // The day of setting is day 1, hence the -1: set on 3 December with lockdown day 18, lockdown
    // begins on 20 December.
    const std::int64_t lockdownDay = setDay + settings.lockdownDay - 1;
    stand.started = localEpochSeconds(now) >= localEpochSeconds(set);
    if (stand.started) stand.day = static_cast<int>(today - setDay + 1);
    // Tested from the latest phase back, so that a lockdown day equal to the hatch day gives Due.
    // With 21 and 18 days, 18 to 20 are Lockdown, 21 and 22 Due, 23 Overdue; day 0 stays in
    // Setting.
    if (stand.day > settings.days + 1) stand.phase = BatchPhase::Overdue;
    else if (stand.day >= settings.days) stand.phase = BatchPhase::Due;
    else if (stand.day >= settings.lockdownDay) stand.phase = BatchPhase::Lockdown;
    if (today < lockdownDay) {
        stand.daysToLockdown = static_cast<int>(lockdownDay - today);
        // The lockdown's midnight as a wall-clock time: day numbers past a month's end are normalised by mktime.
        const LocalDateTime midnight{set.year, set.month, set.day + settings.lockdownDay - 1, 0, 0, 0};
        const std::int64_t seconds = localEpochSeconds(midnight) - localEpochSeconds(now);
        // Rounds up, so the count does not reach 0 before midnight: 3600 seconds give 1 hour, 3601
        // give 2.
        stand.hoursToLockdown = static_cast<int>((seconds + 3599) / 3600);
    }
    return stand;
}

std::string_view phaseName(BatchPhase phase)
{
    switch (phase) {
    case BatchPhase::Setting: return "закладка";
    case BatchPhase::Lockdown: return "перекладка-вывод";
    case BatchPhase::Due: return "вывод ожидается";
    case BatchPhase::Overdue: break;
    }
    return "просрочено";
}

std::string_view phaseKey(BatchPhase phase)
{
    switch (phase) {
    case BatchPhase::Setting: return "setting";
    case BatchPhase::Lockdown: return "lockdown";
    case BatchPhase::Due: return "due";
    case BatchPhase::Overdue: break;
    }
    return "overdue";
}

std::string standText(const BatchSettings& settings, const BatchStand& stand)
{
    if (!stand.started) return "Закладка " + setTimeText(*settings.setTime) + " · ещё не началась";
    std::string text = "День " + std::to_string(stand.day) + " из " + std::to_string(stand.days) + " · ";
    if (stand.phase != BatchPhase::Setting) return text + std::string(phaseName(stand.phase));
    // On the last day before lockdown the line switches to hours: one day ahead at 15:00 it
    // normally shows 9.
    if (stand.daysToLockdown >= 2) return text + "до вывода " + std::to_string(stand.daysToLockdown) + " дн.";
    return text + "до вывода " + std::to_string(stand.hoursToLockdown) + " ч.";
}

std::string batchDescription(const BatchSettings& settings)
{
    std::string text = settings.species;
    if (!settings.name.empty()) text += " «" + settings.name + "»";
    if (settings.eggs > 0) text += ", яиц: " + std::to_string(settings.eggs);
    if (settings.setTime) text += ", заложена " + setTimeText(*settings.setTime);
    return text;
}

std::string batchStartText(const BatchSettings& settings, const LocalDateTime& now)
{
    if (!settings.running()) return "Партии нет";
    return "Партия: " + batchDescription(settings) + " · " + standText(settings, batchStand(settings, now));
}

}  // namespace incubator
