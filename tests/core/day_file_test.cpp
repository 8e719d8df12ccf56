// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/history/day_file.h"

#include "core/common/durable_file.h"
#include "core/history/statistics_texts.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <functional>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

namespace incubator {
namespace {

namespace fs = std::filesystem;

// Runs the flush of pending log text against real files in a temporary folder that is emptied
// around every test. A test hands flushPendingLog a folder, a time and the text, then compares the
// returned flags, the bytes in the day's file and what is left of the text. The contract
// throughout is that written text is removed from the pending string, while a failed flush leaves
// it whole for the next attempt. Failures are brought about with a file in the folder's place, a
// size limit, links and foreign owners.
class DayFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running side by side apart. Ids come round again, so
        // remains of an aborted run are cleared first.
        root = fs::temp_directory_path() / ("day_file_test_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    // Reads in binary so that line ends compare byte for byte. A missing file gives an empty
    // string just as an empty one does, so existence has to be checked separately.
    static std::string contents(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path root;
    const LocalDateTime today{2026, 12, 16, 10, 0, 0};
};

TEST_F(DayFileTest, NamedAfterTheDay)
{
    EXPECT_EQ(dayFilePath(root / "log", today), root / "log" / "2026-12-16.txt");
}

TEST_F(DayFileTest, FirstFlushOfADayCreatesTheFileThenAppends)
{
    // Log lines begin with their line break instead of ending with it, so successive flushes join
    // up with no separator added between them.
    std::string pending = "\r\nline 1\r\nline 2";
    const auto first = flushPendingLog(root / "log", today, pending);
    EXPECT_TRUE(first.dayFileCreated);
    EXPECT_TRUE(first.written);
    EXPECT_TRUE(pending.empty());

    pending = "\r\nline 3\r\nline 4";
    const auto second = flushPendingLog(root / "log", today, pending);
    EXPECT_FALSE(second.dayFileCreated);
    EXPECT_EQ(contents(dayFilePath(root / "log", today)), "\r\nline 1\r\nline 2\r\nline 3\r\nline 4");
}

TEST_F(DayFileTest, NothingPendingStillCreatesTheDayFile)
{
    std::string pending;
    // The flag is what proves the file was made here, since the contents check below would also
    // pass without one.
    EXPECT_TRUE(flushPendingLog(root / "log", today, pending).dayFileCreated);
    EXPECT_EQ(contents(dayFilePath(root / "log", today)), "");
}

TEST_F(DayFileTest, AFailedFlushKeepsThePendingText)
{
    // The temporary stream closes at the end of this statement, leaving a plain file where the
    // folder would have to be created.
    std::ofstream(root / "log") << "a file where the folder should be";
    std::string pending = "\r\nline 1";
    const auto failed = flushPendingLog(root / "log", today, pending);
    EXPECT_FALSE(failed.written);
    EXPECT_EQ(failed.error, std::errc::not_a_directory);
    EXPECT_EQ(pending, "\r\nline 1");

    fs::remove(root / "log");
    // New lines arriving after a failure are added behind the kept ones, so a single later flush
    // writes both in order.
    pending += "\r\nline 2";
    EXPECT_TRUE(flushPendingLog(root / "log", today, pending).written);
    EXPECT_EQ(contents(dayFilePath(root / "log", today)), "\r\nline 1\r\nline 2");
}

// Lines received before midnight go to the file of the day they are flushed on.
TEST_F(DayFileTest, TheFirstFlushAfterMidnightBeginsTheNewDay)
{
    const LocalDateTime evening{2026, 12, 16, 23, 59, 50};
    const LocalDateTime morning{2026, 12, 17, 0, 0, 5};
    std::string pending = "\r\nT1=37,5  16.12.26 23:59:40";
    EXPECT_TRUE(flushPendingLog(root / "log", evening, pending).dayFileCreated);

    pending = "\r\nT1=37,6  16.12.26 23:59:58\r\nT1=37,7  17.12.26 00:00:02";
    const auto first = flushPendingLog(root / "log", morning, pending);
    EXPECT_TRUE(first.dayFileCreated);
    EXPECT_TRUE(first.written);
    EXPECT_EQ(contents(dayFilePath(root / "log", evening)), "\r\nT1=37,5  16.12.26 23:59:40");
    EXPECT_EQ(contents(dayFilePath(root / "log", morning)), "\r\nT1=37,6  16.12.26 23:59:58\r\nT1=37,7  17.12.26 00:00:02");

    pending = "\r\nT1=37,8  17.12.26 00:10:02";
    EXPECT_FALSE(flushPendingLog(root / "log", morning, pending).dayFileCreated);
}

// The file size limit makes a write stop part-way, as a full disk does, even for root.
class FileSizeLimit {
public:
    // SIGXFSZ would by default end the process when a write crosses the limit. Ignored, it lets
    // the write fail with EFBIG, which the tests see as file_too_large.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Only the soft limit is lowered. The hard one stays, so the destructor can raise the
        // limit again without special rights.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit goes back before the handler, so the signal is never at its default action while
    // the low limit still holds.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST_F(DayFileTest, AWriteThatStopsPartWayLeavesNoTornLine)
{
    std::string pending = "\r\nline 1";
    ASSERT_TRUE(flushPendingLog(root / "log", today, pending).written);
    const auto path = dayFilePath(root / "log", today);
    pending = "\r\nline 2\r\nline 3";
    {
        // The file holds 8 bytes and may grow to 13, so only the line break and the letters "lin"
        // of the 16 pending bytes fit. The inner block lifts the limit again before the retry.
        FileSizeLimit full(fs::file_size(path) + 5);
        const auto failed = flushPendingLog(root / "log", today, pending);
        EXPECT_FALSE(failed.written);
        EXPECT_EQ(failed.error, std::errc::file_too_large);
    }
    EXPECT_EQ(contents(path), "\r\nline 1");
    EXPECT_EQ(pending, "\r\nline 2\r\nline 3");
    EXPECT_TRUE(flushPendingLog(root / "log", today, pending).written);
    EXPECT_EQ(contents(path), "\r\nline 1\r\nline 2\r\nline 3");
}

// Another user may plant a link where today's file is to be: the append
// must neither write through it nor create its target.
TEST_F(DayFileTest, ADayFileThatIsALinkIsRefused)
{
    fs::create_directories(root / "log");
    std::ofstream(root / "victim") << "not ours";
    struct Case {
        const char* what;
        fs::path target;
    } const cases[] = {{"link to a file", root / "victim"}, {"dangling link", root / "created-by-the-link"}};
    for (const Case& c : cases) {
        const auto path = dayFilePath(root / "log", today);
        // Removes the link itself and not its target, so the victim file is still there for the
        // check after the loop.
        fs::remove(path);
        fs::create_symlink(c.target, path);
        std::string pending = "\r\nline 1";
        const auto flushed = flushPendingLog(root / "log", today, pending);
        EXPECT_FALSE(flushed.written) << c.what;
        EXPECT_TRUE(flushed.error) << c.what;
        EXPECT_EQ(pending, "\r\nline 1") << c.what;
    }
    EXPECT_EQ(contents(root / "victim"), "not ours");
    EXPECT_FALSE(fs::exists(root / "created-by-the-link"));
}

// What another user may plant on the way to the day file, the recorder
// running as root: a link is followed only where the kernel's protected-links
// rule would follow it, and nothing of another user is written in.
TEST_F(DayFileTest, NothingAnotherUserPlantedOnTheWayIsWrittenThrough)
{
    if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link or folder needs root";
    constexpr uid_t other = 65534;  // nobody
    // lchown changes the owner of the link itself, where chown would follow it to its target; -1
    // leaves the group alone.
    const auto own = [](const fs::path& path, uid_t owner) { ASSERT_EQ(::lchown(path.c_str(), owner, -1), 0); };
    struct Case {
        const char* what;
        fs::path logFolder;  // under root
        // Called only after the folders for its case exist, as it puts its links and files inside
        // them.
        std::function<void(const fs::path& root)> plant;
        std::error_code refusal;  // none: written
    } const cases[] = {
        {"another user's log link in a sticky world-writable folder", "shared/log",
         [&](const fs::path& r) {
             fs::create_symlink(r / "target", r / "shared/log");
             own(r / "shared/log", other);
         },
         PathRefusal::PlantedLink},
        {"another user's link to a folder on the way", "shared/data/log",
         [&](const fs::path& r) {
             fs::create_symlink(r / "target", r / "shared/data");
             own(r / "shared/data", other);
         },
         PathRefusal::PlantedLink},
        {"another user's log folder", "shared/log",
         [&](const fs::path& r) {
             fs::create_directory(r / "shared/log");
             own(r / "shared/log", other);
         },
         PathRefusal::OtherUsersEntry},
        {"a folder of another user on the way", "theirs/log",
         [&](const fs::path& r) {
             fs::create_directory(r / "theirs");
             own(r / "theirs", other);
         },
         PathRefusal::OtherUsersEntry},
        {"another user's day file", "target",
         [&](const fs::path& r) {
             std::ofstream(r / "target/2026-12-16.txt") << "";
             own(r / "target/2026-12-16.txt", other);
         },
         PathRefusal::OtherUsersEntry},
        {"the writer's own log link there", "shared/log",
         [&](const fs::path& r) { fs::create_symlink(r / "target", r / "shared/log"); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root);
        fs::create_directories(root / "shared");
        fs::create_directories(root / "target");
        // This is the mode of a shared temporary folder. In such a folder the kernel's rule
        // follows a link only if it belongs to the process following it or to the folder's owner.
        // Here both are root, so the writer's own link passes and the other user's does not.
        fs::permissions(root / "shared", fs::perms::all | fs::perms::sticky_bit);
        c.plant(root);
        std::string pending = "\r\nline 1";
        const auto flushed = flushPendingLog(root / c.logFolder, today, pending);
        EXPECT_EQ(flushed.error, c.refusal);
        // An empty error code converts to false, so the row without a refusal takes the branch
        // that expects the text to be written.
        if (c.refusal) {
            EXPECT_EQ(pending, "\r\nline 1");
            EXPECT_EQ(contents(root / "target/2026-12-16.txt"), "");
            // A refusal must come before any folder is created, or a log folder would be left
            // inside the other user's one.
            EXPECT_FALSE(fs::exists(root / "theirs/log"));
        } else {
            EXPECT_EQ(contents(root / "target/2026-12-16.txt"), "\r\nline 1");
        }
    }
    EXPECT_EQ(saveFailureReason(PathRefusal::PlantedLink), "на пути ссылка другого пользователя в общей папке");
    EXPECT_EQ(saveFailureReason(PathRefusal::OtherUsersEntry), "папка или файл на пути принадлежит другому пользователю");
}

TEST(AutoSaveMinutes, StoredIntervalsTheTimerCanCount)
{
    struct Case {
        int stored;
        int minutes;
    } const cases[] = {
        {10, 10}, {0, 0}, {60, 60}, {-1, 0}, {INT_MIN, 0},
        {35791, 35791}, {35792, 35791}, {INT_MAX, 35791},  // 35792 minutes overflow the milliseconds
    };
    // The longest interval is 35791 minutes, or 2147460000 ms; one more makes 2147520000, above
    // the largest int of 2147483647. Longer intervals are cut to that limit, while negative ones
    // become 0.
    for (const auto& c : cases) {
        const int minutes = autoSaveMinutesFromStored(c.stored);
        EXPECT_EQ(minutes, c.minutes) << c.stored;
        // Widened before multiplying, as the product could otherwise overflow int in the very
        // check meant to catch that.
        EXPECT_LE(static_cast<long long>(minutes) * 60000, INT_MAX) << c.stored;
    }
}

}  // namespace
}  // namespace incubator
