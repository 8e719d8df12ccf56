// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mqtt/mqtt_connection.h"

#include <mosquitto.h>

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>

namespace incubator {
namespace {

constexpr int kKeepAliveSeconds = 30;
// The library's keep-alive work needs to run only a few times per keep-alive
// period; rarer wake-ups cost the program less.
constexpr int kMiscSeconds = 5;
// An attempt without an answer for this long is given up and tried again.
constexpr int kAttemptTimeoutSeconds = 15;

std::string libraryErrorText(int result)
{
    if (result == MOSQ_ERR_ERRNO) return std::strerror(errno);
    return mosquitto_strerror(result);
}

}  // namespace

MqttConnection::MqttConnection(MqttConnectionOptions options, MqttMessageHandler onMessage, QObject* parent)
    : QObject(parent),
      options_(std::move(options)),
      onMessage_(std::move(onMessage)),
      misc_(new QTimer(this)),
      retry_(new QTimer(this))
{
    static std::once_flag libraryReady;
    std::call_once(libraryReady, [] { mosquitto_lib_init(); });
    misc_->setInterval(kMiscSeconds * 1000);
    connect(misc_, &QTimer::timeout, this, &MqttConnection::keepAlive);
    retry_->setSingleShot(true);
    connect(retry_, &QTimer::timeout, this, &MqttConnection::attempt);
}

MqttConnection::~MqttConnection()
{
    unwatchSocket();
    if (mosq_ != nullptr) mosquitto_destroy(mosq_);
}

bool MqttConnection::open(std::string& error)
{
    mosq_ = mosquitto_new(options_.clientId.empty() ? nullptr : options_.clientId.c_str(), true, this);
    if (mosq_ == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    if (!configureLibrary(error)) return false;
    misc_->start();
    attempt();
    return true;
}

bool MqttConnection::configureLibrary(std::string& error)
{
    mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_connect_callback_set(mosq_, &MqttConnection::onConnect);
    mosquitto_message_callback_set(mosq_, &MqttConnection::onMessage);
    mosquitto_publish_callback_set(mosq_, &MqttConnection::onPublish);
    int result = MOSQ_ERR_SUCCESS;
    if (!options_.user.empty())
        result = mosquitto_username_pw_set(mosq_, options_.user.c_str(),
                                           options_.password ? options_.password->c_str() : nullptr);
    if (result == MOSQ_ERR_SUCCESS && !options_.willTopic.empty())
        result = mosquitto_will_set(mosq_, options_.willTopic.c_str(), static_cast<int>(options_.willPayload.size()),
                                    options_.willPayload.data(), 1, true);
    if (result == MOSQ_ERR_SUCCESS && options_.tls) {
        // The broker's certificate and name are always verified: there is no
        // insecure mode to fall back to.
        if (options_.caFile.empty()) result = mosquitto_int_option(mosq_, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
        if (result == MOSQ_ERR_SUCCESS)
            result = mosquitto_tls_set(mosq_, options_.caFile.empty() ? nullptr : options_.caFile.c_str(),
                                       options_.caFile.empty() ? "/etc/ssl/certs" : nullptr, nullptr, nullptr, nullptr);
        if (result == MOSQ_ERR_SUCCESS) result = mosquitto_tls_opts_set(mosq_, 1, nullptr, nullptr);
    }
    if (result != MOSQ_ERR_SUCCESS) error = libraryErrorText(result);
    return result == MOSQ_ERR_SUCCESS;
}

void MqttConnection::attempt()
{
    const int result = attempted_ ? mosquitto_reconnect_async(mosq_)
                                  : mosquitto_connect_async(mosq_, options_.host.c_str(), options_.port, kKeepAliveSeconds);
    attempted_ = true;
    secondsWaiting_ = 0;
    if (result != MOSQ_ERR_SUCCESS) {
        connectionEnded(libraryErrorText(result));
        return;
    }
    connecting_ = true;
    watchSocket();
}

void MqttConnection::watchSocket()
{
    unwatchSocket();
    const int fd = mosquitto_socket(mosq_);
    reader_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(reader_, &QSocketNotifier::activated, this, &MqttConnection::socketReadable);
    writer_ = new QSocketNotifier(fd, QSocketNotifier::Write, this);
    connect(writer_, &QSocketNotifier::activated, this, &MqttConnection::socketWritable);
}

// The notifiers go before the library closes or reuses their descriptor.
void MqttConnection::unwatchSocket()
{
    for (QSocketNotifier** notifier : {&reader_, &writer_}) {
        if (*notifier == nullptr) continue;
        (*notifier)->setEnabled(false);
        (*notifier)->deleteLater();
        *notifier = nullptr;
    }
}

void MqttConnection::socketReadable() { afterLibraryCall(mosquitto_loop_read(mosq_, 1)); }

// The first writable moment ends the TCP connect; later ones drain what the
// library could not write at once.
void MqttConnection::socketWritable()
{
    connecting_ = false;
    afterLibraryCall(mosquitto_loop_write(mosq_, 1));
}

void MqttConnection::keepAlive()
{
    if (reader_ == nullptr) return;
    secondsWaiting_ += kMiscSeconds;
    if (!connected_ && secondsWaiting_ >= kAttemptTimeoutSeconds) {
        connectionEnded("нет ответа за " + std::to_string(kAttemptTimeoutSeconds) + " с");
        return;
    }
    afterLibraryCall(mosquitto_loop_misc(mosq_));
}

// While messages flow, the keep-alive work rides on their wake-ups: done
// when the timer would fire soon, the timer restarted, so that it wakes the
// program only in quiet spells.
void MqttConnection::keepAliveWhenDue()
{
    if (misc_->remainingTime() >= kMiscSeconds * 1000 / 2) return;
    misc_->start();
    keepAlive();
}

// Callbacks only note what happened; it is acted on here, after the
// library's call has returned and its state is settled.
void MqttConnection::afterLibraryCall(int result)
{
    if (connack_) {
        const int code = *connack_;
        connack_.reset();
        if (code == 0) {
            connected_ = true;
            retrySeconds_ = 1;
            // What an earlier connection left unconfirmed the library sends
            // again; its confirmations are no longer waited for.
            unconfirmed_.clear();
            emit connected();
        } else {
            unwatchSocket();
            retryLater();
            emit unreachable(std::string(), code);
            return;
        }
    }
    if (std::exchange(messagesArrived_, false)) emit messagesArrived();
    if (std::exchange(publishesConfirmed_, false)) emit publishesConfirmed();
    if (reader_ == nullptr) return;
    if (mosquitto_socket(mosq_) < 0) {
        connectionEnded(result == MOSQ_ERR_SUCCESS ? mosquitto_strerror(MOSQ_ERR_CONN_LOST) : libraryErrorText(result));
        return;
    }
    writer_->setEnabled(connecting_ || mosquitto_want_write(mosq_));
}

void MqttConnection::connectionEnded(const std::string& reason)
{
    unwatchSocket();
    connected_ = false;
    connecting_ = false;
    retryLater();
    emit unreachable(reason, 0);
}

void MqttConnection::retryLater()
{
    connected_ = false;
    retry_->start(retrySeconds_ * 1000);
    retrySeconds_ = std::min(retrySeconds_ * 2, kMaxRetrySeconds);
}

bool MqttConnection::publish(const std::string& topic, const std::string& payload, int qos, bool retain)
{
    if (!connected_) return false;
    int messageId = 0;
    const int result = mosquitto_publish(mosq_, &messageId, topic.c_str(), static_cast<int>(payload.size()),
                                         payload.data(), qos, retain);
    // A QoS 1 message the socket refused is kept by the library and sent
    // again after reconnecting; a lost connection shows at the next read.
    if (writer_ != nullptr) writer_->setEnabled(mosquitto_want_write(mosq_));
    keepAliveWhenDue();
    const bool taken = result == MOSQ_ERR_SUCCESS || (qos > 0 && result != MOSQ_ERR_INVAL && result != MOSQ_ERR_NOMEM &&
                                                      result != MOSQ_ERR_PAYLOAD_SIZE);
    if (taken && qos > 0) unconfirmed_.insert(messageId);
    return taken;
}

void MqttConnection::subscribe(const std::string& topic)
{
    mosquitto_subscribe(mosq_, nullptr, topic.c_str(), 1);
    if (writer_ != nullptr) writer_->setEnabled(mosquitto_want_write(mosq_));
}

void MqttConnection::close(const std::string& topic, const std::string& lastWords)
{
    retry_->stop();
    misc_->stop();
    if (!connected_) return;
    mosquitto_publish(mosq_, nullptr, topic.c_str(), static_cast<int>(lastWords.size()), lastWords.data(), 1, true);
    mosquitto_disconnect(mosq_);
    unwatchSocket();
    for (int step = 0; step < 10 && mosquitto_socket(mosq_) >= 0 && mosquitto_want_write(mosq_); ++step)
        mosquitto_loop(mosq_, 100, 1);
    connected_ = false;
}

void MqttConnection::onConnect(mosquitto*, void* self, int code) { static_cast<MqttConnection*>(self)->connack_ = code; }

void MqttConnection::onMessage(mosquitto*, void* self, const mosquitto_message* message)
{
    auto* connection = static_cast<MqttConnection*>(self);
    connection->onMessage_({message->topic,
                            {static_cast<const char*>(message->payload), static_cast<std::size_t>(message->payloadlen)},
                            message->retain});
    connection->messagesArrived_ = true;
}

// Called for QoS 0 messages too, once written; only tracked ids count.
void MqttConnection::onPublish(mosquitto*, void* self, int messageId)
{
    auto* connection = static_cast<MqttConnection*>(self);
    if (connection->unconfirmed_.erase(messageId) > 0) connection->publishesConfirmed_ = true;
}

}  // namespace incubator
