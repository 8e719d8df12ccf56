// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the settings dialog edits, as the configuration file holds it, and
// what confirming it stores and changes in the running program.

#include "core/settings/ini_file.h"
#include "core/settings/runtime_settings.h"

#include <filesystem>
#include <string>
#include <vector>

namespace incubator {

// The spinners' ranges; the boxes accept nothing outside them.
inline constexpr int kSaveMinutesMin = 0, kSaveMinutesMax = 60;
inline constexpr int kSoundSecondsMin = 1, kSoundSecondsMax = 99;

struct SettingsOptions {
    bool openComStart = false;
    bool signalOffData = false;
    bool signalOffDataSound = false;
    bool startInTray = false;
    bool minToTray = false;
    int soundSeconds = 3;
    int saveMinutes = 10;  // 0: no automatic save
    bool t1Enable = true;
    bool t2Enable = true;
    bool hmEnable = true;
    bool okruglenie = true;
    bool showWindow = false;
    bool sht10 = false;
};

// The options as stored, with the keys' defaults for what is missing.
SettingsOptions readSettingsOptions(const IniFile& ini);

// The keys confirming writes, in the order it has always written them.
std::vector<IniEntry> settingsEntries(const SettingsOptions& options);

// Where autorun lives for this copy of the program.
struct AutorunPlace {
    std::filesystem::path executable;
    std::filesystem::path entry;
};

// How far storing a confirmation got.
enum class StoreOutcome {
    Stored,
    ConfigurationRefused,  // nothing written: the file is as it was
    AutorunRefused,        // the options are on disk, the autorun entry is not
};

struct StoreResult {
    StoreOutcome outcome = StoreOutcome::Stored;
    std::string error;  // the text for the error box when not stored
};

// Writes every option in one replacement of the file, then writes or
// removes the autorun entry. A refused removal is silent.
StoreResult storeSettings(IniFile& ini, const SettingsOptions& options, bool autorun, const AutorunPlace& place);

// What a confirmation changes in the running program.
struct ConfirmedSettings {
    SettingsOptions options;
    std::string alarmSoundFile;
    // False when the autorun entry was refused: the options still apply, the
    // alarm sound, its interval and the "Окно Т" mark stay as they were.
    bool complete = true;
};

// The runtime flags, the save interval and, for a complete confirmation, the sound file.
void applyToRuntime(const ConfirmedSettings& confirmed, RuntimeSettings& runtime);

// The runtime settings as the configuration file holds them at start-up.
RuntimeSettings readRuntimeSettings(const IniFile& ini);

}  // namespace incubator
