// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recorder's event lines, one event a line on standard error: local
// time, channel and text, separated by tabs, the texts in the monitor's own
// words where it has them.
//
//   2026-12-14 16:54:36	T1	За пределами допустимых значений!

#include "core/alarms/alarm_rules.h"
#include "core/history/automatic_save.h"
#include "core/link/port_open_failure.h"
#include "core/pipeline/sample_pipeline.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace incubator {

// Channels besides the alarm channels T1, T2 and HM.
inline constexpr std::string_view kPortChannel = "port";     // the serial link and its data
inline constexpr std::string_view kLogChannel = "log";       // the day files
inline constexpr std::string_view kSoundChannel = "sound";   // the alarm sound
inline constexpr std::string_view kConfigChannel = "config"; // the configuration file
inline constexpr std::string_view kAlarmChannel = "alarm";   // all alarm channels at once
inline constexpr std::string_view kBatchChannel = "batch";   // the batch: its day, phase and limits
inline constexpr std::string_view kWatchChannel = "watch";   // the early warnings, each alarm with its own text
inline constexpr std::string_view kQtChannel = "qt";         // Qt's own warnings

inline constexpr std::string_view kAcknowledgedText = "Сброс тревоги";
inline constexpr std::string_view kNothingToAcknowledgeText = "Сброс тревоги: тревог нет";
inline constexpr std::string_view kDataResumedText = "Данные от инкубатора снова поступают.";

// A line break in `text` becomes a space: an event is one line.
std::string eventLine(const LocalDateTime& at, std::string_view channel, std::string_view text);
// The text as eventLine() writes it.
std::string eventText(std::string_view text);

std::string_view alarmChannelName(AlarmChannel channel);  // "T1", "T2", "HM", "turn", "watch"
// `latch` as the change left it: it says why the trays are latched.
std::string alarmChangeText(AlarmChannel channel, AlarmChange change, const AlarmLatch& latch);

std::string portOpenedText(const std::string& port);
// Could not open, and why; tried again every few seconds.
std::string portRetryingText(const std::string& port, const PortOpenFailure& failure);
std::string portLostText(const std::string& port);
std::string portReopenedText(const std::string& port);

// What a flush of the day file has to say: writing began to fail, or works
// again; nothing for a flush like the one before.
std::optional<std::string> saveEventText(const AutomaticSaveReport& report);

// The configuration was read, or, with `readError` set, its file is missing,
// a folder or unreadable and the defaults are used.
std::string configurationReadText(const std::string& path, const std::error_code& readError);

// The last line of a run: how many record lines it made, and whether all
// of them reached the day files.
std::string recorderStoppedText(std::size_t lines, bool allInDayFiles);

// Event lines the reader of standard error did not take in time.
std::string droppedEventsText(std::size_t dropped);

}  // namespace incubator
