// SPDX-License-Identifier: GPL-3.0-or-later
// The whole road of one sample in the main window (decode, history list,
// sample arrays, panels, chart rebuild and its repaint), the time to fill the
// history to its capacity, and the memory a full history takes.

#include "bench_window.h"
#include "core/link/telemetry_frame.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

using namespace incubator;

namespace {

const auto kFrameBytes = encodeFrame(0x12, 600, 585, 542, 0, false);
const std::span<const std::uint8_t> kFrame(kFrameBytes.data(), kPlainFrameLength);
const QString kLine = QStringLiteral("T1=37,5  T2=36,5  T3=33,9  HM=75  OUT=_2__5___  14.12.26 16:54:36");

struct Window : BenchWindow {
    void fillTo(int lines) { BenchWindow::fillTo(lines, kLine); }

    // The last line and the break before it deleted, as the operator would.
    void removeLastLine()
    {
        const int last = memo->lineCount() - 1;
        const auto end = [this](int line) { return TextPosition{line, static_cast<int>(memo->line(line).size())}; };
        memo->select(end(last - 1), end(last));
        memo->insertText({});
    }

    // One sample, then the event loop's turn, which paints what it changed.
    void sample()
    {
        form->ParsingUartStr(kFrame);
        QApplication::processEvents();
    }
};

void BM_SampleIntoEmptyHistory(benchmark::State& state)
{
    Window window;
    for (auto _ : state) {
        window.sample();
        state.PauseTiming();
        window.memo->clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SampleIntoEmptyHistory)->Unit(benchmark::kMicrosecond);

void BM_SampleInto86999Lines(benchmark::State& state)
{
    Window window;
    window.fillTo(86998);
    window.sample();  // a full chart window behind it
    window.removeLastLine();
    for (auto _ : state) {
        window.sample();  // the 86999th line
        state.PauseTiming();
        window.removeLastLine();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SampleInto86999Lines)->Unit(benchmark::kMicrosecond);

// One mouse move over the chart of a full window, the floating window shown
// and the crosshair on; the event loop's turn repaints what moved.
void BM_MouseMoveOverChart(benchmark::State& state)
{
    Window window;
    for (int i = 0; i < 300; ++i) window.form->ParsingUartStr(kFrame);
    auto* crosshair = window.form->findChild<QAction*>(QStringLiteral("PMenuPerekrestie"));
    auto* showWindow = window.form->findChild<QAction*>(QStringLiteral("PMenuWindow"));
    crosshair->setChecked(true);
    showWindow->setChecked(true);
    window.form->PMenuWindowClick();
    int x = 100;
    for (auto _ : state) {
        window.form->GraphM1MouseMove(x, 120);
        QApplication::processEvents();
        x = x == 400 ? 100 : x + 1;
    }
}
BENCHMARK(BM_MouseMoveOverChart)->Unit(benchmark::kMicrosecond);

void BM_FillHistoryToCapacity(benchmark::State& state)
{
    for (auto _ : state) {
        Window window;
        const long before = residentKilobytes();
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i + 1 < HistoryCapacity; ++i) window.form->ParsingUartStr(kFrame);
        QApplication::processEvents();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        state.counters["lines"] = window.memo->lineCount();
        state.counters["rss_MiB"] = residentKilobytes() / 1024.0;
        state.counters["rss_growth_MiB"] = (residentKilobytes() - before) / 1024.0;
    }
}
BENCHMARK(BM_FillHistoryToCapacity)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
