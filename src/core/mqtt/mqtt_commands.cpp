// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/mqtt/mqtt_commands.h"

#include "core/mqtt/mqtt_messages.h"
#include "core/mqtt/mqtt_texts.h"

#include <utility>

namespace incubator {

// Splits incoming payloads into acknowledgements to act on and refusals to report. take() passes
// what it turns down to refuse(), which counts it and words only the first; dueReport() later
// turns the count into one line and resets it, on the schedule nextReportAt() sets.
bool MqttCommandGate::take(std::string_view payload, Clock::time_point now)
{
    if (payload == kAcknowledgeCommand && (!lastAcknowledge_ || now - *lastAcknowledge_ >= kAcknowledgeInterval)) {
        // Moves only on an accepted "ack", so a flood of early ones cannot postpone the next
        // acceptance.
        lastAcknowledge_ = now;
        return true;
    }
    refuse(payload);
    return false;
}

// Only the first refusal of a report is described, so a flood builds no text.
void MqttCommandGate::refuse(std::string_view payload)
{
    if (unsaid_++ > 0) return;
    if (payload.size() > kMaxCommandBytes) firstUnsaid_ = mqttLongCommandText(payload.size(), kMaxCommandBytes);
    else if (payload == kAcknowledgeCommand) firstUnsaid_ = mqttAcknowledgeTooSoonText();
    else firstUnsaid_ = mqttUnknownCommandText(payload);
}

std::optional<std::string> MqttCommandGate::dueReport(Clock::time_point now)
{
    const auto dueAt = nextReportAt();
    if (!dueAt || now < *dueAt) return std::nullopt;
    lastReport_ = now;
    const std::size_t count = std::exchange(unsaid_, 0);
    return count == 1 ? std::move(firstUnsaid_) : mqttRefusedCommandsText(count, kMaxCommandBytes);
}

std::optional<MqttCommandGate::Clock::time_point> MqttCommandGate::nextReportAt() const
{
    if (unsaid_ == 0) return std::nullopt;
    // Before any report the clock's epoch stands in, making the first refusal due at once.
    return lastReport_ ? *lastReport_ + kReportInterval : Clock::time_point{};
}

}  // namespace incubator
