// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/autorun.h"
#include "settings_test_support.h"

#include <gtest/gtest.h>

namespace incubator {
namespace {

using test::readBytes;
using test::ScratchFolder;
using test::writeBytes;

// Checks the desktop entry that starts the program at login: where it lies, how the command is
// quoted, and how it is written, read, compared and deleted. The fixture puts a scratch folder in
// the place of the home folder, so the user's own autostart entries are not touched. autorunIsOn
// holds only if the entry's command is the one that would be written for the given executable, so
// an entry left by a copy elsewhere counts as off.
class AutorunTest : public testing::Test {
protected:
    ScratchFolder home;
    const std::filesystem::path entry = autorunEntryPath("", home.path().string());
    const std::filesystem::path executable = "/opt/incubator/incubator-monitor";
};

TEST(AutorunEntryPath, FollowsTheXdgRules)
{
    EXPECT_EQ(autorunEntryPath("/cfg", "/home/op"), "/cfg/autostart/incubator-monitor.desktop");
    EXPECT_EQ(autorunEntryPath("", "/home/op"), "/home/op/.config/autostart/incubator-monitor.desktop");
    // A relative configuration folder is ignored, as the XDG rules require, and the default below
    // the home folder is used.
    EXPECT_EQ(autorunEntryPath("relative", "/home/op"), "/home/op/.config/autostart/incubator-monitor.desktop");
}

TEST(AutorunCommand, QuotedPathWithReservedCharactersEscaped)
{
    EXPECT_EQ(autorunCommand("/opt/my app/monitor"), "\"/opt/my app/monitor\"");
    // Two layers of escaping meet here, the quoting of Exec and that of string values, so the file
    // holds two backslashes before each reserved character.
    EXPECT_EQ(autorunCommand("/opt/a\"b$c`d"), "\"/opt/a\\\\\"b\\\\$c\\\\`d\"");
    // A backslash is itself escaped in both layers: one becomes two, then four.
    EXPECT_EQ(autorunCommand("/opt/a\\b"), "\"/opt/a\\\\\\\\b\"");
    // A single percent sign would start a field code in Exec, so it is doubled.
    EXPECT_EQ(autorunCommand("/opt/100%"), "\"/opt/100%%\"");
}

TEST_F(AutorunTest, OnOffAndAnotherCopysEntry)
{
    // A missing entry reads as an empty command, not as an error.
    EXPECT_EQ(readAutorun(entry), "");
    EXPECT_FALSE(autorunIsOn(executable, entry));

    writeAutorun(executable, entry);  // creates the folders too
    EXPECT_EQ(readBytes(entry),
              "[Desktop Entry]\nType=Application\nName=Инкубатор\nExec=\"/opt/incubator/incubator-monitor\"\n");
    EXPECT_EQ(readAutorun(entry), "\"/opt/incubator/incubator-monitor\"");
    EXPECT_TRUE(autorunIsOn(executable, entry));
    EXPECT_FALSE(autorunIsOn("/opt/Incubator/incubator-monitor", entry));  // case matters
    EXPECT_FALSE(autorunIsOn("/moved/incubator-monitor", entry));

    writeAutorun("/moved/incubator-monitor", entry);  // enabling overwrites a stale entry
    EXPECT_TRUE(autorunIsOn("/moved/incubator-monitor", entry));

    deleteAutorun(entry);
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_EQ(readAutorun(entry), "");
    deleteAutorun(entry);  // a missing entry is no error
}

TEST_F(AutorunTest, EntryEditedByOtherToolsIsRead)
{
    std::filesystem::create_directories(entry.parent_path());
    // Only Exec in the [Desktop Entry] group counts, and its name must match in case. Blanks
    // around the equals sign and carriage returns are tolerated, while the two wrong lines before
    // it must be passed over.
    writeBytes(entry,
               "# made elsewhere\r\n[Other Group]\r\nExec=wrong group\r\n[Desktop Entry]\r\nName=Инкубатор\r\n"
               "exec=wrong case\r\nExec = \"/opt/incubator/incubator-monitor\"\r\n");
    EXPECT_TRUE(autorunIsOn(executable, entry));

    writeBytes(entry, "[Desktop Entry]\nExec=\"/opt/incubator/incubator-monitor\" --tray\n");
    EXPECT_FALSE(autorunIsOn(executable, entry));  // arguments make it another command
}

TEST_F(AutorunTest, RefusedWriteThrowsWithTheEntryPath)
{
    // A plain file takes the name of the .config folder, so the folders for the entry cannot be
    // created.
    writeBytes(home / ".config", "a file where the folder should be");
    try {
        writeAutorun(executable, entry);
        // Without this the test would pass if no exception came.
        FAIL() << "write went through";
    } catch (const AutorunWriteError& error) {
        EXPECT_STREQ(error.what(), ("Failed to create key " + entry.string()).c_str());
    }
    // Reading through the blocked path also gives an empty command; only writing throws.
    EXPECT_EQ(readAutorun(entry), "");
    deleteAutorun(entry);  // silent
}

}  // namespace
}  // namespace incubator
