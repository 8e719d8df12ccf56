// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/mqtt/mqtt_texts.h"

namespace incubator {
namespace {

// The same words for every try, so that a repeated failure is said once.
constexpr const char* kRetryText = " Повторы с паузой от 1 до 30 с.";

// Codes 1 to 5 are the CONNACK return codes of MQTT 3.1.1; any other value is shown as its number,
// so 135 gives "код 135".
std::string refusalReason(int connackCode)
{
    switch (connackCode) {
    case 1: return "версия протокола не принята";
    case 2: return "идентификатор клиента не принят";
    case 3: return "брокер недоступен";
    case 4: return "неверное имя пользователя или пароль";
    case 5: return "нет права на соединение (имя пользователя или пароль)";
    default: return "код " + std::to_string(connackCode);
    }
}

}  // namespace

std::string brokerName(std::string_view host, int port) { return std::string(host) + ":" + std::to_string(port); }

std::string mqttConnectedText(const std::string& broker) { return "MQTT: соединение с брокером " + broker + " установлено."; }

std::string mqttUnreachableText(const std::string& broker, const std::string& reason)
{
    // A reason may come with or without a full stop. One is cut here because the line below adds
    // its own, so "timed out." and "timed out" give the same text. The view points into `reason`,
    // which outlives it.
    const std::string_view sentence = reason.ends_with('.') ? std::string_view(reason).substr(0, reason.size() - 1) : reason;
    return "MQTT: нет соединения с брокером " + broker + ": " + std::string(sentence) + "." + kRetryText;
}

std::string mqttRefusedText(const std::string& broker, int connackCode)
{
    return "MQTT: брокер " + broker + " отказал в соединении: " + refusalReason(connackCode) + "." + kRetryText;
}

std::string mqttDroppedEventsText(std::size_t count)
{
    return "MQTT: " + std::to_string(count) + " событий не дождались отправки брокеру и отброшены.";
}

std::string mqttInvalidTopicText(const std::string& topic)
{
    return "MQTT: тема \"" + topic + "\" не годится (пустой уровень в начале или конце, + или #); публикация выключена.";
}

std::string mqttUnknownCommandText(std::string_view payload)
{
    // Quotes at most the first 40 bytes, so a long payload cannot stretch the line; a shorter one
    // is quoted whole.
    return "MQTT: неизвестная команда \"" + std::string(payload.substr(0, 40)) + "\" не выполнена.";
}

std::string mqttLongCommandText(std::size_t bytes, std::size_t limit)
{
    return "MQTT: команда длиной " + std::to_string(bytes) + " байт не выполнена: команды не длиннее " +
           std::to_string(limit) + " байт.";
}

// The one-second interval is written into the words here and in mqttRefusedCommandsText, not
// passed in, so a change of it must touch both.
std::string mqttAcknowledgeTooSoonText() { return "MQTT: команда \"ack\" не выполнена: не чаще раза в секунду."; }

// The reasons in brackets are the three that mqttUnknownCommandText, mqttLongCommandText and
// mqttAcknowledgeTooSoonText report singly; here they share one count.
std::string mqttRefusedCommandsText(std::size_t count, std::size_t limit)
{
    return "MQTT: не выполнено команд: " + std::to_string(count) + " (неизвестные, длиннее " + std::to_string(limit) +
           " байт или \"ack\" чаще раза в секунду); о таких командах — не чаще строки в минуту.";
}

std::string mqttOffText() { return "MQTT: публикация выключена."; }

}  // namespace incubator
