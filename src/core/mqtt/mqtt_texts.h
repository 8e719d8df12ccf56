// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program says about its broker connection: the recorder's event
// lines (channel "mqtt") and the monitor's status bar tooltip.

#include <cstddef>
#include <string>
#include <string_view>

namespace incubator {

inline constexpr std::string_view kMqttChannel = "mqtt";

// "host:port"
std::string brokerName(std::string_view host, int port);

std::string mqttConnectedText(const std::string& broker);
// The connection could not be made or was lost; it is tried again.
std::string mqttUnreachableText(const std::string& broker, const std::string& reason);
// The broker answered the connection with a refusal (CONNACK code); it is tried again.
std::string mqttRefusedText(const std::string& broker, int connackCode);
// Events the queue could not hold while the broker was away or slow.
std::string mqttDroppedEventsText(std::size_t count);
std::string mqttInvalidTopicText(const std::string& topic);
std::string mqttUnknownCommandText(std::string_view payload);
// A message on the command topic longer than any command (`limit` bytes).
std::string mqttLongCommandText(std::size_t bytes, std::size_t limit);
// "ack" again within a second of the one acted on.
std::string mqttAcknowledgeTooSoonText();
// `count` messages on the command topic refused since the last such line.
std::string mqttRefusedCommandsText(std::size_t count, std::size_t limit);
std::string mqttOffText();

}  // namespace incubator
