// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/file_locations.h"

#include "settings_test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace incubator {
namespace {

namespace fs = std::filesystem;

// Turns a fixed map into the variable lookup that programFiles takes, so the expected paths depend
// on the rows of the test and not on the environment of the machine that runs it. A name absent
// from the map gives nullopt, as an unset variable would, while a name mapped to "" gives an empty
// string.
EnvironmentLookup environment(std::map<std::string, std::string> values)
{
    // The map is moved into the closure, so the lookup owns its values and stays usable after this
    // function returns.
    return [values = std::move(values)](const char* name) -> std::optional<std::string> {
        const auto found = values.find(name);
        if (found == values.end()) return std::nullopt;
        return found->second;
    };
}

TEST(ProgramFiles, WhereTheFilesLive)
{
    struct Case {
        const char* what;
        bool portable;
        FileOverrides overrides;
        std::map<std::string, std::string> variables;
        fs::path config;
        fs::path log;
    };
    const fs::path monitor = "/opt/incubator/incubator-monitor";
    // An override of the configuration path also moves the log, which becomes /etc/inc/log, unless
    // the log folder has its own override. An override of the log folder alone leaves the
    // configuration where it was. The relative "cfg" falls back to the default under HOME. The
    // last two rows set no variables: a portable copy and a full pair of overrides need none.
    const Case cases[] = {
        {"portable copy: beside the executable", true, {}, {{"HOME", "/home/op"}},
         "/opt/incubator/incubator-monitor.ini", "/opt/incubator/log"},
        {"installed: XDG defaults under HOME", false, {}, {{"HOME", "/home/op"}},
         "/home/op/.config/incubator-monitor/incubator-monitor.ini", "/home/op/.local/share/incubator-monitor/log"},
        {"installed: XDG variables", false, {}, {{"HOME", "/home/op"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/data"}},
         "/cfg/incubator-monitor/incubator-monitor.ini", "/data/incubator-monitor/log"},
        {"a relative XDG variable is ignored", false, {}, {{"HOME", "/home/op"}, {"XDG_CONFIG_HOME", "cfg"}},
         "/home/op/.config/incubator-monitor/incubator-monitor.ini", "/home/op/.local/share/incubator-monitor/log"},
        {"--config: the log beside it", false, {"/etc/inc/monitor.ini", {}}, {{"HOME", "/home/op"}},
         "/etc/inc/monitor.ini", "/etc/inc/log"},
        {"--log-dir in a portable copy", true, {{}, "/var/lib/inc/log"}, {},
         "/opt/incubator/incubator-monitor.ini", "/var/lib/inc/log"},
        {"both overrides", false, {"/etc/inc/monitor.ini", "/srv/days"}, {}, "/etc/inc/monitor.ini", "/srv/days"},
    };
    for (const Case& c : cases) {
        const ProgramFiles files = programFiles(monitor, c.portable, c.overrides, environment(c.variables));
        EXPECT_EQ(files.configPath, c.config) << c.what;
        EXPECT_EQ(files.logFolder, c.log) << c.what;
    }
}

TEST(ProgramFiles, APortableFolderIsWritableAndNotAnInstalledOne)
{
    test::ScratchFolder folder;
    fs::create_directories(folder / "usr/bin");
    EXPECT_TRUE(isPortableFolder(folder / "usr/bin"));
    EXPECT_FALSE(isPortableFolder(folder / "missing"));
    fs::create_directories(folder / "usr/share/applications");
    // The folder usr/bin is as writable as at the first check. What turns the answer is this entry
    // under usr/share, found from the folder next to usr/bin.
    test::writeBytes(folder / "usr/share/applications/incubator-monitor.desktop", "[Desktop Entry]\n");
    EXPECT_FALSE(isPortableFolder(folder / "usr/bin"));  // root may write there: still installed
}

TEST(ProgramFiles, TheRecorderInstalledAloneIsNoPortableCopy)
{
    test::ScratchFolder folder;
    fs::create_directories(folder / "usr/bin");
    fs::create_directories(folder / "usr/share/man/man1");
    // The page is empty, so its presence alone marks the installation; the contents need not be
    // valid gzip.
    test::writeBytes(folder / "usr/share/man/man1/incubator-recorder.1.gz", "");
    EXPECT_FALSE(isPortableFolder(folder / "usr/bin"));
}

TEST(ProgramFiles, FoldersAreCreatedForAnInstalledCopy)
{
    test::ScratchFolder folder;
    const ProgramFiles files{folder / "config/incubator-monitor/incubator-monitor.ini",
                             folder / "data/incubator-monitor/log"};
    // The parents of both paths are made, with the missing levels above them ("config" and
    // "data").
    createFileFolders(files);
    EXPECT_TRUE(fs::is_directory(folder / "config/incubator-monitor"));
    EXPECT_TRUE(fs::is_directory(folder / "data/incubator-monitor"));
    EXPECT_FALSE(fs::exists(files.logFolder));  // the first flush makes it, as in a portable copy
}

// Root making the folders of a configuration in a shared place: another
// user's link on the way is not followed, their folder is not made in.
TEST(ProgramFiles, NoFolderIsMadeThroughWhatAnotherUserPlanted)
{
    if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link or folder needs root";
    constexpr uid_t other = 65534;  // nobody
    test::ScratchFolder folder;
    fs::create_directories(folder / "shared");
    fs::create_directories(folder / "target");
    fs::create_directories(folder / "theirs");
    // Sticky and world-writable, as /tmp is: anyone may add an entry, but only remove their own.
    ASSERT_EQ(::chmod((folder / "shared").c_str(), 01777), 0);
    ASSERT_EQ(::chown((folder / "theirs").c_str(), other, -1), 0);
    fs::create_symlink(folder / "target", folder / "shared/config");
    // lchown changes the owner of the link itself; chown would follow it and give away "target"
    // instead.
    ASSERT_EQ(::lchown((folder / "shared/config").c_str(), other, -1), 0);

    // Each path crosses one trap. Following the link would make target/incubator-monitor, and the
    // log's parent would be theirs/data. The call has to leave both folders empty without
    // throwing, since an exception would fail the test too.
    createFileFolders({folder / "shared/config/incubator-monitor/incubator-monitor.ini", folder / "theirs/data/log"});
    EXPECT_TRUE(fs::is_empty(folder / "target"));
    EXPECT_TRUE(fs::is_empty(folder / "theirs"));
}

}  // namespace
}  // namespace incubator
