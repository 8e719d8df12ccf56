// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/alarms/alarm_rules.h"

#include <climits>

namespace incubator {
namespace {

// Works out the outcome of an alarm tick, the sound decision and the effect of an acknowledgement
// from the values passed in, keeping no state between calls. latched() and enabled() map a channel
// to its field, and the tick and sound rules signal a channel only when both hold. Panels blink
// because the caller hands the current colours to alarmTick and gets the next ones back, so a
// result that is not applied stops the alternation.
std::size_t index(AlarmChannel channel) { return static_cast<std::size_t>(channel); }

}  // namespace

// Relies on the enum's order: Heater and everything declared after it counts as an early warning,
// so a new measured channel has to be declared before Heater.
bool isWatchChannel(AlarmChannel channel) { return channel >= AlarmChannel::Heater; }

std::string_view alarmBalloonTitle(AlarmChannel channel)
{
    switch (channel) {
    case AlarmChannel::T1: return "Температура T1";
    case AlarmChannel::T2: return "Температура T2";
    case AlarmChannel::HM: return "Влажность";
    case AlarmChannel::Turn: return "Лотки";
    case AlarmChannel::Heater: return "Нагрев";
    case AlarmChannel::Humidifier: return "Увлажнение";
    case AlarmChannel::EmergencyCooling: return "Аварийное охлаждение";
    case AlarmChannel::EmergencyRelay: return "Аварийное реле";
    case AlarmChannel::Exposure: return "Вне диапазона";
    // Leaves the switch for the shared return below, so every path returns a value; with no
    // default label, a compiler can still warn about an enumerator without a case.
    case AlarmChannel::LineNoise: break;
    }
    return "Линия связи";
}

std::string_view alarmText(AlarmChannel channel, const AlarmLatch& latch)
{
    switch (channel) {
    case AlarmChannel::T1:
    case AlarmChannel::T2:
    case AlarmChannel::HM: return kAlarmBalloonText;
    case AlarmChannel::Turn:
        // Any value but TurnedInLockdown, None included, gives the not-turning text, so the text
        // has to be taken before the acknowledgement resets the reason.
        return latch.turn == TurnFault::TurnedInLockdown ? kTurnedInLockdownText : kNotTurningText;
    case AlarmChannel::Heater: return kHeaterNotHeatingText;
    case AlarmChannel::Humidifier: return kHumidifierNotHumidifyingText;
    case AlarmChannel::EmergencyCooling: return kEmergencyCoolingText;
    case AlarmChannel::EmergencyRelay: return kEmergencyRelayText;
    case AlarmChannel::Exposure: return kExposureText;
    case AlarmChannel::LineNoise: break;
    }
    return kLineNoiseText;
}

std::optional<AlarmChannel> alarmBalloonChannel(std::string_view title)
{
    // Inverts alarmBalloonTitle by comparing its results, which works only while no two channels
    // share a title.
    for (const AlarmChannel channel : kAlarmTickOrder)
        if (alarmBalloonTitle(channel) == title) return channel;
    return std::nullopt;
}

bool anyLatched(const AlarmLatch& latch)
{
    for (const AlarmChannel channel : kAlarmChannels)
        if (latched(latch, channel)) return true;
    return false;
}

bool latched(const AlarmLatch& latch, AlarmChannel channel)
{
    switch (channel) {
    case AlarmChannel::T1: return latch.t1;
    case AlarmChannel::T2: return latch.t2;
    case AlarmChannel::HM: return latch.hm;
    case AlarmChannel::Turn: return latch.turn != TurnFault::None;
    case AlarmChannel::Heater: return latch.heater;
    case AlarmChannel::Humidifier: return latch.humidifier;
    case AlarmChannel::EmergencyCooling: return latch.emergencyCooling;
    case AlarmChannel::EmergencyRelay: return latch.emergencyRelay;
    case AlarmChannel::Exposure: return latch.exposure;
    case AlarmChannel::LineNoise: break;
    }
    return latch.lineNoise;
}

bool enabled(const AlarmEnables& enables, AlarmChannel channel)
{
    switch (channel) {
    case AlarmChannel::T1: return enables.t1;
    case AlarmChannel::T2: return enables.t2;
    case AlarmChannel::HM: return enables.hm;
    // Channels without a switch in AlarmEnables count as enabled, so their latch alone decides
    // whether they signal.
    default: break;
    }
    return true;
}

std::array<ChannelSignal, kAlarmChannelCount> alarmTick(const AlarmLatch& latch, const AlarmEnables& enables,
                                                        const PanelReds& panels)
{
    // Value-initialised, so a channel that is skipped below reports no balloon, no flash and a
    // normal panel, which is how a red panel returns to normal after an acknowledgement.
    std::array<ChannelSignal, kAlarmChannelCount> tick{};
    bool earlierLatched = false;
    for (std::size_t step = 0; step < kAlarmTickOrder.size(); ++step) {
        const AlarmChannel channel = kAlarmTickOrder[step];
        ChannelSignal& signal = tick[step];
        signal.channel = channel;
        if (latched(latch, channel) && enabled(enables, channel)) {
            // The panels are indexed by enum value but the tick by step: HM is handled at step 0
            // while its colour sits at index 2.
            const bool wasRed = panels[index(channel)];
            signal.balloon = true;
            // With HM and T1 latched, enabled and both normal, HM flashes and T1 only turns red.
            // If HM is already red, it turns normal and T1 still does not flash.
            signal.flashTaskbar = !wasRed && !earlierLatched;
            signal.panelRed = !wasRed;
        }
        // Updated after the signal is filled in, or a channel would suppress its own flash. The
        // enables are left out, so a latched but disabled HM still holds back the flash of T2 and
        // T1.
        earlierLatched = earlierLatched || latched(latch, channel);
    }
    return tick;
}

bool alarmSoundDue(const AlarmLatch& latch, bool noDataLatch, const AlarmEnables& enables)
{
    for (const AlarmChannel channel : kAlarmTickOrder)
        if (latched(latch, channel) && enabled(enables, channel)) return true;
    return noDataLatch && enables.noDataSound;
}

void acknowledgeAlarm(AlarmLatch& latch, AlarmChannel channel)
{
    // Clears a single channel and leaves the others latched. A value still at or beyond its limit
    // latches again at the next latchAlarms call.
    switch (channel) {
    case AlarmChannel::T1: latch.t1 = false; return;
    case AlarmChannel::T2: latch.t2 = false; return;
    case AlarmChannel::HM: latch.hm = false; return;
    case AlarmChannel::Turn: latch.turn = TurnFault::None; return;
    case AlarmChannel::Heater: latch.heater = false; return;
    case AlarmChannel::Humidifier: latch.humidifier = false; return;
    case AlarmChannel::EmergencyCooling: latch.emergencyCooling = false; return;
    case AlarmChannel::EmergencyRelay: latch.emergencyRelay = false; return;
    case AlarmChannel::Exposure: latch.exposure = false; return;
    case AlarmChannel::LineNoise: latch.lineNoise = false; return;
    }
}

std::optional<int> alarmSoundPeriodMs(int seconds)
{
    if (seconds <= 0) return std::nullopt;
    // The cap is applied before multiplying, because signed overflow is undefined; with a 32-bit
    // int it is 2147483 seconds, giving 2147483000 ms.
    constexpr int kLongest = INT_MAX / 1000;
    return (seconds > kLongest ? kLongest : seconds) * 1000;
}

}  // namespace incubator
