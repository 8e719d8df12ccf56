// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/link/hex_text.h"

#include <gtest/gtest.h>

namespace incubator {
namespace {

TEST(HexText, PairsWithBlanksBetweenButNotInside)
{
    using Bytes = std::vector<std::uint8_t>;
    struct Case {
        const char* line;
        std::optional<Bytes> bytes;
    } const cases[] = {
        {"12 58 02 49", Bytes{0x12, 0x58, 0x02, 0x49}},
        {"1258\t0249\r", Bytes{0x12, 0x58, 0x02, 0x49}},
        {"aB Cd ff", Bytes{0xAB, 0xCD, 0xFF}},
        {"", Bytes{}},
        {" \t ", Bytes{}},
        {"1 2", std::nullopt},     // a pair split by a blank
        {"123 4", std::nullopt},
        {"125", std::nullopt},     // an odd digit at the end
        {"12 5G", std::nullopt},
        {"0x12", std::nullopt},
        {"12,58", std::nullopt},
        {"12\n", std::nullopt},    // a line has no line feed
    };
    for (const auto& c : cases) EXPECT_EQ(parseHexPairs(c.line), c.bytes) << c.line;
}

}  // namespace
}  // namespace incubator
