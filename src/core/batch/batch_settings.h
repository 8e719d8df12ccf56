// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The batch (партия): what was set and when, the species' days, the bands of
// the two phases and the turning alarms, as the [Batch] section of the
// configuration file holds them (keys in core/settings/config_keys.h).

#include "core/common/local_clock.h"
#include "core/settings/ini_file.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace incubator {

struct Species {
    std::string_view name;  // as the program and the file write it
    int days;               // to the hatch
    int lockdownDay;        // the first day of lockdown: no turning, higher humidity
};

// The species the program knows, in the order the dialog offers them.
std::span<const Species> speciesTable();
// "своя": days and lockdown day are the operator's own.
inline constexpr std::string_view kCustomSpecies = "своя";
// The species of that name, none for "своя" and unknown names.
const Species* findSpecies(std::string_view name);

// The forced-air bands the program recommends; the operator's thresholds
// are the setting phase's, the lockdown humidity band is the batch's own.
struct RecommendedBands {
    int temperatureLow = 375;  // tenths of a degree
    int temperatureHigh = 378;
    int settingHumidityLow = 45;  // percent
    int settingHumidityHigh = 55;
    int lockdownHumidityLow = 65;
    int lockdownHumidityHigh = 75;
};
inline constexpr RecommendedBands kRecommendedBands{};

// What the file's values may be.
inline constexpr int kMinDays = 2, kMaxDays = 60;
inline constexpr int kMaxEggs = 100000;
inline constexpr int kMinTurnMinutes = 1, kMaxTurnMinutes = 1440;

struct BatchSettings {
    bool active = false;
    std::string species{"курица"};
    std::optional<LocalDateTime> setTime;  // minutes; seconds are 0
    int days = 21;
    int lockdownDay = 18;
    std::string name;
    int eggs = 0;  // 0: not counted
    bool phaseLimits = true;
    int lockdownHumLow = 65;
    int lockdownHumHigh = 75;
    bool turnAlarm = true;  // no turn for turnMaxMinutes before lockdown
    int turnMaxMinutes = 120;
    bool lockdownTurnAlarm = true;  // a turn from lockdown on

    // Active with a set time: the batch rules apply.
    bool running() const { return active && setTime.has_value(); }
    bool operator==(const BatchSettings&) const = default;
};

// A new batch of `species` set at `setTime`, with the species' days (a
// chicken's for "своя") and the default bands and alarms.
BatchSettings newBatch(std::string_view species, const LocalDateTime& setTime);

struct StoredBatch {
    BatchSettings settings;
    std::vector<std::string> refusedKeys;  // keys whose value was refused and replaced by the default
};

// An absent key takes its default (days and lockdown day: the species');
// a value that does not read or lies out of range is refused: its key is
// named and the default taken. An active batch without a readable set time
// is refused as a whole (SetTime named, the batch not active).
StoredBatch readBatchSettings(const IniFile& ini);

// Every key of the section, to be written in one replacement of the file.
std::vector<IniEntry> batchEntries(const BatchSettings& settings);

// "2026-12-03 10:00", the form of SetTime.
std::string setTimeText(const LocalDateTime& at);
std::optional<LocalDateTime> parseSetTime(std::string_view text);

}  // namespace incubator
