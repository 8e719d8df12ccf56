// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the day files of a simulated incubation faster than real time: the
// simulated controller's frames, decoded and written as the automatic save
// writes them, one file per local day, with power cuts (hours without a
// line) and hot afternoons (T1 raised for hours), and the recorder's event
// lines for the T1 alarms, the lost link and check-byte failures beside them.
//
//   history_days OUT_DIR [--days N] [--start yyyy-mm-dd] [--rate FPS]
//                [--power-cut DAY:HOUR:HOURS]... [--hot DAY:HOUR:HOURS]...
//
// DAY counts from 1. The defaults: 35 days from 2026-11-01 at 1 frame a
// second, one power cut (day 9, 13:00, 3 h) and one hot afternoon (day 14,
// 14:00, 4 h).

#include "core/history/sample_record.h"
#include "core/link/link_texts.h"
#include "core/link/simulated_controller.h"
#include "core/recorder/recorder_events.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace incubator;

struct Episode {
    int day = 1;
    int hour = 0;
    int hours = 1;

    // [begin, end) in seconds from the start.
    long begin() const { return (day - 1) * 86400L + hour * 3600L; }
    long end() const { return begin() + hours * 3600L; }
    bool holds(long second) const { return second >= begin() && second < end(); }
};

struct Options {
    std::filesystem::path folder;
    int days = 35;
    std::tm start{};
    double rate = 1.0;
    std::vector<Episode> cuts;
    std::vector<Episode> hot;
};

bool parseEpisode(const std::string& text, Episode& episode)
{
    return std::sscanf(text.c_str(), "%d:%d:%d", &episode.day, &episode.hour, &episode.hours) == 3;
}

bool parseOptions(int argc, char** argv, Options& options)
{
    if (argc < 2) return false;
    options.folder = argv[1];
    std::string start = "2026-11-01";
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string option = argv[i], value = argv[i + 1];
        Episode episode;
        if (option == "--days") options.days = std::stoi(value);
        else if (option == "--start") start = value;
        else if (option == "--rate") options.rate = std::stod(value);
        else if (option == "--power-cut" && parseEpisode(value, episode)) options.cuts.push_back(episode);
        else if (option == "--hot" && parseEpisode(value, episode)) options.hot.push_back(episode);
        else return false;
    }
    if (options.cuts.empty()) options.cuts.push_back({9, 13, 3});
    if (options.hot.empty()) options.hot.push_back({14, 14, 4});
    options.start.tm_isdst = -1;
    return std::sscanf(start.c_str(), "%d-%d-%d", &options.start.tm_year, &options.start.tm_mon,
                       &options.start.tm_mday) == 3 &&
           ((options.start.tm_year -= 1900), (options.start.tm_mon -= 1), true);
}

LocalDateTime localAt(std::time_t at)
{
    std::tm t{};
    localtime_r(&at, &t);
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

bool inAny(const std::vector<Episode>& episodes, long second)
{
    for (const Episode& e : episodes)
        if (e.holds(second)) return true;
    return false;
}

// Appends a day's lines to its file when the day changes.
class DayFiles {
public:
    explicit DayFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}
    ~DayFiles() { flush(); }

    void add(const LocalDateTime& at, const std::string& line)
    {
        char name[32];
        std::snprintf(name, sizeof name, "%04d-%02d-%02d.txt", at.year, at.month, at.day);
        if (name != name_) {
            flush();
            name_ = name;
        }
        text_ += line;
        text_ += "\r\n";
    }

private:
    void flush()
    {
        if (name_.empty()) return;
        std::ofstream(folder_ / name_, std::ios::binary | std::ios::app) << text_;
        text_.clear();
    }

    std::filesystem::path folder_;
    std::string name_;
    std::string text_;
};

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::cerr << "usage: history_days OUT_DIR [--days N] [--start yyyy-mm-dd] [--rate FPS]\n"
                     "                    [--power-cut DAY:HOUR:HOURS]... [--hot DAY:HOUR:HOURS]...\n";
        return 2;
    }
    std::filesystem::create_directories(options.folder);
    const std::time_t start = std::mktime(&options.start);
    SimOptions sim;
    sim.framesPerSecond = options.rate;
    sim.corruptRate = 0.00002;
    SimulatedController controller(sim);
    DayFiles files(options.folder);
    std::ofstream events(options.folder / "recorder.events", std::ios::binary);
    const long end = options.days * 86400L;
    bool wasCut = false, wasHot = false;
    for (SimStep step = controller.next();; step = controller.next()) {
        const long second = long(step.at.count() / 1000000);
        if (second >= end) break;
        if (step.isSilence()) continue;
        const LocalDateTime at = localAt(start + second);
        const bool cut = inAny(options.cuts, second), hot = inAny(options.hot, second);
        if (cut != wasCut)
            events << eventLine(at, kPortChannel, cut ? "Нет данных от инкубатора." : kDataResumedText) << '\n';
        if (hot != wasHot)
            events << eventLine(at, "T1", hot ? "За пределами допустимых значений!" : "В норме.") << '\n';
        wasCut = cut;
        wasHot = hot;
        if (cut) continue;
        auto sample = decodeFrame(step.frame, DecodeOptions{});
        if (!sample) {
            events << eventLine(at, kPortChannel, kChecksumMismatchText) << '\n';
            continue;
        }
        if (hot) sample->t1 += 2.5;
        files.add(at, recordLine(*sample, at));
    }
    return 0;
}
