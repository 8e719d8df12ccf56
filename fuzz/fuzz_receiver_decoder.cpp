// SPDX-License-Identifier: GPL-3.0-or-later
// The road of one sample under arbitrary input: byte deliveries and timer
// ticks into the frame receiver, every frame it hands over through decoding,
// the record line and its readers, the alarm latches and the sample history
// at a rolling line index.
//
// The input is a list of commands; a command byte c does, by c % 8:
//   0..2  deliver the next c / 8 bytes (0..31) of the input
//   3     silence tick, with the port open when bit 3 is set
//   4     no-data tick
//   5     port opened or closed
//   6     bit 3: toggle SHT10, bit 4: toggle Okruglenie, bit 5: operator clears the latches
//   7     the operator edits the history: line count 0 (bit 3 clear) or
//         HistoryCapacity - 8 + c / 16 (bit 3 set), either side of the capacity edge

#include "core/alarms/alarm_latch.h"
#include "core/common/decimal_text.h"
#include "core/history/record_readers.h"
#include "core/history/sample_record.h"
#include "core/link/frame_receiver.h"
#include "fuzz_check.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace incubator;
using Bytes = std::span<const std::uint8_t>;

constexpr AlarmThresholds kLimits{390, 350, 385, 345, 70, 40};

// The receiver's rule restated on a growing byte list, to check the frames
// it hands over and its counters: every frame-length bytes held make a
// frame, and the rest of a delivery after a frame with a bad check byte is lost.
struct ReceiverModel {
    std::vector<std::uint8_t> held;
    std::uint64_t delivered = 0;
    std::uint64_t inFrames = 0;
    std::uint64_t discarded = 0;
    std::uint64_t dropped = 0;
    std::uint64_t dropEvents = 0;

    std::vector<std::vector<std::uint8_t>> deliver(Bytes bytes, std::size_t length)
    {
        delivered += bytes.size();
        held.insert(held.end(), bytes.begin(), bytes.end());
        std::vector<std::vector<std::uint8_t>> frames;
        while (held.size() >= length) {
            const auto end = held.begin() + static_cast<std::ptrdiff_t>(length);
            frames.emplace_back(held.begin(), end);
            held.erase(held.begin(), end);
            inFrames += length;
            if (!checkByteMatches(frames.back())) {
                discarded += held.size();
                held.clear();
            }
        }
        return frames;
    }

    void drop()
    {
        if (!held.empty()) ++dropEvents;
        dropped += held.size();
        held.clear();
    }
};

struct Session {
    FrameReceiver receiver;
    ReceiverModel model;
    DecodeOptions options;
    AlarmLatch latch;
    std::size_t lineCount = 0;
    std::uint32_t linesBuilt = 0;
};

// One history shared by all runs: allocating 2 MB per input would dominate.
SampleHistory& history()
{
    static SampleHistory shared;
    return shared;
}

LocalDateTime timeOfLine(std::uint32_t n)
{
    return {2000 + static_cast<int>(n % 100), 1 + static_cast<int>(n % 12), 1 + static_cast<int>(n % 28),
            static_cast<int>(n / 3600 % 24), static_cast<int>(n / 60 % 60), static_cast<int>(n % 60)};
}

void checkReceiver(const Session& s)
{
    const ReceiverCounters& counters = s.receiver.counters();
    FUZZ_CHECK(s.receiver.buffer().count <= kMaxFrameLength);
    FUZZ_CHECK(s.receiver.buffer().count == s.model.held.size());
    FUZZ_CHECK(counters.partialFramesDropped == s.model.dropEvents);
    FUZZ_CHECK(counters.bytesDiscarded == s.model.discarded);
    FUZZ_CHECK(s.model.delivered ==
               s.model.inFrames + counters.bytesDiscarded + s.model.dropped + s.receiver.buffer().count);
}

// While rounding, whole tenths at most 0.075 below and 0.025 above the
// exact reading; otherwise the exact reading.
void checkTemperature(double stored, unsigned raw, bool rounding)
{
    const double exact = raw / 16.0;
    if (rounding) {
        FUZZ_CHECK(stored == std::round(stored * 10) / 10.0);
        FUZZ_CHECK(stored - exact <= 0.025 + 1e-9 && exact - stored <= 0.075 + 1e-9);
    } else {
        FUZZ_CHECK(stored == exact);
    }
}

// The value the alarm limits see: the stored tenths, or the exact reading in tenths.
void checkCompared(double compared, double stored, unsigned raw, bool rounding)
{
    FUZZ_CHECK(compared == (rounding ? std::round(stored * 10) : raw * 10.0 / 16.0));
}

void checkPanelText(const std::string& text, double celsius)
{
    const std::string suffix = "°C";
    FUZZ_CHECK(text.size() > suffix.size() && text.ends_with(suffix));
    const auto shown = parseDecimalComma(std::string_view(text).substr(0, text.size() - suffix.size()));
    FUZZ_CHECK(shown && *shown == celsius);
}

void checkDecoded(const DecodedSample& d, Bytes frame, const DecodeOptions& options)
{
    FUZZ_CHECK(d.outputs == frame[0] && d.heater == ((frame[0] & 0x02) != 0));
    FUZZ_CHECK(d.humidity >= -1 && d.humidity <= 255);
    if (options.SHT10) {
        FUZZ_CHECK(d.humidity == frame[7] && d.t3 == d.t3Raw / 10.0);
    } else {
        FUZZ_CHECK(d.humidity == -1 || (d.humidity >= 16 && d.humidity <= 100));
        checkTemperature(d.t3, d.t3Raw, options.Okruglenie);
    }
    checkTemperature(d.t1, d.t1Raw, options.Okruglenie);
    checkTemperature(d.t2, d.t2Raw, options.Okruglenie);
    checkCompared(d.t1Compared, d.t1, d.t1Raw, options.Okruglenie);
    checkCompared(d.t2Compared, d.t2, d.t2Raw, options.Okruglenie);
    checkPanelText(temperaturePanelText(d.t1), d.t1);

    const Sample sample = historySample(d);
    FUZZ_CHECK(sample.humidity == (d.humidity == -1 ? 255 : d.humidity));
    FUZZ_CHECK(sample.heater == (d.heater ? 1 : 0));
}

// Every field of a record line must read back as what was written: T1 and
// T2 (tenths or sixteenths) exactly, T3 to its single decimal.
void checkLineReadsBack(const std::string& line, const DecodedSample& d, const LocalDateTime& at)
{
    FUZZ_CHECK(!line.empty() && line.front() != ' ' && line.back() != ' ');
    FUZZ_CHECK(line.find("   ") == std::string::npos);
    const auto t1 = parseDecimalComma(get_T1(line));
    const auto t2 = parseDecimalComma(get_T2(line));
    const auto t3 = parseDecimalComma(get_T3(line));
    const auto hm = parseInteger(get_HM(line));
    FUZZ_CHECK(t1 && *t1 == d.t1);
    FUZZ_CHECK(t2 && *t2 == d.t2);
    FUZZ_CHECK(t3 && std::fabs(*t3 - d.t3) <= 0.05 + 1e-9);
    FUZZ_CHECK(hm && *hm == d.humidity);
    FUZZ_CHECK(get_outs(line) == outputMask(d.outputs));
    FUZZ_CHECK(get_N(line) == d.heater);
    FUZZ_CHECK(get_date(line) == formatDate(at));
    FUZZ_CHECK(get_time(line) == formatTime(at));
}

void checkLatch(bool before, bool after, double value, int high, int low)
{
    const bool outside = value >= high || value <= low;
    FUZZ_CHECK(after == (before || outside));
}

void latchAndCheck(AlarmLatch& latch, const DecodedSample& d)
{
    const AlarmLatch before = latch;
    latchAlarms(d, kLimits, latch);
    checkLatch(before.t1, latch.t1, d.t1Compared, kLimits.t1High, kLimits.t1Low);
    checkLatch(before.t2, latch.t2, d.t2Compared, kLimits.t2High, kLimits.t2Low);
    checkLatch(before.hm, latch.hm, d.humidity, kLimits.hmHigh, kLimits.hmLow);
}

// Stores at the line index, then applies the capacity rule.
void storeAndCheck(Session& s, const DecodedSample& d)
{
    const Sample sample = historySample(d);
    const bool stored = history().store(s.lineCount, sample);
    FUZZ_CHECK(stored == (s.lineCount < HistoryCapacity));
    const auto back = history().at(s.lineCount);
    FUZZ_CHECK(back.has_value() == stored);
    if (back) {
        FUZZ_CHECK(back->t1 == sample.t1 && back->t2 == sample.t2 && back->t3 == sample.t3);
        FUZZ_CHECK(back->humidity == sample.humidity && back->heater == sample.heater);
    }
    ++s.lineCount;
    if (s.lineCount > HistoryCapacity - 1) s.lineCount = 0;
}

void handleFrame(Session& s, const ReceivedFrame& received, const std::vector<std::uint8_t>& expected)
{
    const Bytes frame = received.span();
    FUZZ_CHECK(std::equal(frame.begin(), frame.end(), expected.begin(), expected.end()));
    const auto decoded = decodeFrame(frame, s.options);
    FUZZ_CHECK(decoded.has_value() == received.checkByteOk);
    if (!decoded) return;

    checkDecoded(*decoded, frame, s.options);
    const LocalDateTime at = timeOfLine(s.linesBuilt++);
    checkLineReadsBack(recordLine(*decoded, at), *decoded, at);
    latchAndCheck(s.latch, *decoded);
    storeAndCheck(s, *decoded);
}

void deliver(Session& s, Bytes bytes)
{
    const std::size_t length = frameLength(s.options.SHT10);
    const auto frames = s.receiver.bytesDelivered(bytes, s.options.SHT10);
    const auto expected = s.model.deliver(bytes, length);
    FUZZ_CHECK(frames.size() == expected.size());
    for (std::size_t i = 0; i < frames.size() && i < expected.size(); ++i) {
        FUZZ_CHECK(frames[i].length == length);
        handleFrame(s, frames[i], expected[i]);
    }
}

void applySettings(Session& s, std::uint8_t command)
{
    if (command & 0x08) s.options.SHT10 = !s.options.SHT10;
    if (command & 0x10) s.options.Okruglenie = !s.options.Okruglenie;
    if (command & 0x20) s.latch = {};
}

// Runs one command and returns how many input bytes it consumed after its command byte.
std::size_t runCommand(Session& s, std::uint8_t command, Bytes rest)
{
    switch (command % 8) {
    case 0: case 1: case 2: {
        const std::size_t count = std::min<std::size_t>(command / 8, rest.size());
        deliver(s, rest.first(count));
        return count;
    }
    case 3:
        if (s.receiver.silenceTimerFired((command & 0x08) != 0)) s.model.drop();
        return 0;
    case 4: s.receiver.noDataTimerFired(); s.model.drop(); return 0;
    case 5: s.receiver.portOpenedOrClosed(); s.model.drop(); return 0;
    case 6: applySettings(s, command); return 0;
    default:
        s.lineCount = (command & 0x08) ? HistoryCapacity - 8 + command / 16 : 0;
        return 0;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Session session;
    Bytes input(data, size);
    while (!input.empty()) {
        const std::size_t used = runCommand(session, input.front(), input.subspan(1));
        input = input.subspan(1 + used);
        checkReceiver(session);
    }
    return 0;
}
