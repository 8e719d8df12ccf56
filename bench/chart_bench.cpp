// SPDX-License-Identifier: GPL-3.0-or-later
// Chart costs on the GUI thread: a rebuild of the longest window and its
// paint, the repaint of an unchanged chart (the crosshair's), a paint after
// a zoom step and the pixel conversion of every mouse move. chart_peer_bench
// sets the same work against QCustomPlot.

#include "chart_fixture.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

using incubator::TGraphM;
using namespace chart_fixture;

void BM_RefillAndRender(benchmark::State& state)
{
    timeRebuildAndRender(state, Rebuild::Refill, state.range(0) != 0);
}
BENCHMARK(BM_RefillAndRender)->ArgName("details")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SlideAndRender(benchmark::State& state) { timeRebuildAndRender(state, Rebuild::Slide); }
BENCHMARK(BM_SlideAndRender)->Unit(benchmark::kMicrosecond);

void BM_Refill(benchmark::State& state)
{
    TGraphM chart;
    setUp(chart);
    long long newest = kLongestWindow;
    for (auto _ : state) refill(chart, ++newest);
}
BENCHMARK(BM_Refill)->Unit(benchmark::kMicrosecond);

// A paint with no curve changed, as after a crosshair move (which changes
// two-point curves only).
void BM_RenderUnchanged(benchmark::State& state)
{
    TGraphM chart;
    setUp(chart);
    refill(chart, kLongestWindow);
    QImage image(chart.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        chart.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_RenderUnchanged)->Unit(benchmark::kMicrosecond);

// A paint after the view changed (a zoom step, a pan): the background is
// drawn anew and every curve with it.
void BM_ZoomAndRender(benchmark::State& state)
{
    TGraphM chart;
    setUp(chart, chartSize(state));
    refill(chart, kLongestWindow);
    QImage image(chart.size(), QImage::Format_RGB32);
    int step = 0;
    for (auto _ : state) {
        chart.setNewScale(++step % 2 ? 200 : 210);
        chart.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ZoomAndRender)->Apply(atChartSizes)->Unit(benchmark::kMicrosecond);

void BM_PixelToValue(benchmark::State& state)
{
    TGraphM chart;
    setUp(chart);
    chart.setNewScale(300);
    int pixel = 0;
    for (auto _ : state) {
        pixel = (pixel + 7) % 800;
        benchmark::DoNotOptimize(chart.pixelToValue(QPointF(pixel, pixel % 400)));
    }
}
BENCHMARK(BM_PixelToValue);

}  // namespace
