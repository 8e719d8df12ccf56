// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Loading the day files of an incubation into one HistoryStore. Files are
// read whole and parsed on a few worker threads, one file at a time each;
// the caller may watch the progress and cancel from another thread. A line
// that is not a record line is skipped and named, and the rest loads.

#include "core/overview/history_store.h"

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace incubator {

// The day files ("yyyy-mm-dd.txt") of `folder`, oldest first.
std::vector<std::filesystem::path> dayFilesIn(const std::filesystem::path& folder);
// The date a day file's name gives, none for another name.
std::optional<CalendarDate> dayFileDate(const std::filesystem::path& file);
// Whatever the arguments name: day files of each folder, files as they are.
std::vector<std::filesystem::path> dayFilesOf(const std::vector<std::filesystem::path>& foldersOrFiles);

// Shared with the thread that watches a load.
struct LoadControl {
    std::atomic<bool> cancel{false};
    std::atomic<std::size_t> bytesDone{0};
    std::atomic<std::size_t> bytesTotal{0};
};

struct SkippedLine {
    std::filesystem::path file;
    std::size_t lineNumber = 0;  // 1-based
};

struct FileFailure {
    std::filesystem::path file;
    std::error_code error;
};

struct HistoryLoad {
    HistoryStore store;
    std::vector<SkippedLine> skipped;
    std::size_t skippedCount = 0;  // all of them; `skipped` names the first kNamedSkips
    std::vector<FileFailure> failures;
    bool cancelled = false;
    bool eventsRead = false;  // the store's events were read from an event log
};

inline constexpr std::size_t kNamedSkips = 1000;
inline constexpr int kLoadThreads = 2;

// Loads `files` (any order) on `threads` workers; the samples are placed by
// their local date and time, so a file's name does not decide its days.
HistoryLoad loadDayFiles(const std::vector<std::filesystem::path>& files, LoadControl& control,
                         int threads = kLoadThreads);
// The same for text already in memory, as one file named `name`.
HistoryLoad loadDayText(std::string_view text, const std::filesystem::path& name = "text");

// "Пропущено строк: 3 (2026-12-14.txt: 17, 18; 2026-12-15.txt: 4)"; empty when none was.
std::string skippedLinesText(const HistoryLoad& load, std::size_t namedAtMost = 10);

}  // namespace incubator
