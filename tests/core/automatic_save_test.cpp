// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/history/automatic_save.h"

#include "core/history/statistics_texts.h"
#include "core/history/unsaved_lines.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace incubator {
namespace {

namespace fs = std::filesystem;

// Record lines told apart by their humidity, CR LF before each.
std::string lines(int first, int last)
{
    // Because the break stands before a line and not after it, pieces join without a seam:
    // lines(1, 2) + lines(3, 4) equals lines(1, 4). The tests use this to compare a day file
    // filled by several flushes with one call.
    std::string text;
    for (int i = first; i <= last; ++i)
        text += "\r\nT1=37,5  T2=36,5  T3=33,9  HM=" + std::to_string(i) + "  OUT=_2__5___  16.12.26 10:00:00";
    return text;
}

// Gives a test its own folder tree, with config and state for the unsaved lines and log for the
// day files. A write failure is staged by putting a plain file where the log folder belongs.
class AutomaticSaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        root = fs::temp_directory_path() / ("automatic_save_test_" + std::to_string(::getpid()));
        fs::remove_all(root);
        // The log folder is left out on purpose: the save has to create it, as it must again after
        // unblockLogFolder().
        fs::create_directories(root / "config");
        spillFiles = unsavedLinesFiles(root / "config" / "monitor.ini", root / "state");
    }
    void TearDown() override { fs::remove_all(root); }

    // A file where the log folder should be: refused even for root.
    void blockLogFolder()
    {
        // The folder has to go first, since a stream cannot open a path that is a folder. Day
        // files written earlier in the test go with it, which is why later checks see only the
        // lines saved after the block.
        fs::remove_all(root / "log");
        std::ofstream(root / "log") << "not a folder";
    }
    void unblockLogFolder() { fs::remove(root / "log"); }

    // Binary mode keeps CR LF as stored. A file that cannot be opened reads as empty text, so a
    // missing file shows up as a failed comparison.
    static std::string contents(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string dayFile() const { return contents(dayFilePath(root / "log", today)); }

    fs::path root;
    std::vector<fs::path> spillFiles;
    // A fixed date keeps all flushes of a test in one day file.
    const LocalDateTime today{2026, 12, 16, 10, 0, 0};
};

TEST(PendingLineCount, CountsTheBreakBeforeEachLine)
{
    EXPECT_EQ(pendingLineCount(""), 0u);
    EXPECT_EQ(pendingLineCount("\r\nline 1"), 1u);
    EXPECT_EQ(pendingLineCount(lines(1, 5)), 5u);
}

// Walks one AutomaticSave through failing, still failing, resumed and normal. The flags
// failureBegan and writingResumed mark the change of state, so they are set in one report and
// clear in the next.
TEST_F(AutomaticSaveTest, AFailureIsSaidOnceAndItsEndOnceAndNothingIsLost)
{
    AutomaticSave save(root / "log", spillFiles);
    blockLogFolder();
    std::string pending = lines(1, 2);
    const auto first = save.flush(pending, today);
    EXPECT_FALSE(first.written);
    EXPECT_EQ(first.error, std::errc::not_a_directory);
    EXPECT_TRUE(first.failureBegan);
    EXPECT_EQ(first.pendingLines, 2u);
    // A failed flush leaves the pending text untouched, so the caller can go on appending to the
    // same string.
    EXPECT_EQ(pending, lines(1, 2));

    pending += lines(3, 4);
    const auto second = save.flush(pending, today);
    EXPECT_FALSE(second.failureBegan);
    EXPECT_TRUE(save.failing());
    EXPECT_EQ(second.pendingLines, 4u);

    unblockLogFolder();
    pending += lines(5, 5);
    const auto resumed = save.flush(pending, today);
    EXPECT_TRUE(resumed.written);
    EXPECT_TRUE(resumed.writingResumed);
    EXPECT_TRUE(resumed.dayFileCreated);
    EXPECT_EQ(resumed.droppedLines, 0u);
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(dayFile(), lines(1, 5));

    pending = lines(6, 6);
    const auto next = save.flush(pending, today);
    EXPECT_FALSE(next.writingResumed);
    EXPECT_FALSE(next.failureBegan);
    EXPECT_EQ(dayFile(), lines(1, 6));
}

TEST_F(AutomaticSaveTest, LinesBeyondTheLimitWaitInAFileAndReachTheDayFileFirst)
{
    AutomaticSave save(root / "log", spillFiles, 3);
    blockLogFolder();
    std::string pending = lines(1, 5);
    const auto first = save.flush(pending, today);
    EXPECT_EQ(first.movedLines, 2u);
    EXPECT_EQ(first.spillFile, spillFiles[0]);
    EXPECT_EQ(contents(spillFiles[0]), lines(1, 2));
    EXPECT_EQ(pending, lines(3, 5));
    EXPECT_EQ(first.pendingLines, 3u);

    pending += lines(6, 7);
    EXPECT_EQ(save.flush(pending, today).movedLines, 4u);  // counted since the failure began
    // The flush tried the older lines first: they wait moved aside, the newer ones behind them.
    EXPECT_EQ(contents(recoveryFiles(spillFiles[0]).movedAside), lines(1, 2));
    EXPECT_EQ(contents(spillFiles[0]), lines(3, 4));
    EXPECT_EQ(pending, lines(5, 7));

    unblockLogFolder();
    pending += lines(8, 8);
    const auto resumed = save.flush(pending, today);
    EXPECT_TRUE(resumed.writingResumed);
    EXPECT_EQ(resumed.movedLines, 4u);
    EXPECT_EQ(dayFile(), lines(1, 8));
    // A file left here would be picked up by a later flush and its lines written twice.
    EXPECT_TRUE(fs::is_empty(root / "config"));
}

TEST_F(AutomaticSaveTest, OverflowNoFileTakesIsDroppedAndCounted)
{
    std::ofstream(root / "blocked") << "not a folder";
    // Both places lie under a plain file, so neither can be created and the overflow has nowhere
    // to go.
    const auto nowhere = unsavedLinesFiles(root / "blocked" / "monitor.ini", root / "blocked");
    AutomaticSave save(root / "log", nowhere, 3);
    blockLogFolder();
    std::string pending = lines(1, 5);
    const auto first = save.flush(pending, today);
    EXPECT_EQ(first.movedLines, 0u);
    EXPECT_EQ(first.droppedLines, 2u);
    EXPECT_EQ(pending, lines(3, 5));

    pending += lines(6, 6);
    EXPECT_EQ(save.flush(pending, today).droppedLines, 3u);  // counted since the failure began

    unblockLogFolder();
    const auto resumed = save.flush(pending, today);
    EXPECT_TRUE(resumed.writingResumed);
    // The total survives into the report that ends the failure, so the closing message can still
    // name the loss.
    EXPECT_EQ(resumed.droppedLines, 3u);
    EXPECT_EQ(dayFile(), lines(4, 6));

    blockLogFolder();
    pending = lines(7, 7);
    const auto again = save.flush(pending, today);
    EXPECT_TRUE(again.failureBegan);
    // A new failure counts from zero; the three lines lost earlier belong to the previous one.
    EXPECT_EQ(again.droppedLines, 0u);
}

TEST_F(AutomaticSaveTest, LinesLeftByTheLastCloseGoFirst)
{
    // Stands for an earlier run that closed with lines unwritten. The file must exist before the
    // first flush, or the test would prove nothing.
    ASSERT_FALSE(spillUnsavedLines(spillFiles, lines(1, 2)).error);
    AutomaticSave save(root / "log", spillFiles);
    std::string pending = lines(3, 3);
    EXPECT_TRUE(save.flush(pending, today).written);
    EXPECT_EQ(dayFile(), lines(1, 3));
    EXPECT_FALSE(fs::exists(spillFiles[0]));
}

// A link another user planted where the unsaved lines go is never read, and
// must not hold up the day file either.
TEST_F(AutomaticSaveTest, AnUnreadableUnsavedLinesFileDoesNotStopTheSave)
{
    std::ofstream(root / "victim") << lines(90, 90);
    fs::create_symlink(root / "victim", spillFiles[0]);
    AutomaticSave save(root / "log", spillFiles);
    std::string pending = lines(1, 1);
    const auto flushed = save.flush(pending, today);
    EXPECT_TRUE(flushed.written);
    EXPECT_FALSE(flushed.error);
    EXPECT_EQ(dayFile(), lines(1, 1));
}

// Counts of zero leave their sentence out, so the texts speak of lost or moved lines only when
// there are some.
TEST(SaveFailureTexts, SayTheReasonAndWhereEveryLineIs)
{
    const auto denied = std::make_error_code(std::errc::permission_denied);
    EXPECT_EQ(saveFailureStatusText(denied, 0), "Статистика не записывается: нет прав на запись.");
    EXPECT_EQ(saveFailureStatusText(std::make_error_code(std::errc::no_space_on_device), 7),
              "Статистика не записывается: диск заполнен. Потеряно строк: 7.");
    EXPECT_EQ(saveFailureHint("/log/2026-12-16.txt", 87000, 0, ""),
              "Файл статистики: /log/2026-12-16.txt\nЖдут записи в памяти строк: 87000");
    EXPECT_EQ(saveFailureHint("/log/2026-12-16.txt", 87000, 120, "/cfg/monitor.unsaved.txt"),
              "Файл статистики: /log/2026-12-16.txt\nЖдут записи в памяти строк: 87000"
              "\nПеренесено в /cfg/monitor.unsaved.txt строк: 120");
    EXPECT_EQ(saveResumedBalloonText("/log/2026-12-16.txt", 0), "Ожидавшие строки записаны в /log/2026-12-16.txt.");
    EXPECT_EQ(saveResumedBalloonText("/log/2026-12-16.txt", 7),
              "Ожидавшие строки записаны в /log/2026-12-16.txt. Потеряно строк: 7.");
}


// A job run elsewhere: lines added while it ran stay pending, and a failed
// job leaves the day file and the pending text as they were.
TEST_F(AutomaticSaveTest, AJobTakesOutOnlyTheLinesItWrote)
{
    AutomaticSave save(root / "log", spillFiles);
    std::string pending = lines(1, 3);
    const SaveJob job = save.prepare(pending, today);
    pending += lines(4, 5);
    const AutomaticSaveReport report = save.apply(pending, job, runSaveJob(job));
    EXPECT_TRUE(report.written);
    EXPECT_TRUE(report.dayFileCreated);
    EXPECT_EQ(dayFile(), lines(1, 3));
    EXPECT_EQ(pending, lines(4, 5));

    blockLogFolder();
    const SaveJob refused = save.prepare(pending, today);
    pending += lines(6, 6);
    const AutomaticSaveReport failure = save.apply(pending, refused, runSaveJob(refused));
    EXPECT_FALSE(failure.written);
    EXPECT_TRUE(failure.failureBegan);
    // The count covers the line added during the job too: 4, 5 and 6.
    EXPECT_EQ(failure.pendingLines, 3u);
    EXPECT_EQ(pending, lines(4, 6));

    unblockLogFolder();
    const SaveJob again = save.prepare(pending, today);
    EXPECT_TRUE(save.apply(pending, again, runSaveJob(again)).writingResumed);
    EXPECT_EQ(dayFile(), lines(4, 6));
    EXPECT_TRUE(pending.empty());
}

}  // namespace
}  // namespace incubator
