// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Cuts the serial byte stream into frames. Frames have no start marker: a
// frame is simply the next 8 (or 9) bytes, and boundaries are found again
// from the pauses between frames (a partial frame is dropped after a
// silence). The caller owns the real port and timers and feeds the events in.
//
// A delivery may hold more than one frame: a reader that is late, or a USB
// adapter that batches bytes, hands over two frames at once. After a frame
// whose check byte matches, the rest of the delivery starts the next frame,
// so nothing received is lost. After one whose check byte does not match the
// stream has slipped, and the rest of the delivery is dropped, so that the
// next pause finds the boundary again.

#include "core/link/telemetry_frame.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace incubator {

// Bytes of the frame being collected.
struct ReceiveBuffer {
    std::array<std::uint8_t, kMaxFrameLength> bytes{};
    std::size_t count = 0;
};

// What the receiver did, for a link-health readout.
struct ReceiverCounters {
    std::uint64_t framesHandedOver = 0;
    std::uint64_t checkByteFailures = 0;     // frames handed over whose check byte did not match
    std::uint64_t partialFramesDropped = 0;  // by the silence reset, a no-data tick, or opening/closing the port
    std::uint64_t bytesDiscarded = 0;        // bytes of a delivery after a frame whose check byte did not match
};

// A complete frame as the receiver hands it over.
struct ReceivedFrame {
    std::array<std::uint8_t, kMaxFrameLength> bytes{};
    std::size_t length = 0;
    bool checkByteOk = false;

    std::span<const std::uint8_t> span() const { return std::span(bytes).first(length); }
};

class FrameReceiver {
public:
    inline static constexpr int kSilenceResetMs = 500;  // TimerResetRxUart
    inline static constexpr int kNoDataMs = 3000;       // TimerSignalOFFData

    // Bytes arrived: the frames they complete, in order. The frame length
    // follows `sht10` at every delivery.
    std::vector<ReceivedFrame> bytesDelivered(std::span<const std::uint8_t> bytes, bool sht10);

    // The silence timer fired. Returns true when the caller must stop the
    // silence timer (only while the port is open).
    bool silenceTimerFired(bool portOpen);

    // The no-data timer fired; the partial frame, if any, is dropped.
    void noDataTimerFired();

    // The port was opened or closed.
    void portOpenedOrClosed();

    const ReceiveBuffer& buffer() const { return buffer_; }
    const ReceiverCounters& counters() const { return counters_; }

private:
    ReceivedFrame takeFrame(std::size_t length);
    void dropPartialFrame();

    ReceiveBuffer buffer_;
    ReceiverCounters counters_;
};

}  // namespace incubator
