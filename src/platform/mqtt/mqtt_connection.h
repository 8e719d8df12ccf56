// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One connection to an MQTT broker over libmosquitto, run by the Qt event
// loop of the thread that owns it: the library's socket is watched by
// QSocketNotifiers and its keep-alive work runs on a five-second timer (or
// with a publish, when one is due). No thread of the library's own: its
// callbacks then run on the thread that also decodes the samples, so
// nothing is shared between threads and a publish is a non-blocking write
// of a few hundred bytes.
//
// A lost or refused connection is tried again after 1, 2, 4, ... seconds,
// at most 30.

#include <QObject>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

class QSocketNotifier;
class QTimer;
struct mosquitto;
struct mosquitto_message;

namespace incubator {

struct MqttConnectionOptions {
    std::string host;
    int port = 1883;
    std::string clientId;  // empty: the library makes one up
    std::string user;
    std::optional<std::string> password;
    bool tls = false;
    std::string caFile;  // empty with tls: the system's certificate authorities
    std::string willTopic;
    std::string willPayload;
};

// A received message as the library holds it: valid only during the
// handler's call, so that nothing a peer sends is copied unless the handler
// chooses to.
struct MqttMessageView {
    std::string_view topic;
    std::string_view payload;
    bool retained = false;
};
using MqttMessageHandler = std::function<void(const MqttMessageView&)>;

class MqttConnection : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxRetrySeconds = 30;

    // `onMessage` runs inside the library's read, once per message, and must
    // only take note: messagesArrived() follows once the read is over.
    MqttConnection(MqttConnectionOptions options, MqttMessageHandler onMessage, QObject* parent = nullptr);
    ~MqttConnection() override;

    // Begins connecting; false with `error` when the options cannot be used (TLS files).
    bool open(std::string& error);
    // Hands a message to the library; false when it was not taken (not connected).
    bool publish(const std::string& topic, const std::string& payload, int qos, bool retain);
    // QoS 1 messages of this connection the broker has not confirmed yet: the
    // library keeps each until then, so a caller bounds what it hands over.
    std::size_t unconfirmed() const { return unconfirmed_.size(); }
    void subscribe(const std::string& topic);
    // Publishes `lastWords` (retained) and disconnects cleanly, waiting at
    // most a second for the socket to take them.
    void close(const std::string& topic, const std::string& lastWords);

signals:
    void connected();
    // No connection (refused: `connackCode` > 0); it is tried again.
    void unreachable(const std::string& reason, int connackCode);
    // One or more messages went through the handler during one read.
    void messagesArrived();
    // The broker confirmed one or more QoS 1 messages: unconfirmed() is smaller.
    void publishesConfirmed();

private:
    static void onConnect(mosquitto*, void* self, int code);
    static void onMessage(mosquitto*, void* self, const mosquitto_message* message);
    static void onPublish(mosquitto*, void* self, int messageId);

    bool configureLibrary(std::string& error);
    void attempt();
    void watchSocket();
    void unwatchSocket();
    void socketReadable();
    void socketWritable();
    void keepAlive();
    void keepAliveWhenDue();
    void afterLibraryCall(int result);
    void connectionEnded(const std::string& reason);
    void retryLater();

    MqttConnectionOptions options_;
    MqttMessageHandler onMessage_;
    mosquitto* mosq_ = nullptr;
    QSocketNotifier* reader_ = nullptr;
    QSocketNotifier* writer_ = nullptr;
    QTimer* misc_;
    QTimer* retry_;
    bool attempted_ = false;     // connect_async done once: later tries reconnect
    bool connecting_ = false;    // the socket's TCP connect has not finished
    bool connected_ = false;     // CONNACK accepted
    int retrySeconds_ = 1;
    int secondsWaiting_ = 0;     // since the last attempt began
    std::optional<int> connack_;  // the answer to the last CONNECT, until handled
    bool messagesArrived_ = false;   // during the library call being handled
    bool publishesConfirmed_ = false;
    std::unordered_set<int> unconfirmed_;  // message ids
};

}  // namespace incubator
