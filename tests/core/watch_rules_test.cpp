// SPDX-License-Identifier: GPL-3.0-or-later
// The early warnings' rules as tables of sample sequences with the clock
// passed in: each fires, does not fire, starts over, and after an
// acknowledgement fires again.

#include "core/alarms/alarm_rules.h"
#include "core/watch/early_watch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace incubator {
namespace {

// Plays invented samples and frames into a fresh early watch and compares the moments at which an
// alarm latches with the expected ones. run() and frames() build stretches of time, operator+
// joins them, and acknowledgedAt() puts the operator's acknowledgement into one; latchTimes() then
// drives the watch and notes each change from clear to latched. The later tests read what the
// watch adds up: the day's exposure, the noise of the line and the link's health. Time comes from
// the data alone and nothing sorts it, so the sequences are written in time order.
constexpr std::uint8_t kHeater = kHeaterOutputBit;
constexpr std::uint8_t kHumidifier = kHumidifierOutputBit;
constexpr std::uint8_t kCooling = kEmergencyCoolingOutputBit;
constexpr std::uint8_t kRelay = kEmergencyRelayOutputBit;

// Seconds from 2026-12-18 00:00:00, local.
WatchMoment moment(std::int64_t at)
{
    // The day is added to the 18th with no carry into January, which holds for days 0 to 13; the
    // tests go as far as day 3. For example 86400 + 480 gives day 1, so the 19th at 00:08:00.
    const int day = static_cast<int>(at / 86400);
    const int second = static_cast<int>(at % 86400);
    // The calendar fields and the running count of seconds come from the same `at`, so day changes
    // and elapsed time cannot disagree within a test.
    return {{2026, 12, 18 + day, second / 3600, second / 60 % 60, second % 60}, 1'797'552'000 + at};
}

// One sample for the watch. The defaults lie inside the band that latchTimes() sets, so a sequence
// that names only its outputs adds no exposure.
struct Step {
    std::int64_t at = 0;
    std::uint8_t outputs = 0;
    // In degrees, while the band's edges go to the watch in tenths: 37.7 lies between 370 and 380.
    double t1 = 37.7;
    int hm = 55;
    bool acknowledge = false;  // the operator acknowledges before this sample
};

using Steps = std::vector<Step>;

// A sample every `every` seconds from `from` to `to` (exclusive), T1
// changing by `slope` a second and HM by `hmSlope` a minute.
Steps run(std::int64_t from, std::int64_t to, std::uint8_t outputs, double t1 = 37.7, double slope = 0,
          int hm = 55, double hmSlope = 0, std::int64_t every = 1)
{
    Steps steps;
    // `every` has to be above zero or the loop never ends. The slopes count from `from`, so a
    // joined stretch begins at its own t1 and hm, not where the last one stopped. HM is cut
    // towards zero: falling from 55 by 1 a minute, it is still 55 at second 59 and 54 at second
    // 60.
    for (std::int64_t at = from; at < to; at += every)
        steps.push_back({at, outputs, t1 + slope * static_cast<double>(at - from),
                         hm + static_cast<int>(hmSlope * static_cast<double>(at - from) / 60)});
    return steps;
}

// Joins two stretches without sorting or shifting them. Since `to` is exclusive, the second starts
// at the first one's `to`; a later start makes a gap in the data.
Steps operator+(Steps first, const Steps& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Marks the sample taken at exactly `at`. If no sample has that time the steps come back unchanged
// and without a warning, so `at` has to lie inside the run.
Steps acknowledgedAt(std::int64_t at, Steps steps)
{
    for (Step& step : steps)
        if (step.at == at) step.acknowledge = true;
    return steps;
}

// Starts from the defaults, so that a case names just the settings it is about. A lambda given
// here cannot capture anything, or it would not convert to the function pointer.
WatchSettings tuned(void (*change)(WatchSettings&))
{
    WatchSettings settings;
    change(settings);
    return settings;
}

struct Case {
    std::string name;
    AlarmChannel channel;
    WatchSettings settings;
    Steps steps;
    std::vector<std::int64_t> latchedAt;  // the samples that latched the channel
};

// A band of 37,0 … 38,0 °C and 40 … 70 %.
std::vector<std::int64_t> latchTimes(const Case& c)
{
    // A new watch and latch for each case: no window, exposure or acknowledgement carries over
    // from the row before.
    EarlyWatch watch;
    watch.setSettings(c.settings);
    AlarmLatch latch;
    std::vector<std::int64_t> times;
    for (const Step& step : c.steps) {
        if (step.acknowledge) acknowledgeAlarm(latch, c.channel);
        // Taken after the acknowledgement and before the sample. A sample that latches the channel
        // again straight after an acknowledgement is therefore noted, while one that finds it
        // still latched is not.
        const bool before = latched(latch, c.channel);
        // The humidity flag counts the limits themselves as outside: 70 and 40 set it, 69 and 41
        // do not.
        watch.sample(moment(step.at), {step.t1, 370, 380, step.hm, step.hm >= 70 || step.hm <= 40, step.outputs}, latch);
        if (!before && latched(latch, c.channel)) times.push_back(step.at);
    }
    return times;
}

// Runs the table through latchTimes(). An empty list of times means the channel must stay clear
// for the whole sequence, so a warning that comes too early, too late or once too often fails as
// well.
TEST(WatchRules, EachOutputCheckFiresOnlyWhenItsRuleSaysSo)
{
    // Shortens both windows to a minute, so the same change serves the heater and the humidifier
    // rows.
    const auto oneMinute = [](WatchSettings& s) { s.heaterMinutes = s.humidifierMinutes = 1; };
    // A window must be exceeded, not just reached: 20 min from sample 0 ends at 1200 and the
    // warning comes at 1201. The next window runs from that firing, not from the acknowledgement,
    // hence 2402, and 61 and 122 with one minute. For exposure, 0,5 °C over the edge makes 240
    // °C·s after 480 s, which equals 4 °C·min; sample 481 passes it. On the second day the second
    // before midnight is counted too, so 86400 + 480 is enough.
    const std::vector<Case> cases = {
        // The heater: 20 min on, T1 must rise 0,2 °C.
        {"heater on, T1 drifting down: fires after 20 min, and again 20 min later", AlarmChannel::Heater, {},
         acknowledgedAt(1300, run(0, 2 * 3600, kHeater, 37.7, -0.0005)), {1201, 2402}},
        {"heater on, T1 rising 0,1 °C in 20 min: fires", AlarmChannel::Heater, {},
         run(0, 1300, kHeater, 37.0, 0.1 / 1200), {1201}},
        {"heater on, T1 rising 0,2 °C in 20 min: does not fire", AlarmChannel::Heater, {},
         run(0, 3 * 3600, kHeater, 30.0, 0.2 / 1200), {}},
        {"heater on for 20 min exactly: does not fire", AlarmChannel::Heater, {}, run(0, 1201, kHeater), {}},
        {"heater off a moment every 15 min: starts over, does not fire", AlarmChannel::Heater, {},
         run(0, 900, kHeater) + run(900, 901, 0) + run(901, 1801, kHeater) + run(1801, 1802, 0) +
             run(1802, 2702, kHeater),
         {}},
        {"a fall then a rise of 0,2 from the lowest counts as heating", AlarmChannel::Heater, {},
         run(0, 600, kHeater, 37.7, -0.001) + run(600, 700, kHeater, 37.1, 0.002) + run(700, 1800, kHeater, 37.3),
         {}},
        {"heater switched off in the settings: does not fire", AlarmChannel::Heater,
         tuned([](WatchSettings& s) { s.heater = false; }), run(0, 3600, kHeater, 37.7, -0.0005), {}},
        {"1 min and 0,5 °C: fires after a minute without such a rise", AlarmChannel::Heater,
         tuned([](WatchSettings& s) { s.heaterMinutes = 1; s.heaterRiseTenths = 5; }),
         run(0, 100, kHeater, 37.0, 0.004), {61}},
        {"acknowledged, fires again after the next window", AlarmChannel::Heater, tuned(oneMinute),
         acknowledgedAt(70, run(0, 200, kHeater)), {61, 122}},
        {"a gap in the data does not join two on-periods", AlarmChannel::Heater, tuned(oneMinute),
         run(0, 40, kHeater) + run(3000, 3040, kHeater), {}},

        // The humidifier: 30 min on, HM must rise 2 %.
        {"humidifier on, HM falling 1 % a minute: fires after 30 min", AlarmChannel::Humidifier, {},
         run(0, 2000, kHumidifier, 37.7, 0, 55, -1), {1801}},
        {"humidifier on, HM steady: fires", AlarmChannel::Humidifier, {}, run(0, 1900, kHumidifier), {1801}},
        {"humidifier on, HM rising 2 % in 10 min: does not fire", AlarmChannel::Humidifier, {},
         run(0, 3600, kHumidifier, 37.7, 0, 20, 0.2), {}},
        {"humidifier off: does not fire", AlarmChannel::Humidifier, {}, run(0, 3600, 0, 37.7, 0, 55, -0.5), {}},
        {"HM not measured (plain frame off the table): no verdict", AlarmChannel::Humidifier, tuned(oneMinute),
         run(0, 200, kHumidifier, 37.7, 0, -1), {}},
        {"acknowledged, fires again", AlarmChannel::Humidifier, tuned(oneMinute),
         acknowledgedAt(100, run(0, 200, kHumidifier)), {61, 122}},

        // The emergency outputs: each coming on.
        {"emergency cooling comes on", AlarmChannel::EmergencyCooling, {},
         run(0, 10, 0) + run(10, 20, kCooling) + acknowledgedAt(25, run(20, 30, 0)) + run(30, 40, kCooling),
         {10, 30}},
        {"on again while still latched: nothing new", AlarmChannel::EmergencyCooling, {},
         run(0, 10, kCooling) + run(10, 20, 0) + run(20, 30, kCooling), {0}},
        {"on from the first sample", AlarmChannel::EmergencyRelay, {}, run(0, 10, kRelay), {0}},
        {"staying on after an acknowledgement does not fire again", AlarmChannel::EmergencyRelay, {},
         acknowledgedAt(5, run(0, 10, kRelay | kCooling)) + run(10, 11, 0) + run(11, 12, kRelay), {0, 11}},
        {"the relay alone does not latch the cooling", AlarmChannel::EmergencyCooling, {}, run(0, 10, kRelay), {}},
        {"emergency switched off: does not fire", AlarmChannel::EmergencyCooling,
         tuned([](WatchSettings& s) { s.emergency = false; }), run(0, 10, kCooling), {}},

        // Exposure: T1 0,5 °C above the band passes 4 °C·min after 480 s.
        {"exposure passes its limit once a day", AlarmChannel::Exposure,
         tuned([](WatchSettings& s) { s.exposureLimit = 4; }),
         acknowledgedAt(86400 + 10, run(0, 86400 + 1200, 0, 38.5)), {481, 86400 + 480}},
        {"within the band: no exposure", AlarmChannel::Exposure, tuned([](WatchSettings& s) { s.exposureLimit = 1; }),
         run(0, 7200, 0, 37.9), {}},
        {"acknowledged the same day: not again", AlarmChannel::Exposure,
         tuned([](WatchSettings& s) { s.exposureLimit = 4; }), acknowledgedAt(600, run(0, 3600, 0, 38.5)), {481}},
        {"limit 0: off", AlarmChannel::Exposure, {}, run(0, 7200, 0, 40.0), {}},
        {"a gap counts at most 10 s", AlarmChannel::Exposure, tuned([](WatchSettings& s) { s.exposureLimit = 1; }),
         run(0, 1, 0, 38.5) + run(3600, 3601, 0, 38.5) + run(3700, 3701, 0, 37.5), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(latchTimes(c), c.latchedAt) << c.name;
}

// Feeds 10 min above the band, 10 min below it and one sample inside, and checks that the two
// areas are summed apart.
TEST(WatchRules, ExposureAddsTheAreaBeyondEachEdgeAndTheHumidityMinutes)
{
    EarlyWatch watch;
    AlarmLatch latch;
    // A sample's value holds until the next sample comes, so the last one at 1200 is needed to
    // close the final second at 36,0. Without it the area below would be 599 °C·s and miss 10
    // °C·min.
    const Steps steps = run(0, 600, 0, 38.5, 0, 75) + run(600, 1200, 0, 36.0, 0, 55) + run(1200, 1201, 0);
    for (const Step& step : steps)
        watch.sample(moment(step.at), {step.t1, 370, 380, step.hm, step.hm >= 70, step.outputs}, latch);
    const DayExposure& today = watch.exposure();
    EXPECT_NEAR(today.aboveDegreeSeconds / 60, 5.0, 1e-9);  // 0,5 °C for 10 min
    EXPECT_NEAR(today.belowDegreeSeconds / 60, 10.0, 1e-9);  // 1 °C for 10 min
    EXPECT_EQ(today.humidityOutSeconds, 600);
    EXPECT_EQ(exposureText(today), "Сегодня вне диапазона: T1 выше 5 °C·мин, ниже 10 °C·мин; влажность 10 мин");
    // The default limit of 0 turns the warning off, yet the sums above are still kept.
    EXPECT_FALSE(latch.exposure) << "no limit set";
}

// Goes through three days seen by one watch: the first, the next, and one after an empty day.
TEST(WatchRules, YesterdaysExposureIsKeptThroughTheNextDay)
{
    EarlyWatch watch;
    AlarmLatch latch;
    // Captures the watch and latch by reference, so each call goes on where the last one stopped.
    const auto feed = [&](const Steps& steps) {
        for (const Step& step : steps)
            watch.sample(moment(step.at), {step.t1, 370, 380, step.hm, false, step.outputs}, latch);
    };
    feed(run(86400 - 600, 86400, 0, 38.5));  // the last 10 min of a day, 0,5 °C above
    EXPECT_FALSE(watch.exposureYesterday()) << "the first day seen has no day before";

    // The second from 86399 to 86400 is closed by the first sample after midnight and goes to the
    // new day. Yesterday keeps 599 s × 0,5 °C, or 4,992 °C·min, and today gets 0,008, which is why
    // both checks allow 0,01.
    feed(run(86400, 86400 + 60, 0));  // past midnight, within the band
    ASSERT_TRUE(watch.exposureYesterday());
    EXPECT_NEAR(watch.exposureYesterday()->aboveDegreeSeconds / 60, 5.0, 0.01);
    EXPECT_EQ(exposureText(*watch.exposureYesterday(), "Вчера"),
              "Вчера вне диапазона: T1 выше 5 °C·мин, ниже 0 °C·мин; влажность 0 мин");
    EXPECT_LT(watch.exposure().degreeMinutes(), 0.01) << "today starts over";

    // Yesterday means the calendar day before, not the last day that had samples: day 1 has data,
    // day 2 has none, and on day 3 nothing is offered.
    feed(run(3 * 86400, 3 * 86400 + 60, 0));  // a day with no samples lies between
    EXPECT_FALSE(watch.exposureYesterday());
}

struct Frame {
    std::int64_t at;
    bool ok;
    bool acknowledge = false;
};

// `count` frames every `every` seconds from `from`, each `badEvery`th with a wrong check byte (0: none).
std::vector<Frame> frames(std::int64_t from, int count, int badEvery, std::int64_t every = 1)
{
    std::vector<Frame> all;
    // With badEvery 10 the frames with k = 9, 19, 29 and so on are bad, and with 1 all of them
    // are. Testing for 0 first keeps the remainder from dividing by zero. An `every` of 0 gives
    // all frames the same time.
    for (int k = 0; k < count; ++k) all.push_back({from + k * every, badEvery == 0 || (k + 1) % badEvery != 0});
    return all;
}

std::vector<Frame> operator+(std::vector<Frame> first, const std::vector<Frame>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Checks the share of bad frames against its limit, which is judged from 60 frames on.
TEST(WatchRules, LineNoiseFiresWhenTheHoursFailureShareCrossesItsLimit)
{
    struct NoiseCase {
        std::string name;
        int percent;
        std::vector<Frame> frames;
        std::vector<std::int64_t> latchedAt;
    };
    // With one in ten bad, the 60th frame, at second 59, makes 6 of 60, or 10 %, above the limit
    // of 5. Two bad frames at the start are 100 % at first but just 2 of 60, or 3,3 %, once the
    // share is judged. With the clock standing still the warning also needs 60 frames, all stamped
    // 0.
    std::vector<NoiseCase> cases = {
        {"one in ten bad: fires once 60 frames are counted", 5, frames(0, 200, 10), {59}},
        {"one in fifty bad: does not fire", 5, frames(0, 7200, 50), {}},
        {"a burst at the start says nothing before 60 frames", 5, frames(0, 2, 1) + frames(2, 658, 0), {}},
        {"limit 0: off", 0, frames(0, 600, 2), {}},
        {"a clock that stands still counts into one minute", 5, frames(0, 100, 2, 0), {0}},
    };
    // Acknowledged; the burst leaves the hour while the line is quiet, then a
    // second burst: 3581 frames in the hour's ring, 20 failures > frames from 3878 on.
    auto twoBursts = frames(0, 100, 5) + frames(100, 3600, 0) + frames(3700, 400, 1);
    // At second 200 the share is still 20 of 201, about 10 %. The quiet line brings it down to 5 %
    // by 400 frames, so the warning is ready to fire again long before the second burst.
    twoBursts[200].acknowledge = true;
    cases.push_back({"the first burst leaves the hour and the alarm may come again", 5, twoBursts, {59, 3878}});
    // Acknowledged while still above: not again until the share has come back within the limit.
    auto acknowledged = frames(0, 300, 10);
    // One in ten stays bad to the end, so the share never returns within 5 % and the latch must
    // stay clear after the acknowledgement.
    acknowledged[100].acknowledge = true;
    cases.push_back({"acknowledged while still noisy: not again at once", 5, acknowledged, {59}});

    for (const NoiseCase& c : cases) {
        EarlyWatch watch;
        WatchSettings settings;
        settings.lineNoisePercent = c.percent;
        watch.setSettings(settings);
        AlarmLatch latch;
        std::vector<std::int64_t> times;
        for (const Frame& frame : c.frames) {
            if (frame.acknowledge) acknowledgeAlarm(latch, AlarmChannel::LineNoise);
            // Read after the acknowledgement, as in latchTimes(), so that only a change from clear
            // to latched is noted.
            const bool before = latch.lineNoise;
            watch.frame(moment(frame.at), frame.ok, latch);
            if (!before && latch.lineNoise) times.push_back(frame.at);
        }
        EXPECT_EQ(times, c.latchedAt) << c.name;
    }
}

// The longest gap is the 7 s from second 2 to second 9. All seven frames fed count towards the
// hour, and the single failed one is its failure.
TEST(WatchRules, LinkHealthCountsTheLongestGapAndReconnects)
{
    EarlyWatch watch;
    AlarmLatch latch;
    for (const std::int64_t at : {0, 1, 2, 9, 10}) watch.frame(moment(at), true, latch);
    // Has to come before the frame at 500; otherwise the 490 s since second 10 would become the
    // longest gap.
    watch.portOpenedOrClosed();
    watch.frame(moment(500), false, latch);  // the time the port was closed is no gap of the line
    watch.portReconnected();
    watch.frame(moment(503), true, latch);
    // The receiver's own counters are handed in and come back inside the result next to the
    // watch's figures.
    const LinkHealth health = watch.linkHealth({7, 1, 2, 3});
    EXPECT_EQ(health.longestGapSeconds, 7);
    EXPECT_EQ(health.reconnects, 1u);
    EXPECT_EQ(health.hourFrames, 7u);
    EXPECT_EQ(health.hourFailures, 1u);
    EXPECT_EQ(health.receiver.bytesDiscarded, 3u);
}

TEST(LineNoiseMeter, KeepsOnlyTheLastHourInItsRing)
{
    LineNoiseMeter meter;
    // Minutes 0 to 119 get one frame each, the odd ones bad. Minutes 60 to 119 remain: 60 frames,
    // 30 of them failures.
    for (int k = 0; k < 120; ++k) meter.frame(k * 60, k % 2 == 0);  // a frame a minute for two hours
    EXPECT_EQ(meter.frames(), 60u);
    EXPECT_EQ(meter.failures(), 30u);
    EXPECT_DOUBLE_EQ(meter.failurePercent(), 50.0);
    // A jump longer than the ring has to clear all the old minutes, not just the one the new frame
    // falls into.
    meter.frame(120 * 60 + 10 * 3600, true);  // ten hours later: the old hour is gone
    EXPECT_EQ(meter.frames(), 1u);
    EXPECT_EQ(meter.failures(), 0u);
}

}  // namespace
}  // namespace incubator
