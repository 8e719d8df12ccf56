#pragma once
// Cuts the serial byte stream into frames. Frames have no start marker: a
// frame is simply the next 8 (or 9) bytes, and boundaries are found again
// from the pauses between frames (a partial frame is dropped after a
// silence). The caller owns the real port and timers and feeds the events in.

#include "link/telemetry_frame.h"

#include <array>
#include <cstdint>
#include <span>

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
    std::uint64_t bytesDiscarded = 0;        // bytes of a delivery after its complete frame
};

class FrameReceiver {
public:
    inline static constexpr int kSilenceResetMs = 500;  // TimerResetRxUart
    inline static constexpr int kNoDataMs = 3000;       // TimerSignalOFFData

    struct Delivery {
        bool frameReady = false;
        std::array<std::uint8_t, kMaxFrameLength> frame{};  // valid when frameReady
        std::size_t frameLength = 0;
        bool checkByteOk = false;
        // Always true after a delivery: stop both timers and start them
        // again for a full interval; any no-data alarm is over.
        bool restartTimers = true;
    };

    // Bytes arrived; the frame length follows `sht10` at every delivery.
    Delivery bytesDelivered(std::span<const std::uint8_t> bytes, bool sht10);

    // The silence timer fired. Returns true when the caller must clear the
    // port's buffers and stop the silence timer (only while the port is open).
    bool silenceTimerFired(bool portOpen);

    // The no-data timer fired; the partial frame, if any, is dropped.
    void noDataTimerFired();

    // The port was opened or closed.
    void portOpenedOrClosed();

    const ReceiveBuffer& buffer() const { return buffer_; }
    const ReceiverCounters& counters() const { return counters_; }

private:
    void dropPartialFrame();

    ReceiveBuffer buffer_;
    ReceiverCounters counters_;
};

}  // namespace incubator
