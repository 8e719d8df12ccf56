// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/batch/batch_settings.h"

#include "core/settings/section_reader.h"

#include <array>
#include <cstdio>

namespace incubator {
namespace {

// Converts the batch between the [Batch] section and BatchSettings, with a fixed species table as
// the source of the default days. Reading follows dependencies: the species comes first because it
// supplies the defaults for the days, the days bound the lockdown day, and the humidity low bounds
// the high. A refused value is replaced by a default and its key is noted, so reading yields a
// complete batch rather than failing. The set time has a single text form, which one function
// writes and another checks strictly.
constexpr std::array<Species, 7> kSpecies{{
    {"курица", 21, 18},
    {"перепел", 17, 14},
    {"утка", 28, 25},
    {"мускусная утка", 35, 31},
    {"гусь", 30, 27},
    {"индейка", 28, 25},
    {"цесарка", 28, 25},
}};

// Serves as the fallback for "своя" and unknown names by taking the first row, so курица must stay
// at the front of the table.
const Species& chicken() { return kSpecies.front(); }

bool validDate(int year, int month, int day)
{
    constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month has to be checked before it indexes the table below.
    if (month < 1 || month > 12 || day < 1) return false;
    // 2000 is a leap year through the 400 rule, while 1900 is not, so 1900-02-29 is refused.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDaysInMonth[month - 1] + (month == 2 && leap ? 1 : 0);
}

void readDays(SectionReader& reader, BatchSettings& batch)
{
    const Species& defaults = findSpecies(batch.species) != nullptr ? *findSpecies(batch.species) : chicken();
    batch.days = reader.number(keys::BatchDays, kMinDays, kMaxDays, defaults.days);
    // The species' lockdown day may lie past a shortened batch: a goose with 20 days read would
    // default to 27, outside 1..20, so the default becomes 20.
    const int defaultLockdown = defaults.lockdownDay <= batch.days ? defaults.lockdownDay : batch.days;
    batch.lockdownDay = reader.number(keys::BatchLockdownDay, 1, batch.days, defaultLockdown);
}

void readBands(SectionReader& reader, BatchSettings& batch)
{
    batch.phaseLimits = reader.flag(keys::BatchPhaseLimits);
    batch.lockdownHumLow = reader.number(keys::BatchLockdownHumLow, 0, 99, keys::BatchLockdownHumLow.defaultValue);
    // The range of the high starts just above the low already read: a low of 80 admits only
    // 81..100.
    batch.lockdownHumHigh =
        reader.number(keys::BatchLockdownHumHigh, batch.lockdownHumLow + 1, 100, keys::BatchLockdownHumHigh.defaultValue);
    // The default high ignores the low that was read, so it can fall below it; then both ends
    // return to their defaults together, as one default alone could leave the band empty or
    // inverted. An absent high under a large low ends here too.
    if (batch.lockdownHumHigh <= batch.lockdownHumLow) {  // a refused high below a low that was read
        reader.refuse(keys::BatchLockdownHumLow.key);
        batch.lockdownHumLow = keys::BatchLockdownHumLow.defaultValue;
        batch.lockdownHumHigh = keys::BatchLockdownHumHigh.defaultValue;
    }
}

}  // namespace

std::span<const Species> speciesTable() { return kSpecies; }

// Matches the exact bytes of the name. The pointer leads into the static table, so it stays valid
// and must not be freed.
const Species* findSpecies(std::string_view name)
{
    for (const Species& species : kSpecies)
        if (species.name == name) return &species;
    return nullptr;
}

BatchSettings newBatch(std::string_view species, const LocalDateTime& setTime)
{
    BatchSettings batch;
    batch.active = true;
    batch.species = std::string(species);
    batch.setTime = setTime;
    // The stored form ends at the minute and parsing yields 0 seconds, so a new batch must drop
    // them to keep the same set time after a write and a read.
    batch.setTime->second = 0;
    const Species& defaults = findSpecies(species) != nullptr ? *findSpecies(species) : chicken();
    batch.days = defaults.days;
    batch.lockdownDay = defaults.lockdownDay;
    return batch;
}

StoredBatch readBatchSettings(const IniFile& ini)
{
    StoredBatch stored;
    BatchSettings& batch = stored.settings;
    SectionReader reader(ini, stored.refusedKeys);
    if (const auto species = reader.text(keys::BatchSpecies)) {
        // "своя" has no table row and needs its own test. After a refusal the struct's initial
        // species remains, and readDays takes its defaults from that.
        if (findSpecies(*species) != nullptr || *species == kCustomSpecies) batch.species = *species;
        else reader.refuse(keys::BatchSpecies.key);
    }
    batch.active = reader.flag(keys::BatchActive);
    if (const auto setTime = reader.text(keys::BatchSetTime)) {
        batch.setTime = parseSetTime(*setTime);
        if (!batch.setTime) reader.refuse(keys::BatchSetTime.key);
    } else if (batch.active) {
        // A missing set time is an error only for an active batch; an inactive one may lack it
        // without being reported.
        reader.refuse(keys::BatchSetTime.key);
    }
    if (!batch.setTime) batch.active = false;
    readDays(reader, batch);
    batch.name = reader.text(keys::BatchName).value_or("");
    batch.eggs = reader.number(keys::BatchEggs, 0, kMaxEggs, 0);
    readBands(reader, batch);
    batch.turnAlarm = reader.flag(keys::BatchTurnAlarm);
    batch.turnMaxMinutes = reader.number(keys::BatchTurnMaxMinutes, kMinTurnMinutes, kMaxTurnMinutes,
                                         keys::BatchTurnMaxMinutes.defaultValue);
    batch.lockdownTurnAlarm = reader.flag(keys::BatchLockdownTurnAlarm);
    return stored;
}

// Without a set time the SetTime entry is still produced, with an empty text, so an earlier value
// does not survive in it.
std::vector<IniEntry> batchEntries(const BatchSettings& batch)
{
    return {
        entryOf(keys::BatchSpecies, batch.species),
        entryOf(keys::BatchSetTime, batch.setTime ? setTimeText(*batch.setTime) : std::string()),
        entryOf(keys::BatchDays, integerText(batch.days)),
        entryOf(keys::BatchLockdownDay, integerText(batch.lockdownDay)),
        entryOf(keys::BatchName, batch.name),
        entryOf(keys::BatchEggs, integerText(batch.eggs)),
        entryOf(keys::BatchPhaseLimits, booleanText(batch.phaseLimits)),
        entryOf(keys::BatchLockdownHumLow, integerText(batch.lockdownHumLow)),
        entryOf(keys::BatchLockdownHumHigh, integerText(batch.lockdownHumHigh)),
        entryOf(keys::BatchTurnAlarm, booleanText(batch.turnAlarm)),
        entryOf(keys::BatchTurnMaxMinutes, integerText(batch.turnMaxMinutes)),
        entryOf(keys::BatchLockdownTurnAlarm, booleanText(batch.lockdownTurnAlarm)),
        entryOf(keys::BatchActive, booleanText(batch.active)),
    };
}

std::string setTimeText(const LocalDateTime& at)
{
    char text[24];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", at.year, at.month, at.day, at.hour, at.minute);
    return text;
}

std::optional<LocalDateTime> parseSetTime(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    constexpr std::string_view kForm = "0000-00-00 00:00";
    if (text.size() != kForm.size()) return std::nullopt;
    // A '0' in the form stands for any digit and every other character must match itself:
    // "2026-12-03 10:00" passes, "2026/12/03 10:00" does not.
    for (std::size_t i = 0; i < kForm.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (kForm[i] == '0' ? !digit : text[i] != kForm[i]) return std::nullopt;
    }
    // Relies on the form check above: the characters are known digits, and four at most cannot
    // overflow an int.
    const auto number = [text](std::size_t at, std::size_t length) {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    const LocalDateTime at{number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2), 0};
    // The form alone admits 2026-02-29 or 24:00; these are refused here.
    if (!validDate(at.year, at.month, at.day) || at.hour > 23 || at.minute > 59) return std::nullopt;
    return at;
}

}  // namespace incubator
