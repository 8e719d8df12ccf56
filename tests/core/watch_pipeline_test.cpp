// SPDX-License-Identifier: GPL-3.0-or-later
// The early warnings through the sample pipeline, fed by the simulated
// controller with the clock passed in, faster than real time: a normal day
// fires none of them, each fault scenario fires its own.

#include "core/link/simulated_controller.h"
#include "core/pipeline/sample_pipeline.h"
#include "settings_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <map>
#include <string>

namespace incubator {
namespace {

// Runs the whole sample pipeline against the simulated controller and counts what it reports. Rig
// owns the pipeline, its settings and a clock; play takes timed steps from the simulator, sets the
// clock and hands the frames to the pipeline. The pipeline then calls this listener, which counts
// samples and newly latched alarms per channel. One test expects a full day without alarms, the
// other a matching alarm for each fault.
class Latches final : public SampleListener {
public:
    std::map<AlarmChannel, int> latched;
    std::uint64_t samples = 0;
    std::uint64_t heaterOnSamples = 0;
    void showSample(const DecodedSample& sample) override
    {
        ++samples;
        if (sample.heater) ++heaterOnSamples;
    }
    void alarmChanged(AlarmChannel channel, AlarmChange change) override
    {
        if (change == AlarmChange::Latched) ++latched[channel];
    }
    int watchAlarms() const
    {
        int count = 0;
        // Ordinary threshold alarms are left out of the sum; only the early-warning channels
        // count.
        for (const auto& [channel, times] : latched) count += isWatchChannel(channel) ? times : 0;
        return count;
    }
};

// A pipeline fed by the simulator, its clock following the simulator's time.
class Rig {
public:
    explicit Rig(const WatchSettings& watch)
    {
        // 0 is the value that a negative, never-save setting is read as.
        runtime.AutoSaveMinutes = 0;
        pipeline.addListener(latches);
        pipeline.setWatch(watch);
    }

    // Plays the simulator for `seconds` of its time; the clock follows its steps.
    void play(SimOptions options, std::int64_t seconds)
    {
        SimulatedController controller(options);
        for (;;) {
            const SimStep step = controller.next();
            // Cuts to whole seconds, so at two frames per second two steps share one clock time.
            const std::int64_t at = std::chrono::duration_cast<std::chrono::seconds>(step.at).count();
            // The end is exclusive: 86400 seconds at one step a second plays seconds 0 to 86399,
            // which is 86400 samples.
            if (at >= seconds) return;
            // The clock moves before the frame is delivered, so the pipeline sees the frame's own
            // time. A silent step moves the clock too, which lets a gap grow.
            setClock(at);
            if (!step.isSilence()) pipeline.bytesDelivered(step.frame);
        }
    }
    // Seconds from 2026-12-18 00:00:00.
    void setClock(std::int64_t at)
    {
        const int second = static_cast<int>(at % 86400);
        // For example 90061 gives day 19 and 3661 seconds, which is 01:01:01. The month does not
        // roll over, so the time must stay below 14 days.
        now = {2026, 12, 18 + static_cast<int>(at / 86400), second / 3600, second / 60 % 60, second % 60};
    }

public:
    test::ScratchFolder folder;
    RuntimeSettings runtime;
    AlarmThresholds limits{390, 350, 390, 350, 90, 30};
    LocalDateTime now;
    // The initializer uses folder, runtime and limits, so they must be declared above it. The
    // clock lambda reads now at each call and so follows setClock.
    SamplePipeline pipeline{{folder / "log", {folder / "unsaved.txt"}, [this] { return now; }, nullptr, [] { return std::size_t{0}; }},
                            runtime, limits};
    Latches latches;
};

TEST(WatchPipeline, ANormalDayOfTheSimulatorFiresNoEarlyWarning)
{
    WatchSettings watch;
    watch.exposureLimit = 1;  // even a strict exposure limit: the band is never left
    Rig rig(watch);
    const SamplePipeline& pipeline = rig.pipeline;
    const Latches& latches = rig.latches;
    SimOptions normal;
    normal.seed = 7;
    rig.play(normal, 24 * 3600);

    const DayExposure& today = pipeline.watch().exposure();
    const LinkHealth health = pipeline.linkHealth();
    std::cout << "24 h normal run: " << latches.samples << " samples, heater on in " << latches.heaterOnSamples
              << ", early warnings fired " << latches.watchAlarms() << ", alarms latched " << latches.latched.size()
              << ", exposure " << exposureText(today) << ", check-byte failures " << health.receiver.checkByteFailures
              << ", longest gap " << health.longestGapSeconds << " s\n";
    EXPECT_EQ(latches.samples, 86400u);
    EXPECT_GT(latches.heaterOnSamples, 0u);
    // Stricter than the count printed above: no alarm of any channel may latch, ordinary ones
    // included.
    EXPECT_TRUE(latches.latched.empty());
    EXPECT_EQ(today.degreeMinutes(), 0);
    EXPECT_EQ(today.humidityOutSeconds, 0);
    EXPECT_EQ(health.longestGapSeconds, 1);
}

TEST(WatchPipeline, EachFaultScenarioFiresItsOwnWarning)
{
    WatchSettings watch;
    // One minute lets the heater and humidifier warnings come due well within the five minutes
    // played below.
    watch.heaterMinutes = watch.humidifierMinutes = 1;
    const struct {
        SimScenario scenario;
        AlarmChannel channel;
    } cases[] = {
        {SimScenario::DeadHeater, AlarmChannel::Heater},
        {SimScenario::EmptyTank, AlarmChannel::Humidifier},
        {SimScenario::Emergency, AlarmChannel::EmergencyCooling},
        {SimScenario::Emergency, AlarmChannel::EmergencyRelay},
        {SimScenario::NoisyLine, AlarmChannel::LineNoise},
    };
    for (const auto& c : cases) {
        // A new rig per case, so an alarm latched by one scenario cannot satisfy the check of the
        // next.
        Rig rig(watch);
        SimOptions fault;
        fault.framesPerSecond = 2.0;
        fault.seed = 3;
        fault.scenario = c.scenario;
        rig.play(fault, 5 * 60);
        // Indexing the map adds a 0 for a channel that did not latch, so the check fails cleanly
        // in that case.
        EXPECT_GE(rig.latches.latched[c.channel], 1) << alarmText(c.channel, {});
    }
}

}  // namespace
}  // namespace incubator
