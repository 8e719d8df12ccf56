// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A stand-in for the incubator controller: a seeded, deterministic model of
// an incubation that yields the telemetry stream step by step, a frame to
// send or a silence. Time is the model's own (the sum of the steps), so the
// same options give the same bytes on every machine; the caller paces them.

#include "core/link/telemetry_frame.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

namespace incubator {

enum class SimScenario {
    Normal,     // heater and humidifier hold 37.7 °C and 50..60 %, trays turn
    Excursion,  // as Normal, but temperature and humidity leave the default alarm limits and recover, repeatedly
    Silences,   // as Normal, with gaps longer than the no-data time now and then
    StuckTurner,  // as Normal, but the tray turner sticks after its first turn
    // Faults, each from the first frame on:
    DeadHeater,  // the heater's element is dead: its output stays on while the temperature drifts down
    EmptyTank,   // the humidifier's tank is empty: its output stays on while the humidity falls
    Emergency,   // the heating runs away: the emergency cooling, then the emergency relay come on
    NoisyLine,   // as Normal, with a share of check bytes corrupted (kNoisyLineRate unless --corrupt says)
};

// The corrupt rate of the noisy line when none is given.
inline constexpr double kNoisyLineRate = 0.2;

// "normal", "excursion", "silences", "stuck-turner", "dead-heater",
// "empty-tank", "emergency", "noisy-line"
std::optional<SimScenario> scenarioFromName(std::string_view name);

struct SimOptions {
    bool sht10 = false;  // 9-byte frames with the humidity, T3 in tenths
    double framesPerSecond = 1.0;
    std::uint32_t seed = 1;
    SimScenario scenario = SimScenario::Normal;
    double corruptRate = 0.0;  // fraction of frames sent with a wrong check byte, 0..1 (noisy-line: 0 is kNoisyLineRate)
    // The turner moves the trays every this long; none: every 2 to 3 minutes, drawn.
    std::optional<std::chrono::seconds> turnInterval;
    // Lockdown begins this long after the start: the turner stops; none: never.
    std::optional<std::chrono::seconds> lockdownAfter;
};

// Frames a 4800-baud 8N1 line carries per second (10 bits a byte).
double maxFramesPerSecond(bool sht10);

struct SimStep {
    std::chrono::microseconds at{0};       // model time since the start when the step begins
    std::vector<std::uint8_t> frame;       // the bytes to write; empty for a silence
    std::chrono::microseconds silence{0};  // how long nothing is sent
    bool corrupted = false;                // the check byte has a flipped bit

    bool isSilence() const { return frame.empty(); }
};

class SimulatedController {
public:
    // Throws std::invalid_argument when the rate is not positive or beyond
    // what the line carries, or the corrupt rate lies outside 0..1.
    explicit SimulatedController(const SimOptions& options);

    SimStep next();

private:
    using Micros = std::chrono::microseconds;

    // Two-point control of one quantity, in millionths of its unit.
    struct TwoPointControl {
        std::int64_t value = 0;
        std::int64_t setpoint = 0;
        std::int64_t band = 0;      // switches on below setpoint - band, off above setpoint + band
        std::int64_t riseRate = 0;  // per second while on
        std::int64_t fallRate = 0;  // per second while off
        bool on = false;

        void tick(Micros dt);
    };

    struct TrayTurner {
        Micros nextTurn{0};
        Micros movingUntil{0};
        bool reversed = false;
        int turns = 0;
    };

    struct Plan {
        Micros phaseEnds{0};  // excursion: end of the current phase
        bool excursing = false;
        int episodes = 0;
        Micros nextSilence{0};  // silences scenario
    };

    std::uint32_t draw(std::uint32_t low, std::uint32_t high);  // inclusive, from the raw engine output
    Micros drawSeconds(std::uint32_t lowMs, std::uint32_t highMs);

    SimStep silenceStep();
    SimStep frameStep();
    bool silenceDue() const;
    void advance(Micros span);
    void tick(Micros dt);
    void followExcursionPlan();
    void breakParts();
    void turnTrays();
    bool turnerStopped() const;
    Micros nextTurnIn();
    std::uint8_t outputs() const;
    std::vector<std::uint8_t> measuredFrame();
    bool corruptNext();

    SimOptions options_;
    Micros interval_;
    Micros now_{0};
    std::mt19937 engine_;  // the incubation: noise, schedules
    std::mt19937 faults_;  // corruption only, so that it leaves the values alone
    TwoPointControl heater_;
    TwoPointControl humidifier_;  // its value is the true relative humidity
    std::int64_t t2_ = 0;         // second air sensor, micro-degrees
    std::int64_t sensorT3_ = 0;   // SHT10's own temperature, micro-degrees
    TrayTurner trays_;
    Plan plan_;
};

}  // namespace incubator
