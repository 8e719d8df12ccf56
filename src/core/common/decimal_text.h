// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decimal numbers as the program writes and reads them: always with a comma
// as decimal separator, whatever the machine's locale says.

#include <optional>
#include <string>
#include <string_view>

namespace incubator {

// Fixed-point text with at least two integer digits and exactly `decimals`
// digits after the comma, rounded half away from zero on the exact value of
// the double: formatFixed(9.5, 1) == "09,5", formatFixed(105.25, 4) == "105,2500".
std::string formatFixed(double value, int decimals);

// Shortest decimal text of up to 15 significant digits, no trailing zeros:
// 37.5 -> "37,5", 37.0 -> "37", 37.5625 -> "37,5625".
std::string formatShortest(double value);

// Parses a decimal number written with a comma (a full stop is not accepted,
// as in the regional settings the program is made for). Leading and trailing
// blanks are allowed; anything else yields nothing.
std::optional<double> parseDecimalComma(std::string_view text);

// Parses a whole decimal number with an optional sign; blanks around it are allowed.
std::optional<long long> parseInteger(std::string_view text);

}  // namespace incubator
