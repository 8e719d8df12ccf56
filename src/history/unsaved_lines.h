#pragma once
// Record lines that the last flush before closing could not write to the day
// file (a full disk, a folder that went read-only) wait in an "unsaved lines"
// file until the next start appends them to the day file.

#include "history/record_line.h"

#include <filesystem>
#include <span>
#include <string_view>
#include <system_error>
#include <vector>

namespace incubator {

// The user's state folder of the XDG base directories: XDG_STATE_HOME when it
// is an absolute path, else ~/.local/state; empty when neither is known.
std::filesystem::path userStateFolder();

// Where the unsaved lines may wait, in the order they are tried: beside the
// configuration file, then in the program's folder of the user's state
// folder. Both are named after the configuration file.
std::vector<std::filesystem::path> unsavedLinesFiles(const std::filesystem::path& configPath,
                                                     const std::filesystem::path& stateFolder);

struct SpillResult {
    std::filesystem::path file;  // where the lines went, when they did
    std::error_code error;       // the last place's error, when none took them
};

// Appends `pending` byte for byte to the first of `files` that takes all of
// it, creating the file (mode 600, its folder 700) when missing. A symbolic
// link, or a file of another user, is refused and the next place tried.
SpillResult spillUnsavedLines(std::span<const std::filesystem::path> files, std::string_view pending);

struct RecoveryFailure {
    std::filesystem::path file;
    std::error_code error;
    bool dayFileRefused = false;  // the file was read; the day file would not take its lines
};

struct RecoveryResult {
    bool dayFileCreated = false;            // the caller empties the history list, as after any flush
    std::vector<RecoveryFailure> failures;  // files left in place for the next start
};

// Appends the text of every unsaved-lines file that exists to today's day
// file, then removes it. A file that cannot be read (a link, another user's)
// or appended stays where it is.
RecoveryResult recoverUnsavedLines(std::span<const std::filesystem::path> files,
                                   const std::filesystem::path& logFolder, const LocalDateTime& today);

}  // namespace incubator
