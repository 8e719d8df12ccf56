#pragma once
// The automatic save: record lines received since the last save are appended
// to one statistics file per day, <log folder>/yyyy-mm-dd.txt.

#include "history/record_line.h"

#include <filesystem>
#include <string>

namespace incubator {

std::filesystem::path dayFilePath(const std::filesystem::path& logFolder, const LocalDateTime& today);

struct FlushResult {
    bool dayFileCreated = false;  // a new day began: the caller empties the history list
    bool written = false;         // the pending text is on disk and was emptied
};

// Creates the folder and the day's file when missing, then appends `pending`
// byte for byte and makes it durable. On success `pending` is emptied; on any
// failure it is kept whole for the next flush and the file is left as it was
// before the append, so a retry never writes a line twice.
FlushResult flushPendingLog(const std::filesystem::path& logFolder, const LocalDateTime& today, std::string& pending);

}  // namespace incubator
