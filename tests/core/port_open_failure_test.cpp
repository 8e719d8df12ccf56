// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/link/link_texts.h"
#include "core/link/port_open_failure.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace incubator {
namespace {

using Reason = PortOpenFailure::Reason;

// A device stand-in and a process table of the /proc shape, in a scratch folder.
class PortOpenFailureTest : public testing::Test {
protected:
    // Static because the initialiser of folder calls it while the fixture is still being built.
    // mkdtemp writes the six X characters over in place, so the pattern has to sit in a modifiable
    // string, which then holds the name of the new folder. A fresh folder for each test keeps
    // tests that run side by side apart.
    static fs::path scratchFolder()
    {
        std::string pattern = (fs::path(testing::TempDir()) / "port-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        return pattern;
    }

    PortOpenFailureTest()
    {
        std::ofstream(device).put('\n');
        std::ofstream(folder / "other").put('\n');
    }
    // remove_all deletes the symlinks under fd without following them.
    ~PortOpenFailureTest() override { fs::remove_all(folder); }

    // A process of that id holding `files` open as descriptors 3, 4, ...
    void addProcess(const std::string& id, const std::string& cmdline, const std::string& comm,
                    const std::vector<fs::path>& files)
    {
        const fs::path process = processes / id;
        fs::create_directories(process / "fd");
        // The whole string goes out by its length, so zero bytes between the arguments reach the
        // file.
        std::ofstream(process / "cmdline", std::ios::binary) << cmdline;
        std::ofstream(process / "comm") << comm << '\n';
        // Numbering starts after the three standard streams. With {other, device}, link 3 leads to
        // other and link 4 to the device.
        int fd = 3;
        for (const fs::path& file : files) fs::create_symlink(file, process / "fd" / std::to_string(fd++));
    }

    // Passes the scratch process table, so the programs really running on the machine cannot
    // change a result.
    PortOpenFailure explain(PortRefusal refusal, const fs::path& path)
    {
        return explainPortOpenFailure(path, refusal, "Input/output error", processes);
    }

    // Members are initialised in this order, and the next two paths are built from this one, so it
    // must stay first. The proc folder itself appears with the first addProcess call.
    fs::path folder = scratchFolder();
    fs::path device = folder / "ttyUSB0";
    fs::path processes = folder / "proc";
};

TEST_F(PortOpenFailureTest, ABusyDeviceNamesTheProgramsThatHoldIt)
{
    // The explicit length keeps the zero bytes; without it the string would end after the first
    // argument. It counts 33 written characters plus the literal's own terminator. The device is
    // the second open file, so a search that stopped at the first link would miss it.
    addProcess("4321", std::string("/usr/bin/minicom\0-D\0/dev/ttyUSB0\0", 34), "minicom", {folder / "other", device});
    addProcess("77", "", "kworker", {device});  // no command line: the kernel's name
    addProcess("99", std::string("cat\0", 4), "cat", {folder / "other"});
    addProcess("self", std::string("me\0", 3), "me", {device});  // not a process id
    const PortOpenFailure failure = explain(PortRefusal::Permission, device);
    EXPECT_EQ(failure.reason, Reason::Busy);
    // The order must not hang on how the folder is listed: as text "4321" sorts before "77", yet
    // PID 77 is expected first.
    EXPECT_EQ(failure.holders, (std::vector<std::string>{"kworker (PID 77)", "minicom (PID 4321)"}));

    fs::remove_all(processes);
    // A process table that is gone gives an empty list, not an exception.
    EXPECT_EQ(explain(PortRefusal::Permission, device).holders, std::vector<std::string>{});  // none seen
}

TEST_F(PortOpenFailureTest, WhatThePortLayerSaidDecidesTheReason)
{
    EXPECT_EQ(explain(PortRefusal::NotFound, device).reason, Reason::NoDevice);  // a node with no device behind it
    EXPECT_EQ(explain(PortRefusal::Permission, folder / "ttyUSB9").reason, Reason::NoDevice);  // gone meanwhile
    // The link exists but its target was never made, so the device has to be looked up through the
    // link.
    fs::create_symlink(folder / "ttyUSB9", folder / "by-id");
    EXPECT_EQ(explain(PortRefusal::Permission, folder / "by-id").reason, Reason::NoDevice);
    const PortOpenFailure other = explain(PortRefusal::Other, device);
    EXPECT_EQ(other.reason, Reason::Other);
    EXPECT_EQ(other.systemText, "Input/output error");
}

TEST_F(PortOpenFailureTest, NoPermissionForADeviceTheUserMayNotOpen)
{
    // Root passes over mode bits, so mode 0 below would not keep it out and the case could not
    // arise.
    if (::geteuid() == 0) GTEST_SKIP() << "root may open any device; the end-to-end test runs as another user";
    ::chmod(device.c_str(), 0);
    const PortOpenFailure failure = explain(PortRefusal::Permission, device);
    EXPECT_EQ(failure.reason, Reason::NoPermission);
    EXPECT_EQ(failure.group, "");  // the group may not open it either
}

TEST(PortOpenFailureTexts, ThePortNameFirstThenTheReason)
{
    const std::string port = "/dev/ttyUSB9";
    // The braces fill a failure by position: reason, group, holders, system text. The Busy rows
    // cover one holder, two holders and none, as the wording changes between them.
    const struct {
        PortOpenFailure failure;
        std::string text;
    } cases[] = {
        {{Reason::NoDevice, {}, {}, {}}, "Не могу открыть порт: /dev/ttyUSB9 — нет такого устройства."},
        {{Reason::NoPermission, "dialout", {}, {}},
         "Не могу открыть порт: /dev/ttyUSB9 — нет прав доступа к устройству: нужно состоять в группе dialout "
         "(после вступления в группу войти в систему заново)."},
        {{Reason::NoPermission, {}, {}, {}}, "Не могу открыть порт: /dev/ttyUSB9 — нет прав доступа к устройству."},
        {{Reason::Busy, {}, {"minicom (PID 4321)"}, {}},
         "Не могу открыть порт: /dev/ttyUSB9 — порт занят программой minicom (PID 4321)."},
        {{Reason::Busy, {}, {"socat (PID 7)", "minicom (PID 4321)"}, {}},
         "Не могу открыть порт: /dev/ttyUSB9 — порт занят программами socat (PID 7), minicom (PID 4321)."},
        {{Reason::Busy, {}, {}, {}}, "Не могу открыть порт: /dev/ttyUSB9 — порт занят другой программой."},
        {{Reason::Other, {}, {}, "Input/output error"},
         "Не могу открыть порт: /dev/ttyUSB9 — ошибка: Input/output error."},
    };
    for (const auto& c : cases) EXPECT_EQ(openFailedText(port, c.failure), c.text);
}

}  // namespace
}  // namespace incubator
