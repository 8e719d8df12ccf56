// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/link/frame_receiver.h"

#include <algorithm>

namespace incubator {

// Collects bytes in one buffer that outlives a delivery, so a frame may arrive in pieces.
// bytesDelivered fills it and has takeFrame cut and check each full frame, while the timer and
// port events clear it through dropPartialFrame. Either way the count returns to zero, so the next
// byte received starts a new frame.
std::vector<ReceivedFrame> FrameReceiver::bytesDelivered(std::span<const std::uint8_t> bytes, bool sht10)
{
    const std::size_t length = frameLength(sht10);
    std::vector<ReceivedFrame> frames;
    for (;;) {
        // Bytes held from a 9-byte frame stay when the length falls to 8.
        const std::size_t wanted = length - std::min(buffer_.count, length);
        // With 5 bytes held and a length of 8, a delivery of 10 gives 3 here, and the other 7 wait
        // as the next frame's start.
        const std::size_t taken = std::min(wanted, bytes.size());
        std::copy_n(bytes.begin(), taken, buffer_.bytes.begin() + static_cast<std::ptrdiff_t>(buffer_.count));
        buffer_.count += taken;
        bytes = bytes.subspan(taken);
        if (buffer_.count < length) break;

        frames.push_back(takeFrame(length));
        if (!frames.back().checkByteOk) {
            counters_.bytesDiscarded += bytes.size();
            break;
        }
        if (bytes.empty()) break;
    }
    return frames;
}

ReceivedFrame FrameReceiver::takeFrame(std::size_t length)
{
    ReceivedFrame frame{buffer_.bytes, length, false};
    frame.checkByteOk = checkByteMatches(frame.span());
    buffer_.count = 0;
    ++counters_.framesHandedOver;
    if (!frame.checkByteOk) ++counters_.checkByteFailures;
    return frame;
}

bool FrameReceiver::silenceTimerFired(bool portOpen)
{
    if (!portOpen) return false;
    dropPartialFrame();
    return true;
}

void FrameReceiver::noDataTimerFired() { dropPartialFrame(); }

void FrameReceiver::portOpenedOrClosed() { dropPartialFrame(); }

void FrameReceiver::dropPartialFrame()
{
    // An empty buffer is not counted, so a timer firing between whole frames leaves the counter
    // alone.
    if (buffer_.count > 0) ++counters_.partialFramesDropped;
    buffer_.count = 0;
}

}  // namespace incubator
