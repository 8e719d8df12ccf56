// SPDX-License-Identifier: GPL-3.0-or-later
// The longest stall of the window's thread from the program's own work: a
// shown main window takes samples at the link's full rate (60 a second)
// while the suspects happen one phase at a time. A watchdog measures
// the event loop's longest absence (a 1 ms timer's largest gap); the suspects
// are also timed one by one where they are called.
//
//   stall_bench [SECONDS_PER_PHASE]   (5 by default)

#include "bench_window.h"
#include "core/history/sample_history.h"
#include "core/link/telemetry_frame.h"
#include "core/settings/config_keys.h"
#include "core/settings/ini_file.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

using namespace incubator;

namespace {

const auto kFrameBytes = encodeFrame(0x12, 600, 585, 542, 0, false);
const std::span<const std::uint8_t> kFrame(kFrameBytes.data(), kPlainFrameLength);
const QString kLine = QStringLiteral("T1=37,5  T2=36,5  T3=33,9  HM=75  OUT=_2__5___  14.12.26 16:54:36");

// The longest time the event loop did not come round: the largest gap
// between the ticks of a 1 ms timer.
class LoopWatch {
public:
    LoopWatch()
    {
        tick_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick_, &QTimer::timeout, [this] {
            longestNs_ = std::max(longestNs_, since_.nsecsElapsed());
            since_.start();
        });
        tick_.start(1);
        since_.start();
    }
    void reset()
    {
        longestNs_ = 0;
        since_.start();
    }
    double longestMs() const { return longestNs_ / 1e6; }

private:
    QTimer tick_;
    QElapsedTimer since_;
    qint64 longestNs_ = 0;
};

// The longest of the calls timed under each name.
std::map<std::string, double> longestCallMs;

template <typename Work>
void timed(const std::string& name, Work work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    double& longest = longestCallMs[name];
    longest = std::max(longest, timer.nsecsElapsed() / 1e6);
}

struct Window : BenchWindow {
    Window()
    {
        form->TimerSaveFileTimer();  // today's file exists from here on
        QApplication::processEvents();
    }

    void fillTo(int lines) { BenchWindow::fillTo(lines, kLine); }
};

// Runs the event loop for `seconds` while `during` is called every `everyMs`
// besides the samples; prints the longest loop turn.
void phase(const char* name, int seconds, int everyMs, const std::function<void()>& during, LoopWatch& watch)
{
    QTimer extra;
    if (during) {
        QObject::connect(&extra, &QTimer::timeout, during);
        extra.start(everyMs);
    }
    QEventLoop settle;  // what the phase's set-up left to lay out and paint
    QTimer::singleShot(500, &settle, &QEventLoop::quit);
    settle.exec();
    watch.reset();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    std::printf("%-62s longest gap %7.2f ms\n", name, watch.longestMs());
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    Window window;
    TForm1& form = *window.form;
    LoopWatch watch;

    QTimer samples;
    samples.setTimerType(Qt::PreciseTimer);
    QObject::connect(&samples, &QTimer::timeout, [&form] { timed("one sample handled", [&form] { form.ParsingUartStr(kFrame); }); });
    samples.start(1000 / 60);

    phase("samples, default chart window (150)", seconds, 0, nullptr, watch);

    window.fillTo(6000);
    form.findChild<QScrollBar*>(QStringLiteral("ScrollBarXScale"))->setValue(5000);
    longestCallMs.clear();
    phase("samples, longest chart window (5 050)", seconds, 0, nullptr, watch);
    const int newest = window.memo->lineCount() - 1;
    for (int i = 0; i < 20; ++i) timed("chart rebuild, longest window", [&] { form.RebuildChart(newest); });

    auto* saveTimer = form.findChild<QTimer*>(QStringLiteral("TimerSaveFile"));
    saveTimer->start(1000);
    phase("+ day-file flush every second (writer thread)", seconds, 0, nullptr, watch);
    saveTimer->stop();
    phase("+ day-file flush every second on this thread (as before)", seconds, 1000,
          [&form] { timed("day-file flush on this thread", [&form] { form.TimerSaveFileTimer(); }); }, watch);

    int colour = 0;
    phase("+ configuration write every second", seconds, 1000, [&] {
        timed("configuration write", [&] {
            IniFile ini(window.configPath());
            write(ini, keys::ColorFon, 0xFFFFFF - (++colour % 2));
        });
    }, watch);

    samples.stop();
    window.fillTo(static_cast<int>(HistoryCapacity) - 30);
    samples.start(1000 / 60);
    phase("+ the capacity rule (history list of 87 000 lines emptied)", seconds, 0, nullptr, watch);
    window.fillTo(static_cast<int>(HistoryCapacity) - 1);
    timed("capacity: the sample that fills the history", [&form] { form.ParsingUartStr(kFrame); });

    std::printf("\nlongest single calls:\n");
    for (const auto& [name, ms] : longestCallMs) std::printf("  %-60s %7.2f ms\n", name.c_str(), ms);
    return 0;
}
