// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The automatic save: record lines received since the last save are appended
// to one statistics file per day, <log folder>/yyyy-mm-dd.txt.

#include "core/history/record_line.h"

#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include <sys/stat.h>

namespace incubator {

std::filesystem::path dayFilePath(const std::filesystem::path& logFolder, const LocalDateTime& today);

struct FlushResult {
    bool dayFileCreated = false;  // a new day began: the caller empties the history list
    bool written = false;         // the text is on disk (flushPendingLog has emptied it)
    std::error_code error;        // why it was not, when it was not
};

// Creates the folder and the day's file when missing, then appends `pending`
// byte for byte and makes it durable. On success `pending` is emptied; on any
// failure it is kept whole for the next flush and the file is left as it was
// before the append, so a retry never writes a line twice. Nothing another
// user may have planted is written through: a day file that is a symbolic
// link, a link on the way that the kernel's protected-links rule would not
// follow, and a folder on the way or a day file of another user (neither
// root nor this user) are refused.
FlushResult flushPendingLog(const std::filesystem::path& logFolder, const LocalDateTime& today, std::string& pending);
// The same without emptying anything: `written` says `text` is on disk.
FlushResult appendToDayFile(const std::filesystem::path& logFolder, const LocalDateTime& today, std::string_view text);

// Who may own the file an append goes to.
enum class AppendTarget {
    ExistingFile, // the file must exist and belong to root or to this user (the day file)
    OwnFileOnly   // created (mode 600) when missing; refused when it belongs to another user or has other names
};

// Whether a file with this status may be appended to as `target` says.
[[nodiscard]] std::error_code checkAppendTarget(const struct stat& file, AppendTarget target);

// Appends all of `text` to the regular file at `path` and syncs it, never
// through a symbolic link, with the day file's rule for the folders on the
// way; on failure the file is cut back to its old size.
// Returns the first error met, none on success.
[[nodiscard]] std::error_code appendDurably(const std::filesystem::path& path, std::string_view text,
                                            AppendTarget target);

// Appends the whole content of the regular file at `path` to `text`, never
// through a symbolic link, and only when it belongs to this user and has no
// other name (AppendTarget::OwnFileOnly's rule).
[[nodiscard]] std::error_code readOwnFileWhole(const std::filesystem::path& path, std::string& text);

// Cuts the regular file at `path` (AppendTarget::ExistingFile's rule) back
// to `length` bytes when it is longer, and syncs it. A missing file or folder is no error.
[[nodiscard]] std::error_code cutBackDurably(const std::filesystem::path& path, std::uintmax_t length);

// The longest automatic-save interval its timer can count: the interval's
// milliseconds must fit in an int (35791 minutes, almost 25 days).
inline constexpr int kLongestAutoSaveMinutes = INT_MAX / 60000;

// `LogFile`/`Time` as the save timer can take it: a negative value means
// never (0), a longer one than the timer can count is cut to its limit.
int autoSaveMinutesFromStored(int stored);

}  // namespace incubator
