// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What `summary` and `plot` share: day files and folders named on the
// command line, an optional event log and configuration, loaded into one
// store; warnings (skipped lines, unreadable files) go to standard error.

#include "core/overview/history_store.h"

#include <optional>
#include <string>
#include <vector>

namespace incubator::tool {

struct HistoryInput {
    std::vector<std::string> paths;  // folders and day files
    std::optional<std::string> events;
    std::optional<std::string> config;
    bool eventsRead = false;
};

// Takes --events FILE and --config FILE from `args` (the rest are left to
// the caller); false with a message on standard error when one lacks its value.
bool takeHistoryOptions(std::vector<std::string>& args, HistoryInput& input);

// Loads the input; nothing (a message on standard error) when no sample loaded.
std::optional<HistoryStore> loadHistoryInput(HistoryInput& input);

}  // namespace incubator::tool
