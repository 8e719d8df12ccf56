// SPDX-License-Identifier: GPL-3.0-or-later
// Figures of the history window on the day files of a folder (made by
// history_days): the load's time and memory, and a repaint of the chart at
// the widest and the narrowest zoom, beside QCustomPlot 2.1 holding the
// same four series (gaps as NaN, adaptive sampling on) in the same process.
// Paints go into an offscreen image of the given size, with every day's
// bands (T1 37,4..38,0, humidity 45..60 %); medians are printed.
//
//   QT_QPA_PLATFORM=offscreen history_bench DIR [WIDTHxHEIGHT] [REPEATS]

#include "core/overview/day_bands.h"
#include "core/overview/history_loader.h"
#include "ui/overview/history_chart.h"

#ifdef HISTORY_BENCH_PEER
#include <qcustomplot.h>
#endif

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace incubator;

// The value begins after the six characters of "VmRSS:"; std::stol skips the padding and stops
// before the unit, so "VmRSS:   123456 kB" gives 123456. Where the file or the entry is absent the
// result is 0.
long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// Takes a copy, so sorting leaves the caller's order alone. Needs at least one value; for an even
// count it gives the upper of the two middle ones, for 4 values the third smallest.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A single reading means little by itself; the difference between two readings of the same clock
// is the CPU time spent between them.
double cpuMilliseconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Wall and CPU time of one run, medians over the runs.
struct Figure {
    double wall = 0;
    double cpu = 0;
};

// Wall and CPU medians are taken separately, so the two may come from different runs. The default
// clock counts the calling thread only; work that spreads over several threads needs the process
// clock.
template <typename Work>
Figure medianMilliseconds(int repeats, Work work, clockid_t clock = CLOCK_THREAD_CPUTIME_ID)
{
    std::vector<double> walls, cpus;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        // Read before the wall timer starts, and read again after it is sampled, so the CPU
        // interval encloses the wall one.
        const double cpuStart = cpuMilliseconds(clock);
        timer.start();
        work();
        walls.push_back(double(timer.nsecsElapsed()) / 1e6);
        cpus.push_back(cpuMilliseconds(clock) - cpuStart);
    }
    return {median(walls), median(cpus)};
}

// The view is set once ahead of the clock, so the figure holds the paints alone.
Figure paintOurs(HistoryChart& chart, QImage& image, const HistoryView& view, int repeats)
{
    chart.setView(view);
    return medianMilliseconds(repeats, [&] { chart.render(&image); });
}

#ifdef HISTORY_BENCH_PEER
// The four series with a NaN in each gap, so QCustomPlot breaks its lines there too.
void fillPeer(QCustomPlot& plot, const HistoryStore& store, const HistoryColours& colours)
{
    plot.setNotAntialiasedElements(QCP::aeAll);
    const QColor pens[] = {colours.t1, colours.t2, colours.t3, colours.humidity};
    for (int s = 0; s < kSeriesCount; ++s) {
        QVector<double> keys, values;
        // The extra 64 leaves room for the NaN points; more gaps than that only cost a
        // reallocation.
        keys.reserve(int(store.samples().size()) + 64);
        values.reserve(keys.capacity());
        for (std::size_t i = 0; i < store.samples().size(); ++i) {
            const StoredSample& sample = store.samples()[i];
            if (store.gapBefore(i)) {
                // One second ahead of the sample that ends the gap, so a sample at 5000 puts the
                // NaN at 4999 and the keys stay in rising order.
                keys.push_back(sample.second - 1);
                values.push_back(qQNaN());
            }
            keys.push_back(sample.second);
            // The first three series are held in hundredths, so 3750 is plotted as 37.5; the
            // humidity, index 3, is plotted as stored, on the right-hand axis.
            values.push_back(sample.value[std::size_t(s)] / (s == 3 ? 1.0 : 100.0));
        }
        QCPGraph* graph = plot.addGraph(plot.xAxis, s == 3 ? plot.yAxis2 : plot.yAxis);
        graph->setPen(QPen(pens[s]));
        graph->setAdaptiveSampling(true);
        // The last argument promises keys already sorted, so QCustomPlot does not sort them; the
        // loop above must keep them rising.
        graph->setData(keys, values, true);
    }
    plot.yAxis->setRange(20, 45);
    plot.yAxis2->setVisible(true);
    plot.yAxis2->setRange(0, 100);
}

// Both the replot and the painting into the image are timed, while the range is set beforehand, as
// paintOurs does with its view.
Figure paintPeer(QCustomPlot& plot, QImage& image, const HistoryView& view, int repeats)
{
    plot.xAxis->setRange(view.from, view.to);
    return medianMilliseconds(repeats, [&] {
        plot.replot(QCustomPlot::rpImmediateRefresh);
        plot.render(&image);
    });
}
#endif

}  // namespace

int main(int argc, char** argv)
{
    // Built before the arguments are read, because QApplication removes the options Qt itself
    // understands from argc and argv; it must also exist before any widget.
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: history_bench DIR [WIDTHxHEIGHT] [REPEATS]\n");
        return 2;
    }
    int width = 1600, height = 600;
    // A size that does not parse leaves the defaults; "1920" alone changes the width and keeps the
    // height at 600.
    if (argc > 2) std::sscanf(argv[2], "%dx%d", &width, &height);
    const int repeats = argc > 3 ? std::atoi(argv[3]) : 15;
    const auto files = dayFilesIn(argv[1]);

    long residentBefore = 0, residentAfter = 0;
    std::shared_ptr<HistoryStore> store;
    // Timed with the process clock, so the loader's other threads count too. The store of the last
    // run is kept for the paints below.
    const Figure load = medianMilliseconds(
        5,
        [&] {
            // The previous store is released before the first memory reading, so two never count
            // at once. Both readings are overwritten by each run, and the printed growth is the
            // last run's.
            store.reset();
            residentBefore = residentKilobytes();
            LoadControl control;
            store = std::make_shared<HistoryStore>(std::move(loadDayFiles(files, control).store));
            residentAfter = residentKilobytes();
        },
        CLOCK_PROCESS_CPUTIME_ID);
    // The bands of every day, as the window draws them.
    setDayBands(*store, AlarmThresholds{380, 374, 390, 350, 60, 45}, nullptr);
    const std::size_t samples = store->samples().size();
    std::printf("files %zu, samples %zu, days %zu, skipped lines 0\n", files.size(), samples, store->days().size());
    std::printf("load (2 threads): median of 5: %.0f ms wall, %.0f ms CPU (both threads)\n", load.wall, load.cpu);
    std::printf("held: %.1f MB (%.1f bytes a sample); resident after the load %.1f MB (growth %.1f MB)\n",
                double(store->bytesHeld()) / 1e6, double(store->bytesHeld()) / double(samples),
                double(residentAfter) / 1024, double(residentAfter - residentBefore) / 1024);

    HistoryChart chart;
    chart.resize(width, height);
    chart.setStore(store);
    QImage image(chart.size(), QImage::Format_RGB32);
    const HistoryView widest = wholeView(*store);
    const double middle = (widest.from + widest.to) / 2;
    // Starts at the centre of the whole range and spans 30 units of the axis: a range of 0 to 1000
    // gives 500 to 530.
    const HistoryView narrowest{middle, middle + 30};
    const Figure oursWide = paintOurs(chart, image, widest, repeats);
    const Figure oursNarrow = paintOurs(chart, image, narrowest, repeats);
    std::printf("%dx%d repaint, ours: widest %.2f ms wall / %.2f ms CPU, narrowest %.2f / %.2f ms\n", width, height,
                oursWide.wall, oursWide.cpu, oursNarrow.wall, oursNarrow.cpu);
#ifdef HISTORY_BENCH_PEER
    QCustomPlot plot;
    plot.resize(width, height);
    fillPeer(plot, *store, HistoryColours{});
    const Figure peerWide = paintPeer(plot, image, widest, repeats);
    const Figure peerNarrow = paintPeer(plot, image, narrowest, repeats);
    std::printf("%dx%d repaint, QCustomPlot: widest %.2f ms wall / %.2f ms CPU, narrowest %.2f / %.2f ms\n", width,
                height, peerWide.wall, peerWide.cpu, peerNarrow.wall, peerNarrow.cpu);
    // Below 1 means less CPU time than QCustomPlot: 2 ms against 8 ms prints 0.250.
    std::printf("ratio ours/QCustomPlot (CPU): widest %.3f, narrowest %.3f\n", oursWide.cpu / peerWide.cpu,
                oursNarrow.cpu / peerNarrow.cpu);
#else
    std::printf("QCustomPlot not built in: no peer figures\n");
#endif
    return 0;
}
