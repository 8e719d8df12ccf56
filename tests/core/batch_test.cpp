// SPDX-License-Identifier: GPL-3.0-or-later
// The batch: its keys, where the incubation stands on a given day, and its
// texts.

#include "core/batch/batch_settings.h"
#include "core/batch/batch_stand.h"
#include "core/settings/ini_file.h"
#include "core/settings/section_reader.h"
#include "settings_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace incubator {
namespace {

using test::ScratchFolder;
using test::readBytes;
using test::writeBytes;

// Berlin's rules, whatever the machine's zone: summer time from the last
// Sunday of March 02:00 to the last Sunday of October 03:00.
class BatchStandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The value is copied into a string because the pointer from getenv may no longer hold
        // once setenv changes the variable.
        if (const char* zone = std::getenv("TZ")) savedZone_ = zone;
        ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        ::tzset();
    }
    // Puts the zone back for the tests that follow in the same process. The tzset() call is needed
    // for the C library to take up the restored value.
    void TearDown() override
    {
        if (savedZone_) ::setenv("TZ", savedZone_->c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }

private:
    // Empty means TZ was not set at all, which differs from set to an empty text; TearDown() then
    // removes the variable.
    std::optional<std::string> savedZone_;
};

// A chicken batch runs 21 days with lockdown from day 18, so the expected values below follow from
// the set time alone.
BatchSettings chickenSetAt(LocalDateTime at) { return newBatch("курица", at); }

// Days are counted by calendar date, with the set date as day 1, and not in spans of 24 hours. Set
// on 3 December, day 18 is 20 December, and lockdown begins at its midnight whatever the hour of
// setting.
TEST_F(BatchStandTest, DayPhaseAndTimeToLockdownAcrossTheCalendar)
{
    // One row holds a batch, a moment and everything expected of the stand at that moment; the
    // text in what names the row when a check fails.
    struct Case {
        const char* what;
        BatchSettings batch;
        LocalDateTime now;
        bool started;
        int day;
        BatchPhase phase;
        int daysToLockdown;
        int hoursToLockdown;
        const char* line;
    } const cases[] = {
        {"the set time itself is day 1", chickenSetAt({2026, 12, 3, 10, 0}), {2026, 12, 3, 10, 0}, true, 1,
         BatchPhase::Setting, 17, 398, "День 1 из 21 · до вывода 17 дн."},
        {"a minute before midnight is still day 1", chickenSetAt({2026, 12, 3, 23, 0}), {2026, 12, 3, 23, 59}, true, 1,
         BatchPhase::Setting, 17, 385, "День 1 из 21 · до вывода 17 дн."},
        {"midnight begins day 2", chickenSetAt({2026, 12, 3, 23, 0}), {2026, 12, 4, 0, 0}, true, 2,
         BatchPhase::Setting, 16, 384, "День 2 из 21 · до вывода 16 дн."},
        {"day 12 across a month's end", chickenSetAt({2026, 11, 24, 8, 30}), {2026, 12, 5, 12, 0}, true, 12,
         BatchPhase::Setting, 6, 132, "День 12 из 21 · до вывода 6 дн."},
        {"across a year's end and a leap February", chickenSetAt({2027, 12, 20, 8, 0}), {2028, 1, 6, 15, 0}, true,
         18, BatchPhase::Lockdown, 0, 0, "День 18 из 21 · перекладка-вывод"},
        {"29 February counts", chickenSetAt({2028, 2, 20, 8, 0}), {2028, 3, 1, 8, 0}, true, 11, BatchPhase::Setting,
         7, 160, "День 11 из 21 · до вывода 7 дн."},
        {"the day before lockdown says hours", chickenSetAt({2026, 12, 3, 10, 0}), {2026, 12, 19, 15, 0}, true, 17,
         BatchPhase::Setting, 1, 9, "День 17 из 21 · до вывода 9 ч."},
        {"summer time begins before lockdown: an hour less", chickenSetAt({2026, 3, 13, 10, 0}), {2026, 3, 29, 1, 0},
         true, 17, BatchPhase::Setting, 1, 22, "День 17 из 21 · до вывода 22 ч."},
        {"the night the clocks go forward keeps its day", chickenSetAt({2026, 3, 12, 10, 0}),
         {2026, 3, 29, 3, 30}, true, 18, BatchPhase::Lockdown, 0, 0, "День 18 из 21 · перекладка-вывод"},
        {"summer time ends before lockdown: an hour more", chickenSetAt({2026, 10, 9, 10, 0}), {2026, 10, 25, 1, 0},
         true, 17, BatchPhase::Setting, 1, 24, "День 17 из 21 · до вывода 24 ч."},
        {"the hatch day is due", chickenSetAt({2026, 12, 3, 10, 0}), {2026, 12, 23, 6, 0}, true, 21, BatchPhase::Due,
         0, 0, "День 21 из 21 · вывод ожидается"},
        {"the day after the hatch day is still due", chickenSetAt({2026, 12, 3, 10, 0}), {2026, 12, 24, 23, 0},
         true, 22, BatchPhase::Due, 0, 0, "День 22 из 21 · вывод ожидается"},
        {"past the hatch day + 1 is overdue", chickenSetAt({2026, 12, 3, 10, 0}), {2026, 12, 25, 0, 0}, true, 23,
         BatchPhase::Overdue, 0, 0, "День 23 из 21 · просрочено"},
        {"a set time later today has not begun", chickenSetAt({2026, 12, 20, 8, 0}), {2026, 12, 20, 6, 0}, false, 0,
         BatchPhase::Setting, 17, 402, "Закладка 2026-12-20 08:00 · ещё не началась"},
        {"a set time days ahead has not begun", chickenSetAt({2026, 12, 20, 8, 0}), {2026, 12, 14, 16, 54}, false,
         0, BatchPhase::Setting, 23, 536, "Закладка 2026-12-20 08:00 · ещё не началась"},
        {"quail lock down on day 14", newBatch("перепел", {2026, 12, 3, 10, 0}), {2026, 12, 16, 9, 0}, true, 14,
         BatchPhase::Lockdown, 0, 0, "День 14 из 17 · перекладка-вывод"},
    };
    // Phases by day for a chicken: Setting up to day 17, Lockdown from 18, Due on 21 and 22,
    // Overdue from 23. A batch not yet begun reports day 0 and stays in Setting, yet its time to
    // lockdown is already counted.
    for (const Case& c : cases) {
        const BatchStand stand = batchStand(c.batch, c.now);
        EXPECT_EQ(stand.started, c.started) << c.what;
        EXPECT_EQ(stand.day, c.day) << c.what;
        EXPECT_EQ(stand.phase, c.phase) << c.what;
        // A difference of dates: from 3 to 20 December it is 17, both at 10:00 and at 23:59. From
        // lockdown on it stays at 0 and does not go negative.
        EXPECT_EQ(stand.daysToLockdown, c.daysToLockdown) << c.what;
        // Real hours to the midnight that begins lockdown, with a started hour counted whole. From
        // 3 December 10:00 it is 14 + 16 * 24 = 398; at 23:59 one minute and 384 hours are left,
        // which gives 385. On 29 March 01:00 the 23 hours on the clock are really 22, and on 25
        // October they are 24.
        EXPECT_EQ(stand.hoursToLockdown, c.hoursToLockdown) << c.what;
        // The line shows days while two or more are left and switches to hours on the last day
        // before lockdown, so 19 December 15:00 reads 9 hours.
        EXPECT_EQ(standText(c.batch, stand), c.line) << c.what;
    }
}

TEST_F(BatchStandTest, TextsForTheRecorderAndMqtt)
{
    BatchSettings batch = chickenSetAt({2026, 12, 3, 10, 0});
    batch.name = "Весна";
    batch.eggs = 60;
    // 14 December is 11 dates after the 3rd, hence day 12, and 6 dates before lockdown on the
    // 20th.
    EXPECT_EQ(batchStartText(batch, {2026, 12, 14, 16, 54}),
              "Партия: курица «Весна», яиц: 60, заложена 2026-12-03 10:00 · День 12 из 21 · до вывода 6 дн.");
    // Without an active batch the name, eggs and set time that are still stored must not show.
    batch.active = false;
    EXPECT_EQ(batchStartText(batch, {2026, 12, 14, 16, 54}), "Партии нет");
    // The keys are fixed English words, separate from the Russian phase names shown to the
    // operator, so rewording the display does not change them.
    EXPECT_EQ(phaseKey(BatchPhase::Setting), "setting");
    EXPECT_EQ(phaseKey(BatchPhase::Lockdown), "lockdown");
    EXPECT_EQ(phaseKey(BatchPhase::Due), "due");
    EXPECT_EQ(phaseKey(BatchPhase::Overdue), "overdue");
}

TEST(BatchSettings, EachSpeciesBringsItsDays)
{
    for (const Species& species : speciesTable()) {
        const BatchSettings batch = newBatch(species.name, {2026, 12, 3, 10, 0});
        EXPECT_EQ(batch.days, species.days) << species.name;
        EXPECT_EQ(batch.lockdownDay, species.lockdownDay) << species.name;
        // Lockdown comes three days before the hatch day, as with the chicken's 21 - 18; the one
        // exception has 35 - 31 = 4.
        EXPECT_EQ(species.days - species.lockdownDay, species.name == "мускусная утка" ? 4 : 3) << species.name;
    }
    // Adding a species to the table means changing this number too.
    EXPECT_EQ(speciesTable().size(), 7u);
    // The custom species has no row in the table, so code that looks it up has to expect a null
    // pointer.
    EXPECT_EQ(findSpecies(kCustomSpecies), nullptr);
}

// Goes through a real file, so the test covers the parsing of the file as well as the reading of
// the keys. The result is complete before the scratch folder goes out of scope.
StoredBatch readSection(const std::string& section)
{
    const ScratchFolder folder;
    writeBytes(folder / "monitor.ini", "[Batch]\r\n" + section);
    return readBatchSettings(IniFile(folder / "monitor.ini"));
}

// A refused key costs only its own value: the default replaces it and the key is named, while the
// rest of the section still counts.
TEST(BatchSettings, KeysReadWithSpeciesDefaultsAndRefusalsNamed)
{
    // The section text holds the lines below the [Batch] heading, and refused lists the keys
    // expected to be turned down.
    struct Case {
        const char* what;
        std::string section;
        std::vector<std::string> refused;
        bool active;
        int days;
        int lockdownDay;
    } const cases[] = {
        {"no section: no batch", "", {}, false, 21, 18},
        {"a goose takes its days", "Species=гусь\r\nSetTime=2026-12-03 10:00\r\nActive=1\r\n", {}, true, 30, 27},
        {"the operator's own days", "Species=своя\r\nSetTime=2026-12-03 10:00\r\nDays=40\r\nLockdownDay=36\r\nActive=1\r\n",
         {}, true, 40, 36},
        {"an unknown species is refused: a chicken", "Species=страус\r\nSetTime=2026-12-03 10:00\r\nActive=1\r\n",
         {"Species"}, true, 21, 18},
        {"no set time: not active", "Species=курица\r\nActive=1\r\n", {"SetTime"}, false, 21, 18},
        {"an unreadable set time", "SetTime=3.12.2026 10:00\r\nActive=1\r\n", {"SetTime"}, false, 21, 18},
        {"the 31st of November", "SetTime=2026-11-31 10:00\r\nActive=1\r\n", {"SetTime"}, false, 21, 18},
        {"days out of range, lockdown after the hatch",
         "SetTime=2026-12-03 10:00\r\nDays=0\r\nLockdownDay=25\r\nActive=1\r\n", {"Days", "LockdownDay"}, true, 21, 18},
        {"a short custom incubation keeps its lockdown inside",
         "Species=своя\r\nSetTime=2026-12-03 10:00\r\nDays=10\r\nActive=1\r\n", {}, true, 10, 10},
        {"flags are 0 or 1", "SetTime=2026-12-03 10:00\r\nActive=yes\r\nPhaseLimits=2\r\n", {"Active", "PhaseLimits"},
         false, 21, 18},
        {"a band upside down", "SetTime=2026-12-03 10:00\r\nActive=1\r\nLockdownHumLow=80\r\nLockdownHumHigh=70\r\n",
         {"LockdownHumHigh", "LockdownHumLow"}, true, 21, 18},
        {"turn minutes and eggs out of range", "SetTime=2026-12-03 10:00\r\nActive=1\r\nTurnMaxMinutes=0\r\nEggs=-5\r\n",
         {"Eggs", "TurnMaxMinutes"}, true, 21, 18},
    };
    for (const Case& c : cases) {
        const StoredBatch stored = readSection(c.section);
        // The keys are expected in alphabetical order, not in file order: TurnMaxMinutes stands
        // before Eggs in its row and is listed after it.
        EXPECT_EQ(stored.refusedKeys, c.refused) << c.what;
        // Active=1 is not enough: without a readable set time the batch stays off, and SetTime is
        // the key reported, not Active.
        EXPECT_EQ(stored.settings.active, c.active) << c.what;
        // Defaults come from the species where it is known. Days=0 falls back to the chicken's 21,
        // and an unknown species is read as a chicken.
        EXPECT_EQ(stored.settings.days, c.days) << c.what;
        // Lockdown can never lie after the hatch day. A LockdownDay of 25 in 21 days is refused
        // and becomes 18, while an absent key in a 10-day custom batch is quietly held to 10.
        EXPECT_EQ(stored.settings.lockdownDay, c.lockdownDay) << c.what;
        // True for the upside-down band as well: with 80 below and 70 above neither value can be
        // trusted, so both are refused and the default returns.
        EXPECT_EQ(stored.settings.lockdownHumLow, 65) << c.what;
        EXPECT_EQ(stored.settings.turnMaxMinutes, 120) << c.what;
    }
    // Singular and plural differ in three words of the Russian sentence, so one key and two keys
    // are checked apart.
    EXPECT_EQ(refusedKeysText("Batch", {"Days"}),
              "Значение Days раздела [Batch] из файла настроек не подходит, взято значение по умолчанию");
    EXPECT_EQ(refusedKeysText("Batch", {"Days", "Eggs"}),
              "Значения Days, Eggs раздела [Batch] из файла настроек не подходят, взяты значения по умолчанию");
}

TEST(BatchSettings, WrittenInOneReplacementAndReadBack)
{
    const ScratchFolder folder;
    // A section that already exists has to come through the write unchanged.
    writeBytes(folder / "monitor.ini", "[Alarm]\r\nT3_HI=90\r\n");
    BatchSettings batch = newBatch("мускусная утка", {2026, 12, 3, 10, 5});
    // The equals sign inside the value checks that a line is split at its first one only.
    batch.name = "Весна = вторая";
    batch.eggs = 48;
    // From here on the values differ from the defaults, such as 70 against 65 and 90 against 120,
    // so a key that was never written would show when read back.
    batch.phaseLimits = false;
    batch.lockdownHumLow = 70;
    batch.lockdownHumHigh = 80;
    batch.turnAlarm = false;
    batch.turnMaxMinutes = 90;
    batch.lockdownTurnAlarm = false;
    IniFile(folder / "monitor.ini").writeEntries(batchEntries(batch));

    const std::string text = readBytes(folder / "monitor.ini");
    // A blank line before the new section is allowed but not required; the order of the sections
    // and of the first keys is.
    EXPECT_TRUE(text.starts_with("[Alarm]\r\nT3_HI=90\r\n\r\n[Batch]\r\nSpecies=мускусная утка\r\nSetTime=2026-12-03 10:05\r\n") ||
                text.starts_with("[Alarm]\r\nT3_HI=90\r\n[Batch]\r\nSpecies=мускусная утка\r\nSetTime=2026-12-03 10:05\r\n"))
        << text;
    // A fresh IniFile makes the values come from the disk and not from the object that wrote them.
    const StoredBatch stored = readBatchSettings(IniFile(folder / "monitor.ini"));
    EXPECT_TRUE(stored.refusedKeys.empty());
    const BatchSettings& read = stored.settings;
    EXPECT_TRUE(read.running());
    EXPECT_EQ(read.species, "мускусная утка");
    EXPECT_EQ(read.setTime->day, 3);
    EXPECT_EQ(read.setTime->minute, 5);
    EXPECT_EQ(read.days, 35);
    EXPECT_EQ(read.lockdownDay, 31);
    EXPECT_EQ(read.name, "Весна = вторая");
    EXPECT_EQ(read.eggs, 48);
    EXPECT_FALSE(read.phaseLimits);
    EXPECT_EQ(read.lockdownHumLow, 70);
    EXPECT_EQ(read.lockdownHumHigh, 80);
    EXPECT_FALSE(read.turnAlarm);
    EXPECT_EQ(read.turnMaxMinutes, 90);
    EXPECT_FALSE(read.lockdownTurnAlarm);
}

TEST(BatchSettings, SetTimeForm)
{
    // Blanks around the value are accepted.
    EXPECT_EQ(parseSetTime(" 2026-12-03 10:05 ").has_value(), true);
    // Refused in turn: no time, hour 24, 29 February in a common year, a T as separator, a
    // one-digit minute, digits that are not ASCII, and empty text.
    for (const char* bad : {"2026-12-03", "2026-12-03 24:00", "2026-02-29 10:00", "2026-12-03T10:05", "2026-12-03 10:5",
                            "२०२६-12-03 10:05", ""})
        EXPECT_EQ(parseSetTime(bad), std::nullopt) << bad;
    EXPECT_EQ(parseSetTime("2028-02-29 00:00").value().day, 29);
    // Seconds are cut off, not rounded: 03:04:59 stays 03:04. One-digit parts are padded with a
    // zero.
    EXPECT_EQ(setTimeText({2026, 1, 2, 3, 4, 59}), "2026-01-02 03:04");
}

}  // namespace
}  // namespace incubator
