#include "alarms/threshold_entry.h"

#include <gtest/gtest.h>

#include <climits>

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

// A stored limit the edit cannot hold must be caught before it reaches the
// edit: its text would stop every recompute and leave all six limits at 0.
TEST(ThresholdEntry, StoredLimitsTheEditsCanHold)
{
    using enum ThresholdKind;
    struct Case {
        ThresholdKind kind;
        int stored;
        std::optional<std::string> text;
    } const cases[] = {
        {Temperature, 390, "39,0"},
        {Temperature, 0, "00,0"},
        {Temperature, 7, "00,7"},
        {Temperature, 501, "50,1"},  // outside the range the exit check allows, but the edit holds it
        {Temperature, 1000000000, "100000000,0"},
        {Temperature, 1000000001, std::nullopt},  // converts to nothing
        {Temperature, INT_MAX, std::nullopt},
        {Temperature, -50, std::nullopt},  // the key filter lets no sign through
        {Temperature, INT_MIN, std::nullopt},
        {Humidity, 90, "90"},
        {Humidity, 0, "0"},
        {Humidity, INT_MAX, "2147483647"},
        {Humidity, -1, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(storedThresholdText(c.kind, c.stored), c.text) << c.stored;
        if (c.text && c.kind == Temperature) {
            EXPECT_EQ(tenthsFromText(*c.text), c.stored) << c.stored;
        }
    }
}

}  // namespace
}  // namespace incubator
