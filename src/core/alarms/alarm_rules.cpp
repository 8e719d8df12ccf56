// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/alarms/alarm_rules.h"

#include <climits>

namespace incubator {
namespace {

std::size_t index(AlarmChannel channel) { return static_cast<std::size_t>(channel); }

}  // namespace

std::string_view alarmBalloonTitle(AlarmChannel channel)
{
    switch (channel) {
    case AlarmChannel::T1: return "Температура T1";
    case AlarmChannel::T2: return "Температура T2";
    case AlarmChannel::HM: return "Влажность";
    case AlarmChannel::Turn: break;
    }
    return "Лотки";
}

std::string_view alarmText(AlarmChannel channel, const AlarmLatch& latch)
{
    if (channel != AlarmChannel::Turn) return kAlarmBalloonText;
    return latch.turn == TurnFault::TurnedInLockdown ? kTurnedInLockdownText : kNotTurningText;
}

std::optional<AlarmChannel> alarmBalloonChannel(std::string_view title)
{
    for (const AlarmChannel channel : kAlarmTickOrder)
        if (alarmBalloonTitle(channel) == title) return channel;
    return std::nullopt;
}

bool anyLatched(const AlarmLatch& latch) { return latch.t1 || latch.t2 || latch.hm || latch.turn != TurnFault::None; }

bool latched(const AlarmLatch& latch, AlarmChannel channel)
{
    switch (channel) {
    case AlarmChannel::T1: return latch.t1;
    case AlarmChannel::T2: return latch.t2;
    case AlarmChannel::HM: return latch.hm;
    case AlarmChannel::Turn: break;
    }
    return latch.turn != TurnFault::None;
}

bool enabled(const AlarmEnables& enables, AlarmChannel channel)
{
    switch (channel) {
    case AlarmChannel::T1: return enables.t1;
    case AlarmChannel::T2: return enables.t2;
    case AlarmChannel::HM: return enables.hm;
    case AlarmChannel::Turn: break;
    }
    return true;
}

std::array<ChannelSignal, 4> alarmTick(const AlarmLatch& latch, const AlarmEnables& enables, const PanelReds& panels)
{
    std::array<ChannelSignal, 4> tick{};
    bool earlierLatched = false;
    for (std::size_t step = 0; step < kAlarmTickOrder.size(); ++step) {
        const AlarmChannel channel = kAlarmTickOrder[step];
        ChannelSignal& signal = tick[step];
        signal.channel = channel;
        if (latched(latch, channel) && enabled(enables, channel)) {
            const bool wasRed = panels[index(channel)];
            signal.balloon = true;
            signal.flashTaskbar = !wasRed && !earlierLatched;
            signal.panelRed = !wasRed;
        }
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
    switch (channel) {
    case AlarmChannel::T1: latch.t1 = false; return;
    case AlarmChannel::T2: latch.t2 = false; return;
    case AlarmChannel::HM: latch.hm = false; return;
    case AlarmChannel::Turn: latch.turn = TurnFault::None; return;
    }
}

std::optional<int> alarmSoundPeriodMs(int seconds)
{
    if (seconds <= 0) return std::nullopt;
    constexpr int kLongest = INT_MAX / 1000;
    return (seconds > kLongest ? kLongest : seconds) * 1000;
}

}  // namespace incubator
