// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/history/record_line.h"

#include <gtest/gtest.h>

namespace incubator {
namespace {

// Checks the one-line text form of a sample: the mask of outputs, the full line in its rounded and
// exact patterns, and the test that tells such a line from other text. The writer's expected
// strings return as accepted rows in the recogniser's table, so a change of format has to be made
// on both sides. This fixed moment supplies the date and time at the end of the lines.
const LocalDateTime kMoment{2026, 12, 14, 16, 54, 36};

TEST(OutputMask, DigitForEverySetOutput)
{
    // Bit n puts digit n+1 at place n+1: 0x12 has bits 1 and 4 set, which gives 2 at the second
    // place and 5 at the fifth.
    EXPECT_EQ(outputMask(0x12), "_2__5___");
    EXPECT_EQ(outputMask(0x00), "________");
    EXPECT_EQ(outputMask(0xFF), "12345678");
    EXPECT_EQ(outputMask(0x02), "_2______");
    EXPECT_EQ(outputMask(0xFD), "1_345678");
}

TEST(RecordLine, RoundedAndExactPatterns)
{
    const RecordFields fields{37.5625, 37.3125, 29.0, 55, 0x12};
    EXPECT_EQ(recordLine({37.5, 37.3, 29.0, 55, 0x12}, kRoundedDecimals, kMoment),
              "T1=37,5  T2=37,3  T3=29,0  HM=55  OUT=_2__5___  14.12.26 16:54:36");
    // The exact pattern gives T1 and T2 four decimals, while T3 keeps one in both patterns.
    EXPECT_EQ(recordLine(fields, kExactDecimals, kMoment),
              "T1=37,5625  T2=37,3125  T3=29,0  HM=55  OUT=_2__5___  14.12.26 16:54:36");
}

TEST(RecordLine, HumidityEdgesAndSmallDates)
{
    const LocalDateTime early{2009, 1, 2, 3, 4, 5};
    // Temperatures are padded to two whole digits, so 9.5 becomes 09,5, and 100.0 simply grows
    // longer. Humidity is not padded.
    EXPECT_EQ(recordLine({9.5, 100.0, 0.0, -1, 0}, kRoundedDecimals, early),
              "T1=09,5  T2=100,0  T3=00,0  HM=-1  OUT=________  02.01.09 03:04:05");
    // Each temperature field takes 7 characters and 2 blanks, so HM starts at 3 * 9 = 27.
    EXPECT_EQ(recordLine({1, 1, 1, 100, 0}, kRoundedDecimals, early).find("HM=100  "), 27u);
}

TEST(RecordLine, TellsARecordLineFromAnythingElse)
{
    // Most refused rows spoil one thing in a good line. An output digit must be the number of its
    // own place, so a 3 at the second place is refused.
    struct Case {
        const char* line;
        bool record;
    } const cases[] = {
        {"T1=37,5  T2=37,3  T3=29,0  HM=55  OUT=_2__5___  14.12.26 16:54:36", true},
        {"T1=37,5625  T2=37,3125  T3=29,0  HM=55  OUT=_2__5___  14.12.26 16:54:36", true},
        {"T1=09,5  T2=100,0  T3=00,0  HM=-1  OUT=________  02.01.09 03:04:05", true},
        {"T1=-05,5  T2=37,3  T3=29,0  HM=55  OUT=12345678  14.12.26 16:54:36", true},
        {"T1=37,5  T2=37,3  T3=29,0  HM=55  OUT=_2__5___  14.12.26 16:5", false},  // torn
        {"T1=37,5  T2=37,3  T3=29,0  HM=55  OUT=_2", false},
        {"T1=37.5  T2=37,3  T3=29,0  HM=55  OUT=_2__5___  14.12.26 16:54:36", false},
        {"T1=37,50  T2=37,30  T3=29,0  HM=55  OUT=_2__5___  14.12.26 16:54:36", false},
        {"T1=37,5  T2=37,3125  T3=29,0  HM=55  OUT=_2__5___  14.12.26 16:54:36", false},  // one pattern for both
        {"T1=37,5  T2=37,3  T3=29,0  HM=55  OUT=_3__5___  14.12.26 16:54:36", false},
        {"T1=37,5  T2=37,3  T3=29,0  HM=055  OUT=_2__5___  14.12.26 16:54:36", false},
        {"T1=37,5  T2=37,3  T3=29,0  HM=55  OUT=_2__5___  14-12-26 16:54:36", false},
        {"T1=37,5  T2=37,3  T3=29,0  HM=55  OUT=_2__5___  14.12.26 16:54:3x", false},
        {"T1=37,5  T2=37,3  T3=29,0  HM=55  OUT=_2__5___  14.12.26 16:54:36 ", false},
        {" T1=37,5  T2=37,3  T3=29,0  HM=55  OUT=_2__5___  14.12.26 16:54:36", false},
        {"T1=37,5 T2=37,3  T3=29,0  HM=55  OUT=_2__5___  14.12.26 16:54:36", false},
        {"\xD0\x96", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isRecordLine(c.line), c.record) << c.line;
    // What recordLine writes must be recognised by isRecordLine, whatever the table above says.
    EXPECT_TRUE(isRecordLine(recordLine({37.5625, 37.3125, 29.0, 55, 0x12}, kExactDecimals, kMoment)));
}

}  // namespace
}  // namespace incubator
