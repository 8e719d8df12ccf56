// SPDX-License-Identifier: GPL-3.0-or-later
// A writer killed at random moments must always leave a whole file: every
// key with its old or its new value and every other line as it was.

#include "core/settings/ini_file.h"
#include "settings_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <random>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace incubator {
namespace {

using test::ScratchFolder;

constexpr std::array<const char*, 4> kKeys = {"A", "B", "C", "D"};
using Values = std::array<int, kKeys.size()>;

// The whole expected file for given values; the padding makes a torn write visible.
std::string fileText(const Values& values)
{
    std::string text = "; every line of this file must survive\n[Crash]\n";
    for (std::size_t i = 0; i < kKeys.size(); ++i) text += std::string(kKeys[i]) + "=" + std::to_string(values[i]) + "\n";
    text += "\n[Other]\nKeep=yes\n";
    for (int line = 0; line < 64; ++line) text += "; padding line " + std::to_string(line) + " ................................\n";
    return text;
}

// Writes go round by round, A to D, each round writing its number. The
// count of writes done is recovered from the values; nothing for a state
// that no sequence of whole writes can produce.
std::optional<int> writesDone(const Values& values)
{
    const int round = values[0];
    std::size_t done = 0;
    while (done < values.size() && values[done] == round) ++done;
    for (std::size_t i = done; i < values.size(); ++i)
        if (values[i] != round - 1) return std::nullopt;
    return (round - 1) * static_cast<int>(values.size()) + static_cast<int>(done);
}

Values readValues(const std::filesystem::path& path)
{
    const IniFile ini(path);
    Values values{};
    for (std::size_t i = 0; i < kKeys.size(); ++i) values[i] = ini.readInteger("Crash", kKeys[i], -1);
    return values;
}

[[noreturn]] void writeForever(const std::filesystem::path& path, int done)
{
    try {
        IniFile ini(path);
        for (;; ++done) ini.writeInteger("Crash", kKeys[done % kKeys.size()], done / static_cast<int>(kKeys.size()) + 1);
    } catch (...) {
    }
    ::_exit(1);
}

std::chrono::microseconds averageWriteTime(const std::filesystem::path& path)
{
    test::writeBytes(path, fileText({}));
    IniFile ini(path);
    constexpr int kWrites = 20;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kWrites; ++i) ini.writeInteger("Crash", "A", i);
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start) / kWrites;
}

// Leftover temporaries of killed writers are removed; anything else beside the file is a fault.
int removeTemporaries(const std::filesystem::path& folder, const std::string& fileName)
{
    int removed = 0;
    for (const auto& name : test::fileNames(folder)) {
        if (name == fileName) continue;
        EXPECT_TRUE(name.starts_with("." + fileName + ".tmp")) << name;
        std::filesystem::remove(folder / name);
        ++removed;
    }
    return removed;
}

TEST(IniCrashSafety, KilledWritersLeaveOldOrNewValues)
{
    ScratchFolder folder;
    const auto path = folder / "crash.ini";
    const auto writeTime = averageWriteTime(folder / "timing.ini");
    std::filesystem::remove(folder / "timing.ini");
    test::writeBytes(path, fileText({}));

    std::mt19937 random(20150715);
    // A forked writer needs a few milliseconds before its first write even
    // begins; on a fast disk two write times alone would kill it before that.
    constexpr long kWriterStartUs = 5000;
    std::uniform_int_distribution<long> delay(0, 2 * writeTime.count() + kWriterStartUs);
    constexpr int kKills = 200;
    int done = 0;
    int leftovers = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) writeForever(path, done);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped on its own, status " << status;

        const Values values = readValues(path);
        const auto now = writesDone(values);
        ASSERT_EQ(test::readBytes(path), fileText(values)) << "torn file after kill " << kill;
        ASSERT_TRUE(now) << "mixed state after kill " << kill << ": " << test::readBytes(path);
        ASSERT_GE(*now, done) << "a finished write was lost after kill " << kill;
        done = *now;
        leftovers += removeTemporaries(folder.path(), "crash.ini");
    }
    EXPECT_GT(done, 0) << "no write ever finished: kills came too early to test anything";
    RecordProperty("writes_done", done);
    RecordProperty("temporaries_left", leftovers);
    RecordProperty("write_us", static_cast<int>(writeTime.count()));
}

TEST(IniCrashSafety, TheNextWriteRemovesTemporariesOfGoneWriters)
{
    ScratchFolder folder;
    const auto path = folder / "crash.ini";
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string orphan = ".crash.ini.tmp" + std::to_string(gone) + "-0";
    const std::string alive = ".crash.ini.tmp" + std::to_string(::getppid()) + "-0";  // a writer still running
    test::writeBytes(folder / orphan, "half a file");
    test::writeBytes(folder / alive, "being written");

    IniFile(path).writeInteger("Crash", "A", 1);
    const auto names = test::fileNames(folder.path());
    EXPECT_EQ(std::count(names.begin(), names.end(), orphan), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), alive), 1);
}

}  // namespace
}  // namespace incubator
