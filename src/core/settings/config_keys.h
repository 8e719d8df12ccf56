// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every key of the configuration file with its section, type and default:
// code reads and writes keys only through these constants, so each name and
// each default is spelled once.

#include "core/settings/ini_file.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace incubator {

struct IntKey {
    const char* section;
    const char* key;
    int defaultValue;
};

struct BoolKey {
    const char* section;
    const char* key;
    bool defaultValue;
};

struct TextKey {
    const char* section;
    const char* key;
    const char* defaultValue;
};

// One key's value, for writing several keys at once.
template <typename Key>
IniEntry entryOf(const Key& key, std::string value)
{
    return {key.section, key.key, std::move(value)};
}

namespace keys {

// Main window geometry and state.
inline constexpr IntKey FormTop{"Form", "Top", 100};
inline constexpr IntKey FormLeft{"Form", "Left", 100};
inline constexpr IntKey FormWidth{"Form", "Width", 584};
inline constexpr IntKey FormHeight{"Form", "Height", 703};
inline constexpr BoolKey FormInitMax{"Form", "InitMax", false};
inline constexpr BoolKey FormMinToTrey{"Form", "MinToTrey", false};
inline constexpr BoolKey FormStartInTrey{"Form", "StartInTrey", false};
inline constexpr BoolKey FormChBoxGrafNagrev{"Form", "ChBoxGrafNagrev", false};

// Chart scales (defaults: the bars' positions as laid out) and the
// heater-curve texts, kept verbatim with their decimal comma.
inline constexpr IntKey ScrollBarGainY{"ScrollBar", "GainY", 120};
inline constexpr IntKey ScrollBarPosY{"ScrollBar", "PosY", 200};
inline constexpr IntKey ScrollBarXScale{"ScrollBar", "XScale", 100};
inline constexpr TextKey ScrollBarOfsetNagreCurve{"ScrollBar", "OfsetNagreCurve", "38,0"};
inline constexpr TextKey ScrollBarHeightNagreCurve{"ScrollBar", "HeightNagreCurve", "0,5"};

// Thresholds: temperatures in tenths of a degree, humidity (T3) in percent.
inline constexpr IntKey AlarmT1Hi{"Alarm", "T1_HI", 390};
inline constexpr IntKey AlarmT1Low{"Alarm", "T1_LOW", 350};
inline constexpr IntKey AlarmT2Hi{"Alarm", "T2_HI", 390};
inline constexpr IntKey AlarmT2Low{"Alarm", "T2_LOW", 350};
inline constexpr IntKey AlarmT3Hi{"Alarm", "T3_HI", 90};
inline constexpr IntKey AlarmT3Low{"Alarm", "T3_LOW", 30};
inline constexpr TextKey AlarmSound{"Alarm", "Sound", "Windows XP - ошибка.wav"};
inline constexpr IntKey AlarmTimeSound{"Alarm", "TimeSound", 3};  // seconds
inline constexpr BoolKey AlarmT1Enable{"Alarm", "T1_enable", true};
inline constexpr BoolKey AlarmT2Enable{"Alarm", "T2_enable", true};
inline constexpr BoolKey AlarmHmEnable{"Alarm", "HM_enable", true};

inline constexpr BoolKey TemperatureOkruglenie{"Temperature", "Okruglenie", true};
inline constexpr BoolKey TemperatureShowWindow{"Temperature", "ShowWindow", false};
inline constexpr BoolKey ProgrammSht10{"Programm", "SHT10", false};

// Colours are Windows colour references 0x00BBGGRR: 255 is pure red.
inline constexpr IntKey ColorT1{"Color", "T1", 0};
inline constexpr IntKey ColorT2{"Color", "T2", 16711680};
inline constexpr IntKey ColorT3{"Color", "T3", 8421440};
inline constexpr IntKey ColorHm{"Color", "HM", 0};
inline constexpr IntKey ColorNagrev{"Color", "Nagrev", 8421440};
inline constexpr IntKey ColorFon{"Color", "Fon", 16777215};
inline constexpr IntKey ColorGird{"Color", "Gird", 12632256};

// Fonts default to the list's current font; these are the fonts as laid out.
inline constexpr TextKey FontName{"Font", "Name", "MS Sans Serif"};
inline constexpr IntKey FontSize{"Font", "Size", 8};
inline constexpr TextKey FontNameLog{"Font", "NameLog", "MS Sans Serif"};
inline constexpr IntKey FontSizeLog{"Font", "SizeLog", 8};

// The port component keeps its own keys in the same section (port_settings.h).
inline constexpr const char* PortSection = "ComPort1";
inline constexpr BoolKey ComPort1OpenStart{PortSection, "OpenStart", false};
inline constexpr BoolKey ComPort1SignalOffData{PortSection, "SignalOffData", false};
inline constexpr BoolKey ComPort1SignalOffDataSound{PortSection, "SignalOffDataSound", false};

inline constexpr IntKey LogFileTime{"LogFile", "Time", 10};  // minutes, 0 = never

// The MQTT broker readings and alarms are published to (src/mqtt). An empty
// Host leaves publishing off; an empty Topic is "incubator/<host name>", an
// empty ClientId one the library makes up. The password is never stored
// here, only the path of a file holding it.
inline constexpr TextKey MqttHost{"Mqtt", "Host", ""};
inline constexpr IntKey MqttPort{"Mqtt", "Port", 1883};
inline constexpr TextKey MqttTopic{"Mqtt", "Topic", ""};
inline constexpr TextKey MqttClientId{"Mqtt", "ClientId", ""};
inline constexpr TextKey MqttUser{"Mqtt", "User", ""};
inline constexpr TextKey MqttPasswordFile{"Mqtt", "PasswordFile", ""};
inline constexpr BoolKey MqttTls{"Mqtt", "Tls", false};
inline constexpr TextKey MqttCaFile{"Mqtt", "CaFile", ""};  // empty: the system's certificate authorities
inline constexpr BoolKey MqttDiscovery{"Mqtt", "Discovery", true};
inline constexpr BoolKey MqttAcceptCommands{"Mqtt", "AcceptCommands", false};

// The batch of eggs being incubated (src/core/batch): its species (a Russian
// name of the species table, or "своя"), when it was set (local time,
// "YYYY-MM-DD HH:MM"), its days and lockdown day (the species' when absent),
// the lockdown humidity band that replaces the typed humidity limits while
// PhaseLimits is on, and the turning alarms. Active=0: no batch rules.
inline constexpr TextKey BatchSpecies{"Batch", "Species", "курица"};
inline constexpr TextKey BatchSetTime{"Batch", "SetTime", ""};
inline constexpr IntKey BatchDays{"Batch", "Days", 21};
inline constexpr IntKey BatchLockdownDay{"Batch", "LockdownDay", 18};
inline constexpr TextKey BatchName{"Batch", "Name", ""};
inline constexpr IntKey BatchEggs{"Batch", "Eggs", 0};  // 0: not counted
inline constexpr BoolKey BatchPhaseLimits{"Batch", "PhaseLimits", true};
inline constexpr IntKey BatchLockdownHumLow{"Batch", "LockdownHumLow", 65};  // whole percent
inline constexpr IntKey BatchLockdownHumHigh{"Batch", "LockdownHumHigh", 75};
inline constexpr BoolKey BatchTurnAlarm{"Batch", "TurnAlarm", true};  // no turn for TurnMaxMinutes before lockdown
inline constexpr IntKey BatchTurnMaxMinutes{"Batch", "TurnMaxMinutes", 120};
inline constexpr BoolKey BatchLockdownTurnAlarm{"Batch", "LockdownTurnAlarm", true};  // a turn from lockdown on
inline constexpr BoolKey BatchActive{"Batch", "Active", false};

// The early warnings (src/core/watch): the heater on while T1 does not rise
// by HeaterRise (°C, a decimal comma) for HeaterMinutes, the humidifier on
// while HM does not rise for HumidifierMinutes, the emergency outputs, the
// day's degree-minutes out of band (°C·min, 0 = off) and the share of frames
// with a wrong check byte in the last hour (percent, 0 = off).
inline constexpr BoolKey WatchHeater{"Watch", "Heater", true};
inline constexpr IntKey WatchHeaterMinutes{"Watch", "HeaterMinutes", 20};
inline constexpr TextKey WatchHeaterRise{"Watch", "HeaterRise", "0,2"};
inline constexpr BoolKey WatchHumidifier{"Watch", "Humidifier", true};
inline constexpr IntKey WatchHumidifierMinutes{"Watch", "HumidifierMinutes", 30};
inline constexpr BoolKey WatchEmergency{"Watch", "Emergency", true};
inline constexpr IntKey WatchExposureLimit{"Watch", "ExposureLimit", 0};
inline constexpr IntKey WatchLineNoisePercent{"Watch", "LineNoisePercent", 5};

}  // namespace keys

int read(const IniFile& ini, const IntKey& key);
bool read(const IniFile& ini, const BoolKey& key);
std::string read(const IniFile& ini, const TextKey& key);
// For keys whose default is a control's current value (fonts, bar positions).
int read(const IniFile& ini, const IntKey& key, int currentValue);
std::string read(const IniFile& ini, const TextKey& key, std::string_view currentValue);

void write(IniFile& ini, const IntKey& key, int value);
void write(IniFile& ini, const BoolKey& key, bool value);
void write(IniFile& ini, const TextKey& key, std::string_view value);

// The executable's path with its extension replaced by ".ini" (appended to a
// name without one), unless the program was started with --config FILE.
std::filesystem::path configurationPath(const std::filesystem::path& executable,
                                        const std::optional<std::filesystem::path>& override = std::nullopt);

}  // namespace incubator
