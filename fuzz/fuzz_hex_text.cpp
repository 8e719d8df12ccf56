// SPDX-License-Identifier: GPL-3.0-or-later
// The hexadecimal pairs of `incubator-tool decode` under arbitrary lines.
//
// A line is accepted exactly when it holds only hexadecimal digits and
// blanks (space, tab, carriage return) and every run of digits between
// blanks is even; its bytes are then the digit pairs in order, and the
// bytes written out as pairs read back the same.

#include "core/link/hex_text.h"
#include "fuzz_check.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The digits of an acceptable line, nothing otherwise.
std::optional<std::string> digitsOf(std::string_view line)
{
    std::string digits;
    std::size_t run = 0;
    for (const char c : line) {
        if (isBlank(c)) {
            if (run % 2 != 0) return std::nullopt;
            run = 0;
        } else if (isHexDigit(c)) {
            digits += c;
            ++run;
        } else {
            return std::nullopt;
        }
    }
    if (run % 2 != 0) return std::nullopt;
    return digits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const auto bytes = incubator::parseHexPairs(line);
    const auto digits = digitsOf(line);
    FUZZ_CHECK(bytes.has_value() == digits.has_value());
    if (!bytes) return 0;

    FUZZ_CHECK(bytes->size() * 2 == digits->size());
    std::string written;
    for (std::size_t i = 0; i < bytes->size(); ++i) {
        FUZZ_CHECK((*bytes)[i] == std::strtoul(digits->substr(2 * i, 2).c_str(), nullptr, 16));
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02x ", (*bytes)[i]);
        written += pair;
    }
    FUZZ_CHECK(incubator::parseHexPairs(written) == bytes);
    return 0;
}
