// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/link/frame_receiver.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace incubator {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes plainFrame()
{
    const auto frame = encodeFrame(0x12, 600, 585, 542, 0, false);
    return {frame.begin(), frame.begin() + kPlainFrameLength};
}

Bytes badFrame()
{
    Bytes frame = plainFrame();
    frame.back() ^= 0x01;
    return frame;
}

Bytes slice(const Bytes& bytes, std::size_t from, std::size_t count)
{
    return {bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes bytes;
    for (const Bytes& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

std::vector<bool> checkBytesOk(const std::vector<ReceivedFrame>& frames)
{
    std::vector<bool> ok;
    for (const ReceivedFrame& frame : frames) ok.push_back(frame.checkByteOk);
    return ok;
}

TEST(FrameReceiver, FrameSplitFivePlusThree)
{
    FrameReceiver receiver;
    const auto frame = plainFrame();
    EXPECT_TRUE(receiver.bytesDelivered(slice(frame, 0, 5), false).empty());
    EXPECT_EQ(receiver.buffer().count, 5u);

    const auto second = receiver.bytesDelivered(slice(frame, 5, 3), false);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_TRUE(second[0].checkByteOk);
    EXPECT_EQ(Bytes(second[0].span().begin(), second[0].span().end()), frame);
    EXPECT_EQ(receiver.buffer().count, 0u);
    EXPECT_EQ(receiver.counters().framesHandedOver, 1u);
}

TEST(FrameReceiver, SilenceDropsAPartialFrame)
{
    FrameReceiver receiver;
    const auto frame = plainFrame();
    receiver.bytesDelivered(slice(frame, 0, 5), false);
    EXPECT_TRUE(receiver.silenceTimerFired(true));
    EXPECT_EQ(receiver.counters().partialFramesDropped, 1u);

    EXPECT_EQ(checkBytesOk(receiver.bytesDelivered(frame, false)), std::vector<bool>{true});
}

TEST(FrameReceiver, SilenceWithThePortClosedDoesNothing)
{
    FrameReceiver receiver;
    receiver.bytesDelivered(slice(plainFrame(), 0, 5), false);
    EXPECT_FALSE(receiver.silenceTimerFired(false));
    EXPECT_EQ(receiver.buffer().count, 5u);
}

TEST(FrameReceiver, WithoutSilenceTheStreamMisalignsUntilTheNextDelivery)
{
    // Without the reset the rest of a frame becomes the start of the next;
    // its check byte fails and the rest of that delivery is dropped, so the
    // next delivery starts on a frame boundary again.
    FrameReceiver receiver;
    const auto frame = plainFrame();
    receiver.bytesDelivered(slice(frame, 0, 5), false);
    EXPECT_EQ(checkBytesOk(receiver.bytesDelivered(frame, false)), std::vector<bool>{false});
    EXPECT_EQ(receiver.counters().checkByteFailures, 1u);
    EXPECT_EQ(receiver.counters().bytesDiscarded, 5u);
    EXPECT_EQ(receiver.buffer().count, 0u);

    EXPECT_EQ(checkBytesOk(receiver.bytesDelivered(frame, false)), std::vector<bool>{true});
}

// A late reader, or a USB adapter that batches bytes, hands over several
// frames at once: every frame after one with a good check byte is kept.
TEST(FrameReceiver, DeliveriesOfSeveralFrames)
{
    const auto good = plainFrame();
    const auto bad = badFrame();
    struct Case {
        const char* what;
        Bytes delivery;
        std::vector<bool> checkBytesOk;  // of the frames handed over
        std::size_t held;                // bytes left for the next frame
        std::uint64_t discarded;
    };
    const Case cases[] = {
        {"two frames", join({good, good}), {true, true}, 0, 0},
        {"three frames", join({good, good, good}), {true, true, true}, 0, 0},
        {"two frames and the start of a third", join({good, good, slice(good, 0, 3)}), {true, true}, 3, 0},
        {"a bad frame drops the rest", join({bad, good}), {false}, 0, 8},
        {"a good frame, then a bad one", join({good, bad, good, slice(good, 0, 2)}), {true, false}, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameReceiver receiver;
        EXPECT_EQ(checkBytesOk(receiver.bytesDelivered(c.delivery, false)), c.checkBytesOk);
        EXPECT_EQ(receiver.buffer().count, c.held);
        EXPECT_EQ(receiver.counters().bytesDiscarded, c.discarded);
        EXPECT_EQ(receiver.counters().framesHandedOver, c.checkBytesOk.size());
    }
}

TEST(FrameReceiver, AFrameSplitAcrossMergedDeliveriesStaysWhole)
{
    // 5 bytes, then the last 3 with the whole next frame behind them.
    FrameReceiver receiver;
    const auto frame = plainFrame();
    receiver.bytesDelivered(slice(frame, 0, 5), false);
    const auto frames = receiver.bytesDelivered(join({slice(frame, 5, 3), frame}), false);
    EXPECT_EQ(checkBytesOk(frames), (std::vector<bool>{true, true}));
}

TEST(FrameReceiver, Sht10FrameNeedsNineBytes)
{
    FrameReceiver receiver;
    const auto frame = encodeFrame(0x02, 600, 600, 290, 55, true);
    EXPECT_TRUE(receiver.bytesDelivered(std::span(frame).first(8), true).empty());
    const auto ninth = receiver.bytesDelivered(std::span(frame).subspan(8, 1), true);
    ASSERT_EQ(ninth.size(), 1u);
    EXPECT_EQ(ninth[0].length, 9u);
    EXPECT_TRUE(ninth[0].checkByteOk);
}

TEST(FrameReceiver, LengthFollowsTheFlagAtEachDelivery)
{
    // Eight bytes held under SHT10; the flag is switched off and one more
    // byte completes an 8-byte frame from the bytes already held.
    FrameReceiver receiver;
    const auto frame = plainFrame();
    receiver.bytesDelivered(slice(frame, 0, 7), true);
    const auto delivery = receiver.bytesDelivered(slice(frame, 7, 1), false);
    ASSERT_EQ(delivery.size(), 1u);
    EXPECT_EQ(delivery[0].length, 8u);
    EXPECT_TRUE(delivery[0].checkByteOk);
}

TEST(FrameReceiver, NoDataTickAndPortChangesEmptyTheBuffer)
{
    FrameReceiver receiver;
    receiver.bytesDelivered(slice(plainFrame(), 0, 3), false);
    receiver.noDataTimerFired();
    EXPECT_EQ(receiver.buffer().count, 0u);
    receiver.bytesDelivered(slice(plainFrame(), 0, 3), false);
    receiver.portOpenedOrClosed();
    EXPECT_EQ(receiver.buffer().count, 0u);
    receiver.noDataTimerFired();  // nothing held: nothing counted
    EXPECT_EQ(receiver.counters().partialFramesDropped, 2u);
}

}  // namespace
}  // namespace incubator
