// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/watch/early_watch.h"

#include "core/batch/batch_stand.h"
#include "core/common/decimal_text.h"

#include <algorithm>
#include <cmath>

namespace incubator {
namespace {

// "1,2": one decimal, no padding.
std::string oneDecimal(double value)
{
    // Scaling by ten before rounding keeps one decimal: 1.24 becomes 12.4, then 12, then 1.2.
    return formatShortest(std::round(value * 10) / 10);
}

}  // namespace

void EarlyWatch::setSettings(const WatchSettings& settings)
{
    // Compared before settings_ is overwritten below. Replacing a watch drops its running window,
    // so one whose limits are unchanged is kept; flipping only a switch restarts nothing.
    if (settings.heaterMinutes != settings_.heaterMinutes || settings.heaterRiseTenths != settings_.heaterRiseTenths)
        heater_ = RiseWatch(std::int64_t{settings.heaterMinutes} * 60, settings.heaterRiseTenths / 10.0);
    if (settings.humidifierMinutes != settings_.humidifierMinutes)
        humidifier_ = RiseWatch(std::int64_t{settings.humidifierMinutes} * 60, kHumidifierRise);
    settings_ = settings;
}

void EarlyWatch::frame(const WatchMoment& at, bool checkByteOk, AlarmLatch& latch)
{
    // The first frame after the port was opened or closed has no predecessor, and a clock that
    // went back gives no gap.
    if (lastFrame_ && at.seconds >= *lastFrame_) longestGap_ = std::max(longestGap_, at.seconds - *lastFrame_);
    lastFrame_ = at.seconds;
    // Counted even with the alarm off at 0 percent, because linkHealth reports the same counts.
    line_.frame(at.seconds, checkByteOk);
    if (settings_.lineNoisePercent == 0) return;
    // One alarm for each crossing: the latch is set once, and only a share back within the limit
    // arms it again. Too few frames also count as within.
    if (!line_.above(settings_.lineNoisePercent)) {
        noiseArmed_ = true;
    } else if (noiseArmed_) {
        noiseArmed_ = false;
        latch.lineNoise = true;
    }
}

void EarlyWatch::sample(const WatchMoment& at, const Sample& sample, AlarmLatch& latch)
{
    // The watches are fed whatever the switches say, so their state is current when a switch is
    // turned on.
    const bool heaterDue = heater_.observe(at.seconds, (sample.outputs & kHeaterOutputBit) != 0, sample.t1);
    if (settings_.heater && heaterDue) latch.heater = true;
    const std::optional<double> humidity =
        sample.humidity >= 0 ? std::optional<double>(sample.humidity) : std::nullopt;
    const bool humidifierDue = humidifier_.observe(at.seconds, (sample.outputs & kHumidifierOutputBit) != 0, humidity);
    if (settings_.humidifier && humidifierDue) latch.humidifier = true;
    const bool coolingOn = cooling_.observe(sample.outputs);
    const bool relayOn = relay_.observe(sample.outputs);
    if (settings_.emergency && coolingOn) latch.emergencyCooling = true;
    if (settings_.emergency && relayOn) latch.emergencyRelay = true;

    const std::int64_t day = civilDayNumber(at.local.year, at.local.month, at.local.day);
    // Must come before exposure_.observe, which moves today() to the new day and would hide the
    // change.
    if (day != exposure_.today().day) exposureSaid_ = false;
    exposure_.observe(at.seconds, day, sample.t1, sample.t1Low / 10.0, sample.t1High / 10.0,
                      sample.humidity >= 0 && sample.humidityOut);
    // Tested after the sample is added, and strictly: a limit of 50 latches above 50 °C·min, once
    // a day.
    if (settings_.exposureLimit > 0 && !exposureSaid_ && exposure_.today().degreeMinutes() > settings_.exposureLimit) {
        exposureSaid_ = true;
        latch.exposure = true;
    }
}

void EarlyWatch::dataResumed()
{
    heater_.restart();
    humidifier_.restart();
    exposure_.restart();
}

LinkHealth EarlyWatch::linkHealth(const ReceiverCounters& receiver) const
{
    // The values are positional and must keep the order of the fields in LinkHealth.
    return {receiver, reconnects_, longestGap_, line_.frames(), line_.failures(), line_.failurePercent()};
}

std::string exposureText(const DayExposure& exposure, std::string_view day)
{
    // Degree seconds are divided by 60, so 72 reads as 1,2. Humidity uses whole-number division:
    // 899 seconds show as 14 minutes.
    return std::string(day) + " вне диапазона: T1 выше " + oneDecimal(exposure.aboveDegreeSeconds / 60) + " °C·мин, ниже " +
           oneDecimal(exposure.belowDegreeSeconds / 60) + " °C·мин; влажность " +
           std::to_string(exposure.humidityOutSeconds / 60) + " мин";
}

WatchMoment WatchClock::at(const LocalDateTime& local) { return {local, epoch_.secondsOf(local)}; }

}  // namespace incubator
