// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What each tick of the two alarm timers does, decided from the latches, the
// enables and the panels' colours alone, so that the rules are tested without
// a window.

#include "core/alarms/alarm_latch.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace incubator {

// The three measured channels, the trays (the batch's turning alarms) and
// the early warnings (the watch's checks on outputs, exposure and the line).
enum class AlarmChannel {
    T1,
    T2,
    HM,
    Turn,
    Heater,
    Humidifier,
    EmergencyCooling,
    EmergencyRelay,
    Exposure,
    LineNoise,
};
inline constexpr std::size_t kAlarmChannelCount = 10;

// The order in which every alarm tick handles the channels.
inline constexpr std::array<AlarmChannel, kAlarmChannelCount> kAlarmTickOrder{
    AlarmChannel::HM,     AlarmChannel::T2,         AlarmChannel::T1,
    AlarmChannel::Turn,   AlarmChannel::Heater,     AlarmChannel::Humidifier,
    AlarmChannel::EmergencyCooling, AlarmChannel::EmergencyRelay, AlarmChannel::Exposure,
    AlarmChannel::LineNoise};
// Every channel, in the order acknowledgements and messages take them.
inline constexpr std::array<AlarmChannel, kAlarmChannelCount> kAlarmChannels{
    AlarmChannel::T1,     AlarmChannel::T2,         AlarmChannel::HM,
    AlarmChannel::Turn,   AlarmChannel::Heater,     AlarmChannel::Humidifier,
    AlarmChannel::EmergencyCooling, AlarmChannel::EmergencyRelay, AlarmChannel::Exposure,
    AlarmChannel::LineNoise};
// The early warnings, each switched and tuned in the [Watch] section.
inline constexpr std::array<AlarmChannel, 6> kWatchChannels{
    AlarmChannel::Heater,         AlarmChannel::Humidifier, AlarmChannel::EmergencyCooling,
    AlarmChannel::EmergencyRelay, AlarmChannel::Exposure,   AlarmChannel::LineNoise};
bool isWatchChannel(AlarmChannel channel);

inline constexpr std::string_view kAlarmBalloonText = "За пределами допустимых значений!";
inline constexpr std::string_view kNotTurningText = "Лотки давно не поворачивались!";
inline constexpr std::string_view kTurnedInLockdownText = "Лотки поворачиваются после перекладки";
inline constexpr std::string_view kHeaterNotHeatingText = "Нагрев включён, температура не растёт";
inline constexpr std::string_view kHumidifierNotHumidifyingText = "Увлажнение включено, влажность не растёт";
inline constexpr std::string_view kEmergencyCoolingText = "Включено аварийное охлаждение";
inline constexpr std::string_view kEmergencyRelayText = "Включено аварийное реле";
inline constexpr std::string_view kExposureText = "Превышено время вне диапазона";
inline constexpr std::string_view kLineNoiseText = "Помехи на линии";
inline constexpr int kAlarmBalloonSeconds = 10;
inline constexpr int kAlarmTickMs = 700;

std::string_view alarmBalloonTitle(AlarmChannel channel);
// What a latched channel's balloon and event line say: the value channels
// kAlarmBalloonText, the trays why they are latched, an early warning its own text.
std::string_view alarmText(AlarmChannel channel, const AlarmLatch& latch);
// The channel whose alarm balloon carries `title`; none for other balloons.
std::optional<AlarmChannel> alarmBalloonChannel(std::string_view title);

// A channel signals only while its alarm is enabled; the no-data latch sounds
// only while `noDataSound` is on. The trays' alarms are switched in the
// batch, which latches them only while they are on; the early warnings
// likewise in the [Watch] section.
struct AlarmEnables {
    bool t1 = true;
    bool t2 = true;
    bool hm = true;
    bool noDataSound = false;
};

bool latched(const AlarmLatch& latch, AlarmChannel channel);
bool anyLatched(const AlarmLatch& latch);
bool enabled(const AlarmEnables& enables, AlarmChannel channel);

// Which panels are red, indexed by AlarmChannel (the trays' panel is the
// batch's line, each early warning's its own indicator).
using PanelReds = std::array<bool, kAlarmChannelCount>;

// One channel's share of an alarm tick, in the order it happens: the balloon,
// then the taskbar flash, then the panel's new colour.
struct ChannelSignal {
    AlarmChannel channel;
    bool balloon = false;
    bool flashTaskbar = false;
    bool panelRed = false;
};

// The tick in kAlarmTickOrder. A latched, enabled channel shows its balloon
// and turns its panel over (normal to red, red to normal); turning red
// flashes the taskbar unless a channel earlier in the order is latched,
// enabled or not, so that one tick never flashes twice. Every other panel
// goes back to normal.
std::array<ChannelSignal, kAlarmChannelCount> alarmTick(const AlarmLatch& latch, const AlarmEnables& enables, const PanelReds& panels);

// Whether a tick of the sound timer plays the alarm sound.
bool alarmSoundDue(const AlarmLatch& latch, bool noDataLatch, const AlarmEnables& enables);

// The operator's acknowledgement of one channel; the no-data latch is not
// the operator's to clear.
void acknowledgeAlarm(AlarmLatch& latch, AlarmChannel channel);

// The sound timer's period for the configured seconds; nothing when the
// timer stands still (0 or less). Very large values are held at the longest
// period a timer takes.
std::optional<int> alarmSoundPeriodMs(int seconds);

}  // namespace incubator
