/*
 * Publishes samples and events to an MQTT broker and passes on the operator command it receives.
 * configure() replaces the connection when needed, and a null connection_ means that nothing is
 * published or kept. While a connection exists but cannot send, the latest state waits in
 * unsentState_ and events wait in a bounded queue; brokerConnected() sends both. Outcomes worth
 * telling the operator go through setStatus(), which drops repeats.
 */
#include "mqtt/mqtt_publisher.h"

#include "mqtt/mqtt_connection.h"
#include "mqtt/mqtt_texts.h"
#include "settings/ini_file.h"

#include <QDateTime>
#include <QSysInfo>

#include <utility>
#include <variant>

namespace incubator {
namespace {

// Asking the time zone costs more than all the rest of a sample's message;
// an offset changes only at a whole hour, so one is kept per hour.
int utcOffsetSeconds(const LocalDateTime& at)
{
    // Hour -1 matches no real time, so the first call asks Qt. After that 14:05 and 14:59 share
    // one lookup, and 15:00 makes a new one.
    static LocalDateTime hour{0, 0, 0, -1};
    static int offset = 0;
    if (at.year != hour.year || at.month != hour.month || at.day != hour.day || at.hour != hour.hour) {
        hour = {at.year, at.month, at.day, at.hour};
        offset = QDateTime(QDate(at.year, at.month, at.day), QTime(at.hour, 0)).offsetFromUtc();
    }
    return offset;
}

}  // namespace

MqttPublisher::MqttPublisher(QObject* parent) : QObject(parent) {}

MqttPublisher::~MqttPublisher() { stop(); }

void MqttPublisher::configure(const IniFile& ini)
{
    configure(readMqttSettings(ini, QSysInfo::machineHostName().toStdString()));
}

void MqttPublisher::configure(const MqttSettings& settings)
{
    // Equal settings are skipped only while a connection exists or publishing is off. After a
    // failed start() the same settings try again, for example with a password file that has since
    // been corrected.
    if (settings == settings_ && (connection_ != nullptr || !settings.enabled())) return;
    const bool wasEnabled = settings_.enabled();
    // Must precede the new settings and topics: stop() announces the end on the old availability
    // topic.
    stop();
    settings_ = settings;
    topics_ = {settings.baseTopic};
    if (settings.enabled()) start();
    else if (wasEnabled) setStatus(mqttOffText());
}

void MqttPublisher::start()
{
    if (!validBaseTopic(settings_.baseTopic)) {
        setStatus(mqttInvalidTopicText(settings_.baseTopic));
        return;
    }
    // The availability topic and the not-available text go along with the options; stop() sends
    // the same pair when it closes the connection itself.
    MqttConnectionOptions options{settings_.host,  settings_.port, settings_.clientId,          settings_.user, {},
                                  settings_.tls,   settings_.caFile.string(), topics_.availability(),
                                  std::string(kNotAvailableText)};
    if (!settings_.passwordFile.empty()) {
        auto password = readPasswordFile(settings_.passwordFile);
        if (const auto* refusal = std::get_if<PasswordRefused>(&password)) {
            setStatus("MQTT: " + refusal->reason + " Соединения нет.");
            return;
        }
        options.password = std::move(std::get<std::string>(password));
    }
    connection_ = new MqttConnection(std::move(options), this);
    connect(connection_, &MqttConnection::connected, this, &MqttPublisher::brokerConnected);
    connect(connection_, &MqttConnection::unreachable, this, &MqttPublisher::brokerUnreachable);
    connect(connection_, &MqttConnection::messageReceived, this, &MqttPublisher::commandReceived);
    std::string error;
    if (!connection_->open(error)) {
        // Back to null, so sampleRecorded() and eventSaid() return early and a later configure()
        // with equal settings tries again.
        delete connection_;
        connection_ = nullptr;
        setStatus(mqttUnreachableText(brokerName(settings_.host, settings_.port), error));
    }
}

void MqttPublisher::stop()
{
    // Makes a second call harmless, such as the destructor's after publishing was switched off.
    if (connection_ == nullptr) return;
    connection_->close(topics_.availability(), std::string(kNotAvailableText));
    delete connection_;
    connection_ = nullptr;
}

void MqttPublisher::sampleRecorded(const std::string& line, const AlarmLatch& latches)
{
    if (connection_ == nullptr) return;
    const auto at = recordLineTime(line);
    // A line without a readable time is not published.
    if (!at) return;
    auto state = stateJson({line, utcOffsetSeconds(*at), latches});
    if (!state) return;
    // Only the newest state matters: an unsent one overwrites its predecessor, and a successful
    // send discards whatever was waiting.
    if (connection_->publish(topics_.state(), *state, 0, true)) unsentState_.reset();
    else unsentState_ = std::move(*state);
}

void MqttPublisher::eventSaid(const LocalDateTime& at, std::string_view channel, std::string_view text)
{
    if (connection_ == nullptr) return;
    std::string event = eventJson(at, utcOffsetSeconds(at), channel, text);
    // Sent directly only when nothing waits; otherwise a new event would overtake older ones in
    // the queue.
    if (events_.empty() && connection_->publish(topics_.event(), event, 1, false)) return;
    // At the limit the oldest event gives way to the new one, and the loss is counted for the next
    // connection's status.
    if (events_.size() == kMaxQueuedEvents) {
        events_.pop_front();
        ++droppedEvents_;
    }
    events_.push_back(std::move(event));
}

// Online first, then what waited, in the order it came; the connection's
// own words come last, as the program says them after this.
void MqttPublisher::brokerConnected()
{
    connection_->publish(topics_.availability(), std::string(kAvailableText), 1, true);
    if (settings_.discovery)
        for (const DiscoveryConfig& config : discoveryConfigs(topics_))
            connection_->publish(config.topic, config.payload, 1, true);
    if (settings_.acceptCommands) connection_->subscribe(topics_.command());
    publishQueuedEvents();
    // Kept when publishing fails again, so the next connection gets another try.
    if (unsentState_ && connection_->publish(topics_.state(), *unsentState_, 0, true)) unsentState_.reset();
    setStatus(mqttConnectedText(brokerName(settings_.host, settings_.port)));
    // exchange() reports the count and zeroes it in one step, so each loss is told once.
    if (droppedEvents_ > 0) setStatus(mqttDroppedEventsText(std::exchange(droppedEvents_, 0)));
}

void MqttPublisher::publishQueuedEvents()
{
    while (!events_.empty() && connection_->publish(topics_.event(), events_.front(), 1, false)) events_.pop_front();
}

void MqttPublisher::brokerUnreachable(const std::string& reason, int connackCode)
{
    const std::string broker = brokerName(settings_.host, settings_.port);
    // A positive code means that the broker answered and refused; otherwise the reason text
    // explains why it was not reached.
    setStatus(connackCode > 0 ? mqttRefusedText(broker, connackCode) : mqttUnreachableText(broker, reason));
}

// Retained commands are old ones: a stored "ack" must not clear every
// latch at each reconnection.
void MqttPublisher::commandReceived(const MqttMessage& message)
{
    if (message.retained || message.topic != topics_.command()) return;
    if (message.payload == kAcknowledgeCommand) emit acknowledgeRequested();
    else setStatus(mqttUnknownCommandText(message.payload));
}

// A state said once: retries that fail alike stay quiet.
void MqttPublisher::setStatus(const std::string& text)
{
    const QString status = QString::fromStdString(text);
    // Compared with the last text only: A, A, B, A is emitted as A, B, A.
    if (status == status_) return;
    status_ = status;
    emit statusChanged(status_);
}

}  // namespace incubator
