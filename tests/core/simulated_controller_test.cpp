// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/link/simulated_controller.h"

#include "core/alarms/alarm_latch.h"
#include "core/link/frame_receiver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace incubator {
namespace {

using namespace std::chrono_literals;

// Runs the simulated controller in model time, without waiting, and checks the frames it produces.
// Most cases follow one path: simulate collects the steps up to a time span, decodedFrames turns
// the intact ones into samples, and the samples are then examined for temperatures, output bits or
// latched alarms. Most cases run once for each of the two frame variants. The temperature limits
// here are in tenths of a degree, so 390 means 39.0.
constexpr AlarmThresholds kDefaultLimits{390, 350, 390, 350, 90, 30};

// Keeps the steps that start before span and drops the first one at or beyond it. One hour at one
// frame a second thus gives 3600 steps, at 0 s to 3599 s.
std::vector<SimStep> simulate(const SimOptions& options, std::chrono::microseconds span)
{
    SimulatedController controller(options);
    std::vector<SimStep> steps;
    for (SimStep step = controller.next(); step.at < span; step = controller.next()) steps.push_back(step);
    return steps;
}

// Leaves out silences and corrupted frames, so an index into the result equals the model second
// only in a run at one frame a second that has neither. An intact frame that does not decode is
// reported and skipped.
std::vector<DecodedSample> decodedFrames(const std::vector<SimStep>& steps, bool sht10)
{
    std::vector<DecodedSample> samples;
    for (const SimStep& step : steps) {
        if (step.isSilence() || step.corrupted) continue;
        const auto sample = decodeFrame(step.frame, DecodeOptions{sht10, true});
        EXPECT_TRUE(sample.has_value()) << "frame at " << step.at.count() << " us";
        if (sample) samples.push_back(*sample);
    }
    return samples;
}

// Passes one latch through all the samples, so the result speaks for the whole run and not just
// for its last frame.
AlarmLatch latchesOver(const std::vector<DecodedSample>& samples)
{
    AlarmLatch latch;
    for (const DecodedSample& sample : samples) latchAlarms(sample, kDefaultLimits, latch);
    return latch;
}

// Outputs count from 1 and bits from 0, so output 5 is tested with 1 << 4, which is 0x10.
bool outputOn(const DecodedSample& sample, int output)
{
    return (sample.outputs & (1u << (output - 1))) != 0;
}

// Model seconds between the changes of one output, given one frame a second.
std::vector<int> secondsBetweenChanges(const std::vector<DecodedSample>& samples, int output)
{
    std::vector<int> gaps;
    // The first gap is counted from sample 0 and not from a change. Changes at samples 5 and 9
    // give the gaps 5 and 4, and the time after the last change is not recorded.
    int last = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (outputOn(samples[i], output) == outputOn(samples[i - 1], output)) continue;
        gaps.push_back(static_cast<int>(i) - last);
        last = static_cast<int>(i);
    }
    return gaps;
}

// The parameter chooses the frame variant: true for SHT10 frames, false for plain ones. The fixed
// seed makes each run repeatable, and every other option keeps its default unless the test sets
// it.
class EveryVariant : public testing::TestWithParam<bool> {
protected:
    SimOptions options(SimScenario scenario) const
    {
        SimOptions options;
        options.sht10 = GetParam();
        options.scenario = scenario;
        options.seed = 7;
        return options;
    }
};

INSTANTIATE_TEST_SUITE_P(SimulatedController, EveryVariant, testing::Bool(),
                         [](const auto& info) { return info.param ? "Sht10" : "Plain"; });

TEST_P(EveryVariant, SameSeedSameBytesOtherSeedOtherBytes)
{
    for (const SimScenario scenario : {SimScenario::Normal, SimScenario::Excursion, SimScenario::Silences}) {
        SimOptions options = this->options(scenario);
        options.corruptRate = 0.1;
        SimulatedController first(options), second(options);
        // Changed only after the two equal controllers are built, so just the third one gets the
        // other seed.
        options.seed += 1;
        SimulatedController other(options);
        int differing = 0;
        for (int i = 0; i < 2000; ++i) {
            const SimStep a = first.next(), b = second.next(), c = other.next();
            ASSERT_EQ(a.frame, b.frame) << "step " << i;
            ASSERT_EQ(a.at, b.at);
            ASSERT_EQ(a.silence, b.silence);
            if (a.frame != c.frame) ++differing;
        }
        // Single frames may agree by chance, but more than half of the 2000 steps must differ.
        EXPECT_GT(differing, 1000);
    }
}

TEST(SimulatedController, FirstFramesOfSeedOneArePinned)
{
    // The model uses only the engine's raw output and integer arithmetic, so
    // these bytes hold on every machine; a change here is a change of the model.
    using Bytes = std::vector<std::uint8_t>;
    // A plain frame has eight bytes and an SHT10 frame nine. In both the last one is the check
    // byte.
    const struct {
        bool sht10;
        Bytes first, second;
    } cases[] = {
        {false, {0x0a, 0x5b, 0x02, 0x58, 0x02, 0xdd, 0x01, 0xd5}, {0x0a, 0x5c, 0x02, 0x59, 0x02, 0xde, 0x01, 0xd0}},
        {true, {0x0a, 0x5b, 0x02, 0x58, 0x02, 0x76, 0x01, 0x37, 0x49}, {0x0a, 0x5c, 0x02, 0x59, 0x02, 0x76, 0x01, 0x37, 0x4f}},
    };
    for (const auto& c : cases) {
        SimOptions options;
        options.sht10 = c.sht10;
        SimulatedController controller(options);
        const SimStep first = controller.next(), second = controller.next();
        EXPECT_EQ(first.at, 0us);
        EXPECT_EQ(first.frame, c.first);
        EXPECT_EQ(second.at, 1s);
        EXPECT_EQ(second.frame, c.second);
    }
}

TEST_P(EveryVariant, NormalIncubationStaysInsideTheDefaultLimitsForAnHour)
{
    const auto samples = decodedFrames(simulate(options(SimScenario::Normal), 1h), GetParam());
    // The exact count also shows that no silence or corrupted frame was dropped on the way.
    ASSERT_EQ(samples.size(), 3600u);
    for (const DecodedSample& sample : samples) {
        EXPECT_NEAR(sample.t1, 37.7, 0.3);
        EXPECT_NEAR(sample.t2, 37.55, 0.3);
        EXPECT_GE(sample.humidity, 50);
        EXPECT_LE(sample.humidity, 60);
        if (GetParam())
            EXPECT_NEAR(sample.t3, 37.4, 0.3);  // the SHT10's own temperature
        else
            EXPECT_NEAR(sample.t3, 29.8, 0.7);  // wet bulb
    }
    const AlarmLatch latch = latchesOver(samples);
    EXPECT_FALSE(latch.t1);
    EXPECT_FALSE(latch.t2);
    EXPECT_FALSE(latch.hm);
}

TEST_P(EveryVariant, HeaterAndHumidifierCycleAndTraysTurnEveryFewMinutes)
{
    const auto samples = decodedFrames(simulate(options(SimScenario::Normal), 1h), GetParam());
    // More than 100 changes in 3600 s means that the heater switches at least every 36 s on
    // average.
    EXPECT_GT(secondsBetweenChanges(samples, 2).size(), 100u);  // heater
    EXPECT_GT(secondsBetweenChanges(samples, 4).size(), 50u);   // humidifier

    const auto reversals = secondsBetweenChanges(samples, 6);
    ASSERT_GE(reversals.size(), 15u);
    // The first gap starts at frame 0, and a turn shows one frame late, so it can be a second
    // longer than the later ones. With an interval of 20 s, for instance, the first start is in
    // frame 21 and the next in frame 41.
    for (const int gap : reversals) EXPECT_LE(gap, 181);
    // The motor runs a few seconds at each reversal.
    const auto movements = secondsBetweenChanges(samples, 5);
    // Output 6 flips once at a reversal, while output 5 changes twice, on and off again. An
    // unfinished movement at the end of the run would break this equality.
    EXPECT_EQ(movements.size(), 2 * reversals.size());
    // Entry 0 is the rest before the first turn, entry 1 the first run of the motor, entry 2 the
    // next rest. The odd entries are therefore the running times.
    for (std::size_t i = 1; i < movements.size(); i += 2) EXPECT_LE(movements[i], 10);
}

// The frames, at one a second, in which the tray movement output (5) comes
// on: frame n tells the outputs of the second that ends with it, so a turn
// at second t shows in frame t + 1.
std::vector<int> turnStarts(const std::vector<DecodedSample>& samples)
{
    std::vector<int> starts;
    // Only a change from off to on counts, so a motor that is already running in frame 0 gives no
    // start.
    for (std::size_t i = 1; i < samples.size(); ++i)
        if (outputOn(samples[i], 5) && !outputOn(samples[i - 1], 5)) starts.push_back(static_cast<int>(i));
    return starts;
}

TEST_P(EveryVariant, TheTurnerMovesEverySetIntervalAndRestsFromLockdown)
{
    SimOptions turning = options(SimScenario::Normal);
    turning.turnInterval = 20s;
    turning.lockdownAfter = 150s;
    const auto starts = turnStarts(decodedFrames(simulate(turning, 300s), GetParam()));
    // Turns at 20 s to 140 s show in frames 21 to 141. The next would fall at 160 s, after
    // lockdown at 150 s, so the remaining time up to 300 s stays without one.
    EXPECT_EQ(starts, (std::vector<int>{21, 41, 61, 81, 101, 121, 141}));

    // A short interval still leaves the motor a pause between turns.
    turning.turnInterval = 4s;
    turning.lockdownAfter.reset();
    // Turns at 4, 8, 12 and 16 s show one frame later. The turn at 20 s would show in frame 21,
    // but the last frame of a 21 s run is number 20.
    EXPECT_EQ(turnStarts(decodedFrames(simulate(turning, 21s), GetParam())), (std::vector<int>{5, 9, 13, 17}));

    turning.turnInterval = 0s;
    // An interval of zero is refused when the controller is built, before any step is asked for.
    EXPECT_THROW(SimulatedController{turning}, std::invalid_argument);
}

TEST_P(EveryVariant, AStuckTurnerTurnsOnceAndNeverAgain)
{
    SimOptions stuck = options(SimScenario::StuckTurner);
    stuck.turnInterval = 10s;
    const auto samples = decodedFrames(simulate(stuck, 600s), GetParam());
    // A working turner would start 59 times in this run, at 10 s to 590 s. Here only the first
    // turn shows, and the motor output is off at the end, not stuck on.
    EXPECT_EQ(turnStarts(samples), std::vector<int>{11});
    EXPECT_FALSE(outputOn(samples.back(), 5));
}

TEST_P(EveryVariant, ExcursionsLeaveTheLimitsRepeatedlyAndRecover)
{
    const auto samples = decodedFrames(simulate(options(SimScenario::Excursion), 1h), GetParam());
    int highs = 0, lows = 0, humid = 0, dry = 0, recoveries = 0;
    bool outside = false;
    for (const DecodedSample& sample : samples) {
        highs += sample.t1Compared >= 390;
        lows += sample.t1Compared <= 350;
        humid += sample.humidity >= 90;
        dry += sample.humidity <= 30;
        const bool nowOutside = sample.t1Compared >= 390 || sample.t1Compared <= 350;
        // Counts the first sample back inside after one outside. Both limits share the flag, so a
        // jump straight from too high to too low would not count as a recovery.
        recoveries += outside && !nowOutside;
        outside = nowOutside;
        // Excursions must pass the limits of 35.0 and 39.0 but stay within this wider band.
        EXPECT_GT(sample.t1, 33.5);
        EXPECT_LT(sample.t1, 40.5);
    }
    EXPECT_GT(highs, 0);
    EXPECT_GT(lows, 0);
    EXPECT_GT(humid, 0);
    EXPECT_GT(dry, 0);
    EXPECT_GE(recoveries, 2);
    EXPECT_NEAR(samples.back().t1, 37.7, 2.0);

    const AlarmLatch latch = latchesOver(samples);
    EXPECT_TRUE(latch.t1);
    EXPECT_TRUE(latch.t2);
    EXPECT_TRUE(latch.hm);
}

TEST_P(EveryVariant, SilencesLongerThanTheNoDataTimeComeNowAndThen)
{
    const auto steps = simulate(options(SimScenario::Silences), 1h);
    int silences = 0;
    // Stops one step early because each silence is compared with the step after it. A silence at
    // the very end of the run is not counted.
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
        if (!steps[i].isSilence()) continue;
        ++silences;
        EXPECT_GT(steps[i].silence, std::chrono::milliseconds(FrameReceiver::kNoDataMs));
        // A silence is a step of its own that carries its length, and the next step starts exactly
        // when it ends. Two silences never follow each other directly.
        EXPECT_EQ(steps[i + 1].at, steps[i].at + steps[i].silence);
        EXPECT_FALSE(steps[i + 1].isSilence());
    }
    EXPECT_GE(silences, 10);
    EXPECT_LE(silences, 60);
    // Only the line falls silent. The temperature in the frames around the gaps stays within its
    // limits.
    EXPECT_FALSE(latchesOver(decodedFrames(steps, GetParam())).t1);

    for (const SimStep& step : simulate(options(SimScenario::Normal), 1h)) EXPECT_FALSE(step.isSilence());
}

TEST_P(EveryVariant, CorruptRateIsHonouredAndTouchesOnlyTheCheckByte)
{
    SimOptions clean = options(SimScenario::Normal);
    SimOptions faulty = clean;
    faulty.corruptRate = 0.2;
    // Both controllers have the same seed and advance together, so each reference frame is the
    // intact form of the frame beside it. This works only as long as choosing frames to corrupt
    // does not disturb the values of the model.
    SimulatedController reference(clean), controller(faulty);
    const DecodeOptions decoding{GetParam(), true};
    int corrupted = 0;
    constexpr int kFrames = 10000;
    for (int i = 0; i < kFrames; ++i) {
        const SimStep expected = reference.next(), step = controller.next();
        // Must hold before the comparison below, which reads as many bytes from the expected frame
        // as the received one has without its check byte.
        ASSERT_EQ(step.frame.size(), expected.frame.size());
        EXPECT_EQ(decodeFrame(step.frame, decoding).has_value(), !step.corrupted);
        EXPECT_TRUE(std::equal(step.frame.begin(), step.frame.end() - 1, expected.frame.begin()));
        corrupted += step.corrupted;
    }
    // Allows 1800 to 2200 corrupted frames out of 10000. The standard deviation at this rate is
    // about 40 frames, so the margin is five times as wide.
    EXPECT_NEAR(corrupted / double(kFrames), 0.2, 0.02);
}

TEST(SimulatedController, CorruptRateExtremes)
{
    for (const double rate : {0.0, 1.0}) {
        SimOptions options;
        options.corruptRate = rate;
        SimulatedController controller(options);
        // The two ends are exact and not just likely: no frame is corrupted at 0.0, and every
        // frame is at 1.0.
        for (int i = 0; i < 500; ++i) ASSERT_EQ(controller.next().corrupted, rate == 1.0);
    }
}

TEST(SimulatedController, FramesComeAtTheRequestedRate)
{
    SimOptions options;
    options.framesPerSecond = 20;
    const auto steps = simulate(options, 10s);
    // Frames 50 ms apart fill 10 s with 200 steps. The last starts at 199 * 50 = 9950 ms, since a
    // step at exactly 10 s is outside the span.
    ASSERT_EQ(steps.size(), 200u);
    EXPECT_EQ(steps[1].at - steps[0].at, 50ms);
    EXPECT_EQ(steps.back().at, 9950ms);
}

TEST(SimulatedController, RejectsRatesTheLineCannotCarry)
{
    // Both limits come to 480 bytes a second: 480 / 8 = 60 for plain frames and 480 / 9 = 53.33
    // for SHT10 frames.
    EXPECT_EQ(maxFramesPerSecond(false), 60.0);
    EXPECT_NEAR(maxFramesPerSecond(true), 53.33, 0.01);

    struct Case {
        bool sht10;
        double rate;
        double corrupt;
        bool accepted;
    };
    // The limit itself is accepted. NaN needs its own rows because every ordered comparison with
    // it is false, so a check that only looks for values too low or too high would let it pass.
    const Case cases[] = {
        {false, 60.0, 0, true},   {false, 60.5, 0, false},  {true, 53.3, 0, true},
        {true, 54.0, 0, false},   {false, 0.0, 0, false},   {false, -1.0, 0, false},
        {false, std::nan(""), 0, false},  {false, 0.01, 0, true},
        {false, 1.0, -0.1, false}, {false, 1.0, 1.1, false}, {false, 1.0, std::nan(""), false},
    };
    for (const Case& c : cases) {
        SimOptions options;
        options.sht10 = c.sht10;
        options.framesPerSecond = c.rate;
        options.corruptRate = c.corrupt;
        if (c.accepted)
            EXPECT_NO_THROW(SimulatedController{options}) << c.rate;
        else
            EXPECT_THROW(SimulatedController{options}, std::invalid_argument) << c.rate << " " << c.corrupt;
    }
}

// Each fault from the first frame on: the output stays on while its value
// moves the wrong way (or the emergency outputs come on), seeded alike.
TEST_P(EveryVariant, FaultScenariosShowTheirFaultFromTheStart)
{
    const auto tenMinutes = [this](SimScenario scenario) { return decodedFrames(simulate(options(scenario), 600s), GetParam()); };

    const auto deadHeater = tenMinutes(SimScenario::DeadHeater);
    for (const DecodedSample& sample : deadHeater) EXPECT_TRUE(outputOn(sample, 2));
    // The fall over ten minutes must exceed half a degree, yet the temperature must still be above
    // 35.0 at the end.
    EXPECT_LT(deadHeater.back().t1, deadHeater.front().t1 - 0.5);
    EXPECT_GT(deadHeater.back().t1, 35.0) << "a slow drift, not a fall to the alarm limit";

    const auto emptyTank = tenMinutes(SimScenario::EmptyTank);
    for (const DecodedSample& sample : emptyTank) EXPECT_TRUE(outputOn(sample, 4));
    // The fall in humidity is checked for SHT10 frames alone. For plain frames only the humidifier
    // output is looked at.
    if (GetParam()) {
        EXPECT_LT(emptyTank.back().humidity, emptyTank.front().humidity - 5);
    }

    const auto emergency = tenMinutes(SimScenario::Emergency);
    EXPECT_TRUE(outputOn(emergency.back(), 7));
    EXPECT_TRUE(outputOn(emergency.back(), 8));
    // Output 7 is off in the first frame and on in the last, so it comes on during the run.
    EXPECT_FALSE(outputOn(emergency.front(), 7));

    int corrupted = 0;
    const auto noisy = simulate(options(SimScenario::NoisyLine), 600s);
    for (const SimStep& step : noisy) corrupted += step.corrupted ? 1 : 0;
    // The test sets no corruptRate, so the corrupted frames come from the scenario itself.
    EXPECT_NEAR(static_cast<double>(corrupted) / static_cast<double>(noisy.size()), kNoisyLineRate, 0.05);
    // A second run with the same seed ends in the same frame, so the noise is repeatable too.
    EXPECT_EQ(simulate(options(SimScenario::NoisyLine), 600s).back().frame, noisy.back().frame);
}

TEST(SimulatedController, ScenarioNames)
{
    EXPECT_EQ(scenarioFromName("normal"), SimScenario::Normal);
    EXPECT_EQ(scenarioFromName("excursion"), SimScenario::Excursion);
    EXPECT_EQ(scenarioFromName("silences"), SimScenario::Silences);
    EXPECT_EQ(scenarioFromName("stuck-turner"), SimScenario::StuckTurner);
    EXPECT_EQ(scenarioFromName("dead-heater"), SimScenario::DeadHeater);
    EXPECT_EQ(scenarioFromName("empty-tank"), SimScenario::EmptyTank);
    EXPECT_EQ(scenarioFromName("emergency"), SimScenario::Emergency);
    EXPECT_EQ(scenarioFromName("noisy-line"), SimScenario::NoisyLine);
    // Names match in lower case only, and any other text gives no scenario.
    EXPECT_EQ(scenarioFromName("Normal"), std::nullopt);
    EXPECT_EQ(scenarioFromName(""), std::nullopt);
}

}  // namespace
}  // namespace incubator
