// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/pipeline/sample_pipeline.h"

#include "core/history/sample_history.h"
#include "core/history/sample_record.h"
#include "core/link/link_texts.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace incubator {

// Carries received bytes through to the listeners: receiver_ cuts out the frames, which are
// decoded, judged against the limits, the batch and the watch, and turned into record lines. Alarm
// state lives in two latches, latch_ for what has been raised and outside_ for what the last
// sample had out of limits, and news comes from comparing them before and after a step. Lines wait
// in pendingLogText_ for a save, which runs at once or on the runner, with further requests held
// back meanwhile. batch_ keeps a callback to this object, so the object must stay where it is in
// memory.
SamplePipeline::SamplePipeline(PipelineSetup setup, const RuntimeSettings& runtime, const AlarmThresholds& thresholds)
    : setup_(std::move(setup)),
      runtime_(runtime),
      thresholds_(thresholds),
      save_(setup_.logFolder, setup_.spillFiles),
      batch_(thresholds, [this](const BatchNews& news) { tell([&news](SampleListener& listener) { listener.batchNews(news); }); })
{
}

// Listeners are not owned, so each must be removed before it is destroyed. tell() walks this
// vector directly, so none may be added or removed during a call.
void SamplePipeline::addListener(SampleListener& listener) { listeners_.push_back(&listener); }

void SamplePipeline::removeListener(SampleListener& listener) { std::erase(listeners_, &listener); }

template <typename Call>
void SamplePipeline::tell(Call call)
{
    for (SampleListener* listener : listeners_) call(*listener);
}

void SamplePipeline::bytesDelivered(std::span<const std::uint8_t> bytes)
{
    if (dataMissing_) {
        // The batch, the watch and the listeners hear that data is back before the frames in these
        // bytes are handled.
        dataMissing_ = false;
        batch_.dataResumed();
        watch_.dataResumed();
        tell([](SampleListener& listener) { listener.dataResumed(); });
    }
    for (const ReceivedFrame& frame : receiver_.bytesDelivered(bytes, runtime_.SHT10)) frameReceived(frame.span());
    noDataLatch_ = false;
}

// The line's health counts every frame, its check byte good or not.
void SamplePipeline::frameReceived(std::span<const std::uint8_t> frame)
{
    const auto decoded = decodeFrame(frame, {runtime_.SHT10, runtime_.Okruglenie});
    const LocalDateTime now = setup_.clock();
    const AlarmLatch before = latch_;
    watch_.frame(watchClock_.at(now), decoded.has_value(), latch_);
    // outside_ is passed unchanged, so only newly latched channels can be told here.
    tellChanges(before, outside_);
    if (!decoded) {
        tell([](SampleListener& listener) { listener.frameRejected(); });
        return;
    }
    try {
        appendSample(*decoded, now);
    } catch (const std::exception&) {
        tell([](SampleListener& listener) { listener.frameFailed(); });
    }
}

// The steps in the order the window has always taken them; the list, its bar
// and the chart are the listeners'.
void SamplePipeline::appendSample(const DecodedSample& sample, const LocalDateTime& now)
{
    // The count before this line is added serves as the index of both the line and its stored
    // sample.
    const std::size_t index = setup_.historyLineCount();
    if (setup_.samples != nullptr) setup_.samples->store(index, historySample(sample));
    tell([&](SampleListener& listener) { listener.showSample(sample); });
    const std::string line = recordLine(sample, now);
    latchAlarms(sample, now);
    if (runtime_.AutoSaveMinutes != 0) pendingLogText_.append("\r\n").append(line);
    tell([&](SampleListener& listener) { listener.addLine(line, index, latch_); });
    if (setup_.historyLineCount() >= HistoryCapacity) {
        // Comes before the emptying because prepareSave() notes the list's length.
        startFlush();
        emptyHistory(0);
    }
}

void SamplePipeline::emptyHistory(std::size_t keptLines)
{
    tell([keptLines](SampleListener& listener) { listener.emptyHistory(keptLines); });
}

// The limits are the typed ones, or the batch's for its phase; the batch
// latches the trays, the early warnings their own channels.
void SamplePipeline::latchAlarms(const DecodedSample& sample, const LocalDateTime& now)
{
    const AlarmLatch before = latch_;
    batch_.observe(now, sample.outputs, latch_);
    AlarmThresholds limits = thresholds_;
    batch_.applyPhaseLimits(limits);
    incubator::latchAlarms(sample, limits, latch_);
    // A fresh latch shows what this sample alone has outside the limits, whereas latch_ also
    // carries earlier alarms.
    AlarmLatch outside;
    incubator::latchAlarms(sample, limits, outside);
    watch_.sample(watchClock_.at(now),
                  {sample.t1Compared / 10, limits.t1Low, limits.t1High, sample.humidity, outside.hm, sample.outputs},
                  latch_);
    // outside_ must still hold the previous sample's state here, since tellChanges() compares it
    // with the new one.
    tellChanges(before, outside);
    outside_ = outside;
}

// The trays and the early warnings are never outside limits: they are only ever latched.
void SamplePipeline::tellChanges(const AlarmLatch& before, const AlarmLatch& outside)
{
    // A channel not yet latched that is outside for two samples and then returns is told Latched
    // at the first, nothing at the second and BackInRange at the third, even if it stays latched.
    for (const AlarmChannel channel : kAlarmChannels) {
        if (latched(latch_, channel) && !latched(before, channel))
            tell([channel](SampleListener& listener) { listener.alarmChanged(channel, AlarmChange::Latched); });
        else if (latched(outside_, channel) && !latched(outside, channel))
            tell([channel](SampleListener& listener) { listener.alarmChanged(channel, AlarmChange::BackInRange); });
    }
}

void SamplePipeline::setBatch(const BatchSettings& settings) { batch_.setBatch(settings, setup_.clock()); }

void SamplePipeline::clockTick()
{
    const AlarmLatch before = latch_;
    batch_.observe(setup_.clock(), std::nullopt, latch_);
    tellChanges(before, outside_);
}

bool SamplePipeline::silenceTimerFired(bool portOpen) { return receiver_.silenceTimerFired(portOpen); }

void SamplePipeline::noDataTimerFired(bool portOpen, const std::string& portName)
{
    receiver_.noDataTimerFired();
    // The last field is read before dataMissing_ is set, so it is true only for the first tick of
    // a silence.
    NoDataTick tick{runtime_.SignalOffData, noDataWarningText(portOpen, portName), !dataMissing_};
    dataMissing_ = true;
    if (runtime_.SignalOffData && runtime_.SignalOffDataSound) noDataLatch_ = true;
    tell([&tick](SampleListener& listener) { listener.noData(tick); });
}

void SamplePipeline::portOpenedOrClosed()
{
    receiver_.portOpenedOrClosed();
    watch_.portOpenedOrClosed();
}

void SamplePipeline::portReconnected()
{
    receiver_.portOpenedOrClosed();
    watch_.portReconnected();
}

AutomaticSaveReport SamplePipeline::flush()
{
    saveAgain_ = false;  // this flush is the one asked for
    if (saving_) runner_->finishCurrent();
    const SaveJob job = prepareSave();
    return saveDone(job, runSaveJob(job));
}

void SamplePipeline::startFlush()
{
    if (runner_ == nullptr) {
        flush();
        return;
    }
    if (saving_) {
        // However many requests come during a save, one flag folds them into a single further
        // save.
        saveAgain_ = true;
        return;
    }
    saving_ = true;
    runner_->start(prepareSave(), [this](const SaveJob& job, const SaveOutcome& outcome) {
        // Lowered before the startFlush() below, which would otherwise take the save as still
        // running and only set saveAgain_ again.
        saving_ = false;
        saveDone(job, outcome);
        if (std::exchange(saveAgain_, false)) startFlush();
    });
}

SaveJob SamplePipeline::prepareSave()
{
    // Marks which list lines were there before the save; startNewDay() keeps the ones after.
    linesBeforeSave_ = setup_.historyLineCount();
    return save_.prepare(pendingLogText_, setup_.clock());
}

AutomaticSaveReport SamplePipeline::saveDone(const SaveJob& job, const SaveOutcome& outcome)
{
    const AutomaticSaveReport report = save_.apply(pendingLogText_, job, outcome);
    if (report.dayFileCreated) startNewDay();
    tell([&report](SampleListener& listener) { listener.saveReported(report); });
    return report;
}

// The new day's list starts with the lines decoded while its file was being
// made; their samples move to the front with them. A list emptied meanwhile
// holds only such lines.
void SamplePipeline::startNewDay()
{
    const std::size_t lines = setup_.historyLineCount();
    const std::size_t first = lines >= linesBeforeSave_ ? linesBeforeSave_ : 0;
    if (setup_.samples != nullptr) setup_.samples->moveToFront(first, lines - first);
    emptyHistory(lines - first);
}

RecoveryResult SamplePipeline::recoverUnsavedLines()
{
    RecoveryResult recovered = incubator::recoverUnsavedLines(setup_.spillFiles, setup_.logFolder, setup_.clock());
    if (recovered.dayFileCreated) emptyHistory(0);
    return recovered;
}

SpillResult SamplePipeline::spillPending()
{
    const SpillResult spill = spillUnsavedLines(setup_.spillFiles, pendingLogText_);
    // Cleared only on success, so a failed spill leaves the lines pending.
    if (!spill.error) pendingLogText_.clear();
    return spill;
}

}  // namespace incubator
