#include "link/frame_receiver.h"

#include <gtest/gtest.h>

#include <vector>

namespace incubator {
namespace {

std::vector<std::uint8_t> plainFrame()
{
    const auto frame = encodeFrame(0x12, 600, 585, 542, 0, false);
    return {frame.begin(), frame.begin() + kPlainFrameLength};
}

std::vector<std::uint8_t> slice(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t count)
{
    return {bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

TEST(FrameReceiver, FrameSplitFivePlusThree)
{
    FrameReceiver receiver;
    const auto frame = plainFrame();
    const auto first = receiver.bytesDelivered(slice(frame, 0, 5), false);
    EXPECT_FALSE(first.frameReady);
    EXPECT_TRUE(first.restartTimers);
    EXPECT_EQ(receiver.buffer().count, 5u);

    const auto second = receiver.bytesDelivered(slice(frame, 5, 3), false);
    ASSERT_TRUE(second.frameReady);
    EXPECT_TRUE(second.checkByteOk);
    EXPECT_EQ(std::vector<std::uint8_t>(second.frame.begin(), second.frame.begin() + 8), frame);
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

    const auto whole = receiver.bytesDelivered(frame, false);
    ASSERT_TRUE(whole.frameReady);
    EXPECT_TRUE(whole.checkByteOk);
}

TEST(FrameReceiver, SilenceWithThePortClosedDoesNothing)
{
    FrameReceiver receiver;
    receiver.bytesDelivered(slice(plainFrame(), 0, 5), false);
    EXPECT_FALSE(receiver.silenceTimerFired(false));
    EXPECT_EQ(receiver.buffer().count, 5u);
}

TEST(FrameReceiver, WithoutSilenceTheStreamMisaligns)
{
    // Without the reset the rest of a frame becomes the start of the next.
    FrameReceiver receiver;
    const auto frame = plainFrame();
    receiver.bytesDelivered(slice(frame, 0, 5), false);
    const auto misaligned = receiver.bytesDelivered(frame, false);
    ASSERT_TRUE(misaligned.frameReady);
    EXPECT_FALSE(misaligned.checkByteOk);
    EXPECT_EQ(receiver.counters().checkByteFailures, 1u);
    EXPECT_EQ(receiver.counters().bytesDiscarded, 5u);
}

TEST(FrameReceiver, TwoFramesInOneDeliveryGiveOne)
{
    FrameReceiver receiver;
    auto twoFrames = plainFrame();
    const auto second = plainFrame();
    twoFrames.insert(twoFrames.end(), second.begin(), second.end());

    const auto delivery = receiver.bytesDelivered(twoFrames, false);
    EXPECT_TRUE(delivery.frameReady);
    EXPECT_EQ(receiver.buffer().count, 0u);
    EXPECT_EQ(receiver.counters().framesHandedOver, 1u);
    EXPECT_EQ(receiver.counters().bytesDiscarded, 8u);
}

TEST(FrameReceiver, Sht10FrameNeedsNineBytes)
{
    FrameReceiver receiver;
    const auto frame = encodeFrame(0x02, 600, 600, 290, 55, true);
    EXPECT_FALSE(receiver.bytesDelivered(std::span(frame).first(8), true).frameReady);
    const auto ninth = receiver.bytesDelivered(std::span(frame).subspan(8, 1), true);
    ASSERT_TRUE(ninth.frameReady);
    EXPECT_EQ(ninth.frameLength, 9u);
    EXPECT_TRUE(ninth.checkByteOk);
}

TEST(FrameReceiver, LengthFollowsTheFlagAtEachDelivery)
{
    // Eight bytes held under SHT10; the flag is switched off and one more
    // byte completes an 8-byte frame from the bytes already held.
    FrameReceiver receiver;
    const auto frame = plainFrame();
    receiver.bytesDelivered(slice(frame, 0, 7), true);
    const auto delivery = receiver.bytesDelivered(slice(frame, 7, 1), false);
    ASSERT_TRUE(delivery.frameReady);
    EXPECT_EQ(delivery.frameLength, 8u);
    EXPECT_TRUE(delivery.checkByteOk);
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
