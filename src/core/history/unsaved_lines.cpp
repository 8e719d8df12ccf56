// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/history/unsaved_lines.h"

#include "core/common/durable_file.h"
#include "core/history/day_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace incubator {
namespace {

namespace fs = std::filesystem;

// Keeps lines the day file did not take and adds them to it later. Spilling appends them to the
// first place that accepts them. Recovery goes through each such file in stages: it renames the
// file aside, sorts its lines, notes the lengths of the two target files, appends, then removes
// the moved-aside file and last the note. If a run is interrupted, the next one uses the note to
// cut the targets back to their old lengths, so the same lines are not added twice.
constexpr std::string_view kLineBreak = "\r\n";

std::error_code lastError() { return {errno, std::system_category()}; }

fs::path absoluteFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    // An unset, empty or relative value counts as missing; a relative one would depend on the
    // working directory.
    if (value == nullptr || value[0] != '/') return {};
    return value;
}

// The folder entry of a file made, renamed or removed is durable only once its folder is synced.
std::error_code syncFolder(const FileDescriptor& folder)
{
    // EINVAL means this kind of descriptor cannot be synced, which is not taken as a failure.
    return ::fsync(folder.get()) != 0 && errno != EINVAL ? lastError() : std::error_code{};
}

std::error_code spillTo(const fs::path& file, std::string_view pending)
{
    FileDescriptor folder;
    const PathRules privateFolders{
        .trustedOwnersOnly = true, .missingFolders = MissingFolders::AllMade, .newFolderMode = 0700};
    // The folder comes first because it may have to be made, and its descriptor is needed for the
    // sync after the append.
    std::error_code error = openFolder(file.parent_path(), privateFolders, folder);
    if (!error) error = appendDurably(file, pending, AppendTarget::OwnFileOnly);
    if (!error) error = syncFolder(folder);
    return error;
}

// Its size, 0 for a file that is not there.
std::uintmax_t sizeOf(const fs::path& file)
{
    struct stat status {};
    // lstat() measures a symbolic link itself, not the file it points to.
    return ::lstat(file.c_str(), &status) == 0 ? static_cast<std::uintmax_t>(status.st_size) : 0;
}

bool exists(const FileDescriptor& folder, const fs::path& file)
{
    struct stat status {};
    return ::fstatat(folder.get(), file.filename().c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

std::error_code removeIn(const FileDescriptor& folder, const fs::path& file)
{
    if (::unlinkat(folder.get(), file.filename().c_str(), 0) != 0) return lastError();
    return syncFolder(folder);
}

std::optional<std::uintmax_t> numberOf(std::string_view text)
{
    std::uintmax_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars() stops at the first character that is no digit, so the end is compared too:
    // "12x" is refused, as are an empty text and a number too large.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

fs::path userStateFolder()
{
    // XDG_STATE_HOME wins over HOME. With neither, the empty path tells unsavedLinesFiles() to
    // leave out the second place.
    if (fs::path state = absoluteFromEnvironment("XDG_STATE_HOME"); !state.empty()) return state;
    if (fs::path home = absoluteFromEnvironment("HOME"); !home.empty()) return home / ".local" / "state";
    return {};
}

std::vector<fs::path> unsavedLinesFiles(const fs::path& configPath, const fs::path& stateFolder)
{
    const fs::path name = configPath.stem().string() + ".unsaved.txt";
    // The order matters: spilling stops at the first file that works, so the one beside the
    // configuration is tried first.
    std::vector<fs::path> files{configPath.parent_path() / name};
    if (!stateFolder.empty()) files.push_back(stateFolder / "incubator-monitor" / name);
    return files;
}

SpillResult spillUnsavedLines(std::span<const fs::path> files, std::string_view pending)
{
    SpillResult result;
    for (const fs::path& file : files) {
        // Each attempt replaces the error of the one before. When all fail, the last error is
        // reported; after a success there is none.
        result.error = spillTo(file, pending);
        if (!result.error) {
            result.file = file;
            break;
        }
    }
    return result;
}

RecoveryFiles recoveryFiles(const fs::path& unsavedFile)
{
    // All names share one folder, so a single folder descriptor serves the later renames and
    // removals. "a.unsaved.txt" gives "a.unsaved.recovering.txt".
    const fs::path folder = unsavedFile.parent_path();
    const std::string stem = unsavedFile.stem().string();
    return {unsavedFile, folder / (stem + ".recovering.txt"), folder / (stem + ".recovering.undo"),
            folder / (stem + ".rejected.txt")};
}

// The kept lines move towards the front of the text they are read from, so
// the text is never held twice.
SortedLines keepRecordLines(std::string& text)
{
    SortedLines sorted;
    // With a break in front of the first line too, each line can be handled as a break plus its
    // text.
    if (!text.starts_with(kLineBreak)) text.insert(0, kLineBreak);
    std::size_t kept = 0;
    for (std::size_t start = kLineBreak.size();;) {
        // Without another break find() gives npos, and the minimum makes the last line end with
        // the text.
        const std::size_t end = std::min(text.find(kLineBreak, start), text.size());
        const std::string_view line(text.data() + start, end - start);
        if (isRecordLine(line)) {
            // The line with the break before it; `kept` is never past that break.
            const std::size_t from = start - kLineBreak.size();
            // Only text up to `end` is overwritten, so the lines still to be read stay whole. In
            // "\r\nbad\r\n" followed by a record, the record and its break move to position 0.
            std::copy(text.data() + from, text.data() + end, text.data() + kept);
            kept += end - from;
            ++sorted.recordLines;
        } else if (!line.empty()) {  // an empty line is no line at all
            sorted.otherText.append(kLineBreak).append(line);
            ++sorted.otherLines;
        }
        if (end == text.size()) break;
        start = end + kLineBreak.size();
    }
    text.resize(kept);
    return sorted;
}

UnsavedFileRecovery::UnsavedFileRecovery(const fs::path& unsavedFile, fs::path logFolder, const LocalDateTime& today)
    : files_(recoveryFiles(unsavedFile)), logFolder_(std::move(logFolder)), today_(today)
{
}

bool UnsavedFileRecovery::step()
{
    // Each call runs one stage, which names the next, so a caller can do other work between steps.
    // Once Done is reached, further calls change nothing and return false.
    switch (stage_) {
    case Stage::UndoInterrupted: stage_ = undoInterrupted(); break;
    case Stage::MoveAside: stage_ = moveAside(); break;
    case Stage::Read: stage_ = read(); break;
    case Stage::NoteLengths: stage_ = noteLengths(); break;
    case Stage::AppendRejected: stage_ = appendRejected(); break;
    case Stage::AppendRecorded: stage_ = appendRecorded(); break;
    case Stage::RemoveMovedAside: stage_ = removeMovedAside(); break;
    case Stage::RemoveNote: stage_ = removeNote(); break;
    case Stage::Done: return false;
    }
    return stage_ != Stage::Done;
}

// A folder that is not there holds no lines. Lines found beside a note were
// maybe partly appended by a recovery that was killed: that is undone.
UnsavedFileRecovery::Stage UnsavedFileRecovery::undoInterrupted()
{
    const PathRules trustedFolders{.trustedOwnersOnly = true};
    // Opens the folder that the later stages work in, so this stage must run first.
    std::error_code error = openFolder(files_.waiting.parent_path(), trustedFolders, folder_);
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) return Stage::Done;
    if (error) return fail(files_.waiting, error, false);
    const bool movedAside = exists(folder_, files_.movedAside);
    // The note is written before anything is appended. Without one the targets are untouched, and
    // a moved-aside file can simply be read again.
    if (!exists(folder_, files_.undoNote)) return movedAside ? Stage::Read : Stage::MoveAside;
    // A note without a moved-aside file means the lines were already added and only the note is
    // left to remove.
    if (movedAside) {
        std::string note;
        error = readOwnFileWhole(files_.undoNote, note);
        // The note holds the day file's length, the rejected file's length and the day file's
        // path, one after the other. The path comes last and runs to the end, so it may itself
        // contain a line break. If there is no first break, npos + 1 wraps to 0, the second search
        // finds nothing either, and the note is refused below.
        const std::size_t first = note.find('\n'), second = note.find('\n', first + 1);
        const auto dayFile = numberOf(std::string_view(note).substr(0, first));
        const auto rejected = numberOf(std::string_view(note).substr(first + 1, second - first - 1));
        if (!error && (second == std::string::npos || !dayFile || !rejected))
            error = std::make_error_code(std::errc::invalid_argument);
        if (!error) error = cutBack({*dayFile, *rejected, note.substr(second + 1)});
        if (error) return fail(files_.movedAside, error, true);
    }
    // The note goes only after the cut succeeded; removed earlier, the old lengths would be lost.
    error = removeIn(folder_, files_.undoNote);
    if (error) return fail(movedAside ? files_.movedAside : files_.undoNote, error, movedAside);
    return movedAside ? Stage::Read : Stage::MoveAside;
}

// Only a file of this user with no other name is taken: what another user
// planted stays where it is, unread.
UnsavedFileRecovery::Stage UnsavedFileRecovery::moveAside()
{
    struct stat status {};
    const int folder = folder_.get();
    // No waiting file is the normal end, also after a completed round, since removeNote() leads
    // back here.
    if (::fstatat(folder, files_.waiting.filename().c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Stage::Done : fail(files_.waiting, lastError(), false);
    std::error_code error = checkAppendTarget(status, AppendTarget::OwnFileOnly);
    // RENAME_NOREPLACE makes the call fail rather than overwrite a moved-aside file, whose lines
    // would be lost.
    if (!error && ::renameat2(folder, files_.waiting.filename().c_str(), folder, files_.movedAside.filename().c_str(),
                              RENAME_NOREPLACE) != 0)
        error = lastError();
    if (!error) error = syncFolder(folder_);
    return error ? fail(files_.waiting, error, false) : Stage::Read;
}

UnsavedFileRecovery::Stage UnsavedFileRecovery::read()
{
    lines_.clear();
    if (auto error = readOwnFileWhole(files_.movedAside, lines_)) return fail(files_.movedAside, error, false);
    sorted_ = keepRecordLines(lines_);
    return Stage::NoteLengths;
}

UnsavedFileRecovery::Stage UnsavedFileRecovery::noteLengths()
{
    // The path is noted along with the lengths because a later start may fall on another day and
    // must still cut back this file.
    const fs::path dayFile = dayFilePath(logFolder_, today_);
    lengths_ = {sizeOf(dayFile), sizeOf(files_.rejected), dayFile};
    const std::string note =
        std::to_string(lengths_.dayFile) + "\n" + std::to_string(lengths_.rejected) + "\n" + dayFile.string();
    // The note must be in place before the first append. Nothing has been appended yet, so a
    // failure here needs no cutting back.
    if (auto error = replaceFileDurably(files_.undoNote, note)) return fail(files_.movedAside, error, true);
    return Stage::AppendRejected;
}

UnsavedFileRecovery::Stage UnsavedFileRecovery::appendRejected()
{
    if (sorted_.otherLines == 0) return Stage::AppendRecorded;
    if (auto error = appendDurably(files_.rejected, sorted_.otherText, AppendTarget::OwnFileOnly)) return giveUp(error);
    return Stage::AppendRecorded;
}

UnsavedFileRecovery::Stage UnsavedFileRecovery::appendRecorded()
{
    // keepRecordLines() has left only record lines in lines_, each with its break in front.
    const FlushResult flushed = appendToDayFile(logFolder_, today_, lines_);
    result_.dayFileCreated = result_.dayFileCreated || flushed.dayFileCreated;
    return flushed.error ? giveUp(flushed.error) : Stage::RemoveMovedAside;
}

// Once the moved-aside file is gone, its lines count as recovered. The note
// goes only once that is on disk: else the next start sorts it out.
UnsavedFileRecovery::Stage UnsavedFileRecovery::removeMovedAside()
{
    // This removal is the turning point: until it succeeds, a failure can still undo the appends,
    // because the lines are kept in the moved-aside file.
    if (::unlinkat(folder_.get(), files_.movedAside.filename().c_str(), 0) != 0) return giveUp(lastError());
    // Added rather than set, because one recovery may go through several rounds.
    result_.recoveredLines += sorted_.recordLines;
    if (sorted_.recordLines != 0) result_.dayFile = lengths_.dayFilePath;
    result_.rejectedLines += sorted_.otherLines;
    if (sorted_.otherLines != 0) result_.rejectedFile = files_.rejected;
    // Not giveUp(): the moved-aside file has been unlinked, and cutting back now could destroy the
    // last copy of its lines.
    if (auto error = syncFolder(folder_)) return fail(files_.movedAside, error, false);
    return Stage::RemoveNote;
}

// A note left behind alone is removed by the next start. Lines spilled
// meanwhile are next.
UnsavedFileRecovery::Stage UnsavedFileRecovery::removeNote()
{
    (void)removeIn(folder_, files_.undoNote);
    return Stage::MoveAside;
}

UnsavedFileRecovery::Stage UnsavedFileRecovery::giveUp(std::error_code error)
{
    // cutBack() returns an empty error on success, and only then is the note removed. Otherwise it
    // stays, so that the next start can try the cut again.
    if (!cutBack(lengths_)) (void)removeIn(folder_, files_.undoNote);
    return fail(files_.movedAside, error, true);
}

UnsavedFileRecovery::Stage UnsavedFileRecovery::fail(const fs::path& file, std::error_code error, bool linesWaiting)
{
    // Any failure ends this recovery; linesWaiting tells the caller whether lines are reported as
    // still waiting in a file.
    result_.failures.push_back({file, error, linesWaiting});
    return Stage::Done;
}

std::error_code UnsavedFileRecovery::cutBack(const Lengths& lengths)
{
    // If the first cut fails the day file is left alone, and the callers keep the note for another
    // try.
    if (auto error = cutBackDurably(files_.rejected, lengths.rejected)) return error;
    return cutBackDurably(lengths.dayFilePath, lengths.dayFile);
}

RecoveryResult recoverUnsavedLines(std::span<const fs::path> files, const fs::path& logFolder, const LocalDateTime& today)
{
    RecoveryResult result;
    for (const fs::path& file : files) {
        UnsavedFileRecovery recovery(file, logFolder, today);
        // The stages run to the end here without a pause. A failure ends only this file's
        // recovery, and the next file still gets its turn.
        while (recovery.step()) {
        }
        const RecoveryResult& one = recovery.result();
        result.dayFileCreated = result.dayFileCreated || one.dayFileCreated;
        result.failures.insert(result.failures.end(), one.failures.begin(), one.failures.end());
        result.recoveredLines += one.recoveredLines;
        result.rejectedLines += one.rejectedLines;
        // Only a file that contributed lines sets the path, so a later one without any does not
        // clear it; with several, the last one stands.
        if (!one.dayFile.empty()) result.dayFile = one.dayFile;
        if (!one.rejectedFile.empty()) result.rejectedFile = one.rejectedFile;
    }
    return result;
}

}  // namespace incubator
