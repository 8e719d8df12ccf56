// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The road of one sample, as far as it is not a window's: the receiver cuts
// the serial bytes into frames, the decoder makes a frame a sample, the
// history makes it a record line, the alarm latches and the automatic
// save's pending text follow, the day file is written (a new day empties the
// history) and the history's capacity is kept. The window and the headless
// recorder both feed it their port's events and their timers' ticks; what
// happened goes to every listener registered, as a session's data goes to
// each of its consumers: the window's panels, list, chart, balloons and
// MQTT, the recorder's event lines.
//
// It sits above the link, the history, the alarms, the batch and the early
// warnings, which know nothing of each other's workings.

#include "core/alarms/alarm_latch.h"
#include "core/alarms/alarm_rules.h"
#include "core/batch/batch_watch.h"
#include "core/history/automatic_save.h"
#include "core/history/unsaved_lines.h"
#include "core/link/frame_receiver.h"
#include "core/settings/runtime_settings.h"
#include "core/watch/early_watch.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace incubator {

class SampleHistory;

enum class AlarmChange {
    Latched,      // the channel's latch was set by this sample
    BackInRange,  // the sample before was outside the limits, this one is inside
};

// One tick of the no-data timer.
struct NoDataTick {
    bool warn = false;   // the warning is to be shown (SignalOffData)
    std::string text;    // "Нет данных от инкубатора." and, with the port closed, a second line
    bool began = false;  // the first tick since data last arrived (or since the start)
};

// A consumer of the pipeline: each hears what it cares for and leaves the rest.
class SampleListener {
public:
    virtual ~SampleListener() = default;

    // A frame whose check byte did not match came in; nothing else changed.
    virtual void frameRejected() {}
    // The values of a decoded sample, before its line is built.
    virtual void showSample(const DecodedSample& /*sample*/) {}
    // The sample's record line, to be added as history line `index`;
    // `latches` as this sample left them.
    virtual void addLine(const std::string& /*line*/, std::size_t /*index*/, const AlarmLatch& /*latches*/) {}
    // The history list is to be emptied but for its newest `keptLines`: its
    // capacity was reached (none kept), or a new day began (the lines that
    // came while the new day's file was being made are kept).
    virtual void emptyHistory(std::size_t /*keptLines*/) {}
    // Handling a frame failed part way; the steps already done stay done.
    virtual void frameFailed() {}
    virtual void noData(const NoDataTick& /*tick*/) {}
    // What a flush of the pending text did.
    virtual void saveReported(const AutomaticSaveReport& /*report*/) {}
    virtual void alarmChanged(AlarmChannel /*channel*/, AlarmChange /*change*/) {}
    // Bytes arrived after at least one no-data tick.
    virtual void dataResumed() {}
    // The batch's stand, a new day or phase, limits that moved (before the
    // sample's line, when a sample brought them).
    virtual void batchNews(const BatchNews& /*news*/) {}
};

// Runs the automatic save's file work away from the caller's thread.
class SaveJobRunner {
public:
    using Done = std::function<void(const SaveJob&, const SaveOutcome&)>;
    virtual ~SaveJobRunner() = default;
    // Starts `job`; `done` follows on the caller's thread, unless finishCurrent() came first.
    virtual void start(SaveJob job, Done done) = 0;
    // Waits for the job in flight, if any, and calls its `done` now.
    virtual void finishCurrent() = 0;
};

struct PipelineSetup {
    std::filesystem::path logFolder;                // the day files
    std::vector<std::filesystem::path> spillFiles;  // unsaved lines, in the order tried
    std::function<LocalDateTime()> clock;
    SampleHistory* samples = nullptr;  // the chart's numbers; none where nothing draws them
    // The history's line count now: the index the next sample gets.
    std::function<std::size_t()> historyLineCount;
};

class SamplePipeline {
public:
    // `runtime` and `thresholds` are the owner's and are read at every frame.
    SamplePipeline(PipelineSetup setup, const RuntimeSettings& runtime, const AlarmThresholds& thresholds);

    // Listeners are told in the order they were added; each stays
    // registered until removed, so it outlives the pipeline or leaves first.
    void addListener(SampleListener& listener);
    void removeListener(SampleListener& listener);

    // The port has bytes: every frame they complete is decoded. The caller
    // restarts its silence and no-data timers afterwards.
    void bytesDelivered(std::span<const std::uint8_t> bytes);
    // Decodes one frame into the history (ParsingUartStr).
    void frameReceived(std::span<const std::uint8_t> frame);
    // The silence timer fired: true when the caller stops the silence timer
    // (only while the port is open).
    bool silenceTimerFired(bool portOpen);
    void noDataTimerFired(bool portOpen, const std::string& portName);
    void portOpenedOrClosed();
    // The port came back by itself after it was lost.
    void portReconnected();
    // The batch whose rules apply from now on (one not running: none).
    void setBatch(const BatchSettings& settings);
    const BatchWatch& batch() const { return batch_; }
    // The early warnings' switches and limits from now on.
    void setWatch(const WatchSettings& settings) { watch_.setSettings(settings); }
    const EarlyWatch& watch() const { return watch_; }
    LinkHealth linkHealth() const { return watch_.linkHealth(receiver_.counters()); }
    // The clock moved on without a sample: the batch's day, phase and
    // no-turn alarm are brought up to date.
    void clockTick();

    // The automatic save: appends the pending text to the day file, after
    // the write in flight, if any; the report says what happened.
    AutomaticSaveReport flush();
    // The same with the file work on the runner, when there is one. While a
    // write is in flight, new lines stay pending and one more write follows it.
    void startFlush();
    // From here on startFlush() writes through `runner` (none: at once).
    void writeSavesWith(SaveJobRunner* runner) { runner_ = runner; }
    // Lines an earlier close could not write go to the day file before any new one.
    RecoveryResult recoverUnsavedLines();
    // At close, pending lines the day file refused go to an unsaved-lines
    // file for the next start; the pending text is emptied when they do.
    SpillResult spillPending();

    AlarmLatch& latch() { return latch_; }
    const AlarmLatch& latch() const { return latch_; }
    const bool& noDataLatch() const { return noDataLatch_; }
    const std::string& pendingLogText() const { return pendingLogText_; }
    const ReceiverCounters& receiverCounters() const { return receiver_.counters(); }
    bool holdsPartialFrame() const { return receiver_.buffer().count > 0; }

private:
    void appendSample(const DecodedSample& sample, const LocalDateTime& now);
    void latchAlarms(const DecodedSample& sample, const LocalDateTime& now);
    // Tells each channel latched since `before` and each back inside its
    // limits now that the last sample's are `outside`.
    void tellChanges(const AlarmLatch& before, const AlarmLatch& outside);
    SaveJob prepareSave();
    AutomaticSaveReport saveDone(const SaveJob& job, const SaveOutcome& outcome);
    void startNewDay();
    void emptyHistory(std::size_t keptLines);
    // Tells every listener, in order.
    template <typename Call>
    void tell(Call call);

    PipelineSetup setup_;
    const RuntimeSettings& runtime_;
    const AlarmThresholds& thresholds_;
    std::vector<SampleListener*> listeners_;
    FrameReceiver receiver_;
    AutomaticSave save_;
    AlarmLatch latch_;
    AlarmLatch outside_;  // which channels the last sample had outside their limits
    BatchWatch batch_;    // after the listeners, whom it tells
    EarlyWatch watch_;
    WatchClock watchClock_;
    bool noDataLatch_ = false;
    bool dataMissing_ = false;  // no-data ticks since the last reception
    std::string pendingLogText_;
    SaveJobRunner* runner_ = nullptr;
    bool saving_ = false;     // a job is with the runner
    std::size_t linesBeforeSave_ = 0;  // the history's line count when the job in flight was made
    bool saveAgain_ = false;  // a flush was asked for meanwhile
};

}  // namespace incubator
