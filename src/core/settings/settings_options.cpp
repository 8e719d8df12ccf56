// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/settings_options.h"

#include "core/history/day_file.h"
#include "core/settings/autorun.h"
#include "core/settings/config_keys.h"

namespace incubator {
namespace {

// Moves the dialog's options between the configuration file, the autorun entry and the running
// program. Reading and writing go through the same keys, with values turned into text by the entry
// overloads. Storing writes the file first and touches autorun only if that succeeded. Applying to
// the runtime is a separate step, which start-up reuses on freshly read options.
IniEntry entry(const BoolKey& key, bool value) { return {key.section, key.key, booleanText(value)}; }

IniEntry entry(const IntKey& key, int value) { return {key.section, key.key, integerText(value)}; }

}  // namespace

SettingsOptions readSettingsOptions(const IniFile& ini)
{
    SettingsOptions options;
    options.openComStart = read(ini, keys::ComPort1OpenStart);
    options.signalOffData = read(ini, keys::ComPort1SignalOffData);
    options.signalOffDataSound = read(ini, keys::ComPort1SignalOffDataSound);
    options.minToTray = read(ini, keys::FormMinToTrey);
    options.startInTray = read(ini, keys::FormStartInTrey);
    options.okruglenie = read(ini, keys::TemperatureOkruglenie);
    options.showWindow = read(ini, keys::TemperatureShowWindow);
    options.sht10 = read(ini, keys::ProgrammSht10);
    options.t1Enable = read(ini, keys::AlarmT1Enable);
    options.t2Enable = read(ini, keys::AlarmT2Enable);
    options.hmEnable = read(ini, keys::AlarmHmEnable);
    options.soundSeconds = read(ini, keys::AlarmTimeSound);
    options.saveMinutes = read(ini, keys::LogFileTime);
    return options;
}

std::vector<IniEntry> settingsEntries(const SettingsOptions& options)
{
    return {
        entry(keys::ComPort1OpenStart, options.openComStart),
        entry(keys::ComPort1SignalOffData, options.signalOffData),
        entry(keys::ComPort1SignalOffDataSound, options.signalOffDataSound),
        entry(keys::FormStartInTrey, options.startInTray),
        entry(keys::FormMinToTrey, options.minToTray),
        entry(keys::AlarmTimeSound, options.soundSeconds),
        entry(keys::LogFileTime, options.saveMinutes),
        entry(keys::AlarmT1Enable, options.t1Enable),
        entry(keys::AlarmT2Enable, options.t2Enable),
        entry(keys::AlarmHmEnable, options.hmEnable),
        entry(keys::TemperatureOkruglenie, options.okruglenie),
        entry(keys::TemperatureShowWindow, options.showWindow),
        entry(keys::ProgrammSht10, options.sht10),
    };
}

StoreResult storeSettings(IniFile& ini, const SettingsOptions& options, bool autorun, const AutorunPlace& place)
{
    try {
        // All entries go in one call, and a refusal returns before autorun is touched, so the two
        // cannot end up half changed. Only IniWriteError is turned into a result here.
        ini.writeEntries(settingsEntries(options));
    } catch (const IniWriteError& error) {
        return {StoreOutcome::ConfigurationRefused, error.what()};
    }
    // Autorun switched off ends here with the default result, which is Stored.
    if (!autorun) {
        deleteAutorun(place.entry);
        return {};
    }
    try {
        writeAutorun(place.executable, place.entry);
    } catch (const AutorunWriteError& error) {
        // The options written above are not rolled back, so this outcome tells the caller that
        // only the autorun part is missing.
        return {StoreOutcome::AutorunRefused, error.what()};
    }
    return {};
}

void applyToRuntime(const ConfirmedSettings& confirmed, RuntimeSettings& runtime)
{
    // The port opening, tray and sound length options have no field in RuntimeSettings and are not
    // copied.
    const SettingsOptions& options = confirmed.options;
    runtime.SignalOffData = options.signalOffData;
    runtime.AutoSaveMinutes = options.saveMinutes;
    runtime.T1_enable = options.t1Enable;
    runtime.T2_enable = options.t2Enable;
    runtime.HM_enable = options.hmEnable;
    runtime.SignalOffDataSound = options.signalOffDataSound;
    runtime.Okruglenie = options.okruglenie;
    runtime.ShowWindow = options.showWindow;
    runtime.SHT10 = options.sht10;
    // After an incomplete confirmation the sound file already in use stays in place.
    if (confirmed.complete) runtime.AlarmSoundFile = confirmed.alarmSoundFile;
}

RuntimeSettings readRuntimeSettings(const IniFile& ini)
{
    RuntimeSettings runtime;
    // The braces leave `complete` at its default of true, so the stored sound file is copied too.
    applyToRuntime({readSettingsOptions(ini), read(ini, keys::AlarmSound)}, runtime);
    // Must follow applyToRuntime, which overwrites the interval with the number as read. A
    // confirmed dialog value does not take this conversion.
    runtime.AutoSaveMinutes = autoSaveMinutesFromStored(runtime.AutoSaveMinutes);
    return runtime;
}

}  // namespace incubator
