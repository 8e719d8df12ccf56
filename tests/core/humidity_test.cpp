// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/link/humidity.h"

#include <gtest/gtest.h>

namespace incubator {
namespace {

TEST(PsychrometricHumidity, TableEdgesAndGrid)
{
    struct Case {
        unsigned dry, wet;
        int humidity;
    } const cases[] = {
        {560, 500, -1},   // exactly 35.0 dry: below the table
        {561, 500, 73},   // row 0, column 14
        {561, 385, 37},   // row 0, column 0
        {560, 385, -1},
        {600, 384, -1},   // exactly 24.0 wet
        {600, 542, 75},   // row 5, column 19
        {607, 607, 100},  // equal temperatures
        {5000, 5000, 75}, // clamped to row 17, column 30
        {5000, 385, 16},
        {615, 551, 75},   // one sixteenth below a grid line uses the lower one
        {616, 552, 75},   // on the grid lines: row 7 (38.5), column 21 (34.5)
        {0xFFFF, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PsychrometricHumidity(c.dry, c.wet), c.humidity) << c.dry << ", " << c.wet;
}

}  // namespace
}  // namespace incubator
