// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What arrives on the command topic, judged so that whatever a peer sends
// costs the program a few counters: only "ack" acts, and at most once a
// second; everything else is refused, and the refusals are said at most once
// a minute: the first of a quiet spell at once with its reason, the rest as
// a count a minute later. A payload longer than any command is judged by its
// length alone and never copied.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace incubator {

class MqttCommandGate {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t kMaxCommandBytes = 16;
    static constexpr Clock::duration kAcknowledgeInterval = std::chrono::seconds(1);
    static constexpr Clock::duration kReportInterval = std::chrono::minutes(1);

    // One message's payload: true when it is an "ack" to act on now.
    bool take(std::string_view payload, Clock::time_point now);
    // The event line about the refused messages not said yet, when one is due.
    std::optional<std::string> dueReport(Clock::time_point now);
    // When the refused messages not said yet are due; nothing when there are none.
    std::optional<Clock::time_point> nextReportAt() const;

private:
    void refuse(std::string_view payload);

    std::optional<Clock::time_point> lastAcknowledge_;
    std::optional<Clock::time_point> lastReport_;
    std::size_t unsaid_ = 0;   // refused since the last report
    std::string firstUnsaid_;  // the line that tells the first of them alone
};

}  // namespace incubator
