#include "alarms/threshold_entry.h"

#include <gtest/gtest.h>

namespace incubator {
namespace {

TEST(ThresholdEntry, TenthsFromTheDigits)
{
    struct Case {
        const char* text;
        std::optional<int> tenths;
    } const cases[] = {
        {"37,8", 378}, {"39,0", 390}, {"2,3", 23}, {"4,35", 43}, {"38", 380}, {"0,7", 7},
        {",5", 5}, {"-0,55", -6}, {"-1,5", -15}, {"", std::nullopt}, {"39,", 390},
        {"3,8,0", std::nullopt}, {"38.5", std::nullopt}, {"abc", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(tenthsFromText(c.text), c.tenths) << c.text;
}

TEST(ThresholdEntry, RecomputeStopsAtTheFirstBadText)
{
    AlarmThresholds limits{1, 2, 3, 4, 5, 6};
    recomputeThresholds({"39,5", "", "38,0", "36,0", "80", "20"}, limits);
    EXPECT_EQ(limits.t1High, 395);
    EXPECT_EQ(limits.t1Low, 2);
    EXPECT_EQ(limits.t2High, 3);
    EXPECT_EQ(limits.hmLow, 6);

    recomputeThresholds({"39,0", "35,0", "39,0", "35,0", "90", "x"}, limits);
    EXPECT_EQ(limits.t2Low, 350);
    EXPECT_EQ(limits.hmHigh, 90);
    EXPECT_EQ(limits.hmLow, 6);
}

TEST(ThresholdEntry, StoredLimitsShowWithOneDecimal)
{
    EXPECT_EQ(temperatureThresholdText(390), "39,0");
    EXPECT_EQ(temperatureThresholdText(50), "05,0");
    EXPECT_EQ(temperatureThresholdText(375), "37,5");
    AlarmThresholds limits;
    recomputeThresholds({temperatureThresholdText(375), "35,0", "39,0", "35,0", "90", "30"}, limits);
    EXPECT_EQ(limits.t1High, 375);
}

}  // namespace
}  // namespace incubator
