// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/mqtt/mqtt_commands.h"
#include "core/mqtt/mqtt_texts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace incubator {
namespace {

using Clock = MqttCommandGate::Clock;
using std::chrono::milliseconds;

Clock::time_point at(long ms) { return Clock::time_point{} + std::chrono::hours(1) + milliseconds(ms); }

const std::string kLong(4000, 'x');

TEST(MqttCommands, AckActsAtMostOnceASecondAndRefusalsAreSaidAtMostOnceAMinute)
{
    struct Step {
        long atMs;
        std::string payload;
        bool acts;
        std::optional<std::string> report;  // asked right after the message
    } const steps[] = {
        {0, "ack", true, std::nullopt},
        // Too soon after the one acted on; the first refusal is said at once.
        {999, "ack", false, mqttAcknowledgeTooSoonText()},
        {1000, "ack", true, std::nullopt},
        // Only the exact word acts; the rest waits for the minute to end.
        {1100, "ACK", false, std::nullopt},
        {1200, "ack ", false, std::nullopt},
        {1300, "ack\n", false, std::nullopt},
        {1400, "", false, std::nullopt},
        {1500, kLong, false, std::nullopt},
        // A refusal does not hold the next acknowledgement back.
        {2000, "ack", true, std::nullopt},
        {60998, "junk", false, std::nullopt},
        {60999, "junk", false, mqttRefusedCommandsText(7, MqttCommandGate::kMaxCommandBytes)},
        // One refusal in a report is told with its reason.
        {61000, std::string(MqttCommandGate::kMaxCommandBytes + 1, 'y'), false, std::nullopt},
        {121000, "ack", true, mqttLongCommandText(MqttCommandGate::kMaxCommandBytes + 1, MqttCommandGate::kMaxCommandBytes)},
        // After a quiet minute the next refusal is said at once again.
        {182000, std::string(MqttCommandGate::kMaxCommandBytes, 'z'), false,
         mqttUnknownCommandText(std::string(MqttCommandGate::kMaxCommandBytes, 'z'))},
    };
    MqttCommandGate gate;
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.atMs) + " ms: \"" + step.payload.substr(0, 20) + "\"");
        EXPECT_EQ(gate.take(step.payload, at(step.atMs)), step.acts);
        EXPECT_EQ(gate.dueReport(at(step.atMs)), step.report);
    }
}

TEST(MqttCommands, ReportIsDueAMinuteAfterTheLastOne)
{
    MqttCommandGate gate;
    EXPECT_FALSE(gate.nextReportAt());
    EXPECT_FALSE(gate.take("junk", at(0)));
    EXPECT_EQ(gate.nextReportAt(), std::optional(Clock::time_point{}));  // never said: due at once
    EXPECT_EQ(gate.dueReport(at(0)), mqttUnknownCommandText("junk"));
    EXPECT_FALSE(gate.nextReportAt());
    EXPECT_FALSE(gate.take("junk", at(5000)));
    EXPECT_EQ(gate.nextReportAt(), std::optional(at(60000)));
    EXPECT_FALSE(gate.dueReport(at(59999)));
    EXPECT_EQ(gate.dueReport(at(60000)), mqttUnknownCommandText("junk"));
}

// A minute of 10 000 messages a second, an "ack" every tenth of a second
// among them: one line at once, one with the count, an ack each second.
TEST(MqttCommands, FloodIsCountedNotSaid)
{
    MqttCommandGate gate;
    int acted = 0;
    std::size_t refused = 0;
    std::vector<std::string> said;
    for (long tick = 0; tick <= 600000; ++tick) {  // every 0.1 ms for 60 s
        const long ms = tick / 10;
        const bool ack = tick % 1000 == 0;
        if (gate.take(ack ? "ack" : (tick % 100 == 99 ? std::string_view(kLong) : "junk"), at(ms))) ++acted;
        else ++refused;
        if (auto report = gate.dueReport(at(ms))) said.push_back(*report);
    }
    EXPECT_EQ(acted, 61);
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0], mqttUnknownCommandText("junk"));
    EXPECT_EQ(said[1], mqttRefusedCommandsText(refused - 1, MqttCommandGate::kMaxCommandBytes));
}

}  // namespace
}  // namespace incubator
