#include "history/day_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace incubator {
namespace {

namespace fs = std::filesystem;

class DayFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("day_file_test_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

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
    EXPECT_TRUE(flushPendingLog(root / "log", today, pending).dayFileCreated);
    EXPECT_EQ(contents(dayFilePath(root / "log", today)), "");
}

TEST_F(DayFileTest, AFailedFlushKeepsThePendingText)
{
    std::ofstream(root / "log") << "a file where the folder should be";
    std::string pending = "\r\nline 1";
    const auto failed = flushPendingLog(root / "log", today, pending);
    EXPECT_FALSE(failed.written);
    EXPECT_EQ(pending, "\r\nline 1");

    fs::remove(root / "log");
    pending += "\r\nline 2";
    EXPECT_TRUE(flushPendingLog(root / "log", today, pending).written);
    EXPECT_EQ(contents(dayFilePath(root / "log", today)), "\r\nline 1\r\nline 2");
}

}  // namespace
}  // namespace incubator
