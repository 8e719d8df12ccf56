// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/history/unsaved_lines.h"

#include "core/common/durable_file.h"
#include "core/history/day_file.h"
#include "core/history/statistics_texts.h"
#include "settings_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace incubator {
namespace {

namespace fs = std::filesystem;

// Record lines as the close path holds them: CR LF before each line, no final line break.
std::string recordLines(int first, int last)
{
    std::string text;
    // The number goes into the HM field, so a lost, repeated or misplaced line shows up when whole
    // texts are compared. A first above last gives an empty text.
    for (int i = first; i <= last; ++i)
        text += "\r\nT1=37,5  T2=36,5  T3=33,9  HM=" + std::to_string(i) + "  OUT=_2__5___  14.12.26 16:54:36";
    return text;
}

const std::string kPending = recordLines(1, 2);

// Gives each test its own folder tree and the two candidate files for unsaved lines. The tests
// follow the lines on their way: a spill puts them into the first candidate that accepts them, and
// a recovery moves them from the candidates into the day file under root / "log". SetUp itself
// creates just the config folder, so a test can put an ordinary file where the log or state folder
// would go and make that place fail.
class UnsavedLinesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time apart. The removal below
        // clears what an interrupted run with the same id may have left.
        root = fs::temp_directory_path() / ("unsaved_lines_test_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "config");
        files = unsavedLinesFiles(root / "config" / "monitor.ini", root / "state");
    }
    void TearDown() override { fs::remove_all(root); }

    // Reads in binary so that CR LF survives the comparison. A missing file also gives an empty
    // string, so a check against "" does not prove that the file exists.
    static std::string contents(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static unsigned mode(const fs::path& path)
    {
        // lstat describes a link itself, not its target. The structure starts zeroed, so a failed
        // call gives mode 0, which matches none of the modes expected here.
        struct stat info {};
        ::lstat(path.c_str(), &info);
        return info.st_mode & 07777;
    }
    // Must use the same moment the tests pass to recoverUnsavedLines, because the lines go to the
    // day file of the recovery and not to that of the dates written in them.
    fs::path dayFile() const { return dayFilePath(root / "log", today); }

    fs::path root;
    std::vector<fs::path> files;
    const LocalDateTime today{2026, 12, 16, 10, 0, 0};
};

TEST_F(UnsavedLinesTest, BesideTheConfigurationThenInTheStateFolder)
{
    EXPECT_EQ(files, (std::vector<fs::path>{root / "config" / "monitor.unsaved.txt",
                                            root / "state" / "incubator-monitor" / "monitor.unsaved.txt"}));
    // An empty state folder is what userStateFolder returns when neither variable is set; then
    // just the place beside the configuration remains.
    EXPECT_EQ(unsavedLinesFiles("/etc/monitor.ini", {}).size(), 1u);
}

TEST(UserStateFolder, FromTheEnvironment)
{
    struct Case {
        const char* stateHome;  // nullptr: unset
        const char* home;
        fs::path folder;
    } const cases[] = {
        {"/var/state", "/home/op", "/var/state"},
        {"relative/state", "/home/op", "/home/op/.local/state"},  // the XDG rule: only absolute paths count
        {nullptr, "/home/op", "/home/op/.local/state"},
        {nullptr, nullptr, fs::path()},
    };
    // Copies the value, since a later setenv may invalidate the pointer from getenv. The optional
    // keeps an unset variable apart from an empty one.
    const auto saved = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto set = [](const char* name, const char* value) { value ? ::setenv(name, value, 1) : ::unsetenv(name); };
    // The environment belongs to the whole process, so both values are put back after the loop.
    // The loop checks with EXPECT, which does not leave the test early and skip that.
    const auto stateHome = saved("XDG_STATE_HOME"), home = saved("HOME");
    for (const Case& c : cases) {
        set("XDG_STATE_HOME", c.stateHome);
        set("HOME", c.home);
        EXPECT_EQ(userStateFolder(), c.folder) << (c.stateHome ? c.stateHome : "unset");
    }
    set("XDG_STATE_HOME", stateHome ? stateHome->c_str() : nullptr);
    set("HOME", home ? home->c_str() : nullptr);
}

TEST_F(UnsavedLinesTest, SpilledLinesReachTheDayFileAtTheNextStart)
{
    const auto first = spillUnsavedLines(files, kPending);
    ASSERT_FALSE(first.error);
    EXPECT_EQ(first.file, files[0]);
    EXPECT_EQ(mode(files[0]), 0600u);
    // A second spill before any recovery appends to the same file instead of replacing the first
    // lines.
    ASSERT_FALSE(spillUnsavedLines(files, recordLines(3, 3)).error);
    EXPECT_EQ(contents(files[0]), recordLines(1, 3));

    const auto recovered = recoverUnsavedLines(files, root / "log", today);
    EXPECT_TRUE(recovered.failures.empty());
    EXPECT_TRUE(recovered.dayFileCreated);
    EXPECT_EQ(recovered.recoveredLines, 3u);
    EXPECT_EQ(recovered.dayFile, dayFile());
    EXPECT_EQ(recovered.rejectedLines, 0u);
    EXPECT_EQ(recoveryResultText(recovered), "Дописано в " + dayFile().string() + " несохранённых строк: 3.");
    EXPECT_EQ(contents(dayFile()), recordLines(1, 3));
    // The recovery removes the spilled file and leaves no helper file behind. monitor.ini is
    // absent too, as only its path was used.
    EXPECT_EQ(test::fileNames(root / "config"), std::vector<std::string>{});

    // Nothing spilled: the next start finds nothing and writes nothing.
    const auto again = recoverUnsavedLines(files, root / "log", today);
    EXPECT_TRUE(again.failures.empty());
    EXPECT_EQ(recoveryResultText(again), "");
    EXPECT_EQ(contents(dayFile()), recordLines(1, 3));
}

TEST_F(UnsavedLinesTest, AConfigurationFolderThatRefusesGoesToTheStateFolder)
{
    // Only the path is formed here. The next line creates an ordinary file under the folder's
    // name, so nothing can be created below it.
    const auto blocked = unsavedLinesFiles(root / "not-a-folder" / "monitor.ini", root / "state");
    std::ofstream(root / "not-a-folder") << "a file where the folder should be";
    const auto spilled = spillUnsavedLines(blocked, kPending);
    ASSERT_FALSE(spilled.error);
    EXPECT_EQ(spilled.file, blocked[1]);
    EXPECT_EQ(mode(blocked[1].parent_path()), 0700u);
    EXPECT_EQ(contents(blocked[1]), kPending);

    // The first candidate cannot exist here, yet the recovery reports no failure for it.
    EXPECT_TRUE(recoverUnsavedLines(blocked, root / "log", today).failures.empty());
    EXPECT_EQ(contents(dayFile()), kPending);
}

// What another user may plant where the unsaved lines go: none of it is
// written through or read back into the day file.
TEST_F(UnsavedLinesTest, PlantedFilesAreNeitherFollowedNorRead)
{
    std::ofstream(root / "victim") << "not ours";
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> plant;
        bool needsRoot = false;  // to give a file away
    } const cases[] = {
        {"link to a file", [this](const fs::path& at) { fs::create_symlink(root / "victim", at); }},
        {"dangling link", [this](const fs::path& at) { fs::create_symlink(root / "made-by-the-link", at); }},
        {"second name of a file", [this](const fs::path& at) { fs::create_hard_link(root / "victim", at); }},
        {"another user's file",
         [](const fs::path& at) {
             std::ofstream(at) << "\r\nforged line";
             // ASSERT_EQ leaves only this lambda when it fails; the loop that called it goes on.
             ASSERT_EQ(::chown(at.c_str(), 65534, 65534), 0);
         },
         true},
    };
    for (const Case& c : cases) {
        if (c.needsRoot && ::geteuid() != 0) continue;
        // Each case starts without the previous plant and without lines in the state folder.
        // Removing a hard link drops that one name, so the victim file stays for the later cases.
        fs::remove_all(root / "config");
        fs::remove_all(root / "state");
        fs::create_directories(root / "config");
        c.plant(files[0]);

        const auto spilled = spillUnsavedLines(files, kPending);
        EXPECT_FALSE(spilled.error) << c.what;
        EXPECT_EQ(spilled.file, files[1]) << c.what;
        // With the first candidate alone there is nowhere to fall back to, so the refusal comes
        // out as an error. It also adds nothing to the state folder's file, which is why kPending
        // is expected once below.
        EXPECT_TRUE(spillUnsavedLines(std::span(files).first(1), kPending).error) << c.what;

        fs::remove(dayFile());
        const auto recovered = recoverUnsavedLines(files, root / "log", today);
        EXPECT_EQ(contents(dayFile()), kPending) << c.what;  // only the state folder's own file
        ASSERT_EQ(recovered.failures.size(), 1u) << c.what;
        EXPECT_EQ(recovered.failures[0].file, files[0]) << c.what;
        EXPECT_FALSE(recovered.failures[0].linesWaiting) << c.what;
        // symlink_status looks at the planted entry itself; following a dangling link would report
        // that nothing exists. The entry must still be there, refused but not deleted.
        EXPECT_TRUE(fs::exists(fs::symlink_status(files[0]))) << c.what;
    }
    EXPECT_EQ(contents(root / "victim"), "not ours");
    // Opening the dangling link for creation would have made this file.
    EXPECT_FALSE(fs::exists(root / "made-by-the-link"));
}

// Root's lines never go into, nor come out of, a folder another user owns
// or reaches through a link the kernel's protected-links rule would not follow.
TEST_F(UnsavedLinesTest, AFolderOfAnotherUserIsNeitherWrittenNorRead)
{
    if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link or folder needs root";
    constexpr uid_t other = 65534;  // nobody
    fs::create_directories(root / "shared");
    // World-writable with the sticky bit, as /tmp is: the kind of folder the kernel's rule applies
    // to.
    fs::permissions(root / "shared", fs::perms::all | fs::perms::sticky_bit);
    fs::create_symlink(root / "config", root / "shared/config");
    // lchown gives away the link; chown would follow it and change the owner of the config folder.
    // The -1 leaves the group as it is.
    ASSERT_EQ(::lchown((root / "shared/config").c_str(), other, -1), 0);
    const std::vector<fs::path> planted = unsavedLinesFiles(root / "shared/config/monitor.ini", root / "state");
    const auto spilled = spillUnsavedLines(planted, kPending);
    EXPECT_EQ(spilled.file, planted[1]);
    EXPECT_TRUE(fs::is_empty(root / "config"));

    ASSERT_EQ(::chown((root / "config").c_str(), other, -1), 0);
    // Root writes this file, so the file's own owner is no ground for refusal. The owner of the
    // folder is what has to decide.
    std::ofstream(files[0]) << recordLines(9, 9);  // theirs to give: not taken
    EXPECT_EQ(spillUnsavedLines(files, kPending).file, files[1]);
    fs::remove(dayFile());
    const auto recovered = recoverUnsavedLines(files, root / "log", today);
    ASSERT_EQ(recovered.failures.size(), 1u);
    EXPECT_EQ(recovered.failures[0].file, files[0]);
    EXPECT_EQ(recovered.failures[0].error, PathRefusal::OtherUsersEntry);
    // planted[1] and files[1] are the same path, so both spills above landed in one file.
    EXPECT_EQ(contents(dayFile()), kPending + kPending);  // the state folder's, spilled twice
    EXPECT_EQ(test::fileNames(root / "config"), std::vector<std::string>{"monitor.unsaved.txt"});
}

// The lines wait, moved aside, and the lines of a later close come after them.
TEST_F(UnsavedLinesTest, LinesThatCannotReachTheDayFileStayForTheNextStart)
{
    ASSERT_FALSE(spillUnsavedLines(files, kPending + "\r\nnot a record line").error);
    std::ofstream(root / "log") << "a file where the folder should be";
    const auto failed = recoverUnsavedLines(files, root / "log", today);
    const RecoveryFiles beside = recoveryFiles(files[0]);
    ASSERT_EQ(failed.failures.size(), 1u);
    // The failure names the moved-aside file, because that is where the lines now wait. The
    // original name is free again for the spill at the next close.
    EXPECT_EQ(failed.failures[0].file, beside.movedAside);
    EXPECT_TRUE(failed.failures[0].linesWaiting);
    EXPECT_EQ(contents(beside.movedAside), kPending + "\r\nnot a record line");
    EXPECT_EQ(contents(beside.rejected), "");  // cut back with the day file
    EXPECT_FALSE(fs::exists(beside.undoNote));
    ASSERT_FALSE(spillUnsavedLines(files, recordLines(3, 3)).error);

    fs::remove(root / "log");
    const auto recovered = recoverUnsavedLines(files, root / "log", today);
    EXPECT_TRUE(recovered.failures.empty());
    // Two lines come from the moved-aside file and one from the later spill; the day file check
    // below also proves their order.
    EXPECT_EQ(recovered.recoveredLines, 3u);
    EXPECT_EQ(recovered.rejectedLines, 1u);
    EXPECT_EQ(contents(dayFile()), recordLines(1, 3));
    EXPECT_EQ(contents(beside.rejected), "\r\nnot a record line");
    EXPECT_EQ(test::fileNames(root / "config"), std::vector<std::string>{"monitor.unsaved.rejected.txt"});
}

TEST_F(UnsavedLinesTest, NoPlaceTakesThemReportsTheError)
{
    // Blocks both candidates at once, since one lies directly in this folder and the other in a
    // subfolder of it.
    std::ofstream(root / "state") << "a file where the folder should be";
    const auto blocked = unsavedLinesFiles(root / "state" / "monitor.ini", root / "state");
    EXPECT_EQ(spillUnsavedLines(blocked, kPending).error, std::errc::not_a_directory);
}

// A kill at any moment of a recovery, in the middle of an append too: the
// next start adds every line once, in order, and no torn one.
TEST_F(UnsavedLinesTest, AKillAtAnyStepOfARecoveryLeavesEveryLineOnceAtTheNextStart)
{
    const std::string before = recordLines(1, 2);  // the day file before the recovery
    const std::string junk = "\r\nT1=37,5  T2=3\r\n\x01\x02";
    const RecoveryFiles beside = recoveryFiles(files[0]);
    const auto setUp = [&] {
        fs::remove_all(root / "config");
        fs::remove_all(root / "log");
        fs::create_directories(root / "config");
        std::string pending = before;
        ASSERT_FALSE(flushPendingLog(root / "log", today, pending).error);
        ASSERT_FALSE(spillUnsavedLines(files, recordLines(3, 5) + junk).error);
    };
    setUp();
    int allSteps = 0;
    // One undisturbed run counts the steps that report more to do, so the loop below follows along
    // if the number of steps changes.
    for (UnsavedFileRecovery whole(files[0], root / "log", today); whole.step();) ++allSteps;
    ASSERT_EQ(contents(dayFile()), before + recordLines(3, 5));

    // Starts at 0, a recovery that was set up but took no step, and includes allSteps, where the
    // recovery had nothing left to do.
    for (int steps = 0; steps <= allSteps; ++steps) {
        for (const bool inAnAppend : {false, true}) {
            SCOPED_TRACE(testing::Message() << "killed after step " << steps << (inAnAppend ? ", in an append" : ""));
            setUp();
            {
                // The object goes away at the end of this block with its remaining steps not
                // taken, which stands in for the kill.
                UnsavedFileRecovery killed(files[0], root / "log", today);
                for (int i = 0; i < steps; ++i) killed.step();
            }
            // The appends run while the note and the moved-aside file are both there.
            if (inAnAppend && fs::exists(beside.undoNote) && fs::exists(beside.movedAside)) {
                ASSERT_FALSE(appendDurably(dayFile(), recordLines(3, 4).substr(0, 90), AppendTarget::ExistingFile));
                ASSERT_FALSE(appendDurably(beside.rejected, "\r\nT1=3", AppendTarget::OwnFileOnly));
            }
            ASSERT_FALSE(spillUnsavedLines(files, recordLines(6, 6)).error);  // a close before the next start

            const auto recovered = recoverUnsavedLines(files, root / "log", today);
            EXPECT_TRUE(recovered.failures.empty());
            EXPECT_EQ(contents(dayFile()), before + recordLines(3, 6));
            EXPECT_EQ(contents(beside.rejected), junk);
            EXPECT_EQ(test::fileNames(root / "config"), std::vector<std::string>{"monitor.unsaved.rejected.txt"});
        }
    }
}

// A damaged file: its record lines reach the day file, the rest a file beside it, and both are counted.
TEST_F(UnsavedLinesTest, LinesThatAreNoRecordLinesGoToTheRejectedLinesFile)
{
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(22);
    std::string noise(4096, '\0');
    for (char& byte : noise) byte = static_cast<char>(random());
    const std::string torn = "\r\nT1=37,5  T2=36,5  T3=33,9  HM=75  OUT=_2";
    ASSERT_FALSE(spillUnsavedLines(files, recordLines(1, 2) + "\r\n" + noise + torn + recordLines(3, 3)).error);

    const auto recovered = recoverUnsavedLines(files, root / "log", today);
    EXPECT_TRUE(recovered.failures.empty());
    EXPECT_EQ(contents(dayFile()), recordLines(1, 3));
    const fs::path rejectedFile = root / "config" / "monitor.unsaved.rejected.txt";
    std::string rejected = "\r\n" + noise + torn;
    // Random bytes may contain CR LF, so the expected count of rejected lines is worked out here
    // and not written as a number. The call edits its argument, which is why rejected is not
    // const.
    const SortedLines sorted = keepRecordLines(rejected);  // what a line is: CR LF before each
    EXPECT_EQ(sorted.recordLines, 0u);
    EXPECT_EQ(contents(rejectedFile), sorted.otherText);
    EXPECT_EQ(recovered.recoveredLines, 3u);
    EXPECT_EQ(recovered.rejectedLines, sorted.otherLines);
    EXPECT_EQ(recovered.rejectedFile, rejectedFile);
    EXPECT_EQ(mode(rejectedFile), 0600u);
    EXPECT_EQ(recoveryResultText(recovered), "Дописано в " + dayFile().string() + " несохранённых строк: 3. " +
                                                 "Отложено в " + rejectedFile.string() + " повреждённых строк: " +
                                                 std::to_string(sorted.otherLines) + ".");
}

TEST(KeepRecordLines, KeepsTheRecordLinesInOrderAndReturnsTheRest)
{
    // The first piece has no break before it and still counts as a line; it comes back with CR LF
    // in front, like the others.
    std::string text = "junk first" + recordLines(1, 1) + "\r\n\r\nnot a line" + recordLines(2, 3) + "\r\nT1=3";
    const SortedLines sorted = keepRecordLines(text);
    EXPECT_EQ(text, recordLines(1, 3));
    EXPECT_EQ(sorted.recordLines, 3u);
    EXPECT_EQ(sorted.otherText, "\r\njunk first\r\nnot a line\r\nT1=3");  // an empty line is no line
    EXPECT_EQ(sorted.otherLines, 3u);

    std::string empty;
    EXPECT_EQ(keepRecordLines(empty).otherLines, 0u);
    EXPECT_EQ(empty, "");
}

}  // namespace
}  // namespace incubator
