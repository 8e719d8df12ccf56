// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/history/statistics_file.h"

#include <gtest/gtest.h>

namespace incubator {
namespace {

using Lines = std::vector<std::string>;

// Checks how the text of a statistics file becomes samples in two stages: statisticsFileLines cuts
// the bytes into lines, and walkStatisticsLines converts these one by one. The walk gives one
// entry per line, left without a value for an empty line, so sample and line indexes agree. It
// ends early at the first line it cannot convert, or when the history capacity is used up, and
// keeps the entries made so far. The two record lines here differ in humidity and outputs and
// serve as valid input in several cases.
const std::string kLineA = "T1=37,5  T2=37,3  T3=29,0  HM=55  OUT=_2__5___  14.12.26 16:54:36";
const std::string kLineB = "T1=38,1  T2=36,9  T3=28,5  HM=-1  OUT=________  14.12.26 16:54:38";

struct LinesCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique within its list.
    const char* name;
    std::string bytes;
    Lines lines;
};

class StatisticsFileLinesTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(StatisticsFileLinesTest, SplitsAsTheHistoryListDoes)
{
    EXPECT_EQ(statisticsFileLines(GetParam().bytes), GetParam().lines);
}

// A break ends a line and does not start a new one, so a final break adds nothing, a lone break
// gives one empty line and an empty file gives none. CR followed by LF is a single break, while LF
// followed by CR counts as two.
INSTANTIATE_TEST_SUITE_P(
    Breaks, StatisticsFileLinesTest,
    ::testing::Values(
        // Two automatic saves of two lines each: a leading empty line, no final break.
        LinesCase{"DayFileOfTwoFlushes", "\r\nl1\r\nl2" "\r\nl3\r\nl4", {"", "l1", "l2", "l3", "l4"}},
        LinesCase{"SaveAsCrLf", "l1\r\nl2\r\n", {"l1", "l2"}},
        LinesCase{"Lf", "l1\nl2\n", {"l1", "l2"}},
        LinesCase{"NoFinalBreak", "l1\r\nl2", {"l1", "l2"}},
        LinesCase{"LoneCrBreaksToo", "l1\rl2\r\n", {"l1", "l2"}},
        LinesCase{"LfCrIsTwoBreaks", "l1\n\rl2", {"l1", "", "l2"}},
        LinesCase{"EmptyLinesKept", "l1\r\n\r\n\r\nl2\r\n", {"l1", "", "", "l2"}},
        LinesCase{"OnlyABreak", "\r\n", {""}},
        LinesCase{"EmptyFile", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StatisticsWalkTest, DayFileOfTwoFlushesGivesFourSamplesAfterAnEmptyLine)
{
    const Lines lines = statisticsFileLines("\r\n" + kLineA + "\r\n" + kLineB + "\r\n" + kLineA + "\r\n" + kLineB);
    const StatisticsWalk walk = walkStatisticsLines(lines);
    // Four records and the empty line before them make five entries.
    ASSERT_EQ(walk.samples.size(), 5u);
    EXPECT_FALSE(walk.samples[0]);
    for (std::size_t i = 1; i < 5; ++i) EXPECT_TRUE(walk.samples[i]) << i;
    EXPECT_DOUBLE_EQ(walk.samples[1]->t1, 37.5);
    EXPECT_DOUBLE_EQ(walk.samples[1]->t2, 37.3);
    EXPECT_DOUBLE_EQ(walk.samples[1]->t3, 29.0);
    EXPECT_EQ(walk.samples[1]->humidity, 55);
    // The heater value follows output 2 in the OUT field: it is present in the first record and
    // missing in the second.
    EXPECT_EQ(walk.samples[1]->heater, 1);
    EXPECT_EQ(walk.samples[2]->humidity, 255);  // "-1": no humidity
    EXPECT_EQ(walk.samples[2]->heater, 0);
    EXPECT_FALSE(walk.failure);
    EXPECT_FALSE(walk.capacityExceeded);
}

struct FieldCase {
    const char* name;
    std::string line;
    double t1;
    // Holds only the low byte of the number in the file: 300 becomes 300 - 256 = 44, and -1
    // becomes 255.
    std::uint8_t humidity;
};

class StatisticsFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(StatisticsFieldTest, ConvertsWhateverTheDecimalMark)
{
    const StatisticsWalk walk = walkStatisticsLines({GetParam().line});
    // The text is streamed only when the assertion fails, which is just when a failure exists to
    // be dereferenced.
    ASSERT_FALSE(walk.failure) << walk.failure->text;
    ASSERT_EQ(walk.samples.size(), 1u);
    EXPECT_DOUBLE_EQ(walk.samples[0]->t1, GetParam().t1);
    EXPECT_EQ(walk.samples[0]->humidity, GetParam().humidity);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, StatisticsFieldTest,
    ::testing::Values(
        FieldCase{"Comma", "T1=38,5  T2=37,3  T3=29,0  HM=55  OUT=________  14.12.26 16:54:36", 38.5, 55},
        FieldCase{"Point", "T1=38.5  T2=37.3  T3=29.0  HM=55  OUT=________  14.12.26 16:54:36", 38.5, 55},
        FieldCase{"Exact", "T1=37,5625  T2=37,3125  T3=29,0  HM=100  OUT=________  14.12.26 16:54:36", 37.5625, 100},
        FieldCase{"Negative", "T1=-1,5  T2=37,3  T3=29,0  HM=0  OUT=________  14.12.26 16:54:36", -1.5, 0},
        FieldCase{"NoHumidity", "T1=38,5  T2=37,3  T3=29,0  HM=-1  OUT=________  14.12.26 16:54:36", 38.5, 255},
        FieldCase{"HumidityLowByte", "T1=38,5  T2=37,3  T3=29,0  HM=300  OUT=________  14.12.26 16:54:36", 38.5, 44},
        FieldCase{"SingleSpaces", "T1=38,5 T2=37,3 T3=29,0 HM=55 OUT=_2______ 14.12.26 16:54:36", 38.5, 55}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
    const char* name;
    std::string badLine;
    // Holds the field as it was when conversion failed. In the temperatures the first point has
    // already become a comma by then, so 3.7.5 is named as 3,7.5, while a humidity of 55.5 keeps
    // its point.
    std::string text;  // what the failure names
};

class StatisticsFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(StatisticsFailureTest, StopsAtTheLineKeepingTheOnesBefore)
{
    // The bad line has index 3, behind a record, an empty line and another record. The valid line
    // after it must not be converted, so exactly three entries remain.
    const Lines lines = {kLineA, "", kLineB, GetParam().badLine, kLineA};
    const StatisticsWalk walk = walkStatisticsLines(lines);
    ASSERT_TRUE(walk.failure);
    EXPECT_EQ(walk.failure->lineIndex, 3u);
    EXPECT_EQ(walk.failure->text, GetParam().text);
    ASSERT_EQ(walk.samples.size(), 3u);
    EXPECT_TRUE(walk.samples[0]);
    EXPECT_FALSE(walk.samples[1]);
    EXPECT_EQ(walk.samples[2]->humidity, 255);
    EXPECT_FALSE(walk.capacityExceeded);
}

// A humidity of 4294967296 fails although 300 is accepted, because the number must fit an int
// before it is cut to a byte. A line of blanks is not an empty line: it fails, with an empty text.
INSTANTIATE_TEST_SUITE_P(
    Failures, StatisticsFailureTest,
    ::testing::Values(
        FailureCase{"WordInT1", "T1=abc  T2=37,3  T3=29,0  HM=55  OUT=________  14.12.26 16:54:36", "abc"},
        FailureCase{"TwoPointsInT2", "T1=37,5  T2=3.7.5  T3=29,0  HM=55  OUT=________  14.12.26 16:54:36", "3,7.5"},
        FailureCase{"EmptyT3", "T1=37,5  T2=37,3  T3=  HM=55  OUT=________  14.12.26 16:54:36", ""},
        FailureCase{"DecimalHumidity", "T1=37,5  T2=37,3  T3=29,0  HM=55.5  OUT=________  14.12.26 16:54:36", "55.5"},
        FailureCase{"HumidityBeyondInt", "T1=37,5  T2=37,3  T3=29,0  HM=4294967296  OUT=________  14.12.26 16:54:36",
                    "4294967296"},
        FailureCase{"Garbage", "garbage text", "garbage"},
        FailureCase{"OnlyBlanks", "   ", ""}),
    [](const auto& info) { return std::string(info.param.name); });

Lines manyLines(std::size_t count)
{
    Lines lines(count, kLineA);
    // One line is empty, which shows that empty lines use up capacity as well. The count must
    // therefore be at least 2.
    lines[1].clear();
    return lines;
}

TEST(StatisticsWalkTest, ExactlyTheCapacityWalksEveryLine)
{
    const StatisticsWalk walk = walkStatisticsLines(manyLines(HistoryCapacity));
    EXPECT_FALSE(walk.capacityExceeded);
    EXPECT_FALSE(walk.failure);
    ASSERT_EQ(walk.samples.size(), HistoryCapacity);
    // The last line still got its sample, so filling the capacity exactly does not count as
    // exceeding it.
    EXPECT_TRUE(walk.samples.back());
}

TEST(StatisticsWalkTest, OneLineMoreStopsTheWalkAtTheCapacity)
{
    Lines lines = manyLines(HistoryCapacity + 1);
    lines.back() = "not even a record";  // never read: the walk ends before it
    const StatisticsWalk walk = walkStatisticsLines(lines);
    EXPECT_TRUE(walk.capacityExceeded);
    EXPECT_FALSE(walk.failure);
    EXPECT_EQ(walk.samples.size(), HistoryCapacity);
}

TEST(StatisticsWalkTest, AFailureBeforeTheCapacityIsAllThatIsSaid)
{
    Lines lines = manyLines(HistoryCapacity + 1);
    // The input is also one line too long, but the walk ends at index 10 and never gets to the
    // capacity. The excess is noticed on arrival there, not by counting the lines beforehand.
    lines[10] = "T1=x";
    const StatisticsWalk walk = walkStatisticsLines(lines);
    EXPECT_FALSE(walk.capacityExceeded);
    ASSERT_TRUE(walk.failure);
    EXPECT_EQ(walk.failure->lineIndex, 10u);
}

}  // namespace
}  // namespace incubator
