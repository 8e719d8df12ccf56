// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the monitor and the recorder publish to an MQTT broker when the
// configuration names one: every record line as the retained state, every
// event line, the availability, and Home Assistant's discovery configs. The
// program owns one and feeds it; it never holds the sample road up: a
// broker away or slow costs nothing but the queue of events (up to 1000,
// sent in order once the broker is back or has confirmed the ones before;
// states are not queued, the newest is sent then). Commands are judged by
// MqttCommandGate, so a flood on the command topic is only counted. It
// listens to the sample pipeline for the record lines.

#include "core/mqtt/mqtt_commands.h"
#include "core/mqtt/mqtt_messages.h"
#include "core/mqtt/mqtt_settings.h"
#include "core/pipeline/sample_pipeline.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

class QTimer;

namespace incubator {

class IniFile;
class MqttConnection;
struct MqttMessageView;

class MqttPublisher : public QObject, public SampleListener {
    Q_OBJECT
public:
    static constexpr std::size_t kMaxQueuedEvents = 1000;
    // QoS 1 messages handed to the library and not confirmed by the broker:
    // more events wait in the queue above, which is bounded.
    static constexpr std::size_t kMaxUnconfirmed = 50;

    explicit MqttPublisher(QObject* parent = nullptr);
    ~MqttPublisher() override;

    // The Mqtt section: a changed one closes the connection and opens the
    // new one; an unchanged one leaves it alone.
    void configure(const IniFile& ini);
    void configure(const MqttSettings& settings);

    // The batch whose stand each state carries; none: no batch object.
    void followBatch(const BatchWatch* batch) { batch_ = batch; }
    // The pipeline whose exposure and link health each state carries; none: not said.
    void followWatch(const SamplePipeline* pipeline) { watchSource_ = pipeline; }
    // A record line the history just took, with the latches after it.
    void addLine(const std::string& line, std::size_t index, const AlarmLatch& latches) override;
    void eventSaid(const LocalDateTime& at, std::string_view channel, std::string_view text);
    // "offline" and a clean disconnect; also done on destruction.
    void stop();

    QString statusText() const { return status_; }

signals:
    // A new connection state, in words for an event line or a tooltip.
    void statusChanged(const QString& text);
    // "ack" arrived on the command topic (only with AcceptCommands).
    void acknowledgeRequested();

private:
    void start();
    void brokerConnected();
    void brokerUnreachable(const std::string& reason, int connackCode);
    void commandReceived(const MqttMessageView& message);
    void actOnCommands();
    void sayRefusedCommands();
    void publishQueuedEvents();
    void sayDroppedEvents();
    void setStatus(const std::string& text);
    void tell(const std::string& text);

    const BatchWatch* batch_ = nullptr;
    const SamplePipeline* watchSource_ = nullptr;
    MqttSettings settings_;
    MqttTopics topics_;
    std::string commandTopic_;  // compared with every message received
    MqttConnection* connection_ = nullptr;
    std::deque<std::string> events_;
    std::size_t droppedEvents_ = 0;
    std::optional<std::string> unsentState_;
    MqttCommandGate commands_;
    bool acknowledgeAsked_ = false;  // by a message of the read being handled
    QTimer* refusalReport_;          // when the refused commands are due to be said
    QString status_;
};

}  // namespace incubator
