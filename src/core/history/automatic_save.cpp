// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/history/automatic_save.h"

#include "core/history/unsaved_lines.h"

#include <algorithm>

namespace incubator {
namespace {

// Moves pending record lines into the day file, and keeps, spills or drops them when that fails. A
// save goes through three steps: prepare() copies what the file work needs into a job,
// runSaveJob() does that work without touching the object, and apply() brings the outcome back
// into the pending text and the object's state. Counting and cutting rest on each pending line
// being preceded by a CR LF. The failure flag and the counts of moved and dropped lines last from
// one flush to the next until a write succeeds.
constexpr std::string_view kLineBreak = "\r\n";

// Where the text of the oldest `lines` lines ends: at the break that opens the next one.
std::size_t endOfOldestLines(std::string_view pending, std::size_t lines)
{
    std::size_t at = 0;
    // One break more than `lines` is looked for, because a break opens a line instead of closing
    // it. In "\r\nA\r\nB" with `lines` 1, the breaks are at 0 and 3, and 3 is where the oldest
    // line ends.
    for (std::size_t seen = 0; seen <= lines; ++seen) {
        at = pending.find(kLineBreak, seen == 0 ? 0 : at + kLineBreak.size());
        if (at == std::string_view::npos) return pending.size();
    }
    return at;
}

}  // namespace

std::size_t pendingLineCount(std::string_view pending)
{
    std::size_t count = 0;
    for (std::size_t at = pending.find(kLineBreak); at != std::string_view::npos;
         at = pending.find(kLineBreak, at + kLineBreak.size()))
        ++count;
    return count;
}

AutomaticSave::AutomaticSave(std::filesystem::path logFolder, std::vector<std::filesystem::path> spillFiles,
                             std::size_t pendingLineLimit)
    : logFolder_(std::move(logFolder)), spillFiles_(std::move(spillFiles)), pendingLineLimit_(pendingLineLimit)
{
}

AutomaticSaveReport AutomaticSave::flush(std::string& pending, const LocalDateTime& today)
{
    const SaveJob job = prepare(pending, today);
    return apply(pending, job, runSaveJob(job));
}

SaveJob AutomaticSave::prepare(const std::string& pending, const LocalDateTime& today) const
{
    return {logFolder_, spillFiles_, today, pending, linesWaiting_};
}

// An unsaved-lines file that cannot be read (another user's) keeps its lines
// and does not hold up the pending ones; a day file that refuses them does.
SaveOutcome runSaveJob(const SaveJob& job)
{
    SaveOutcome outcome;
    if (job.recoverFirst) {
        const RecoveryResult recovered = recoverUnsavedLines(job.spillFiles, job.logFolder, job.today);
        outcome.dayFileCreated = recovered.dayFileCreated;
        for (const RecoveryFailure& failure : recovered.failures) {
            if (!failure.linesWaiting) continue;
            outcome.linesStillWaiting = true;
            if (!outcome.error) outcome.error = failure.error;
        }
    }
    // Stopping here leaves `written` false, so the newer text stays pending and cannot get ahead
    // of older lines in the day file.
    if (outcome.error) return outcome;
    const FlushResult flushed = appendToDayFile(job.logFolder, job.today, job.text);
    // Recovery may already have made today's file, in which case the append finds it there; either
    // flag means a new day began.
    outcome.dayFileCreated = outcome.dayFileCreated || flushed.dayFileCreated;
    outcome.error = flushed.error;
    outcome.written = flushed.written;
    return outcome;
}

AutomaticSaveReport AutomaticSave::apply(std::string& pending, const SaveJob& job, const SaveOutcome& outcome)
{
    AutomaticSaveReport report;
    report.dayFile = dayFilePath(job.logFolder, job.today);
    report.dayFileCreated = outcome.dayFileCreated;
    report.error = outcome.error;
    report.written = outcome.written;
    // A job that skipped recovery learned nothing about waiting lines, so the flag is left alone.
    // This comes before moveOverflow(), which may set it again.
    if (job.recoverFirst) linesWaiting_ = outcome.linesStillWaiting;
    // Only the job's own length is erased, so lines added after prepare() stay. The front of
    // `pending` must therefore not change between prepare() and apply().
    if (report.written) pending.erase(0, job.text.size());
    else {
        // `failing_` still describes the previous flush here and for `writingResumed`; it is
        // updated only after both are set.
        report.failureBegan = !failing_;
        moveOverflow(pending);
        report.pendingLines = pendingLineCount(pending);
    }
    report.writingResumed = failing_ && report.written;
    report.movedLines = movedLines_;
    report.spillFile = spillFile_;
    report.droppedLines = droppedLines_;
    failing_ = !report.written;
    // The totals are cleared after the report has taken them, so the first working flush still
    // tells what the failure cost.
    if (report.written) {
        movedLines_ = droppedLines_ = 0;
        spillFile_.clear();
    }
    return report;
}

void AutomaticSave::moveOverflow(std::string& pending)
{
    const std::size_t lines = pendingLineCount(pending);
    if (lines <= pendingLineLimit_) return;
    const std::size_t overflow = lines - pendingLineLimit_;
    const std::size_t end = endOfOldestLines(pending, overflow);
    const SpillResult spill = spillUnsavedLines(spillFiles_, std::string_view(pending).substr(0, end));
    // The oldest lines leave `pending` whether or not a file took them, which keeps the limit.
    // With a limit of 3 and 5 lines waiting, 2 are counted as moved or as dropped.
    if (spill.error) {
        droppedLines_ += overflow;
    } else {
        movedLines_ += overflow;
        spillFile_ = spill.file;
        linesWaiting_ = true;
    }
    pending.erase(0, end);
}

}  // namespace incubator
