// SPDX-License-Identifier: GPL-3.0-or-later
#include "summary_input.h"

#include "core/alarms/stored_thresholds.h"
#include "core/batch/batch_settings.h"
#include "core/history/statistics_file.h"
#include "core/overview/day_bands.h"
#include "core/overview/event_marks.h"
#include "core/overview/history_loader.h"
#include "core/settings/ini_file.h"

#include <algorithm>
#include <iostream>

namespace incubator::tool {

// Separates the shared options from the other arguments, then builds one store from the named
// paths. Day files load first, because event marks are placed relative to the store's origin and
// day bands are set on the loaded store. Unreadable day files or an unreadable event log are
// reported without ending the load; only a store with no records does.
bool takeHistoryOptions(std::vector<std::string>& args, HistoryInput& input)
{
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const bool events = args[i] == "--events", config = args[i] == "--config";
        if (!events && !config) {
            rest.push_back(args[i]);
            continue;
        }
        if (i + 1 == args.size()) {
            std::cerr << "incubator-tool: " << args[i] << " needs a file\n";
            return false;
        }
        (events ? input.events : input.config) = args[++i];
    }
    // Replaced only on success, so a missing value leaves the caller's arguments as they were.
    args = rest;
    return true;
}

std::optional<HistoryStore> loadHistoryInput(HistoryInput& input)
{
    std::vector<std::filesystem::path> named(input.paths.begin(), input.paths.end());
    LoadControl control;
    HistoryLoad load = loadDayFiles(dayFilesOf(named), control);
    for (const FileFailure& failure : load.failures)
        std::cerr << "incubator-tool: " << failure.file.string() << ": " << failure.error.message() << '\n';
    if (const std::string skipped = skippedLinesText(load); !skipped.empty()) std::cerr << skipped << '\n';
    if (load.store.empty()) {
        std::cerr << "incubator-tool: no record lines in the files given\n";
        return std::nullopt;
    }
    if (input.events) {
        std::string text;
        // On failure eventsRead stays false, so the caller can tell an unread log from one that
        // was read but held no events.
        if (const std::error_code error = readStatisticsFile(*input.events, text))
            std::cerr << "incubator-tool: " << *input.events << ": " << error.message() << '\n';
        else {
            load.store.events() = readEventMarks(text, load.store.origin());
            input.eventsRead = true;
        }
    }
    if (input.config) {
        const IniFile ini(*input.config);
        const StoredBatch batch = readBatchSettings(ini);
        setDayBands(load.store, readStoredThresholds(ini).limits, &batch.settings);
    }
    // The store is a member of load, so returning it without std::move would copy it.
    return std::move(load.store);
}

}  // namespace incubator::tool
