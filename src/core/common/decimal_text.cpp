// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/common/decimal_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace incubator {
namespace {

// Number of digits after the point that the exact decimal expansion of a
// finite double needs: a double is m * 2^e, and 2^-k needs k decimals.
int exactFractionDigits(double value)
{
    if (value == 0.0) return 0;
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);  // value = fraction * 2^exponent
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    int lowestBit = exponent - 53;
    while ((mantissa & 1u) == 0) {
        mantissa >>= 1;
        ++lowestBit;
    }
    return lowestBit < 0 ? -lowestBit : 0;
}

// Adds one to the last digit of a string of decimal digits, carrying left.
void incrementDigits(std::string& digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

std::string_view trimBlanks(std::string_view text)
{
    const auto notBlank = [](char c) { return static_cast<unsigned char>(c) > 32; };
    const auto first = std::find_if(text.begin(), text.end(), notBlank);
    const auto last = std::find_if(text.rbegin(), text.rend(), notBlank).base();
    return first < last ? std::string_view(first, static_cast<std::size_t>(last - first)) : std::string_view();
}

// What follows an optional sign must be a digit (or the decimal comma):
// from_chars would also read "inf", "nan" and, after a "+", a second sign.
bool numberFollowsSign(std::string_view text, bool commaAllowed)
{
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    if (text.empty()) return false;
    const char first = text.front();
    return (first >= '0' && first <= '9') || (commaAllowed && first == ',');
}

}  // namespace

std::string formatFixed(double value, int decimals)
{
    if (!std::isfinite(value)) return std::isnan(value) ? "NAN" : (value > 0 ? "INF" : "-INF");

    // The exact expansion, so that only a true half rounds away from zero.
    const int precision = std::max(exactFractionDigits(value), decimals + 1);
    std::string exact(static_cast<std::size_t>(precision) + 330, '\0');
    const auto result = std::to_chars(exact.data(), exact.data() + exact.size(), std::fabs(value),
                                      std::chars_format::fixed, precision);
    exact.resize(static_cast<std::size_t>(result.ptr - exact.data()));

    const auto point = exact.find('.');
    std::string digits = exact.substr(0, point) + exact.substr(point + 1, static_cast<std::size_t>(decimals));
    if (exact[point + 1 + static_cast<std::size_t>(decimals)] >= '5') incrementDigits(digits);

    const std::size_t integerDigits = digits.size() - static_cast<std::size_t>(decimals);
    std::string integerPart = digits.substr(0, integerDigits);
    integerPart.erase(0, std::min(integerPart.find_first_not_of('0'), integerPart.size()));
    if (integerPart.size() < 2) integerPart.insert(0, 2 - integerPart.size(), '0');

    const bool isZero = digits.find_first_not_of('0') == std::string::npos;
    std::string text = (value < 0 && !isZero) ? "-" : "";
    text += integerPart;
    if (decimals > 0) text.append(",").append(digits, integerDigits);
    return text;
}

std::string formatShortest(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string text(buffer, result.ptr);
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

std::optional<double> parseDecimalComma(std::string_view text)
{
    text = trimBlanks(text);
    if (text.find('.') != std::string_view::npos || !numberFollowsSign(text, true)) return std::nullopt;
    std::string normalized(text);
    std::replace(normalized.begin(), normalized.end(), ',', '.');
    const char* begin = normalized.data();
    if (*begin == '+') ++begin;
    double value = 0;
    const auto result = std::from_chars(begin, normalized.data() + normalized.size(), value,
                                        std::chars_format::fixed);
    if (result.ec != std::errc() || result.ptr != normalized.data() + normalized.size()) return std::nullopt;
    return value;
}

std::optional<long long> parseInteger(std::string_view text)
{
    text = trimBlanks(text);
    if (!numberFollowsSign(text, false)) return std::nullopt;
    if (text.front() == '+') text.remove_prefix(1);
    long long value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace incubator
