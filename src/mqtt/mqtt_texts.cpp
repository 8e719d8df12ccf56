/*
 * Words the broker connection's states for the operator, as plain functions without state. Equal
 * arguments give equal text, which lets a caller suppress repeats by comparing strings. Both
 * failure messages end with the same note on retries.
 */
#include "mqtt/mqtt_texts.h"

namespace incubator {
namespace {

// The same words for every try, so that a repeated failure is said once.
constexpr const char* kRetryText = " Повторы с паузой от 1 до 30 с.";

// Codes 1 to 5 are the refusals defined by MQTT 3.1.1; another code is shown by number, so 7 reads
// "код 7".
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
    // Drops one final period because the message adds its own: "timeout" and "timeout." give the
    // same sentence. The view points into reason, which outlives it.
    const std::string_view sentence = reason.ends_with('.') ? std::string_view(reason).substr(0, reason.size() - 1) : reason;
    return "MQTT: нет соединения с брокером " + broker + ": " + std::string(sentence) + "." + kRetryText;
}

std::string mqttRefusedText(const std::string& broker, int connackCode)
{
    return "MQTT: брокер " + broker + " отказал в соединении: " + refusalReason(connackCode) + "." + kRetryText;
}

std::string mqttDroppedEventsText(std::size_t count)
{
    return "MQTT: " + std::to_string(count) + " событий не дождались соединения и отброшены.";
}

std::string mqttInvalidTopicText(const std::string& topic)
{
    return "MQTT: тема \"" + topic + "\" не годится (пустой уровень в начале или конце, + или #); публикация выключена.";
}

std::string mqttUnknownCommandText(std::string_view payload)
{
    return "MQTT: неизвестная команда \"" + std::string(payload.substr(0, 40)) + "\" не выполнена.";
}

std::string mqttOffText() { return "MQTT: публикация выключена."; }

}  // namespace incubator
