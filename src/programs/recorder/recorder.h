// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The headless recorder: the monitor's sample pipeline without a window.
// It opens the configured port (and keeps reopening it), writes the day
// files, latches the alarms and plays the alarm sound as the monitor does,
// and says every event in one line (recorder_events.h).

#include "core/alarms/alarm_latch.h"
#include "core/pipeline/sample_pipeline.h"
#include "core/settings/runtime_settings.h"

#include <QObject>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace incubator {

class AlarmSoundTimer;
class MqttPublisher;
class SampleLink;
class TComPort;

struct RecorderEnvironment {
    std::filesystem::path configPath;
    std::filesystem::path logFolder;
    std::filesystem::path stateFolder = userStateFolder();  // unsaved lines when the configuration's folder refuses them
    std::function<LocalDateTime()> clock;
    std::function<void(const std::string& line)> writeEvent;
};

class Recorder : public QObject, private SampleListener {
    Q_OBJECT
public:

    explicit Recorder(RecorderEnvironment environment, QObject* parent = nullptr);
    ~Recorder() override;

    // Reads the configuration, writes lines an earlier stop could not, and
    // opens the port.
    void start();
    // SIGHUP: the configuration again; a new port name reopens the port.
    void readConfiguration();
    // SIGUSR1: "Сброс тревоги" for every channel.
    void acknowledgeAlarms();
    // SIGTERM, SIGINT: the pending lines to the day file (or, refused, to an
    // unsaved-lines file) and the port closed; a last event line says how
    // many lines the run made. Returns the exit status: 1 when lines did not
    // reach the day file.
    int stop();

private:
    void frameRejected() override;
    void addLine(const std::string& line, std::size_t index, const AlarmLatch& latches) override;
    void emptyHistory(std::size_t keptLines) override { lineCount_ = keptLines; }
    void frameFailed() override;
    void noData(const NoDataTick& tick) override;
    void saveReported(const AutomaticSaveReport& report) override;
    void alarmChanged(AlarmChannel channel, AlarmChange change) override;
    void dataResumed() override;
    void batchNews(const BatchNews& news) override;

    void createSound();
    void openPort();
    void say(std::string_view channel, const std::string& text);
    std::string portName() const;

    RecorderEnvironment env_;
    RuntimeSettings runtime_;
    AlarmThresholds thresholds_;
    SamplePipeline pipeline_;
    std::size_t lineCount_ = 0;  // the lines a window's history list would hold
    std::size_t linesRecorded_ = 0;  // since the start
    TComPort* port_;
    MqttPublisher* mqtt_;  // states and event lines to a broker, when one is configured
    // Children that hold references into the pipeline: deleted before it.
    std::unique_ptr<SampleLink> link_;
    std::unique_ptr<AlarmSoundTimer> sound_;
};

}  // namespace incubator
