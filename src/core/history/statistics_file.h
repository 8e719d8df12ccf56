// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a statistics file: its lines as the history list holds them, and
// the sample entry of every non-empty line, walked as a load walks them.

#include "core/history/sample_history.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace incubator {

// Reads the whole regular file at `path` into `bytes`.
[[nodiscard]] std::error_code readStatisticsFile(const std::filesystem::path& path, std::string& bytes);

// The file's lines: CR LF, LF, a lone CR (the history list breaks lines
// there too, so line and sample indices stay equal) and a last line without
// a break all end a line; a file ending in a break has no extra empty line
// after it.
std::vector<std::string> statisticsFileLines(std::string_view bytes);

// A line whose field did not convert: where the walk stopped.
struct StatisticsLoadFailure {
    std::size_t lineIndex = 0;  // 0-based index in the lines
    std::string text;           // the field text that did not convert
};

struct StatisticsWalk {
    // Entry i belongs to line i, up to where the walk ended; nothing for an
    // empty line, whose sample entry keeps what it held.
    std::vector<std::optional<Sample>> samples;
    // The walk reached HistoryCapacity with lines left: those have no entry.
    bool capacityExceeded = false;
    std::optional<StatisticsLoadFailure> failure;  // the walk stopped before this line
};

// Walks `lines` as a load does: temperatures accept "," and "." as the
// decimal mark, humidity is kept as its low byte ("-1" gives 255), the heater
// flag comes from the output mask.
StatisticsWalk walkStatisticsLines(const std::vector<std::string>& lines);

}  // namespace incubator
