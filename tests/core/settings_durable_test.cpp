// SPDX-License-Identifier: GPL-3.0-or-later
// What a configuration write may and may not do to files that are not its
// own: links planted by others, other users' files, read-only files. CI runs
// as root, so these cases are made with root's means (lchown, a file without
// any write bit); tests/e2e/unprivileged_write_test.sh repeats them as an
// unprivileged writer.

#include "core/common/durable_file.h"
#include "core/settings/ini_file.h"
#include "settings_test_support.h"

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace incubator {
namespace {

using test::readBytes;
using test::ScratchFolder;
using test::writeBytes;
namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 65534;  // nobody
constexpr gid_t kOtherGroup = 65534;
const std::string kBefore = "[Form]\r\nTop=1\r\n";
const std::string kAfter = "[Form]\r\nTop=2\r\n";

struct stat statusOf(const fs::path& path)
{
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status;
}

void makeFolder(const fs::path& path, mode_t mode, uid_t owner = 0)
{
    fs::create_directory(path);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);  // past the umask
    ASSERT_EQ(::chown(path.c_str(), owner, static_cast<gid_t>(-1)), 0);
}

void makeLink(const fs::path& target, const fs::path& link, uid_t owner)
{
    fs::create_symlink(target, link);
    ASSERT_EQ(::lchown(link.c_str(), owner, static_cast<gid_t>(-1)), 0);
}

bool writeTop(const fs::path& path)
{
    try {
        IniFile(path).writeInteger("Form", "Top", 2);
        return true;
    } catch (const IniWriteError& error) {
        EXPECT_STREQ(error.what(), ("Unable to write to " + path.string()).c_str());
        return false;
    }
}

// Refused whoever writes, root included; the file and its folder stay as they were.
TEST(DurableWrite, RefusedWritesLeaveEverythingAsItWas)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path& folder, const fs::path& path)> make;
    } const cases[] = {
        {"file without any write bit",
         [](const fs::path&, const fs::path& path) {
             writeBytes(path, kBefore);
             ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
         }},
        {"links in a loop",
         [](const fs::path& folder, const fs::path& path) {
             fs::create_symlink("other.ini", path);
             fs::create_symlink(path.filename(), folder / "other.ini");
         }},
        {"a pipe, not a regular file",
         [](const fs::path&, const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        const fs::path path = folder / "config.ini";
        c.make(folder.path(), path);
        const auto namesBefore = test::fileNames(folder.path());
        const auto statusBefore = statusOf(path);

        EXPECT_FALSE(writeTop(path));
        EXPECT_TRUE(replaceFileDurably(path, kAfter));  // refused by the replacement itself, not only by the read
        EXPECT_EQ(test::fileNames(folder.path()), namesBefore);  // no temporary left, nothing replaced
        EXPECT_EQ(statusOf(path).st_ino, statusBefore.st_ino);
        if (S_ISREG(statusBefore.st_mode)) {
            EXPECT_EQ(readBytes(path), kBefore);
        }
    }
}

// A link, to the file or to a folder on the way, is followed only where the
// kernel's protected-links rule would follow it (the writer, root here, is
// neither the link's owner nor, in the first cases, the folder's).
TEST(DurableWrite, LinksAreFollowedOnlyWhereTheKernelWouldFollowThem)
{
    if (::geteuid() != 0) GTEST_SKIP() << "making another user's link needs root; the e2e test covers non-root";
    struct Case {
        const char* name;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool toFolder;  // the link stands for the file's folder, not the file
        bool followed;
    } const cases[] = {
        {"another user's link in a sticky world-writable folder", 01777, 0, kOtherUser, false, false},
        {"another user's link to a folder on the way", 01777, 0, kOtherUser, true, false},
        {"the writer's own link there", 01777, 0, 0, false, true},
        {"the writer's own link to a folder", 01777, 0, 0, true, true},
        {"the folder owner's link there", 01777, kOtherUser, kOtherUser, false, true},
        {"another user's link in a folder that is not sticky", 0777, 0, kOtherUser, false, true},
        {"another user's link in a sticky folder not writable by all", 01775, 0, kOtherUser, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        fs::create_directory(folder / "real");
        const fs::path target = folder / "real" / "config.ini";
        writeBytes(target, kBefore);
        makeFolder(folder / "shared", c.folderMode, c.folderOwner);
        const fs::path link = folder / "shared" / "link";
        makeLink(c.toFolder ? target.parent_path() : target, link, c.linkOwner);
        const fs::path path = c.toFolder ? link / "config.ini" : link;

        EXPECT_EQ(writeTop(path), c.followed);
        EXPECT_EQ(readBytes(target), c.followed ? kAfter : kBefore);
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(test::fileNames(folder / "shared"), std::vector<std::string>{"link"});
        EXPECT_EQ(test::fileNames(folder / "real"), std::vector<std::string>{"config.ini"});
    }
}

// Every link of a chain is checked, not only the first.
TEST(DurableWrite, APlantedLinkFurtherDownAChainIsRefused)
{
    if (::geteuid() != 0) GTEST_SKIP() << "making another user's link needs root; the e2e test covers non-root";
    ScratchFolder folder;
    const fs::path target = folder / "target.ini";
    writeBytes(target, kBefore);
    makeFolder(folder / "shared", 01777);
    makeLink(target, folder / "shared" / "planted.ini", kOtherUser);
    fs::create_symlink(fs::path("shared") / "planted.ini", folder / "config.ini");

    EXPECT_FALSE(writeTop(folder / "config.ini"));
    EXPECT_EQ(readBytes(target), kBefore);
}

// The replacement is the same user's file as before, with the same group and mode.
TEST(DurableWrite, AWriteKeepsTheOwnerGroupAndModeOfTheFile)
{
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root; the e2e test covers non-root";
    struct Case {
        uid_t owner;
        gid_t group;
        mode_t mode;
    } const cases[] = {{kOtherUser, kOtherGroup, 0600}, {0, kOtherGroup, 0640}, {kOtherUser, 0, 0604}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.owner << ":" << c.group << " " << std::oct << c.mode);
        ScratchFolder folder;
        const fs::path path = folder / "config.ini";
        writeBytes(path, kBefore);
        ASSERT_EQ(::chown(path.c_str(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);

        EXPECT_TRUE(writeTop(path));
        EXPECT_EQ(readBytes(path), kAfter);
        const struct stat after = statusOf(path);
        EXPECT_EQ(after.st_uid, c.owner);
        EXPECT_EQ(after.st_gid, c.group);
        EXPECT_EQ(after.st_mode & 07777, c.mode);
    }
}

}  // namespace
}  // namespace incubator
