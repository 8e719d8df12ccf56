// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart benchmarks' common ground: a chart of 800 x 400 (or of the size a
// benchmark's arguments give) over the longest window (5 050 samples), five
// curves filled the way RebuildChart fills them, from samples computed once so
// that the loops measure the chart, not the sine.

#include "ui/chart/graph_m.h"

#include <QImage>
#include <QSize>

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

namespace chart_fixture {

constexpr int kLongestWindow = 5050;
constexpr int kCurveCount = 5;
constexpr int kRebuiltCurves[kCurveCount] = {0, 1, 2, 3, 6};
inline const QSize kDesignSize(800, 400);
inline const QColor kCurveColours[kCurveCount] = {Qt::black, Qt::red, Qt::blue, Qt::darkGreen, QColor(200, 100, 0)};

// A slow sine; the window ending at sample `newest` starts at window(newest)[0].
class Samples {
public:
    Samples()
    {
        for (std::size_t i = 0; i < values_.size(); ++i) values_[i] = 37.5 + std::sin(static_cast<double>(i) * 0.01);
    }
    const double* window(long long newest) const { return values_.data() + (newest % kPeriod); }

private:
    static constexpr int kPeriod = 3 * kLongestWindow;
    std::array<double, kPeriod + kLongestWindow> values_{};
};

inline const Samples& samples()
{
    static const Samples table;
    return table;
}

// Curve `curve` of a window at window position d.
inline double sampleAt(const double* window, int curve, int d) { return window[d] + curve * 0.4; }

// The sizes the side-by-side benchmarks run at: the window's design size and
// a chart filling a full HD screen. Arguments "width" and "height".
inline void atChartSizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"width", "height"})->Args({800, 400})->Args({1920, 1080});
}

// The size a benchmark registered with atChartSizes runs at.
inline QSize chartSize(const benchmark::State& state)
{
    return {static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
}

// The chart as the main window sets it up, the value range 30...45.
inline void setUp(incubator::TGraphM& chart, QSize size = kDesignSize)
{
    chart.resize(size);
    chart.setMaxXValue(kLongestWindow);
    chart.setMinYValue(30);
    chart.setMaxYValue(45);
    chart.setNewScale(100);  // ResetChartZoom
    chart.setNewScale(101);
    for (int i = 0; i < kCurveCount; ++i) chart.Curves()[kRebuiltCurves[i]].setColorGraph(kCurveColours[i]);
}

// A rebuild that refills the window ending at `newest` from scratch.
inline void refill(incubator::TGraphM& chart, long long newest)
{
    auto& curves = chart.Curves();
    curves.BeginUpdate();
    const double* window = samples().window(newest);
    for (int i = 0; i < kCurveCount; ++i) {
        auto& curve = curves[kRebuiltCurves[i]];
        curve.clear();
        for (int d = 0; d < kLongestWindow; ++d) curve.append(d, sampleAt(window, i, d));
    }
    curves.EndUpdate();
}

// A rebuild one line on from the last: every point one position left, the
// oldest out, the new line's sample in.
inline void slide(incubator::TGraphM& chart, long long newest)
{
    auto& curves = chart.Curves();
    curves.BeginUpdate();
    for (int i = 0; i < kCurveCount; ++i) {
        auto& curve = curves[kRebuiltCurves[i]];
        curve.shiftX(-1);
        curve.dropBefore(0);
        curve.append(kLongestWindow - 1, sampleAt(samples().window(newest), i, kLongestWindow - 1));
    }
    curves.EndUpdate();
}

// The loops both chart benchmarks time: each pass rebuilds the chart one
// line on, by a refill or by a slide, and paints it into an image.
enum class Rebuild { Refill, Slide };

inline void timeRebuildAndRender(benchmark::State& state, Rebuild rebuild, bool details = false,
                                 QSize size = kDesignSize)
{
    incubator::TGraphM chart;
    setUp(chart, size);
    chart.setDetails(details);
    QImage image(chart.size(), QImage::Format_RGB32);
    long long newest = kLongestWindow;
    refill(chart, newest);
    for (auto _ : state) {
        if (rebuild == Rebuild::Refill) refill(chart, ++newest);
        else slide(chart, ++newest);
        chart.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

}  // namespace chart_fixture
