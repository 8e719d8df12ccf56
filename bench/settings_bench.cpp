// SPDX-License-Identifier: GPL-3.0-or-later
// Configuration file costs: one durable write (two fsyncs and a rename), the
// close handler's writes (the port's keys, then 18 keys one by one) and the
// start-up reads. Run on the disk the configuration lives on: the fsyncs
// dominate and differ by file system.

#include "core/settings/config_keys.h"
#include "core/settings/port_settings.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stdlib.h>

namespace {

using namespace incubator;
namespace fs = std::filesystem;

// Owns a temporary folder holding one fully populated configuration file. Each benchmark keeps one
// as a local declared before its timing loop, so neither building nor deleting the folder is
// measured.
class ScratchConfig {
public:
    ScratchConfig()
    {
        // The temporary directory decides which disk is measured; on POSIX systems TMPDIR can
        // point it at another one.
        std::string pattern = (fs::temp_directory_path() / "settings-bench-XXXXXX").string();
        // mkdtemp creates the folder and replaces the six X characters in the string's own buffer,
        // so the pattern must be writable and is the real folder name only after this call.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        folder_ = pattern;
        path_ = folder_ / "incubator-monitor.ini";
        IniFile ini(path_);
        // The port section goes in first, from a default PortSettings, so that the start-up
        // benchmark finds it in the file as well.
        storePortSettings(ini, keys::PortSection, PortSettings{});
        writeEveryKey(ini);
    }
    // Deletes the folder with everything in it, including any other file left beside the
    // configuration.
    ~ScratchConfig() { fs::remove_all(folder_); }
    // The reference is valid only while this object lives.
    const fs::path& path() const { return path_; }

private:
    // A file as a long-used installation has it: every key present.
    static void writeEveryKey(IniFile& ini)
    {
        // The entries are collected first and handed over in a single writeEntries call, so the
        // set-up does not pay for a separate write per key.
        std::vector<IniEntry> entries;
        for (const IntKey& key : {keys::FormTop, keys::FormLeft, keys::FormWidth, keys::FormHeight, keys::ScrollBarGainY,
                                  keys::ScrollBarPosY, keys::ScrollBarXScale, keys::AlarmT1Hi, keys::AlarmT1Low,
                                  keys::AlarmT2Hi, keys::AlarmT2Low, keys::AlarmT3Hi, keys::AlarmT3Low,
                                  keys::AlarmTimeSound, keys::ColorT1, keys::ColorT2, keys::ColorT3, keys::ColorHm,
                                  keys::ColorNagrev, keys::ColorFon, keys::ColorGird, keys::FontSize, keys::FontSizeLog,
                                  keys::LogFileTime})
            entries.push_back({key.section, key.key, integerText(key.defaultValue)});
        for (const BoolKey& key : {keys::FormInitMax, keys::FormMinToTrey, keys::FormStartInTrey,
                                   keys::FormChBoxGrafNagrev, keys::AlarmT1Enable, keys::AlarmT2Enable,
                                   keys::AlarmHmEnable, keys::TemperatureOkruglenie, keys::TemperatureShowWindow,
                                   keys::ProgrammSht10, keys::ComPort1OpenStart, keys::ComPort1SignalOffData,
                                   keys::ComPort1SignalOffDataSound})
            entries.push_back({key.section, key.key, booleanText(key.defaultValue)});
        for (const TextKey& key : {keys::ScrollBarOfsetNagreCurve, keys::ScrollBarHeightNagreCurve, keys::AlarmSound,
                                   keys::FontName, keys::FontNameLog})
            entries.push_back({key.section, key.key, key.defaultValue});
        ini.writeEntries(entries);
    }

    fs::path folder_;
    fs::path path_;
};

// The close handler's writes after the port's store, in its order.
void writeCloseKeys(IniFile& ini, int shift)
{
    // Callers pass a shift of 0 or 1, so the top position, for example, alternates between 100 and
    // 101 and successive rounds store different numbers.
    write(ini, keys::FormTop, 100 + shift);
    write(ini, keys::FormLeft, 100 + shift);
    write(ini, keys::FormWidth, 584 + shift);
    write(ini, keys::FormHeight, 703 + shift);
    // The two flags are always opposite: shift 0 stores true here and false in the next line,
    // shift 1 the reverse.
    write(ini, keys::FormChBoxGrafNagrev, shift % 2 == 0);
    write(ini, keys::FormInitMax, shift % 2 == 1);
    write(ini, keys::ScrollBarGainY, 120 + shift);
    write(ini, keys::ScrollBarPosY, 200 + shift);
    write(ini, keys::ScrollBarXScale, 100 + shift);
    write(ini, keys::AlarmT1Hi, 390 + shift);
    write(ini, keys::AlarmT1Low, 350 + shift);
    write(ini, keys::AlarmT2Hi, 390 + shift);
    write(ini, keys::AlarmT2Low, 350 + shift);
    write(ini, keys::AlarmT3Hi, 90 + shift);
    write(ini, keys::AlarmT3Low, 30 + shift);
    write(ini, keys::AlarmSound, keys::AlarmSound.defaultValue);
    write(ini, keys::ScrollBarOfsetNagreCurve, shift % 2 == 0 ? "38,0" : "38,5");
    write(ini, keys::ScrollBarHeightNagreCurve, "0,5");
}

// Measures replacing a single integer in a file that already holds every key. The IniFile is built
// once, outside the loop, so its construction is not counted.
void BM_OneDurableWrite(benchmark::State& state)
{
    const ScratchConfig config;
    IniFile ini(config.path());
    int value = 0;
    // The value alternates 391, 390, 391, so no iteration repeats what the previous one stored.
    for (auto _ : state) write(ini, keys::AlarmT1Hi, 390 + (++value % 2));
}
BENCHMARK(BM_OneDurableWrite)->Unit(benchmark::kMillisecond);

// The port component's store, with a value that changes every other call.
void storePort(IniFile& ini, int shift)
{
    PortSettings port;
    // Both callers increment their counter before the call, so the first iteration stores 9600,
    // the second 4800, and so on.
    port.baudRate = shift % 2 == 0 ? 4800 : 9600;
    storePortSettings(ini, keys::PortSection, port);
}

// As the window closes: the port's store, then its 18 keys in one write.
void BM_CloseHandlerBatched(benchmark::State& state)
{
    const ScratchConfig config;
    int shift = 0;
    for (auto _ : state) {
        // Constructed anew in every iteration, so its cost is part of the measured close, as in
        // the key-by-key variant.
        IniFile ini(config.path());
        storePort(ini, ++shift);
        std::vector<IniEntry> entries;
        // These 13 integers, the 2 flags and the 3 texts below are the same 18 keys that
        // writeCloseKeys stores. A key added to one place belongs in the other too, or the two
        // benchmarks stop being comparable.
        for (const IntKey& key : {keys::FormTop, keys::FormLeft, keys::FormWidth, keys::FormHeight, keys::ScrollBarGainY,
                                  keys::ScrollBarPosY, keys::ScrollBarXScale, keys::AlarmT1Hi, keys::AlarmT1Low,
                                  keys::AlarmT2Hi, keys::AlarmT2Low, keys::AlarmT3Hi, keys::AlarmT3Low})
            entries.push_back({key.section, key.key, integerText(key.defaultValue + shift % 2)});
        // Both flags get the same value here, false in the first iteration and true in the second;
        // the texts below stay at their defaults.
        for (const BoolKey& key : {keys::FormChBoxGrafNagrev, keys::FormInitMax})
            entries.push_back({key.section, key.key, booleanText(shift % 2 == 0)});
        for (const TextKey& key : {keys::AlarmSound, keys::ScrollBarOfsetNagreCurve, keys::ScrollBarHeightNagreCurve})
            entries.push_back({key.section, key.key, key.defaultValue});
        ini.writeEntries(entries);
    }
}
BENCHMARK(BM_CloseHandlerBatched)->Unit(benchmark::kMillisecond);

// The same keys written one by one, each a durable write of its own.
void BM_CloseHandlerKeyByKey(benchmark::State& state)
{
    const ScratchConfig config;
    int shift = 0;
    for (auto _ : state) {
        IniFile ini(config.path());
        storePort(ini, ++shift);
        // Reducing the counter to its parity keeps the stored numbers within one step of their
        // base however many iterations run.
        writeCloseKeys(ini, shift % 2);
    }
}
BENCHMARK(BM_CloseHandlerKeyByKey)->Unit(benchmark::kMillisecond);

// Measures opening the file, loading the port settings and looking up the other keys one at a
// time. Nothing is written, so the file stays the same for all iterations.
void BM_StartUpReads(benchmark::State& state)
{
    const ScratchConfig config;
    for (auto _ : state) {
        const IniFile ini(config.path());
        PortSettings port;
        loadPortSettings(ini, keys::PortSection, port);
        // Every value read is folded into this sum: integers as they are, flags as 0 or 1, texts
        // by their length. The total has no meaning of its own.
        int sum = 0;
        for (const IntKey& key : {keys::FormTop, keys::FormLeft, keys::FormWidth, keys::FormHeight, keys::ScrollBarGainY,
                                  keys::ScrollBarPosY, keys::ScrollBarXScale, keys::AlarmT1Hi, keys::AlarmT1Low,
                                  keys::AlarmT2Hi, keys::AlarmT2Low, keys::AlarmT3Hi, keys::AlarmT3Low,
                                  keys::AlarmTimeSound, keys::ColorT1, keys::ColorT2, keys::ColorT3, keys::ColorHm,
                                  keys::ColorNagrev, keys::ColorFon, keys::ColorGird, keys::FontSize, keys::LogFileTime})
            sum += read(ini, key);
        for (const BoolKey& key : {keys::FormInitMax, keys::FormMinToTrey, keys::FormChBoxGrafNagrev,
                                   keys::AlarmT1Enable, keys::AlarmT2Enable, keys::AlarmHmEnable,
                                   keys::TemperatureOkruglenie, keys::TemperatureShowWindow, keys::ProgrammSht10,
                                   keys::ComPort1OpenStart, keys::ComPort1SignalOffData, keys::ComPort1SignalOffDataSound})
            sum += read(ini, key) ? 1 : 0;
        for (const TextKey& key : {keys::ScrollBarOfsetNagreCurve, keys::ScrollBarHeightNagreCurve, keys::AlarmSound,
                                   keys::FontName})
            sum += static_cast<int>(read(ini, key).size());
        // Makes the sum count as used, so the compiler cannot drop the additions and the reads
        // behind them as dead code.
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_StartUpReads)->Unit(benchmark::kMicrosecond);

}  // namespace

// Supplies main, which runs the benchmarks registered above. It stands outside the unnamed
// namespace because main must be a global function.
BENCHMARK_MAIN();
