// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/recorder/recorder.h"

#include "core/alarms/stored_thresholds.h"
#include "core/batch/batch_stand.h"
#include "core/history/statistics_texts.h"
#include "core/history/unsaved_lines.h"
#include "core/link/link_texts.h"
#include "core/mqtt/mqtt_texts.h"
#include "core/recorder/recorder_events.h"
#include "core/settings/config_keys.h"
#include "core/settings/section_reader.h"
#include "core/settings/settings_options.h"
#include "core/watch/watch_settings.h"
#include "platform/alarms/alarm_sound_timer.h"
#include "platform/alarms/canberra_sound_output.h"
#include "platform/link/com_port.h"
#include "platform/mqtt/mqtt_publisher.h"
#include "platform/pipeline/sample_link.h"

#include <QCoreApplication>
#include <QTimer>

namespace incubator {

// Connects the port, the sample pipeline, the alarm sound and the MQTT publisher, and turns what
// they report into event lines. Frames enter through the port and link_; the pipeline calls back
// the listener methods below, which keep the line counts, let the sound follow the alarms and pass
// texts to say(). say() is the single way out, to writeEvent and to MQTT. start() reads the
// settings before it opens the port, and stop() ends the run by closing the port and saving what
// is pending.
Recorder::Recorder(RecorderEnvironment environment, QObject* parent)
    : QObject(parent),
      env_(std::move(environment)),
      pipeline_({env_.logFolder, unsavedLinesFiles(env_.configPath, env_.stateFolder), env_.clock, nullptr,
                 [this] { return lineCount_; }},
                runtime_, thresholds_),
      // Between frames nothing is due here: the port is read on this thread,
      // so that a frame wakes one thread only.
      port_(new TComPort(this, PortReading::OnOwnersThread)),
      mqtt_(new MqttPublisher(this)),
      link_(std::make_unique<SampleLink>(*port_, pipeline_, this))
{
    pipeline_.addListener(*this);
    pipeline_.addListener(*mqtt_);
    mqtt_->followBatch(&pipeline_.batch());
    mqtt_->followWatch(&pipeline_);
    // readConfiguration() and the alarm callbacks use sound_ without a null test, so it has to
    // exist before either can run.
    createSound();
    // Calls clockTick() whether or not frames arrive, so the pipeline's time-driven work does not
    // depend on the port.
    auto* batchClock = new QTimer(this);
    connect(batchClock, &QTimer::timeout, this, [this] { pipeline_.clockTick(); });
    batchClock->start(kBatchClockMs);
    connect(mqtt_, &MqttPublisher::statusChanged, this,
            [this](const QString& text) { say(kMqttChannel, text.toStdString()); });
    connect(mqtt_, &MqttPublisher::acknowledgeRequested, this, &Recorder::acknowledgeAlarms);
    connect(port_, &TComPort::linkLost, this, [this] { say(kPortChannel, portLostText(portName())); });
    connect(port_, &TComPort::linkRestored, this, [this] {
        pipeline_.portReconnected();
        say(kPortChannel, portReopenedText(portName()));
    });
}

// The monitor's player: a relative sound name is also looked for beside the
// executable and beside the configuration file.
void Recorder::createSound()
{
    auto* player = new CanberraSoundOutput(
        {QCoreApplication::applicationDirPath().toStdString(), env_.configPath.parent_path()}, this);
    connect(player, &CanberraSoundOutput::cannotPlay, this,
            [this](const QString& reason) { say(kSoundChannel, reason.toStdString()); });
    // The sound timer has two owners, the unique_ptr and its Qt parent. The unique_ptr deletes it
    // first, and a deleted QObject leaves its parent's list, so it is not deleted twice.
    sound_ = std::make_unique<AlarmSoundTimer>(pipeline_.latch(), pipeline_.noDataLatch(), player, this,
                                               SoundTicking::WhileDue);
}

// Defined here because the header just forward-declares SampleLink and AlarmSoundTimer, and
// unique_ptr needs their complete types to delete them.
Recorder::~Recorder() = default;

void Recorder::start()
{
    readConfiguration();
    // Done before the port opens, so that lines left by an earlier run are dealt with ahead of new
    // frames.
    const RecoveryResult recovered = pipeline_.recoverUnsavedLines();
    if (const std::string text = recoveryResultText(recovered); !text.empty()) say(kLogChannel, text);
    for (const RecoveryFailure& failure : recovered.failures) say(kLogChannel, recoveryFailureText(failure));
    openPort();
}

void Recorder::readConfiguration()
{
    const IniFile ini(env_.configPath);
    runtime_ = readRuntimeSettings(ini);
    const StoredThresholds stored = readStoredThresholds(ini);
    thresholds_ = stored.limits;
    sound_->setEnables({runtime_.T1_enable, runtime_.T2_enable, runtime_.HM_enable, runtime_.SignalOffDataSound});
    sound_->setSoundName(runtime_.AlarmSoundFile);
    sound_->setSoundInterval(read(ini, keys::AlarmTimeSound));
    link_->setAutoSaveMinutes(runtime_.AutoSaveMinutes);
    mqtt_->configure(ini);

    // Kept before setSettings() replaces it, for the comparison that ends this method.
    const std::string portBefore = port_->settings().port;
    PortSettings settings;
    loadPortSettings(ini, keys::PortSection, settings);
    port_->setSettings(settings);
    say(kConfigChannel, configurationReadText(env_.configPath.string(), ini.readError()));
    if (!stored.replacedKeys.empty()) say(kConfigChannel, replacedThresholdsText(stored.replacedKeys));
    const StoredBatch batch = readBatchSettings(ini);
    if (!batch.refusedKeys.empty()) say(kConfigChannel, refusedKeysText("Batch", batch.refusedKeys));
    say(kBatchChannel, batchStartText(batch.settings, env_.clock()));
    pipeline_.setBatch(batch.settings);
    const StoredWatch watch = readWatchSettings(ini);
    if (!watch.refusedKeys.empty()) say(kConfigChannel, refusedKeysText("Watch", watch.refusedKeys));
    pipeline_.setWatch(watch.settings);
    // During start() the port has not been opened yet, so nothing happens here and start() opens
    // it after the recovery. Later, a change of name from ttyUSB0 to ttyUSB1 reopens a port that
    // is connected or retrying; a change in the other port settings alone does not.
    if (settings.port != portBefore && (port_->Connected() || port_->Reconnecting())) openPort();
}

void Recorder::openPort()
{
    link_->closePort();
    port_->SetDTR(true);
    port_->SetRTS(false);
    if (port_->OpenOrKeepTrying()) say(kPortChannel, portOpenedText(portName()));
    else say(kPortChannel, portRetryingText(portName(), port_->LastOpenFailure()));
}

void Recorder::acknowledgeAlarms()
{
    AlarmLatch& latch = pipeline_.latch();
    bool any = false;
    for (const AlarmChannel channel : kAlarmChannels) {
        if (!latched(latch, channel)) continue;
        acknowledgeAlarm(latch, channel);
        say(alarmChannelName(channel), std::string(kAcknowledgedText));
        any = true;
    }
    // Called once after the loop, so the sound sees the final state of every channel.
    sound_->followAlarms();
    if (!any) say(kAlarmChannel, std::string(kNothingToAcknowledgeText));
}

int Recorder::stop()
{
    // The port closes first, so that no new frame adds lines behind the flush.
    link_->closePort();
    const AutomaticSaveReport flushed = pipeline_.flush();
    int status = 0;
    // Lines still pending after the flush are the sign of failure. The status is 1 even if the
    // spill then keeps them, since they did not reach the day file.
    if (!pipeline_.pendingLogText().empty()) {
        const SpillResult spill = pipeline_.spillPending();
        say(kLogChannel, closingFlushFailureText(flushed.dayFile, flushed.error) + " " + spillResultText(spill));
        status = 1;
    }
    say(kLogChannel, recorderStoppedText(linesRecorded_, status == 0));
    // Comes last because say() hands each event line to MQTT, the closing one included.
    mqtt_->stop();
    return status;
}

void Recorder::addLine(const std::string&, std::size_t index, const AlarmLatch&)
{
    // The index counts from zero: index 0 makes lineCount_ 1. emptyHistory() sets lineCount_ back
    // to the lines kept, while linesRecorded_ goes on growing for the closing report.
    lineCount_ = index + 1;
    ++linesRecorded_;
}

void Recorder::frameRejected() { say(kPortChannel, kChecksumMismatchText); }

void Recorder::frameFailed() { say(kPortChannel, "Ошибка в обработке принятых данных!"); }

// Said once when the data stop; the monitor's balloon repeats every tick.
void Recorder::noData(const NoDataTick& tick)
{
    sound_->followAlarms();
    if (tick.began) say(kPortChannel, tick.text);
}

// The no-data sound stops at its next tick, which finds the latch cleared.
void Recorder::dataResumed() { say(kPortChannel, std::string(kDataResumedText)); }

void Recorder::saveReported(const AutomaticSaveReport& report)
{
    if (const auto text = saveEventText(report)) say(kLogChannel, *text);
}

// A channel whose alarm is off signals nothing in the monitor either.
void Recorder::alarmChanged(AlarmChannel channel, AlarmChange change)
{
    // The sound is updated on every change; the test below decides just whether an event line is
    // said.
    sound_->followAlarms();
    if (enabled(sound_->enables(), channel))
        say(alarmChannelName(channel), alarmChangeText(channel, change, pipeline_.latch()));
}

// The window's line is the monitor's; the recorder says what happened.
void Recorder::batchNews(const BatchNews& news)
{
    if (news.kind != BatchNews::Kind::Stand) say(kBatchChannel, news.text);
}

void Recorder::say(std::string_view channel, const std::string& text)
{
    // One reading of the clock, so that both copies of an event carry the same time.
    const LocalDateTime at = env_.clock();
    env_.writeEvent(eventLine(at, channel, text));
    mqtt_->eventSaid(at, channel, eventText(text));
}

std::string Recorder::portName() const { return port_->Port().toStdString(); }

}  // namespace incubator
