// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/history/record_readers.h"

#include <gtest/gtest.h>

namespace incubator {
namespace {

struct Fields {
    const char* t1;
    const char* t2;
    const char* t3;
    const char* hm;
    const char* outs;
    const char* date;
    const char* time;
    bool heater;
};

void expectFields(const std::string& line, const Fields& f)
{
    SCOPED_TRACE(line);
    EXPECT_EQ(get_T1(line), f.t1);
    EXPECT_EQ(get_T2(line), f.t2);
    EXPECT_EQ(get_T3(line), f.t3);
    EXPECT_EQ(get_HM(line), f.hm);
    EXPECT_EQ(get_outs(line), f.outs);
    EXPECT_EQ(get_date(line), f.date);
    EXPECT_EQ(get_time(line), f.time);
    EXPECT_EQ(get_N(line), f.heater);
}

const char* kLine = "T1=37,5  T2=36,5  T3=33,9  HM=75  OUT=_2__5___  14.12.26 16:54:36";
const Fields kLineFields{"37,5", "36,5", "33,9", "75", "_2__5___", "14.12.26", "16:54:36", true};

TEST(RecordReaders, ReadEveryFieldOfARecordLine)
{
    expectFields(kLine, kLineFields);
    // Blanks and a carriage return around the line change nothing.
    expectFields(std::string("  ") + kLine + " \r", kLineFields);
    // Single spaces between the fields.
    expectFields("T1=37,5 T2=36,5 T3=33,9 HM=75 OUT=_2__5___ 14.12.26 16:54:36", kLineFields);
    expectFields("T1=37.5625  T2=36.5  T3=29.0  HM=-1  OUT=1_345678  01.02.03 04:05:06",
                 {"37,5625", "36,5", "29,0", "-1", "1_345678", "01.02.03", "04:05:06", false});
}

TEST(RecordReaders, OddTexts)
{
    expectFields("", {"", "", "", "", "", "", "", false});
    expectFields("garbage text", {"garbage", "garbage", "garbage", "garbage", "garbage ", "text", "text", false});
    // Fewer fields than a reader counts: the last field reached.
    EXPECT_EQ(get_HM("T1=37.5 T2=36.0"), "36.0");
    EXPECT_EQ(get_T2("T1=37.5 T2=36.0"), "36,0");
    // Only the first point becomes a comma.
    EXPECT_EQ(get_T1("T1=37.55"), "37,55");
    EXPECT_EQ(get_T1("T1=3.7.5"), "3,7.5");
    // A short mask at the end of the line.
    EXPECT_EQ(get_outs("T1=1 T2=2 T3=3 HM=4 OUT=_2"), "_2");
    EXPECT_TRUE(get_N("T1=1 T2=2 T3=3 HM=4 OUT=_2"));
    EXPECT_FALSE(get_N("T1=1 T2=2 T3=3 HM=4 OUT=_"));
}

// A loaded or typed line may hold any text: the mask is 8 characters, never
// 8 bytes, and a byte that is not UTF-8 counts as one character.
TEST(RecordReaders, MaskCountsCharactersNotBytes)
{
    struct Case {
        const char* line;
        const char* outs;
        bool heater;
    } const cases[] = {
        {"OUT=ЖЖЖЖЖЖЖЖЖЖ", "ЖЖЖЖЖЖЖЖ", false},
        {"T1=1 T2=2 T3=3 HM=4 OUT=Ж2€_5___x  14.12.26", "Ж2€_5___", true},
        {"OUT=1234567€9", "1234567€", true},
        {"OUT=\xD0\x96\xFF\x80" "abcdefg", "\xD0\x96\xFF\x80" "abcde", false},  // stray bytes
        {"OUT=\xFF" "2", "\xFF" "2", true},
        {"OUT=1234567\xE2\x82", "1234567\xE2", true},  // a sequence cut short by the end
        {"OUT=ab\xF0\x9F\x98\x80" "cdefgh", "ab\xF0\x9F\x98\x80" "cdefg", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(get_outs(c.line), c.outs) << c.line;
        EXPECT_EQ(get_N(c.line), c.heater) << c.line;
    }
}

}  // namespace
}  // namespace incubator
