// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/link/hex_text.h"

namespace incubator {
namespace {

// Turns a line of text into bytes in one pass, with a flag that tells whether the newest byte
// still lacks its low digit. One wrong character discards the whole result, whereas an empty or
// blank line gives an empty list.
std::optional<std::uint8_t> hexDigit(char c)
{
    if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
    return std::nullopt;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

std::optional<std::vector<std::uint8_t>> parseHexPairs(std::string_view line)
{
    std::vector<std::uint8_t> bytes;
    bool pairBegun = false;
    for (const char c : line) {
        if (isBlank(c)) {
            if (pairBegun) return std::nullopt;
            continue;
        }
        const auto digit = hexDigit(c);
        if (!digit) return std::nullopt;
        // For "58" the first digit stores 0x05 and the second makes it 0x58.
        if (pairBegun) bytes.back() = static_cast<std::uint8_t>(bytes.back() << 4 | *digit);
        else bytes.push_back(*digit);
        pairBegun = !pairBegun;
    }
    if (pairBegun) return std::nullopt;
    return bytes;
}

}  // namespace incubator
