// Chart costs on the GUI thread: the rebuild after every sample (five curves
// of the longest window refilled, then one paint) and the pixel conversion
// of every mouse move.

#include "chart/graph_m.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using incubator::TGraphM;

constexpr int kLongestWindow = 5050;
constexpr int kRebuiltCurves[] = {0, 1, 2, 3, 6};

void setUpChart(TGraphM& chart)
{
    chart.resize(800, 400);
    chart.setMaxXValue(kLongestWindow);
    chart.setMinYValue(30);
    chart.setMaxYValue(45);
    chart.setNewScale(100);
    chart.setNewScale(101);
}

void refill(TGraphM& chart, int newestLine)
{
    auto& curves = chart.Curves();
    curves.BeginUpdate();
    for (const int curve : kRebuiltCurves) curves[curve].clear();
    for (int d = 0; d < kLongestWindow; ++d) {
        const double level = 37.5 + std::sin((newestLine + d) * 0.01);
        for (const int curve : kRebuiltCurves) curves[curve].append(d, level + curve * 0.4);
    }
    curves.EndUpdate();
}

void BM_RefillAndRender(benchmark::State& state)
{
    TGraphM chart;
    setUpChart(chart);
    chart.setDetails(state.range(0) != 0);
    QImage image(chart.size(), QImage::Format_RGB32);
    int newestLine = 0;
    for (auto _ : state) {
        refill(chart, ++newestLine);
        chart.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_RefillAndRender)->ArgName("details")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Refill(benchmark::State& state)
{
    TGraphM chart;
    setUpChart(chart);
    int newestLine = 0;
    for (auto _ : state) refill(chart, ++newestLine);
}
BENCHMARK(BM_Refill)->Unit(benchmark::kMicrosecond);

void BM_PixelToValue(benchmark::State& state)
{
    TGraphM chart;
    setUpChart(chart);
    chart.setNewScale(300);
    int pixel = 0;
    for (auto _ : state) {
        pixel = (pixel + 7) % 800;
        benchmark::DoNotOptimize(chart.pixelToValue(QPointF(pixel, pixel % 400)));
    }
}
BENCHMARK(BM_PixelToValue);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
