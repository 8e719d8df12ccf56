// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/alarms/alarm_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace incubator {
namespace {

// Checks the alarm rules as plain functions over a latch, the enables and the panels' colours,
// with no window involved. The tick tests feed each result's colours into the next call, as
// blinking depends on the previous state, and compare the steps as short text traces. The other
// tests cover acknowledging a channel, the balloon texts and titles, when the sound is due and its
// timer period. The initializers list T1, T2 and HM in that order, while a tick reports HM, T2, T1
// and the trays, then the early warnings.
const char* name(AlarmChannel channel)
{
    switch (channel) {
    case AlarmChannel::T1: return "T1";
    case AlarmChannel::T2: return "T2";
    case AlarmChannel::HM: return "HM";
    case AlarmChannel::Turn: return "TR";
    case AlarmChannel::Heater: return "HE";
    default: break;
    }
    // Early warnings other than the heater's share this label, so a trace can't tell them apart:
    // the emergency relay appears as "W:bR".
    return "W";
}

// Runs `ticks` alarm ticks from normal panels. Each tick reads as its
// steps in order: channel, "b" for a balloon, "!" for a taskbar flash, then
// the panel's colour (R red, N normal); an early warning's step only when
// it does something.
std::vector<std::string> run(const AlarmLatch& latch, const AlarmEnables& enables, int ticks)
{
    // Starts with no panel red, so a latched, enabled channel turns red on the first tick and
    // normal on the second.
    PanelReds panels{};
    std::vector<std::string> trace;
    for (int i = 0; i < ticks; ++i) {
        std::string line;
        for (const ChannelSignal& signal : alarmTick(latch, enables, panels)) {
            // Carried over to the next tick, which decides from it whether the panel turns red or
            // back. It is stored before the skip below, so that the state is kept for silent
            // warnings too.
            panels[static_cast<std::size_t>(signal.channel)] = signal.panelRed;
            // The four panels appear in the trace even when quiet; an early warning without a
            // balloon is left out, which keeps the expected lines short.
            if (isWatchChannel(signal.channel) && !signal.balloon) continue;
            if (!line.empty()) line += ' ';
            // T1 with a balloon, a flash and a red panel gives "T1:b!R"; on the next tick, without
            // the flash and back to normal, "T1:bN".
            line += std::string(name(signal.channel)) + ':' + (signal.balloon ? "b" : "") + (signal.flashTaskbar ? "!" : "") +
                    (signal.panelRed ? "R" : "N");
        }
        trace.push_back(line);
    }
    return trace;
}

// The flash belongs to the first latched channel in tick order, whether enabled or not, and comes
// only as its panel turns red. With HM and T1 latched, HM flashes; with HM disabled, nobody does,
// though T1 still blinks and shows its balloon.
TEST(AlarmRules, TicksOverTheLatchesAndEnables)
{
    const AlarmEnables all;
    struct Case {
        const char* what;
        AlarmLatch latch;
        AlarmEnables enables;
        std::vector<std::string> ticks;
    } const cases[] = {
        {"quiet: every panel stays normal", {}, all, {"HM:N T2:N T1:N TR:N", "HM:N T2:N T1:N TR:N"}},
        {"one T1 excursion: blinks, balloon every tick, flash on each turn to red", {true, false, false}, all,
         {"HM:N T2:N T1:b!R TR:N", "HM:N T2:N T1:bN TR:N", "HM:N T2:N T1:b!R TR:N", "HM:N T2:N T1:bN TR:N"}},
        {"HM and T1: both blink, only HM flashes, T1's balloon comes last", {true, false, true}, all,
         {"HM:b!R T2:N T1:bR TR:N", "HM:bN T2:N T1:bN TR:N", "HM:b!R T2:N T1:bR TR:N"}},
        {"HM latched but disabled, T1 enabled: no flash at all", {true, false, true}, {true, true, false, false},
         {"HM:N T2:N T1:bR TR:N", "HM:N T2:N T1:bN TR:N", "HM:N T2:N T1:bR TR:N"}},
        {"T2 and T1: T2 flashes, T1 blinks with it", {true, true, false}, all,
         {"HM:N T2:b!R T1:bR TR:N", "HM:N T2:bN T1:bN TR:N"}},
        {"T2 latched and disabled still holds back T1's flash", {true, true, false}, {true, false, true, false},
         {"HM:N T2:N T1:bR TR:N", "HM:N T2:N T1:bN TR:N"}},
        {"a disabled channel alone is silent", {false, true, false}, {true, false, true, false},
         {"HM:N T2:N T1:N TR:N"}},
        {"the trays alone blink and flash as a value channel does", {false, false, false, TurnFault::NotTurning}, all,
         {"HM:N T2:N T1:N TR:b!R", "HM:N T2:N T1:N TR:bN"}},
        {"T1 and the trays: T1 flashes, the trays blink with it", {true, false, false, TurnFault::TurnedInLockdown},
         all, {"HM:N T2:N T1:b!R TR:bR", "HM:N T2:N T1:bN TR:bN"}},
        {"an early warning alone blinks and flashes as a value channel does",
         {.heater = true}, all, {"HM:N T2:N T1:N TR:N HE:b!R", "HM:N T2:N T1:N TR:N HE:bN"}},
        {"T1 and an early warning: T1 flashes, the warning blinks with it", {.t1 = true, .emergencyRelay = true},
         {true, false, true, false}, {"HM:N T2:N T1:b!R TR:N W:bR", "HM:N T2:N T1:bN TR:N W:bN"}},
    };
    // The number of expected lines sets how many ticks are run, so adding a line to a case
    // lengthens its run.
    for (const Case& c : cases) EXPECT_EQ(run(c.latch, c.enables, static_cast<int>(c.ticks.size())), c.ticks) << c.what;
}

TEST(AlarmRules, AcknowledgingOnePanelLeavesTheOthers)
{
    AlarmLatch latch{true, true, true};
    // The panels start red so that the next tick shows both kinds of change: the acknowledged one
    // goes back for good, the others are merely in the normal half of their blink.
    PanelReds panels{true, true, true};
    acknowledgeAlarm(latch, AlarmChannel::T2);
    EXPECT_TRUE(latch.t1);
    EXPECT_FALSE(latch.t2);
    EXPECT_TRUE(latch.hm);

    // Panel2 was red: it goes back to normal at the next tick and stays there.
    const auto tick = alarmTick(latch, AlarmEnables{}, panels);
    // Results are indexed in tick order: 0 is HM, 1 is T2 and 2 is T1.
    EXPECT_EQ(tick[1].channel, AlarmChannel::T2);
    EXPECT_FALSE(tick[1].balloon);
    EXPECT_FALSE(tick[1].panelRed);
    // The balloon doesn't depend on the colour: HM and T1 are still latched, so theirs come even
    // on the tick that turns their panels normal.
    EXPECT_TRUE(tick[0].balloon);
    EXPECT_TRUE(tick[2].balloon);
}

TEST(AlarmRules, AnAlarmBalloonNamesItsChannel)
{
    // An empty latch is enough here, as this text doesn't depend on the latch; the trays' text
    // does, and changes with the fault.
    EXPECT_EQ(alarmText(AlarmChannel::HM, {}), kAlarmBalloonText);
    EXPECT_EQ(alarmText(AlarmChannel::Turn, {false, false, false, TurnFault::NotTurning}), kNotTurningText);
    EXPECT_EQ(alarmText(AlarmChannel::Turn, {false, false, false, TurnFault::TurnedInLockdown}),
              "Лотки поворачиваются после перекладки");
    const std::pair<AlarmChannel, const char*> warnings[] = {
        {AlarmChannel::Heater, "Нагрев включён, температура не растёт"},
        {AlarmChannel::Humidifier, "Увлажнение включено, влажность не растёт"},
        {AlarmChannel::EmergencyCooling, "Включено аварийное охлаждение"},
        {AlarmChannel::EmergencyRelay, "Включено аварийное реле"},
        {AlarmChannel::Exposure, "Превышено время вне диапазона"},
        {AlarmChannel::LineNoise, "Помехи на линии"},
    };
    for (const auto& [channel, text] : warnings) {
        EXPECT_EQ(alarmText(channel, {}), text);
        EXPECT_TRUE(isWatchChannel(channel));
    }
    // The title must lead back to its channel, so two channels can't share one. Going through the
    // tick order brings a channel added there under this check as well.
    for (const AlarmChannel channel : kAlarmTickOrder) EXPECT_EQ(alarmBalloonChannel(alarmBalloonTitle(channel)), channel);
    EXPECT_EQ(alarmBalloonChannel("Внимание!"), std::nullopt);  // the no-data and port balloons
    EXPECT_EQ(alarmBalloonChannel(""), std::nullopt);
}

TEST(AlarmRules, SoundTicks)
{
    const AlarmEnables all;
    // The fourth value is the no-data sound, which is off by default, as the cases with `all`
    // show.
    const AlarmEnables noDataSound{true, true, true, true};
    struct Case {
        const char* what;
        AlarmLatch latch;
        bool noData;
        AlarmEnables enables;
        bool plays;
    } const cases[] = {
        {"quiet", {}, false, noDataSound, false},
        {"T1 latched", {true, false, false}, false, all, true},
        {"HM latched but disabled", {false, false, true}, false, {true, true, false, false}, false},
        {"HM disabled, T1 enabled", {true, false, true}, false, {true, true, false, false}, true},
        {"no data with its sound on", {}, true, noDataSound, true},
        {"no data with its sound off", {}, true, all, false},
        {"the trays latched", {false, false, false, TurnFault::NotTurning}, false, all, true},
    };
    // One latched and enabled channel is enough for the sound. A disabled one adds nothing but
    // doesn't silence the rest: HM disabled with T1 enabled still plays.
    for (const Case& c : cases) EXPECT_EQ(alarmSoundDue(c.latch, c.noData, c.enables), c.plays) << c.what;

    // "Сброс тревоги" clears the channel latches, never the no-data one.
    AlarmLatch latch{true, true, true, TurnFault::NotTurning};
    // Acknowledging channel by channel must also clear the trays' fault, or the first check below
    // would still find a sound due. No-data is a separate argument, out of reach of these calls.
    for (const AlarmChannel channel : kAlarmTickOrder) acknowledgeAlarm(latch, channel);
    EXPECT_FALSE(alarmSoundDue(latch, false, noDataSound));
    EXPECT_TRUE(alarmSoundDue(latch, true, noDataSound));
}

TEST(AlarmRules, SoundTimerPeriod)
{
    // The setting is in seconds and the timer in milliseconds, hence 3 gives 3000.
    EXPECT_EQ(alarmSoundPeriodMs(3), 3000);
    EXPECT_EQ(alarmSoundPeriodMs(1), 1000);
    EXPECT_EQ(alarmSoundPeriodMs(99), 99000);
    EXPECT_EQ(alarmSoundPeriodMs(0), std::nullopt);  // a TimeSound of 0 stops the timer
    EXPECT_EQ(alarmSoundPeriodMs(-4), std::nullopt);
    // Multiplying this by 1000 would overflow a 32-bit int. The period stops at the largest whole
    // second that fits: 2147483 s, or 2147483000 ms.
    EXPECT_EQ(alarmSoundPeriodMs(2147483647), 2147483000);
}

}  // namespace
}  // namespace incubator
