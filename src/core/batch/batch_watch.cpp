// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/batch/batch_watch.h"

#include <utility>

namespace incubator {
namespace {

// Follows a running batch from sample to sample, reports changes through the sink and raises
// turning faults in the caller's latch. The stand is recomputed when the minute changes, while
// tray movement is examined at every sample once the batch has started. News depends on comparing
// the new state with what was last told, so the remembered stand, text and limits must be updated
// together with the messages. Thresholds are not stored for the lockdown: the caller's copy is
// overridden on request.
std::int64_t hourNumber(const LocalDateTime& at) { return civilDayNumber(at.year, at.month, at.day) * 24 + at.hour; }

std::string bandText(int low, int high) { return std::to_string(low) + "–" + std::to_string(high) + " %"; }

}  // namespace

BatchWatch::BatchWatch(const AlarmThresholds& typed, NewsSink sink) : typed_(typed), sink_(std::move(sink)) {}

void BatchWatch::setBatch(const BatchSettings& settings, const LocalDateTime& now)
{
    if (settings == settings_) return;  // read again unchanged: the day's turns and the no-turn time go on
    settings_ = settings;
    // With no previous stand, refreshStand reports no new day or phase for a mere change of batch.
    // saidLockdownLimits_ is kept, so leaving a batch in lockdown still announces the return to
    // the typed limits.
    stand_.reset();
    standText_.clear();
    minuteKey_ = -1;
    turnsToday_ = 0;
    turnReference_.reset();
    if (settings_.running()) refreshStand(now);
    else tell(BatchNews::Kind::Stand, {});
    sayLimitsIfMoved();
}

bool BatchWatch::lockdownLimitsApply() const
{
    return stand_ && settings_.phaseLimits && stand_->started && stand_->phase != BatchPhase::Setting;
}

void BatchWatch::applyPhaseLimits(AlarmThresholds& limits) const
{
    if (!lockdownLimitsApply()) return;
    limits.hmLow = settings_.lockdownHumLow;
    limits.hmHigh = settings_.lockdownHumHigh;
}

void BatchWatch::observe(const LocalDateTime& now, std::optional<std::uint8_t> outputs, AlarmLatch& latch)
{
    if (!settings_.running()) return;
    // Compares for a different minute, not a later one, so a clock set back refreshes the stand as
    // well.
    if (hourNumber(now) * 60 + now.minute != minuteKey_) {
        refreshStand(now);
        sayLimitsIfMoved();
    }
    if (stand_->started) watchTurns(epoch_.secondsOf(now), outputs, latch);
}

void BatchWatch::refreshStand(const LocalDateTime& now)
{
    minuteKey_ = hourNumber(now) * 60 + now.minute;
    // The copy must be taken before stand_ is overwritten, as the day and phase are compared
    // against it.
    const std::optional<BatchStand> before = stand_;
    stand_ = batchStand(settings_, now);
    // The step from day 0 to day 1 is not announced as a new day, because the batch had not
    // started before. The turn count is told first and cleared afterwards.
    if (before && before->started && stand_->day != before->day) {
        tell(BatchNews::Kind::DayBegan, lineText() + " · поворотов лотков за прошлые сутки: " +
                                            std::to_string(turnsToday_));
        turnsToday_ = 0;
    }
    if (before && before->started && stand_->phase != before->phase)
        tell(BatchNews::Kind::PhaseBegan, "Началась фаза «" + std::string(phaseName(stand_->phase)) + "»: день " +
                                              std::to_string(stand_->day) + " из " + std::to_string(stand_->days));
    if (std::string text = lineText(); text != standText_) {
        standText_ = text;
        tell(BatchNews::Kind::Stand, std::move(text));
    }
}

// While the lockdown band applies the line says it: the limits the edits show are not the ones in force.
std::string BatchWatch::lineText() const
{
    std::string text = standText(settings_, *stand_);
    if (lockdownLimitsApply()) text += " · влажность " + bandText(settings_.lockdownHumLow, settings_.lockdownHumHigh);
    return text;
}

void BatchWatch::sayLimitsIfMoved()
{
    const bool lockdown = lockdownLimitsApply();
    if (lockdown == saidLockdownLimits_) return;
    saidLockdownLimits_ = lockdown;
    if (lockdown) tell(BatchNews::Kind::LimitsMoved, "Вывод: влажность " + bandText(settings_.lockdownHumLow, settings_.lockdownHumHigh));
    else tell(BatchNews::Kind::LimitsMoved, "Влажность: снова введённые пороги " + bandText(typed_.hmLow, typed_.hmHigh));
}

void BatchWatch::watchTurns(std::int64_t now, std::optional<std::uint8_t> outputs, AlarmLatch& latch)
{
    const bool setting = stand_->phase == BatchPhase::Setting;
    if (outputs) {
        const bool moving = (*outputs & kTrayMovementOutputBit) != 0;
        if (!turnReference_) {
            turnReference_ = now;  // the first sample watched: whether the trays were moving before is unknown
        } else if (moving && !wasMoving_) {
            // Only a change from still to moving counts: samples off, on, on, off, on make two
            // turns.
            ++turnsToday_;
            turnReference_ = now;
            // Applies to every phase after Setting, and a fault already latched is not
            // overwritten.
            if (!setting && settings_.lockdownTurnAlarm && latch.turn == TurnFault::None)
                latch.turn = TurnFault::TurnedInLockdown;
        }
        // Samples without outputs leave this state alone, so on, unknown, on remains one turn.
        wasMoving_ = moving;
    }
    // Also runs when the outputs are unknown, so a silent stretch counts as time without a turn.
    // With 120 minutes the fault comes after more than 7200 seconds.
    if (setting && settings_.turnAlarm && turnReference_ && now - *turnReference_ > settings_.turnMaxMinutes * 60) {
        if (latch.turn == TurnFault::None) latch.turn = TurnFault::NotTurning;
        // Restarting the interval means that a cleared fault returns only after another full wait,
        // not at the next sample.
        turnReference_ = now;
    }
}

}  // namespace incubator
