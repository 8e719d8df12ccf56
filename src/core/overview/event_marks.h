// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recorder's event lines ("2026-12-14 16:54:36<TAB>T1<TAB>text") read
// back for the history: alarm moments and check-byte failures. A line may
// carry a prefix (a journal's own time and program name); lines without an
// event are passed over.

#include "core/overview/history_store.h"

#include <string_view>
#include <vector>

namespace incubator {

// The events of `text` on the store's time axis, in time order.
std::vector<EventMark> readEventMarks(std::string_view text, std::int64_t origin);

// Channels of the alarms ("T1", "T2", "HM", "turn", "watch", "alarm").
bool isAlarmEvent(const EventMark& event);
bool isCheckByteFailure(const EventMark& event);

}  // namespace incubator
