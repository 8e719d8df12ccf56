// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The early warnings' switches and limits, as the [Watch] section of the
// configuration file holds them (keys in core/settings/config_keys.h).

#include "core/settings/ini_file.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace incubator {

// What the file's values may be.
inline constexpr int kMinWatchMinutes = 1, kMaxWatchMinutes = 1440;
inline constexpr int kMinHeaterRiseTenths = 1, kMaxHeaterRiseTenths = 100;  // 0,1 … 10,0 °C
inline constexpr int kMaxExposureLimit = 100000;                              // °C·min a day

struct WatchSettings {
    bool heater = true;  // the heater on while T1 does not rise
    int heaterMinutes = 20;
    int heaterRiseTenths = 2;  // tenths of a degree
    bool humidifier = true;    // the humidifier on while HM does not rise
    int humidifierMinutes = 30;
    bool emergency = true;     // emergency cooling or relay coming on
    int exposureLimit = 0;     // °C·min a day above and below the T1 band; 0: no alarm
    int lineNoisePercent = 5;  // check-byte failures in the last hour; 0: no alarm

    bool operator==(const WatchSettings&) const = default;
};

struct StoredWatch {
    WatchSettings settings;
    std::vector<std::string> refusedKeys;  // keys whose value was refused and replaced by the default
};

// An absent key takes its default; a value that does not read or lies out
// of range (negative, huge, text) is refused: its key is named and the
// default taken.
StoredWatch readWatchSettings(const IniFile& ini);

// Every key of the section, as the settings dialog writes them.
std::vector<IniEntry> watchEntries(const WatchSettings& settings);

// "0,2": tenths of a degree as HeaterRise writes them.
std::string heaterRiseText(int tenths);
// Tenths of a degree from a HeaterRise text ("0,2", "1"); nothing when it
// does not read or lies outside 0,1 … 10,0.
std::optional<int> parseHeaterRise(std::string_view text);

}  // namespace incubator
