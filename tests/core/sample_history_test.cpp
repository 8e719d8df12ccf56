// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/history/sample_history.h"

#include <gtest/gtest.h>

namespace incubator {
namespace {

// Checks the fixed-size sample store: entries start at zero, the five values of a sample are
// stored under one index, and an index at or beyond the capacity is refused without touching
// stored entries.
TEST(SampleHistory, StartsZeroAndStoresAllFiveEntriesTogether)
{
    SampleHistory history;
    EXPECT_EQ(history.at(0)->t1, 0.0);
    EXPECT_EQ(history.at(HistoryCapacity - 1)->heater, 0);

    ASSERT_TRUE(history.store(HistoryCapacity - 1, {37.5, 36.5, 33.9, humidityByte(-1), 1}));
    const Sample last = *history.at(HistoryCapacity - 1);
    EXPECT_EQ(last.t1, 37.5);
    EXPECT_EQ(last.t2, 36.5);
    EXPECT_EQ(last.t3, 33.9);
    EXPECT_EQ(last.humidity, 255);  // "no humidity" is stored as 255
    EXPECT_EQ(last.heater, 1);
    // The T1 column read as a whole must agree with the entry read by index.
    EXPECT_EQ(history.t1()[HistoryCapacity - 1], 37.5);
}

TEST(SampleHistory, NoEntryAtOrAboveCapacity)
{
    SampleHistory history;
    EXPECT_FALSE(history.store(HistoryCapacity, {1, 2, 3, 4, 1}));
    EXPECT_FALSE(history.store(HistoryCapacity + 1000, {1, 2, 3, 4, 1}));
    EXPECT_FALSE(history.at(HistoryCapacity));
    // The refused stores must not have spilled into the last valid entry.
    EXPECT_EQ(history.at(HistoryCapacity - 1)->t1, 0.0);
}

}  // namespace
}  // namespace incubator
