// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The automatic save as the window runs it: each flush appends the pending
// record lines to the day file and reports what changed, so that a day file
// that cannot be written is never a silent loss. While writing fails the
// pending text is kept, up to a limit; the oldest lines beyond it go to an
// unsaved-lines file, or, when none takes them, are dropped and counted.

#include "core/history/day_file.h"
#include "core/history/sample_history.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace incubator {

// How many record lines the pending text holds at most while the day file
// cannot be written: a full history, about 6 MB, a day of samples at one a second.
inline constexpr std::size_t kPendingLineLimit = HistoryCapacity;

struct AutomaticSaveReport {
    bool dayFileCreated = false;     // a new day began: the caller empties the history list
    bool written = false;            // every pending line is in the day file
    std::error_code error;           // why not, when not
    std::filesystem::path dayFile;   // where the lines go
    bool failureBegan = false;       // the first failing flush after working ones (or at start)
    bool writingResumed = false;     // the first working flush after failing ones
    std::size_t pendingLines = 0;    // lines waiting in the pending text after this flush
    // Since writing began to fail: lines moved from the pending text to an
    // unsaved-lines file (the last one used is `spillFile`), and lines lost.
    std::size_t movedLines = 0;
    std::filesystem::path spillFile;
    std::size_t droppedLines = 0;
};

// One flush's file work, taken apart from the pending text so that it can
// run on another thread: it touches the files only.
struct SaveJob {
    std::filesystem::path logFolder;
    std::vector<std::filesystem::path> spillFiles;
    LocalDateTime today;
    std::string text;           // the pending text when the job was made
    bool recoverFirst = false;  // an unsaved-lines file may hold older lines: they go first
};

struct SaveOutcome {
    bool dayFileCreated = false;
    bool written = false;            // the job's text is in the day file
    std::error_code error;
    bool linesStillWaiting = false;  // an unsaved-lines file's lines could not be placed and wait
};

// Writes a job's waiting lines, then its text.
SaveOutcome runSaveJob(const SaveJob& job);

class AutomaticSave {
public:
    // `spillFiles` are the unsaved-lines files, in the order they are tried.
    AutomaticSave(std::filesystem::path logFolder, std::vector<std::filesystem::path> spillFiles,
                  std::size_t pendingLineLimit = kPendingLineLimit);

    // Writes lines that wait in an unsaved-lines file first, so the day file
    // keeps the order of reception, then `pending`; bounds `pending` when the
    // day file refuses it.
    AutomaticSaveReport flush(std::string& pending, const LocalDateTime& today);

    // flush() in two halves, for a job run elsewhere: the job copies the
    // pending text; its outcome takes the written lines out of `pending`,
    // which may have grown meanwhile.
    SaveJob prepare(const std::string& pending, const LocalDateTime& today) const;
    AutomaticSaveReport apply(std::string& pending, const SaveJob& job, const SaveOutcome& outcome);

    bool failing() const { return failing_; }

private:
    void moveOverflow(std::string& pending);

    std::filesystem::path logFolder_;
    std::vector<std::filesystem::path> spillFiles_;
    std::size_t pendingLineLimit_;
    bool failing_ = false;
    bool linesWaiting_ = true;  // an unsaved-lines file may hold lines older than the pending ones
    std::size_t movedLines_ = 0;
    std::filesystem::path spillFile_;
    std::size_t droppedLines_ = 0;
};

// The number of record lines in a pending text (each is preceded by CR LF).
std::size_t pendingLineCount(std::string_view pending);

}  // namespace incubator
