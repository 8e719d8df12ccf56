// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bytes written as hexadecimal pairs, the form of captured deliveries.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace incubator {

// The bytes of a line of hexadecimal digit pairs ("12 58 0249"): blanks
// (space, tab, carriage return) may stand between pairs but not inside one.
// Nothing when the line holds anything else or an odd run of digits.
std::optional<std::vector<std::uint8_t>> parseHexPairs(std::string_view line);

}  // namespace incubator
