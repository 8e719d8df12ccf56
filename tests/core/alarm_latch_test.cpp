// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/alarms/alarm_latch.h"

#include <gtest/gtest.h>

namespace incubator {
namespace {

const AlarmThresholds kDefaults{390, 350, 390, 350, 90, 30};

DecodedSample sampleOf(unsigned t1Raw, unsigned t2Raw, unsigned t3Raw, std::uint8_t humidity, bool sht10, bool rounding)
{
    return *decodeFrame(encodeFrame(0, static_cast<std::uint16_t>(t1Raw), static_cast<std::uint16_t>(t2Raw),
                                    static_cast<std::uint16_t>(t3Raw), humidity, sht10),
                        {sht10, rounding});
}

TEST(LatchAlarms, BoundsAreInclusive)
{
    struct Case {
        unsigned t1Raw;
        bool rounding;
        bool latched;
    } const cases[] = {
        {624, true, true},    // 39.0 exactly at the high limit
        {623, true, false},   // t(623) = 389
        {560, true, true},    // 35.0 exactly at the low limit
        {561, true, true},    // t(561) = 350: rounding reaches the limit
        {600, false, false},  // 375 tenths exact
        {624, false, true},
        {623, false, false},  // 389.375
        {561, false, false},  // 350.625 is above the low limit
    };
    for (const auto& c : cases) {
        AlarmLatch latch;
        latchAlarms(sampleOf(c.t1Raw, 600, 500, 50, true, c.rounding), kDefaults, latch);
        EXPECT_EQ(latch.t1, c.latched) << c.t1Raw << (c.rounding ? " rounded" : " exact");
        EXPECT_FALSE(latch.t2);
    }
}

TEST(LatchAlarms, HumidityAndSticking)
{
    AlarmLatch latch;
    latchAlarms(sampleOf(600, 600, 500, 0, true, true), kDefaults, latch);  // HM=0 at or below 30
    EXPECT_TRUE(latch.hm);
    latchAlarms(sampleOf(600, 600, 500, 50, true, true), kDefaults, latch);
    EXPECT_TRUE(latch.hm) << "only the operator clears a latch";

    AlarmLatch noHumidity;
    AlarmThresholds limits = kDefaults;
    limits.hmLow = -1;
    latchAlarms(sampleOf(560, 600, 500, 0, false, true), limits, noHumidity);  // plain frame, HM -1
    EXPECT_TRUE(noHumidity.hm);
}

TEST(LatchAlarms, ExactComparisonIsInTenths)
{
    // SHT10 frame, rounding off: 37.5 degrees is 375 tenths, inside 350..390.
    AlarmLatch latch;
    latchAlarms(sampleOf(600, 600, 290, 50, true, false), kDefaults, latch);
    EXPECT_FALSE(latch.t1);
    EXPECT_FALSE(latch.t2);
    EXPECT_FALSE(latch.hm);
}

}  // namespace
}  // namespace incubator
