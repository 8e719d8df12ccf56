// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/link/telemetry_frame.h"

#include "core/history/sample_record.h"

#include <gtest/gtest.h>

#include <vector>

namespace incubator {
namespace {

// Decodes frames, written out by hand or built by encodeFrame, and checks the numbers and the
// texts made from them. The two options select the SHT10 layout and rounding to tenths, and the
// tests go through both. Frames with a wrong check byte or a missing byte must give no sample at
// all. The fixed moment keeps the expected record lines constant.
const LocalDateTime kMoment{2026, 12, 14, 16, 54, 36};
// The output byte 0x12, three readings with the low byte first, and a check byte. 0x58 0x02 is
// 0x0258 = 600, and 0x1F is the XOR of the seven bytes before it.
const std::vector<std::uint8_t> kPlainFrame{0x12, 0x58, 0x02, 0x49, 0x02, 0x1E, 0x02, 0x1F};

DecodeOptions options(bool sht10, bool rounding) { return {sht10, rounding}; }

TEST(DecodeFrame, PlainFrameRounded)
{
    const auto sample = decodeFrame(kPlainFrame, options(false, true));
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->t1Raw, 600u);
    EXPECT_EQ(sample->t2Raw, 585u);
    EXPECT_EQ(sample->t3Raw, 542u);
    // A raw reading counts sixteenths of a degree: 600 / 16 = 37.5. 585 / 16 = 36.5625 comes out
    // as 36.5 when rounded.
    EXPECT_EQ(sample->t1, 37.5);
    EXPECT_EQ(sample->t2, 36.5);
    EXPECT_EQ(sample->t3, 33.9);
    EXPECT_EQ(sample->humidity, 75);
    EXPECT_TRUE(sample->heater);
    EXPECT_EQ(sample->t1Compared, 375);
    // 0x12 has bits 1 and 4 set, which the OUT text shows as positions 2 and 5.
    EXPECT_EQ(recordLine(*sample, kMoment), "T1=37,5  T2=36,5  T3=33,9  HM=75  OUT=_2__5___  14.12.26 16:54:36");
    EXPECT_EQ(temperaturePanelText(sample->t1), "37,5°C");
    EXPECT_EQ(t3HumidityPanelText(sample->t3, sample->humidity), "33,9°C\r\n75%");
    EXPECT_EQ(historySample(*sample).heater, 1);
}

TEST(DecodeFrame, PlainFrameExact)
{
    const auto sample = decodeFrame(kPlainFrame, options(false, false));
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->t2, 36.5625);
    EXPECT_EQ(sample->t3, 33.875);
    EXPECT_EQ(sample->t2Compared, 365.625);
    // Without rounding T1 and T2 are written with four decimals, but T3 keeps one, so 33.875
    // appears as 33,9.
    EXPECT_EQ(recordLine(*sample, kMoment),
              "T1=37,5000  T2=36,5625  T3=33,9  HM=75  OUT=_2__5___  14.12.26 16:54:36");
    EXPECT_EQ(temperaturePanelText(sample->t2), "36,5625°C");
}

TEST(DecodeFrame, TenthsAddTwoNotFour)
{
    // 601 * 5 = 3005 eighths of a tenth. Adding 2 gives 3007 / 8 = 375, while adding 4 would give
    // 3009 / 8 = 376.
    EXPECT_EQ(tenthsFromRaw(601), 375);
    const auto frame = encodeFrame(0, 601, 600, 542, 0, false);
    EXPECT_EQ(decodeFrame(frame, options(false, true))->t1, 37.5);
}

TEST(DecodeFrame, Sht10Branches)
{
    // T3 in tenths whatever the rounding; humidity as sent.
    for (const bool rounding : {true, false}) {
        // In the SHT10 layout 290 means 29.0 directly; taken as sixteenths it would be 18.125.
        const auto frame = encodeFrame(0x00, 600, 600, 290, 0, true);
        const auto sample = decodeFrame(frame, options(true, rounding));
        ASSERT_TRUE(sample);
        EXPECT_EQ(sample->t3, 29.0);
        EXPECT_EQ(sample->humidity, 0);
        EXPECT_EQ(sample->t1Compared, 375);
        EXPECT_EQ(recordLine(*sample, kMoment),
                  rounding ? "T1=37,5  T2=37,5  T3=29,0  HM=0  OUT=________  14.12.26 16:54:36"
                           : "T1=37,5000  T2=37,5000  T3=29,0  HM=0  OUT=________  14.12.26 16:54:36");
    }
    const auto full = encodeFrame(0xFF, 0, 0, 0, 255, true);
    EXPECT_EQ(decodeFrame(full, options(true, true))->humidity, 255);
}

TEST(DecodeFrame, OutsideTheHumidityTable)
{
    EXPECT_EQ(decodeFrame(encodeFrame(0, 560, 600, 500, 0, false), options(false, true))->humidity, -1);
    const auto sample = decodeFrame(encodeFrame(0, 600, 600, 384, 0, false), options(false, true));
    EXPECT_EQ(sample->humidity, -1);
    // The sample and the record line keep -1 for an unknown humidity, but the history sample holds
    // 255 in its place.
    EXPECT_EQ(historySample(*sample).humidity, 255);
    EXPECT_NE(recordLine(*sample, kMoment).find("HM=-1  "), std::string::npos);
}

TEST(DecodeFrame, BadCheckByteOrShortFrame)
{
    for (int bit = 0; bit < 8; ++bit) {
        // A fresh copy for each bit, so that exactly one bit of the check byte is wrong at a time.
        auto frame = kPlainFrame;
        frame[7] ^= static_cast<std::uint8_t>(1u << bit);
        EXPECT_FALSE(decodeFrame(frame, options(false, true)));
    }
    EXPECT_FALSE(decodeFrame(std::span(kPlainFrame).first(7), options(false, true)));
    // A plain frame read as SHT10 is one byte short.
    EXPECT_FALSE(decodeFrame(kPlainFrame, options(true, true)));
}

TEST(DecodeFrame, NoNegativeReadings)
{
    // 0xFFF8 is 65528, and 65528 / 16 = 4095.5. Read as a signed number it would be -0.5.
    const auto sample = decodeFrame(encodeFrame(0, 0xFFF8, 0, 0, 0, false), options(false, false));
    EXPECT_EQ(sample->t1, 4095.5);
}

TEST(EncodeFrame, ReproducesTheWorkedExample)
{
    const auto frame = encodeFrame(0x12, 600, 585, 542, 0, false);
    EXPECT_EQ(std::vector<std::uint8_t>(frame.begin(), frame.begin() + 8), kPlainFrame);
}

}  // namespace
}  // namespace incubator
