// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mqtt/mqtt_publisher.h"

#include "core/mqtt/mqtt_texts.h"
#include "core/settings/ini_file.h"
#include "platform/mqtt/mqtt_connection.h"

#include <QDateTime>
#include <QSysInfo>
#include <QTimer>

#include <chrono>
#include <utility>
#include <variant>

namespace incubator {
namespace {

// Asking the time zone costs more than all the rest of a sample's message;
// an offset changes only at a whole hour, so one is kept per hour.
int utcOffsetSeconds(const LocalDateTime& at)
{
    // Hour -1 matches no real time, so the first call looks the offset up. After that 14:05 and
    // 14:59 share one lookup, and 15:00 makes a new one.
    static LocalDateTime hour{0, 0, 0, -1};
    static int offset = 0;
    if (at.year != hour.year || at.month != hour.month || at.day != hour.day || at.hour != hour.hour) {
        hour = {at.year, at.month, at.day, at.hour};
        offset = QDateTime(QDate(at.year, at.month, at.day), QTime(at.hour, 0)).offsetFromUtc();
    }
    return offset;
}

}  // namespace

MqttPublisher::MqttPublisher(QObject* parent) : QObject(parent), refusalReport_(new QTimer(this))
{
    refusalReport_->setSingleShot(true);
    connect(refusalReport_, &QTimer::timeout, this, &MqttPublisher::sayRefusedCommands);
}

// Stopped here while topics_ still exists, since close() needs the availability topic; leaving the
// child to QObject's destructor would skip the offline message.
MqttPublisher::~MqttPublisher() { stop(); }

void MqttPublisher::configure(const IniFile& ini)
{
    configure(readMqttSettings(ini, QSysInfo::machineHostName().toStdString()));
}

void MqttPublisher::configure(const MqttSettings& settings)
{
    // Equal settings are still started again when enabled without a connection, so a start that
    // failed on its password file can be retried by configuring once more.
    if (settings == settings_ && (connection_ != nullptr || !settings.enabled())) return;
    const bool wasEnabled = settings_.enabled();
    // Must come before topics_ changes: the offline text belongs on the old base topic.
    stop();
    settings_ = settings;
    topics_ = {settings.baseTopic};
    commandTopic_ = topics_.command();
    if (settings.enabled()) start();
    else if (wasEnabled) setStatus(mqttOffText());
}

void MqttPublisher::start()
{
    if (!validBaseTopic(settings_.baseTopic)) {
        setStatus(mqttInvalidTopicText(settings_.baseTopic));
        return;
    }
    // The password stays unset until its file is read below. The last two values are the will,
    // which the broker publishes for us if the connection drops without a disconnect.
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
    connection_ = new MqttConnection(
        std::move(options), [this](const MqttMessageView& message) { commandReceived(message); }, this);
    // Connected before open(), which makes the first attempt at once and can emit unreachable()
    // before it returns.
    connect(connection_, &MqttConnection::connected, this, &MqttPublisher::brokerConnected);
    connect(connection_, &MqttConnection::unreachable, this, &MqttPublisher::brokerUnreachable);
    connect(connection_, &MqttConnection::messagesArrived, this, &MqttPublisher::actOnCommands);
    connect(connection_, &MqttConnection::publishesConfirmed, this, [this] {
        publishQueuedEvents();
        sayDroppedEvents();
    });
    std::string error;
    // False means the library could not be set up, not that the broker is away: a failed first
    // attempt returns true and is retried. Here nothing retries until the next configure().
    if (!connection_->open(error)) {
        delete connection_;
        connection_ = nullptr;
        setStatus(mqttUnreachableText(brokerName(settings_.host, settings_.port), error));
    }
}

void MqttPublisher::stop()
{
    // Events still queued and unsentState_ are kept, and go out over the next connection.
    if (connection_ == nullptr) return;
    connection_->close(topics_.availability(), std::string(kNotAvailableText));
    delete connection_;
    connection_ = nullptr;
}

void MqttPublisher::addLine(const std::string& line, std::size_t, const AlarmLatch& latches)
{
    if (connection_ == nullptr) return;
    const auto at = recordLineTime(line);
    if (!at) return;
    RecordedSample sample{line, utcOffsetSeconds(*at), latches, std::nullopt};
    if (batch_ != nullptr && batch_->stand()) {
        const BatchStand& stand = *batch_->stand();
        sample.batch = BatchSummary{batch_->settings().species, stand.day, stand.days, stand.phase};
    }
    // Declared outside the block because the sample keeps only a pointer to it, which stateJson()
    // needs afterwards.
    std::optional<LinkHealth> link;
    if (watchSource_ != nullptr) {
        sample.exposure = &watchSource_->watch().exposure();
        link = watchSource_->linkHealth();
        sample.link = &*link;
    }
    auto state = stateJson(sample);
    if (!state) return;
    // A state the connection did not take replaces the one kept before; a state that was taken
    // makes the kept one outdated, so it is dropped.
    if (connection_->publish(topics_.state(), *state, 0, true)) unsentState_.reset();
    else unsentState_ = std::move(*state);
}

void MqttPublisher::eventSaid(const LocalDateTime& at, std::string_view channel, std::string_view text)
{
    if (connection_ == nullptr) return;
    // The oldest event gives way: the 1001st pushes out the first and the count of dropped ones
    // becomes 1.
    if (events_.size() == kMaxQueuedEvents) {
        events_.pop_front();
        ++droppedEvents_;
    }
    // Even when connected, an event goes through the queue, so it cannot overtake those still
    // waiting.
    events_.push_back(eventJson(at, utcOffsetSeconds(at), channel, text));
    publishQueuedEvents();
}

// Online first, then what waited, in the order it came; the connection's
// own words come last, as the program says them after this.
void MqttPublisher::brokerConnected()
{
    // Retained, so it replaces the offline text left by the will or by stop(). It also takes one
    // of the 50 unconfirmed places, as does each discovery config, leaving fewer for the first
    // events.
    connection_->publish(topics_.availability(), std::string(kAvailableText), 1, true);
    if (settings_.discovery)
        for (const DiscoveryConfig& config : discoveryConfigs(topics_))
            connection_->publish(config.topic, config.payload, 1, true);
    // Needed on every connection: the session is a clean one, so the broker forgets the
    // subscription when it ends.
    if (settings_.acceptCommands) connection_->subscribe(topics_.command());
    publishQueuedEvents();
    if (unsentState_ && connection_->publish(topics_.state(), *unsentState_, 0, true)) unsentState_.reset();
    setStatus(mqttConnectedText(brokerName(settings_.host, settings_.port)));
    sayDroppedEvents();
}

void MqttPublisher::publishQueuedEvents()
{
    // The publish stands last because it has an effect. An event is removed only once taken, so a
    // refused one stays first in line; at 50 unconfirmed the loop stops until a confirmation calls
    // it again.
    while (!events_.empty() && connection_->unconfirmed() < kMaxUnconfirmed &&
           connection_->publish(topics_.event(), events_.front(), 1, false))
        events_.pop_front();
}

// Once the queue has drained, so that the line cannot push out another event.
void MqttPublisher::sayDroppedEvents()
{
    // The count is zeroed before the signal goes out, so drops that happen while it is handled are
    // counted afresh.
    if (droppedEvents_ > 0 && events_.empty()) tell(mqttDroppedEventsText(std::exchange(droppedEvents_, 0)));
}

void MqttPublisher::brokerUnreachable(const std::string& reason, int connackCode)
{
    const std::string broker = brokerName(settings_.host, settings_.port);
    // Code 0 means a failed, lost or unanswered connection, explained by the reason; with a
    // refusal the reason is empty and the code tells why.
    setStatus(connackCode > 0 ? mqttRefusedText(broker, connackCode) : mqttUnreachableText(broker, reason));
}

// Runs inside the library's read for each message, so it only takes note.
// Retained commands are old ones: a stored "ack" must not clear every
// latch at each reconnection.
void MqttPublisher::commandReceived(const MqttMessageView& message)
{
    if (message.retained || message.topic != commandTopic_) return;
    if (commands_.take(message.payload, MqttCommandGate::Clock::now())) acknowledgeAsked_ = true;
}

// Once per read, however many messages it brought.
void MqttPublisher::actOnCommands()
{
    if (std::exchange(acknowledgeAsked_, false)) emit acknowledgeRequested();
    sayRefusedCommands();
}

void MqttPublisher::sayRefusedCommands()
{
    const auto now = MqttCommandGate::Clock::now();
    if (auto report = commands_.dueReport(now)) tell(*report);
    const auto dueAt = commands_.nextReportAt();
    // Rounded up, as 0.4 ms cut to 0 would wake before the report is due. A timer already running
    // is left alone, so further commands do not postpone it.
    if (dueAt && !refusalReport_->isActive())
        refusalReport_->start(std::chrono::ceil<std::chrono::milliseconds>(*dueAt - now));
}

// A state said once: retries that fail alike stay quiet.
void MqttPublisher::setStatus(const std::string& text)
{
    // Compared with the last text said of any kind, so a state is said again after a report has
    // come between.
    if (QString::fromStdString(text) != status_) tell(text);
}

// Said even when the same words were the last ones.
void MqttPublisher::tell(const std::string& text)
{
    // Stored before the signal, so a slot that asks statusText() gets the new words.
    status_ = QString::fromStdString(text);
    emit statusChanged(status_);
}

}  // namespace incubator
