// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Record lines that the last flush before closing could not write to the day
// file (a full disk, a folder that went read-only) wait in an "unsaved lines"
// file until the next start appends them to the day file. Lines there that
// are no record lines (a damaged file) go to a rejected-lines file beside it.

#include "core/common/file_descriptor.h"
#include "core/history/record_line.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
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
// it, creating the file (mode 600, its folders 700) when missing. A symbolic
// link, a file of another user, and a path through a folder of another user
// than root or through a link the kernel's protected-links rule would not
// follow are refused and the next place tried.
SpillResult spillUnsavedLines(std::span<const std::filesystem::path> files, std::string_view pending);

struct RecoveryFailure {
    std::filesystem::path file;  // where the lines are
    std::error_code error;
    bool linesWaiting = false;   // lines moved aside wait: newer ones must not reach the day file before them
};

struct RecoveryResult {
    bool dayFileCreated = false;            // the caller empties the history list, as after any flush
    std::vector<RecoveryFailure> failures;  // files left in place for the next start
    std::size_t recoveredLines = 0;         // record lines added to the day file
    std::filesystem::path dayFile;          // the last day file they went to
    std::size_t rejectedLines = 0;          // lines that were no record lines
    std::filesystem::path rejectedFile;     // the last file they went to
};

// The files one unsaved-lines file's recovery uses, all beside it.
struct RecoveryFiles {
    std::filesystem::path waiting;     // monitor.unsaved.txt: where the close puts the lines
    std::filesystem::path movedAside;  // monitor.unsaved.recovering.txt: the lines being recovered
    std::filesystem::path undoNote;    // monitor.unsaved.recovering.undo: the lengths to cut back to
    std::filesystem::path rejected;    // monitor.unsaved.rejected.txt: lines that are no record lines
};
RecoveryFiles recoveryFiles(const std::filesystem::path& unsavedFile);

// Keeps the record lines of `text` (CR LF before each line) in it, in order,
// and returns the other non-empty lines in the same form, with the counts.
struct SortedLines {
    std::size_t recordLines = 0;
    std::size_t otherLines = 0;
    std::string otherText;
};
SortedLines keepRecordLines(std::string& text);

// One unsaved-lines file's way into the day file, step by step, so that a
// kill at any moment leaves files from which the next start adds every line
// once, and no torn one: the file is moved aside, the lengths of the day file
// and of the rejected-lines file are noted durably before anything is
// appended to them, the moved-aside file is removed only once both appends
// are durable, and the note last. A start that finds the note beside the
// moved-aside file cuts both files back to the noted lengths and begins again;
// a note alone belongs to a recovery that was complete.
// Lines spilled while it runs (or after a failed one) wait in the file under
// its usual name and follow the moved-aside ones.
class UnsavedFileRecovery {
public:
    UnsavedFileRecovery(const std::filesystem::path& unsavedFile, std::filesystem::path logFolder,
                        const LocalDateTime& today);

    // Takes the next step; false once none is left.
    bool step();
    const RecoveryResult& result() const { return result_; }

private:
    enum class Stage {
        UndoInterrupted,
        MoveAside,
        Read,
        NoteLengths,
        AppendRejected,
        AppendRecorded,
        RemoveMovedAside,
        RemoveNote,
        Done
    };
    struct Lengths {
        std::uintmax_t dayFile = 0;
        std::uintmax_t rejected = 0;
        std::filesystem::path dayFilePath;
    };

    Stage undoInterrupted();
    Stage moveAside();
    Stage read();
    Stage noteLengths();
    Stage appendRejected();
    Stage appendRecorded();
    Stage removeMovedAside();
    Stage removeNote();
    // A step that failed after the note: the appends are cut back, the lines wait.
    Stage giveUp(std::error_code error);
    Stage fail(const std::filesystem::path& file, std::error_code error, bool linesWaiting);
    std::error_code cutBack(const Lengths& lengths);

    RecoveryFiles files_;
    std::filesystem::path logFolder_;
    LocalDateTime today_;
    Stage stage_ = Stage::UndoInterrupted;
    FileDescriptor folder_;  // the unsaved-lines file's
    std::string lines_;      // the record lines being recovered
    SortedLines sorted_;
    Lengths lengths_;
    RecoveryResult result_;
};

// Recovers every unsaved-lines file that exists, in order, into today's day
// file. A file that cannot be read (a link, another user's) stays where it is.
RecoveryResult recoverUnsavedLines(std::span<const std::filesystem::path> files,
                                   const std::filesystem::path& logFolder, const LocalDateTime& today);

}  // namespace incubator
