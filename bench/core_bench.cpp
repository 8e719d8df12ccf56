// SPDX-License-Identifier: GPL-3.0-or-later
// Costs of the telemetry core on the GUI thread: one frame from delivery to
// record line and stored sample, the temperature texts, and the field
// readers that loading, the chart labels and the analysis call per line.

#include "core/common/decimal_text.h"
#include "core/history/record_readers.h"
#include "core/history/sample_record.h"
#include "core/link/frame_receiver.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace {

using namespace incubator;

const std::string kTypicalLine = "T1=37,5  T2=37,3  T3=29,0  HM=55  OUT=_2__5___  14.12.26 16:54:36";
constexpr LocalDateTime kNow{2026, 12, 14, 16, 54, 36};

// Delivery, decoding, record line and storing at the next index, as the
// receive handler does for every frame; args: SHT10, Okruglenie.
void BM_FrameToLineAndSample(benchmark::State& state)
{
    const DecodeOptions options{state.range(0) != 0, state.range(1) != 0};
    const auto frame = encodeFrame(0x12, 600, 585, options.SHT10 ? 290 : 542, 55, options.SHT10);
    const auto bytes = std::span<const std::uint8_t>(frame).first(frameLength(options.SHT10));
    FrameReceiver receiver;
    SampleHistory history;
    std::size_t index = 0;
    for (auto _ : state) {
        const auto frames = receiver.bytesDelivered(bytes, options.SHT10);
        const auto decoded = decodeFrame(frames.front().span(), options);
        std::string line = recordLine(*decoded, kNow);
        history.store(index, historySample(*decoded));
        index = (index + 1) % HistoryCapacity;
        benchmark::DoNotOptimize(line);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameToLineAndSample)
    ->ArgNames({"sht10", "rounding"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0});

// arg: decimals, 1 for "00.0", 4 for "00.0000".
void BM_FormatFixed(benchmark::State& state)
{
    const int decimals = static_cast<int>(state.range(0));
    double value = 37.5625;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        std::string text = formatFixed(value, decimals);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_FormatFixed)->ArgName("decimals")->Arg(1)->Arg(4);

template <class Reader>
void BM_Reader(benchmark::State& state, Reader reader)
{
    for (auto _ : state) {
        auto field = reader(kTypicalLine);
        benchmark::DoNotOptimize(field);
    }
}
BENCHMARK_CAPTURE(BM_Reader, get_T1, get_T1);
BENCHMARK_CAPTURE(BM_Reader, get_T2, get_T2);
BENCHMARK_CAPTURE(BM_Reader, get_T3, get_T3);
BENCHMARK_CAPTURE(BM_Reader, get_HM, get_HM);
BENCHMARK_CAPTURE(BM_Reader, get_outs, get_outs);
BENCHMARK_CAPTURE(BM_Reader, get_date, get_date);
BENCHMARK_CAPTURE(BM_Reader, get_time, get_time);
BENCHMARK_CAPTURE(BM_Reader, get_N, get_N);

void BM_AllEightReaders(benchmark::State& state)
{
    for (auto _ : state) {
        std::array<std::string, 7> fields{get_T1(kTypicalLine), get_T2(kTypicalLine), get_T3(kTypicalLine),
                                          get_HM(kTypicalLine), get_outs(kTypicalLine), get_date(kTypicalLine),
                                          get_time(kTypicalLine)};
        bool heater = get_N(kTypicalLine);
        benchmark::DoNotOptimize(fields);
        benchmark::DoNotOptimize(heater);
    }
}
BENCHMARK(BM_AllEightReaders);

}  // namespace

BENCHMARK_MAIN();
