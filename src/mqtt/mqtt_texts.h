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
std::string mqttDroppedEventsText(std::size_t count);
std::string mqttInvalidTopicText(const std::string& topic);
std::string mqttUnknownCommandText(std::string_view payload);
std::string mqttOffText();

}  // namespace incubator
