// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a statistics file of 87 000 lines into the main window, from the
// chosen file to the drawn chart, and its parts: reading the file, splitting
// and walking its lines, the history list's text, the chart; copying one
// channel of a full history to the clipboard; and the resident memory after
// one load and after several of the same file.

#include "bench_window.h"
#include "core/history/statistics_file.h"
#include "ui/history/statistics_commands.h"

#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>

using namespace incubator;

namespace {

constexpr int kLines = 87000;

// Answers the open dialog with the benchmark's file; nothing else is asked.
class OpenOnlyDialogs final : public UserDialogs {
public:
    QString openPath;
    void showError(QWidget*, const QString& text) override { qFatal("error box: %s", qUtf8Printable(text)); }
    void showMessage(QWidget*, const QString& text) override { qFatal("message box: %s", qUtf8Printable(text)); }
    Answer ask(QWidget*, const QString&, const QString&, bool) override { return Answer::No; }
    bool retryOrGiveUp(QWidget*, const QString&, const QString&) override { return false; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString openFileName(QWidget*, const QString&, const QString&) override { return openPath; }
    QString existingFolder(QWidget*, const QString&) override { return {}; }
    std::optional<QColor> chooseColour(QWidget*, const QColor&) override { return std::nullopt; }
    std::optional<QFont> chooseFont(QWidget*, const QFont&, const std::function<void(const QFont&)>&) override
    {
        return std::nullopt;
    }
};

// A file as "Сохранить как.." writes it, each line followed by CR LF (a day
// file's leading empty line would make it one line too many): varying
// values, heater on and off.
std::string dayFileText()
{
    std::string text;
    char line[96];
    for (int i = 0; i < kLines; ++i) {
        std::snprintf(line, sizeof line, "T1=%d,%d  T2=36,5  T3=33,9  HM=%d  OUT=%s  14.12.26 %02d:%02d:%02d\r\n",
                      36 + i % 3, i % 10, 40 + i % 50, i % 2 ? "_2__5___" : "____5___", i / 3600 % 24, i / 60 % 60,
                      i % 60);
        text += line;
    }
    return text;
}

struct Fixture : BenchWindow {
    std::string path = dir.filePath(QStringLiteral("2026-12-14.txt")).toStdString();

    Fixture() : BenchWindow(std::make_unique<OpenOnlyDialogs>())
    {
        std::ofstream(path, std::ios::binary) << dayFileText();
        static_cast<OpenOnlyDialogs&>(*dialogs).openPath = QString::fromStdString(path);
    }
};

Fixture& fixture()
{
    static Fixture shared;
    return shared;
}

std::string fileBytes()
{
    std::string bytes;
    if (readStatisticsFile(fixture().path, bytes)) qFatal("cannot read the benchmark's file");
    return bytes;
}

// "Открыть.." with the dialog answered, then the event loop's turn, which
// lays out and paints the list and the chart.
void BM_LoadToDrawnChart(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        f.form->NLoad1Click();
        QApplication::processEvents();
    }
    state.counters["lines"] = f.memo->lineCount();
}
BENCHMARK(BM_LoadToDrawnChart)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same into a window just opened, its list empty: what the operator
// meets after a start. The window's creation is not counted.
void BM_FirstLoadIntoNewWindow(benchmark::State& state)
{
    for (auto _ : state) {
        Fixture f;
        const auto start = std::chrono::steady_clock::now();
        f.form->NLoad1Click();
        QApplication::processEvents();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
    }
}
BENCHMARK(BM_FirstLoadIntoNewWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_ReadFile(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(fileBytes());
}
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond);

void BM_SplitLines(benchmark::State& state)
{
    const std::string bytes = fileBytes();
    for (auto _ : state) benchmark::DoNotOptimize(statisticsFileLines(bytes));
}
BENCHMARK(BM_SplitLines)->Unit(benchmark::kMillisecond);

void BM_WalkLines(benchmark::State& state)
{
    const auto lines = statisticsFileLines(fileBytes());
    for (auto _ : state) benchmark::DoNotOptimize(walkStatisticsLines(lines));
}
BENCHMARK(BM_WalkLines)->Unit(benchmark::kMillisecond);

// The history list's text replaced, without the event loop's turn: a list
// of 87 000 lines by another (as in BM_LoadToDrawnChart), or an empty list.
void BM_ListText(benchmark::State& state)
{
    const bool fromEmpty = state.range(0) != 0;
    const auto lines = statisticsFileLines(fileBytes());
    THistoryMemo* memo = fixture().memo;
    memo->replaceLines(lines);
    for (auto _ : state) {
        if (fromEmpty) {
            state.PauseTiming();
            memo->clear();
            state.ResumeTiming();
        }
        memo->replaceLines(lines);
    }
}
BENCHMARK(BM_ListText)->ArgName("fromEmpty")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The chart's rebuild for the last line and the paint that follows, after a load.
void BM_ChartAfterLoad(benchmark::State& state)
{
    Fixture& f = fixture();
    f.form->NLoad1Click();
    QApplication::processEvents();
    for (auto _ : state) {
        f.form->RebuildChart(f.memo->lineCount() - 1);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ChartAfterLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyOneChannel(benchmark::State& state)
{
    Fixture& f = fixture();
    f.form->NLoad1Click();
    QApplication::processEvents();
    for (auto _ : state) f.form->NCopyT1Click();
    state.counters["chars"] = double(QGuiApplication::clipboard()->text().size());
}
BENCHMARK(BM_CopyOneChannel)->Unit(benchmark::kMillisecond);

// The same file loaded once, five and twenty times into a new window: the
// resident memory of the process then, which loading again must not let
// grow. Run each alone (--benchmark_filter), so that no earlier benchmark's
// memory counts.
void BM_ResidentAfterLoads(benchmark::State& state)
{
    for (auto _ : state) {
        Fixture f;
        for (int i = 0; i < state.range(0); ++i) {
            f.form->NLoad1Click();
            QApplication::processEvents();
        }
        state.counters["rss_MiB"] = residentKilobytes() / 1024.0;
    }
}
BENCHMARK(BM_ResidentAfterLoads)->ArgName("loads")->Arg(1)->Arg(5)->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
