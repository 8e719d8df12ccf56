#include "history/unsaved_lines.h"

#include "history/day_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace incubator {
namespace {

namespace fs = std::filesystem;

// Bytes as the close path holds them: CR LF before each line, a Cyrillic
// letter the operator may have typed, no final line break.
const std::string kPending = "\r\nT1=37,5  T2=36,5  T3=33,9  HM=75  OUT=_2__5___  14.12.26 16:54:36\r\n\xD0\x96";

class UnsavedLinesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("unsaved_lines_test_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "config");
        files = unsavedLinesFiles(root / "config" / "monitor.ini", root / "state");
    }
    void TearDown() override { fs::remove_all(root); }

    static std::string contents(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static unsigned mode(const fs::path& path)
    {
        struct stat info {};
        ::lstat(path.c_str(), &info);
        return info.st_mode & 07777;
    }
    fs::path dayFile() const { return dayFilePath(root / "log", today); }

    fs::path root;
    std::vector<fs::path> files;
    const LocalDateTime today{2026, 12, 16, 10, 0, 0};
};

TEST_F(UnsavedLinesTest, BesideTheConfigurationThenInTheStateFolder)
{
    EXPECT_EQ(files, (std::vector<fs::path>{root / "config" / "monitor.unsaved.txt",
                                            root / "state" / "incubator-monitor" / "monitor.unsaved.txt"}));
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
    const auto saved = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto set = [](const char* name, const char* value) { value ? ::setenv(name, value, 1) : ::unsetenv(name); };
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
    ASSERT_FALSE(spillUnsavedLines(files, "\r\nsecond close").error);
    EXPECT_EQ(contents(files[0]), kPending + "\r\nsecond close");

    const auto recovered = recoverUnsavedLines(files, root / "log", today);
    EXPECT_TRUE(recovered.failures.empty());
    EXPECT_TRUE(recovered.dayFileCreated);
    EXPECT_EQ(contents(dayFile()), kPending + "\r\nsecond close");
    EXPECT_FALSE(fs::exists(files[0]));

    // Nothing spilled: the next start finds nothing and writes nothing.
    EXPECT_TRUE(recoverUnsavedLines(files, root / "log", today).failures.empty());
    EXPECT_EQ(contents(dayFile()), kPending + "\r\nsecond close");
}

TEST_F(UnsavedLinesTest, AConfigurationFolderThatRefusesGoesToTheStateFolder)
{
    const auto blocked = unsavedLinesFiles(root / "not-a-folder" / "monitor.ini", root / "state");
    std::ofstream(root / "not-a-folder") << "a file where the folder should be";
    const auto spilled = spillUnsavedLines(blocked, kPending);
    ASSERT_FALSE(spilled.error);
    EXPECT_EQ(spilled.file, blocked[1]);
    EXPECT_EQ(mode(blocked[1].parent_path()), 0700u);
    EXPECT_EQ(contents(blocked[1]), kPending);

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
             ASSERT_EQ(::chown(at.c_str(), 65534, 65534), 0);
         },
         true},
    };
    for (const Case& c : cases) {
        if (c.needsRoot && ::geteuid() != 0) continue;
        fs::remove_all(root / "config");
        fs::remove_all(root / "state");
        fs::create_directories(root / "config");
        c.plant(files[0]);

        const auto spilled = spillUnsavedLines(files, kPending);
        EXPECT_FALSE(spilled.error) << c.what;
        EXPECT_EQ(spilled.file, files[1]) << c.what;
        EXPECT_TRUE(spillUnsavedLines(std::span(files).first(1), kPending).error) << c.what;

        fs::remove(dayFile());
        const auto recovered = recoverUnsavedLines(files, root / "log", today);
        EXPECT_EQ(contents(dayFile()), kPending) << c.what;  // only the state folder's own file
        ASSERT_EQ(recovered.failures.size(), 1u) << c.what;
        EXPECT_EQ(recovered.failures[0].file, files[0]) << c.what;
        EXPECT_FALSE(recovered.failures[0].dayFileRefused) << c.what;
        EXPECT_TRUE(fs::exists(fs::symlink_status(files[0]))) << c.what;
    }
    EXPECT_EQ(contents(root / "victim"), "not ours");
    EXPECT_FALSE(fs::exists(root / "made-by-the-link"));
}

TEST_F(UnsavedLinesTest, LinesThatCannotReachTheDayFileStayForTheNextStart)
{
    ASSERT_FALSE(spillUnsavedLines(files, kPending).error);
    std::ofstream(root / "log") << "a file where the folder should be";
    const auto failed = recoverUnsavedLines(files, root / "log", today);
    ASSERT_EQ(failed.failures.size(), 1u);
    EXPECT_EQ(failed.failures[0].file, files[0]);
    EXPECT_TRUE(failed.failures[0].dayFileRefused);
    EXPECT_EQ(contents(files[0]), kPending);

    fs::remove(root / "log");
    EXPECT_TRUE(recoverUnsavedLines(files, root / "log", today).failures.empty());
    EXPECT_EQ(contents(dayFile()), kPending);
}

TEST_F(UnsavedLinesTest, NoPlaceTakesThemReportsTheError)
{
    std::ofstream(root / "state") << "a file where the folder should be";
    const auto blocked = unsavedLinesFiles(root / "state" / "monitor.ini", root / "state");
    EXPECT_EQ(spillUnsavedLines(blocked, kPending).error, std::errc::not_a_directory);
}

}  // namespace
}  // namespace incubator
