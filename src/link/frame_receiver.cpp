/*
 * Gathers serial bytes in one buffer and hands over a frame once the current frame length is
 * reached; both timers and port changes empty that buffer, so the next byte begins a new frame.
 */
#include "link/frame_receiver.h"

#include <algorithm>

namespace incubator {

FrameReceiver::Delivery FrameReceiver::bytesDelivered(std::span<const std::uint8_t> bytes, bool sht10)
{
    Delivery delivery;
    const std::size_t length = frameLength(sht10);
    const std::size_t room = buffer_.bytes.size() - buffer_.count;
    const std::size_t taken = std::min(room, bytes.size());
    std::copy_n(bytes.begin(), taken, buffer_.bytes.begin() + static_cast<std::ptrdiff_t>(buffer_.count));
    buffer_.count += taken;
    // Surplus is counted in two parts. With a 9-byte buffer holding 5 and frames of 8, a delivery
    // of 6 fits 4 and discards 2; the ninth buffered byte makes it 3.
    std::size_t discarded = bytes.size() - taken;

    if (buffer_.count >= length) {
        discarded += buffer_.count - length;
        buffer_.count = 0;
        delivery.frameReady = true;
        delivery.frame = buffer_.bytes;
        delivery.frameLength = length;
        delivery.checkByteOk = checkByteMatches(std::span<const std::uint8_t>(delivery.frame).first(length));
        ++counters_.framesHandedOver;
        if (!delivery.checkByteOk) ++counters_.checkByteFailures;
    }
    counters_.bytesDiscarded += discarded;
    return delivery;
}

bool FrameReceiver::silenceTimerFired(bool portOpen)
{
    // A closed port keeps its partial frame here.
    if (!portOpen) return false;
    dropPartialFrame();
    return true;
}

void FrameReceiver::noDataTimerFired() { dropPartialFrame(); }

void FrameReceiver::portOpenedOrClosed() { dropPartialFrame(); }

void FrameReceiver::dropPartialFrame()
{
    if (buffer_.count > 0) ++counters_.partialFramesDropped;
    buffer_.count = 0;
}

}  // namespace incubator
