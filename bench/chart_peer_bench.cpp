// SPDX-License-Identifier: GPL-3.0-or-later
// The history chart against QCustomPlot 2.1, the plotting widget most Qt
// programs would use for live data, in one process: the same five curves of
// 5 050 points, the same picture (white background, solid silver grid, black
// axes with labels, one-pixel lines without antialiasing) at 800 x 400 and at
// 1920 x 1080, one paint into an offscreen image each.

#include "chart_fixture.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>

#include <benchmark/benchmark.h>


namespace {

using incubator::TGraphM;
using namespace chart_fixture;

// --- TGraphM ------------------------------------------------------------------

void BM_TGraphM_RefillAndRender(benchmark::State& state)
{
    timeRebuildAndRender(state, Rebuild::Refill, false, chartSize(state));
}
BENCHMARK(BM_TGraphM_RefillAndRender)->Apply(atChartSizes)->Unit(benchmark::kMicrosecond);

void BM_TGraphM_AddPointAndRender(benchmark::State& state)
{
    timeRebuildAndRender(state, Rebuild::Slide, false, chartSize(state));
}
BENCHMARK(BM_TGraphM_AddPointAndRender)->Apply(atChartSizes)->Unit(benchmark::kMicrosecond);

// --- QCustomPlot --------------------------------------------------------------

// The same picture: ranges as the chart shows them at its 101 % zoom, a solid
// silver grid, no antialiasing.
void setUpQCustomPlot(QCustomPlot& plot, QSize size, bool adaptiveSampling)
{
    TGraphM reference;
    setUp(reference, size);
    plot.resize(size);
    plot.setNotAntialiasedElements(QCP::aeAll);
    plot.xAxis->setRange(reference.visibleXRange().min, reference.visibleXRange().max);
    plot.yAxis->setRange(reference.visibleYRange().min, reference.visibleYRange().max);
    for (QCPAxis* axis : {plot.xAxis, plot.yAxis}) axis->grid()->setPen(QPen(QColor(192, 192, 192)));
    for (int i = 0; i < kCurveCount; ++i) {
        QCPGraph* graph = plot.addGraph();
        graph->setPen(QPen(kCurveColours[i]));
        graph->setAdaptiveSampling(adaptiveSampling);
    }
}

void refillQCustomPlot(QCustomPlot& plot, long long newest)
{
    QVector<double> keys(kLongestWindow);
    QVector<double> values(kLongestWindow);
    const double* window = samples().window(newest);
    for (int i = 0; i < kCurveCount; ++i) {
        for (int d = 0; d < kLongestWindow; ++d) {
            keys[d] = d;
            values[d] = sampleAt(window, i, d);
        }
        plot.graph(i)->setData(keys, values, true);
    }
}

// QCustomPlot's own way to a picture offscreen: its whole plot painted into a new pixmap.
void renderQCustomPlot(QCustomPlot& plot)
{
    const QPixmap picture = plot.toPixmap(plot.width(), plot.height());
    benchmark::DoNotOptimize(picture.cacheKey());
}

void BM_QCustomPlot_RefillAndRender(benchmark::State& state)
{
    QCustomPlot plot;
    setUpQCustomPlot(plot, chartSize(state), state.range(2) != 0);
    long long newest = kLongestWindow;
    for (auto _ : state) {
        refillQCustomPlot(plot, ++newest);
        renderQCustomPlot(plot);
    }
}
BENCHMARK(BM_QCustomPlot_RefillAndRender)
    ->ArgNames({"width", "height", "adaptiveSampling"})
    ->ArgsProduct({{800}, {400}, {1, 0}})
    ->ArgsProduct({{1920}, {1080}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);

// The way a QCustomPlot widget shows live data: replot into its layer
// buffers, then the widget painted (here into the image).
void BM_QCustomPlot_RefillReplotAndRender(benchmark::State& state)
{
    QCustomPlot plot;
    setUpQCustomPlot(plot, chartSize(state), true);
    QImage image(plot.size(), QImage::Format_RGB32);
    long long newest = kLongestWindow;
    for (auto _ : state) {
        refillQCustomPlot(plot, ++newest);
        plot.replot(QCustomPlot::rpImmediateRefresh);
        plot.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_QCustomPlot_RefillReplotAndRender)->Apply(atChartSizes)->Unit(benchmark::kMicrosecond);

// Live data the QCustomPlot way: keys are sample numbers, the new point is
// added, the oldest removed and the key axis moved on.
void BM_QCustomPlot_AddPointAndRender(benchmark::State& state)
{
    QCustomPlot plot;
    setUpQCustomPlot(plot, chartSize(state), true);
    long long newest = kLongestWindow;
    refillQCustomPlot(plot, newest);
    const QCPRange shown = plot.xAxis->range();
    for (auto _ : state) {
        ++newest;
        const double shift = static_cast<double>(newest - kLongestWindow);
        for (int i = 0; i < kCurveCount; ++i) {
            plot.graph(i)->addData(static_cast<double>(newest - 1), sampleAt(samples().window(newest), i, kLongestWindow - 1));
            plot.graph(i)->data()->removeBefore(shift);
        }
        plot.xAxis->setRange(shown.lower + shift, shown.upper + shift);
        renderQCustomPlot(plot);
    }
}
BENCHMARK(BM_QCustomPlot_AddPointAndRender)->Apply(atChartSizes)->Unit(benchmark::kMicrosecond);

}  // namespace
