// SPDX-License-Identifier: GPL-3.0-or-later
// The output transition reports over a full history of 87 000 record lines:
// the scan alone, reading the history list, and the analysis window's build
// with its repaint, when switching reports and when opening the window.

#include "core/analysis/output_reports.h"
#include "core/history/history_lines.h"
#include "core/history/record_line.h"
#include "core/history/sample_history.h"
#include "ui/analysis/analysis_window.h"
#include "ui/common/user_dialogs.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

using namespace incubator;

namespace {

// One sample a second from 00:00:00 on; the outputs switch as an incubator's
// would, at different rhythms: the heater every 17 s, the humidifier in a
// 135 s cycle, the trays twice a day... `everyLine` switches the heater at
// every line instead: the longest report there can be.
std::vector<std::string> fullHistory(bool everyLine = false)
{
    std::vector<std::string> lines;
    lines.reserve(HistoryCapacity);
    for (int i = 0; i < static_cast<int>(HistoryCapacity); ++i) {
        unsigned outputs = 0;
        if (everyLine ? i % 2 == 0 : (i / 17) % 2 == 0) outputs |= 0x02;
        if ((i / 45) % 3 == 0) outputs |= 0x08;
        if (i % 43200 < 4) outputs |= 0x10;
        if (i % 43200 >= 21600 && i % 43200 < 21604) outputs |= 0x20;
        if (i % 900 < 30) outputs |= 0x04;
        if (i % 5000 < 10) outputs |= 0x01;
        if (i % 20000 < 50) outputs |= 0x40;
        if (i % 30000 < 20) outputs |= 0x80;
        const LocalDateTime at{2026, 12, 14 + i / 86400, i / 3600 % 24, i / 60 % 60, i % 60};
        const RecordFields fields{37.5 + (i % 7) * 0.1, 37.3, 29.0, 50 + i % 20, static_cast<std::uint8_t>(outputs)};
        lines.push_back(recordLine(fields, kRoundedDecimals, at));
    }
    return lines;
}

HistoryLines historyList(bool everyLine = false)
{
    HistoryLines list;
    list.assign(fullHistory(everyLine));
    return list;
}

char kindOf(const benchmark::State& state) { return reportDescriptions()[static_cast<std::size_t>(state.range(0))].kind; }

void eachReport(benchmark::internal::Benchmark* bench)
{
    bench->ArgName("report");
    for (std::size_t i = 0; i < reportDescriptions().size(); ++i) bench->Arg(static_cast<int64_t>(i));
}

void BM_BuildReport(benchmark::State& state)
{
    const std::vector<std::string> history = fullHistory();
    const ReportDescription report = reportDescriptions()[static_cast<std::size_t>(state.range(0))];
    std::size_t lines = 0;
    for (auto _ : state) lines = report.build(history).size();
    state.SetLabel(std::string(1, report.kind) + ", " + std::to_string(lines) + " report lines");
}
BENCHMARK(BM_BuildReport)->Apply(eachReport)->Unit(benchmark::kMillisecond);

void BM_ReadHistoryList(benchmark::State& state)
{
    const HistoryLines list = historyList();
    for (auto _ : state) benchmark::DoNotOptimize(list.copy());
}
BENCHMARK(BM_ReadHistoryList)->Unit(benchmark::kMillisecond);

// A shown analysis window over a history list of 87 000 lines.
struct Analysis {
    QTemporaryDir dir;
    QtUserDialogs dialogs;
    HistoryLines history;
    char kind = 'L';
    std::optional<TFormLog> form;

    explicit Analysis(bool everyLine = false) : history(historyList(everyLine)) {}

    void open()
    {
        form.emplace(kind, history, dir.filePath(QStringLiteral("bench.ini")).toStdString(), dialogs);
        form->show();
        QApplication::processEvents();  // the first paint
    }
};

// A report item of the window's own menu: the build, then the event loop's
// turn that repaints the window.
void BM_SwitchReport(benchmark::State& state)
{
    Analysis analysis;
    analysis.open();
    for (auto _ : state) {
        analysis.form->selectReport(kindOf(state));
        QApplication::processEvents();
    }
}
BENCHMARK(BM_SwitchReport)->Apply(eachReport)->Unit(benchmark::kMillisecond);

// A report item of the main window's menu: the window is created, builds its
// report, is shown and painted once. Closing it is not counted.
void BM_OpenReport(benchmark::State& state)
{
    Analysis analysis;
    analysis.kind = kindOf(state);
    for (auto _ : state) {
        analysis.open();
        state.PauseTiming();
        analysis.form.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenReport)->Apply(eachReport)->Unit(benchmark::kMillisecond);

// The heater switching at every line: a report of 87 001 lines.
void BM_SwitchToLongestReport(benchmark::State& state)
{
    Analysis analysis(true);
    analysis.open();
    for (auto _ : state) {
        analysis.form->selectReport('N');
        QApplication::processEvents();
    }
}
BENCHMARK(BM_SwitchToLongestReport)->Unit(benchmark::kMillisecond);

}  // namespace
