// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/overview/event_marks.h"

#include "core/link/link_texts.h"
#include "core/recorder/recorder_events.h"
#include "core/overview/local_time_axis.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace incubator {
namespace {

// Each '0' stands for any digit; the other characters must match as they are. The closing tab is
// part of the shape: it tells the recorder's moment from a journal's own "2026-12-14 16:54:36 "
// ahead of it.
constexpr std::string_view kMomentShape = "0000-00-00 00:00:00\t";

bool fitsShape(std::string_view text)
{
    if (text.size() < kMomentShape.size()) return false;
    for (std::size_t i = 0; i < kMomentShape.size(); ++i) {
        const char c = text[i];
        if (kMomentShape[i] == '0' ? c < '0' || c > '9' : c != kMomentShape[i]) return false;
    }
    return true;
}

// Makes no checks of its own: eventOf calls it only after fitsShape has found digits at these
// positions.
int number(std::string_view text, std::size_t at, std::size_t digits)
{
    int value = 0;
    for (std::size_t i = 0; i < digits; ++i) value = value * 10 + (text[at + i] - '0');
    return value;
}

std::optional<EventMark> eventOf(std::string_view line, std::int64_t origin, LocalTimeAxis& axis,
                                 std::int64_t& previous)
{
    for (std::size_t at = line.find('-'); at != std::string_view::npos && at >= 4; at = line.find('-', at + 1)) {
        // The '-' found is taken as the one after the year, so the candidate starts four
        // characters before it.
        const std::string_view rest = line.substr(at - 4);
        // A journal's "2026-12-14T16:54:36" fails at the 'T', and the search moves on to the next
        // '-'.
        if (!fitsShape(rest)) continue;
        const CalendarDate date{number(rest, 0, 4), number(rest, 5, 2), number(rest, 8, 2)};
        // `previous` takes the new time and goes into the next line's epochOf call, even if this
        // line is then dropped for want of a second tab, so the order of the lines matters.
        previous = axis.epochOf(date, number(rest, 11, 2), number(rest, 14, 2), number(rest, 17, 2), previous);
        const std::string_view fields = rest.substr(kMomentShape.size());
        const auto tab = fields.find('\t');
        if (tab == std::string_view::npos) return std::nullopt;
        std::string_view text = fields.substr(tab + 1);
        while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
        // The channel ends at the first tab; further tabs stay in the text. Subtracting the origin
        // turns the time into seconds on the store's axis.
        return EventMark{static_cast<std::int32_t>(previous - origin), std::string(fields.substr(0, tab)),
                         std::string(text)};
    }
    return std::nullopt;
}

}  // namespace

std::vector<EventMark> readEventMarks(std::string_view text, std::int64_t origin)
{
    std::vector<EventMark> events;
    LocalTimeAxis axis;
    std::int64_t previous = std::numeric_limits<std::int64_t>::min();
    for (std::size_t at = 0; at < text.size();) {
        // A last line without a newline ends where the text ends.
        const auto end = std::min(text.find('\n', at), text.size());
        if (auto event = eventOf(text.substr(at, end - at), origin, axis, previous)) events.push_back(std::move(*event));
        at = end + 1;
    }
    // Stable, so events of the same second keep their order in the text.
    std::stable_sort(events.begin(), events.end(),
                     [](const EventMark& a, const EventMark& b) { return a.second < b.second; });
    return events;
}

bool isAlarmEvent(const EventMark& event)
{
    static const std::array<std::string_view, 6> kChannels = {
        alarmChannelName(AlarmChannel::T1), alarmChannelName(AlarmChannel::T2), alarmChannelName(AlarmChannel::HM),
        alarmChannelName(AlarmChannel::Turn), kWatchChannel, kAlarmChannel};
    return std::find(kChannels.begin(), kChannels.end(), event.channel) != kChannels.end();
}

bool isCheckByteFailure(const EventMark& event)
{
    // Both must match exactly: if kChecksumMismatchText is reworded, lines recorded with the old
    // words no longer count in summarizeDay.
    return event.channel == kPortChannel && event.text == kChecksumMismatchText;
}

}  // namespace incubator
