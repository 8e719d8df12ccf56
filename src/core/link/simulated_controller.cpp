// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/link/simulated_controller.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

// Everything below is integer arithmetic on the raw engine output (the
// distributions and the maths library differ between platforms): temperatures
// in micro-degrees, humidity in micro-percent, time in microseconds.

namespace incubator {
namespace {

using namespace std::chrono_literals;
using Micros = std::chrono::microseconds;

// Simulates an incubator controller that emits telemetry frames on its own clock. Each call of
// next yields either a frame or, in one scenario, a silence, stamped with the time before it, and
// then advances the model by that span in small ticks. A tick moves the setpoints, the trays, the
// two controlled values and the lagging sensors, and measuredFrame reads that state with noise
// added. Random numbers come from seeded engines, so the number and order of draws decide what a
// seed produces.
constexpr std::int64_t kMillion = 1'000'000;

// Both in millionths: 37'700'000 is 37.7 degrees and 55'000'000 is 55 percent.
struct Setpoints {
    std::int64_t temperature;
    std::int64_t humidity;
};

constexpr Setpoints kIncubation{37'700'000, 55'000'000};
// Excursions in turn: overheating that dries the air, a stuck humidifier, a chill.
constexpr std::array<Setpoints, 3> kExcursions{{
    {39'600'000, 25'000'000},
    {37'700'000, 94'000'000},
    {34'400'000, 55'000'000},
}};

// Half the width of the switching range: around 37.7 degrees the heater comes on below 37.6 and
// goes off above 37.8.
constexpr std::int64_t kHeaterBand = 100'000;
constexpr std::int64_t kHeatingRate = 30'000;  // per second
constexpr std::int64_t kCoolingRate = 20'000;
constexpr std::int64_t kHumidifierBand = 2'000'000;
constexpr std::int64_t kHumidifyingRate = 350'000;
constexpr std::int64_t kDryingRate = 250'000;

// The second air sensor and the SHT10 sit elsewhere in the cabinet: a little
// cooler, and slow to follow.
constexpr std::int64_t kT2Offset = -150'000;
constexpr Micros kT2Lag = 20s;
constexpr std::int64_t kSht10Offset = -300'000;
constexpr Micros kSht10Lag = 30s;
constexpr std::uint32_t kTemperatureNoise = 40'000;  // plus or minus
constexpr std::uint32_t kHumidityNoise = 500'000;

// The controller's own protection.
constexpr std::int64_t kSoundAlarmHigh = 38'500'000;
constexpr std::int64_t kSoundAlarmLow = 36'000'000;
constexpr std::int64_t kSensorDifference = 500'000;
constexpr std::int64_t kEmergencyCooling = 38'800'000;
// The overheating excursion holds about 39.5 to 39.7 degrees, so it stays above this threshold
// once it has got there.
constexpr std::int64_t kEmergencyRelay = 39'400'000;

// Output numbers k: bit k - 1 of the output byte.
constexpr int kSoundAlarmOutput = 1;
constexpr int kHeaterOutput = 2;
constexpr int kDifferenceOutput = 3;
constexpr int kHumidifierOutput = 4;
constexpr int kTrayMovementOutput = 5;
constexpr int kTrayReverseOutput = 6;
constexpr int kEmergencyCoolingOutput = 7;
constexpr int kEmergencyRelayOutput = 8;

constexpr Micros kTrayMotorRun = 8s;
constexpr Micros kExcursionLength = 240s;
// One full tick moves the heater by at most 7'500 and the humidifier by 87'500, small steps beside
// their bands of 100'000 and 2'000'000.
constexpr Micros kMaxTick = 250ms;  // keeps the two-point control from overshooting between frames
// A cabinet whose heat or water source failed loses its heat and moisture
// slowly while the dead output stays on: a tenth of the usual rates.
constexpr std::int64_t kSlowLossDivisor = 10;
constexpr std::int64_t kRunawaySetpoint = 39'600'000;  // past both emergency outputs' thresholds

const SimOptions& validated(const SimOptions& options)
{
    const double limit = maxFramesPerSecond(options.sht10);
    // Stated as a negated condition so that NaN, which fails every comparison, is refused too.
    if (!(options.framesPerSecond > 0 && options.framesPerSecond <= limit)) {
        std::ostringstream message;
        message << "frames per second must lie above 0 and at most " << limit << " (4800 baud)";
        throw std::invalid_argument(message.str());
    }
    if (!(options.corruptRate >= 0 && options.corruptRate <= 1))
        throw std::invalid_argument("the corrupt rate must lie between 0 and 1");
    if (options.turnInterval && options.turnInterval->count() <= 0)
        throw std::invalid_argument("the turn interval must be at least a second");
    return options;
}

Micros frameInterval(double framesPerSecond)
{
    // Rounded to whole microseconds: 60 frames per second gives 16'667.
    return Micros(std::llround(1e6 / framesPerSecond));
}

std::int64_t approach(std::int64_t value, std::int64_t target, Micros dt, Micros lag)
{
    // Closes the fraction dt / lag of the gap: 250 ms against a 20 s lag is 1/80, so a gap of
    // 800'000 shrinks by 10'000. The division truncates, so a gap under 80 no longer moves at that
    // tick length.
    return value + (target - value) * dt.count() / lag.count();
}

// Wet-bulb depression of the psychrometer at incubation temperatures:
// 0.14 x + 0.0008 x² degrees for x percent below saturation.
std::int64_t wetBulbDepression(std::int64_t humidity)
{
    const std::int64_t x = 100 * kMillion - humidity;
    // At 55 percent x is 45'000'000, which gives 6'300'000 + 1'620'000, or 7.92 degrees.
    // Multiplying before dividing keeps the precision, and the largest product, 8 x 10^16 for dry
    // air, fits in 64 bits.
    return 14 * x / 100 + 8 * x * x / 10'000'000'000;
}

std::uint16_t sixteenths(std::int64_t microDegrees)
{
    // Adding half a unit rounds to the nearest: 37'700'000 becomes 603. Values below zero are sent
    // as 0, as the word is unsigned.
    const std::int64_t raw = (std::max<std::int64_t>(microDegrees, 0) * 16 + kMillion / 2) / kMillion;
    return static_cast<std::uint16_t>(std::min<std::int64_t>(raw, 0xFFFF));
}

std::uint16_t tenths(std::int64_t microDegrees)
{
    // Half of a tenth is added before the division, so 37'460'000 becomes 375.
    const std::int64_t raw = (std::max<std::int64_t>(microDegrees, 0) + kMillion / 20) / (kMillion / 10);
    return static_cast<std::uint16_t>(std::min<std::int64_t>(raw, 0xFFFF));
}

std::uint8_t wholePercent(std::int64_t microPercent)
{
    return static_cast<std::uint8_t>(std::clamp<std::int64_t>((microPercent + kMillion / 2) / kMillion, 0, 100));
}

std::uint8_t outputBit(int output, bool on)
{
    return on ? static_cast<std::uint8_t>(1u << (output - 1)) : 0;
}

}  // namespace

std::optional<SimScenario> scenarioFromName(std::string_view name)
{
    if (name == "normal") return SimScenario::Normal;
    if (name == "excursion") return SimScenario::Excursion;
    if (name == "silences") return SimScenario::Silences;
    if (name == "stuck-turner") return SimScenario::StuckTurner;
    if (name == "dead-heater") return SimScenario::DeadHeater;
    if (name == "empty-tank") return SimScenario::EmptyTank;
    if (name == "emergency") return SimScenario::Emergency;
    if (name == "noisy-line") return SimScenario::NoisyLine;
    return std::nullopt;
}

double maxFramesPerSecond(bool sht10)
{
    // Ten bits on the line for each byte make 480 bytes a second: 60 frames of 8 bytes, or about
    // 53.3 of 9.
    return 4800.0 / 10.0 / static_cast<double>(frameLength(sht10));
}

void SimulatedController::TwoPointControl::tick(Micros dt)
{
    // Between the two limits the output keeps its last state; this gap is what stops it from
    // switching at every tick.
    if (value < setpoint - band) on = true;
    if (value > setpoint + band) on = false;
    value += (on ? riseRate : -fallRate) * dt.count() / kMillion;
}

// Values start at their setpoints and the slow sensors at their settled offsets, so no warm-up
// shows. Line faults draw from an engine of their own, so the corrupt rate does not shift the
// draws that shape the incubation.
SimulatedController::SimulatedController(const SimOptions& options)
    : options_(validated(options)),
      interval_(frameInterval(options.framesPerSecond)),
      engine_(options.seed),
      faults_(options.seed ^ 0xA5A5A5A5u),
      heater_{kIncubation.temperature, kIncubation.temperature, kHeaterBand, kHeatingRate, kCoolingRate, true},
      humidifier_{kIncubation.humidity, kIncubation.humidity, kHumidifierBand, kHumidifyingRate, kDryingRate, true},
      t2_(kIncubation.temperature + kT2Offset),
      sensorT3_(kIncubation.temperature + kSht10Offset)
{
    // The draws here come from engine_ in a fixed order; reordering them changes the whole run for
    // a given seed.
    trays_.nextTurn = options_.turnInterval ? Micros(*options_.turnInterval) : drawSeconds(30'000, 120'000);
    plan_.phaseEnds = drawSeconds(180'000, 300'000);
    plan_.nextSilence = drawSeconds(60'000, 180'000);
    breakParts();
}

// The faults are there from the start, so that a test sees them at once.
void SimulatedController::breakParts()
{
    switch (options_.scenario) {
    // A negative rise rate, here -2'000 a second, lets the value sink while the output is on. It
    // then never reaches the upper limit, so the output stays on.
    case SimScenario::DeadHeater: heater_.riseRate = -kCoolingRate / kSlowLossDivisor; break;
    case SimScenario::EmptyTank: humidifier_.riseRate = -kDryingRate / kSlowLossDivisor; break;
    case SimScenario::Emergency: heater_.setpoint = kRunawaySetpoint; break;
    case SimScenario::NoisyLine:
        // A rate the caller has set takes precedence over the scenario's.
        if (options_.corruptRate == 0) options_.corruptRate = kNoisyLineRate;
        break;
    default: break;
    }
}

SimStep SimulatedController::next()
{
    return silenceDue() ? silenceStep() : frameStep();
}

std::uint32_t SimulatedController::draw(std::uint32_t low, std::uint32_t high)
{
    // Both ends are included. The range must be narrower than the full 32 bits, or the divisor
    // would wrap to zero.
    return low + static_cast<std::uint32_t>(engine_() % (high - low + 1));
}

SimulatedController::Micros SimulatedController::drawSeconds(std::uint32_t lowMs, std::uint32_t highMs)
{
    return std::chrono::milliseconds(draw(lowMs, highMs));
}

bool SimulatedController::silenceDue() const
{
    return options_.scenario == SimScenario::Silences && now_ >= plan_.nextSilence;
}

SimStep SimulatedController::silenceStep()
{
    SimStep step;
    step.at = now_;
    // Even the shortest silence outlasts the 3000 ms of FrameReceiver::kNoDataMs.
    step.silence = drawSeconds(3'500, 8'000);
    // Counted from the end of this silence, so at least a minute of frames follows it.
    plan_.nextSilence = now_ + step.silence + drawSeconds(60'000, 180'000);
    advance(step.silence);
    return step;
}

SimStep SimulatedController::frameStep()
{
    SimStep step;
    step.at = now_;
    step.frame = measuredFrame();
    step.corrupted = corruptNext();
    // Flipping a single bit guarantees that the last byte differs from the one encoded.
    if (step.corrupted) step.frame.back() ^= static_cast<std::uint8_t>(1u << (faults_() % 8));
    advance(interval_);
    return step;
}

bool SimulatedController::corruptNext()
{
    // The rate is scaled to 2^32 to match a 32-bit draw: 0 corrupts nothing, and 0.25 takes draws
    // below 1'073'741'824.
    return static_cast<double>(faults_()) < options_.corruptRate * 4294967296.0;
}

void SimulatedController::advance(Micros span)
{
    while (span > Micros::zero()) {
        const Micros dt = std::min(span, kMaxTick);
        tick(dt);
        span -= dt;
    }
}

void SimulatedController::tick(Micros dt)
{
    // The order matters: setpoints change before the outputs react to them, and the sensors follow
    // the heater's new value. The clock moves last, so the plans are judged at the start of the
    // tick.
    if (options_.scenario == SimScenario::Excursion) followExcursionPlan();
    turnTrays();
    heater_.tick(dt);
    humidifier_.tick(dt);
    t2_ = approach(t2_, heater_.value + kT2Offset, dt, kT2Lag);
    sensorT3_ = approach(sensorT3_, heater_.value + kSht10Offset, dt, kSht10Lag);
    now_ += dt;
}

void SimulatedController::followExcursionPlan()
{
    if (now_ < plan_.phaseEnds) return;
    plan_.excursing = !plan_.excursing;
    // The episode count rises only on entering an excursion, so the three follow in turn with
    // normal phases between them.
    const Setpoints target = plan_.excursing ? kExcursions[plan_.episodes++ % kExcursions.size()] : kIncubation;
    heater_.setpoint = target.temperature;
    humidifier_.setpoint = target.humidity;
    plan_.phaseEnds = now_ + (plan_.excursing ? kExcursionLength : drawSeconds(180'000, 300'000));
}

void SimulatedController::turnTrays()
{
    // A stopped turner returns before nextTurnIn, so it takes no draws and leaves the direction as
    // it was.
    if (now_ < trays_.nextTurn || turnerStopped()) return;
    // Drawn once and kept, because the motor's run time and the next turn must rest on the same
    // interval.
    const Micros interval = nextTurnIn();
    trays_.reversed = !trays_.reversed;
    trays_.movingUntil = now_ + std::min(kTrayMotorRun, interval / 2);  // a short interval still has a pause
    trays_.nextTurn = now_ + interval;
    ++trays_.turns;
}

SimulatedController::Micros SimulatedController::nextTurnIn()
{
    return options_.turnInterval ? Micros(*options_.turnInterval) : drawSeconds(120'000, 180'000);
}

// In lockdown the trays rest; a stuck turner has made its one turn.
bool SimulatedController::turnerStopped() const
{
    return (options_.lockdownAfter && now_ >= *options_.lockdownAfter) ||
           (options_.scenario == SimScenario::StuckTurner && trays_.turns >= 1);
}

std::uint8_t SimulatedController::outputs() const
{
    // Taken without noise, so the thresholds do not flicker. At 39.6 degrees the sound alarm,
    // cooling and relay bits are all set.
    const std::int64_t t1 = heater_.value;
    return outputBit(kSoundAlarmOutput, t1 >= kSoundAlarmHigh || t1 <= kSoundAlarmLow) |
           outputBit(kHeaterOutput, heater_.on) |
           outputBit(kDifferenceOutput, std::abs(t1 - t2_) >= kSensorDifference) |
           outputBit(kHumidifierOutput, humidifier_.on) |
           outputBit(kTrayMovementOutput, now_ < trays_.movingUntil) |
           outputBit(kTrayReverseOutput, trays_.reversed) |
           outputBit(kEmergencyCoolingOutput, t1 >= kEmergencyCooling) |
           outputBit(kEmergencyRelayOutput, t1 >= kEmergencyRelay);
}

std::vector<std::uint8_t> SimulatedController::measuredFrame()
{
    // Four draws for every frame, whichever the variant: one seed tells the same incubation in both.
    const auto noise = [this](std::uint32_t amplitude) {
        // Widened to signed 64 bits before the subtraction, which in unsigned arithmetic would
        // wrap for the lower half of the draws.
        return static_cast<std::int64_t>(draw(0, 2 * amplitude)) - amplitude;
    };
    // Separate statements fix the order of the draws; as arguments of one call their order would
    // be unspecified.
    const std::int64_t t1 = heater_.value + noise(kTemperatureNoise);
    const std::int64_t t2 = t2_ + noise(kTemperatureNoise);
    const std::int64_t t3Noise = noise(kTemperatureNoise);
    const std::int64_t humidity = humidifier_.value + noise(kHumidityNoise);

    // The plain variant sends the wet-bulb temperature: 37.7 degrees at 55 percent gives 29.78, or
    // 476 sixteenths before noise.
    const std::uint16_t t3Raw = options_.sht10
                                    ? tenths(sensorT3_ + t3Noise)
                                    : sixteenths(heater_.value - wetBulbDepression(humidifier_.value) + t3Noise);
    const auto bytes = encodeFrame(outputs(), sixteenths(t1), sixteenths(t2), t3Raw, wholePercent(humidity),
                                   options_.sht10);
    // Only the variant's own length is passed on, since the encoded array may be longer.
    return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(frameLength(options_.sht10))};
}

}  // namespace incubator
