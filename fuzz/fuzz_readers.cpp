// SPDX-License-Identifier: GPL-3.0-or-later
// The record field readers and the decimal texts under arbitrary input.
//
// The whole input is a line for the eight readers. The line and the fields
// read from it go to parseDecimalComma and parseInteger, and every number
// they accept goes back through formatFixed. The first eight bytes, read as a
// double, go to formatFixed too, with the ninth byte choosing the decimals.

#include "core/common/decimal_text.h"
#include "core/common/text_encoding.h"
#include "core/history/record_line.h"
#include "core/history/record_readers.h"
#include "fuzz_check.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using namespace incubator;

bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

struct Fields {
    std::string t1, t2, t3, hm, outs, date, time;
    bool heater = false;

    static Fields of(std::string_view line)
    {
        return {get_T1(line), get_T2(line), get_T3(line), get_HM(line), get_outs(line),
                get_date(line), get_time(line), get_N(line)};
    }
    bool operator==(const Fields&) const = default;
};

// ---- readers ----

void checkShapes(std::string_view line, const Fields& f)
{
    for (const std::string* word : {&f.t1, &f.t2, &f.t3, &f.hm, &f.date, &f.time}) {
        FUZZ_CHECK(word->find(' ') == std::string::npos);
        FUZZ_CHECK(word->empty() || (!isBlank(word->front()) && !isBlank(word->back())));
    }
    for (const std::string* part : {&f.hm, &f.outs, &f.date, &f.time})
        FUZZ_CHECK(line.find(*part) != std::string_view::npos);
    // At most 8 characters, and no UTF-8 sequence of the line cut in two.
    FUZZ_CHECK(firstCharacters(f.outs, 8) == f.outs && (f.outs.empty() || !isBlank(f.outs.front())));
    FUZZ_CHECK(!isValidUtf8(line) || isValidUtf8(f.outs));
    const std::size_t second = firstCharacters(f.outs, 1).size();
    FUZZ_CHECK(f.heater == (second < f.outs.size() && f.outs[second] == '2'));
}

std::string firstPointToComma(std::string text)
{
    const auto point = text.find('.');
    if (point != std::string::npos) text[point] = ',';
    return text;
}

// The readers count "=" signs: one more field in front moves every field one
// place on, and the temperature readers differ from get_HM only by the comma.
void checkFieldShift(const std::string& line, const Fields& fields)
{
    const Fields shifted = Fields::of("X=" + line);
    FUZZ_CHECK(shifted.t2 == fields.t1);
    FUZZ_CHECK(shifted.t3 == fields.t2);
    FUZZ_CHECK(firstPointToComma(shifted.hm) == fields.t3);
}

// Blanks and control characters around a line change no result.
void checkPaddingIgnored(const std::string& line, const Fields& fields)
{
    FUZZ_CHECK(Fields::of(" \t" + line + "\r\n") == fields);
}

// ---- decimal texts ----

std::string printfFixed(double value, int decimals)
{
    char buffer[1500];  // 309 integer digits, the point, up to 1100 decimals
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

// glibc's "%f" text of a magnitude in formatFixed's form: comma, at least
// two integer digits, no sign on zero.
std::string programForm(std::string text, bool negative)
{
    std::replace(text.begin(), text.end(), '.', ',');
    const std::size_t integerDigits = std::min(text.find(','), text.size());
    if (integerDigits < 2) text.insert(0, 2 - integerDigits, '0');
    const bool zero = text.find_first_not_of("0,") == std::string::npos;
    return (negative && !zero) ? "-" + text : text;
}

// Reads back to within half a unit of its last digit. Away from an exact tie
// it is glibc's text (glibc rounds half to even); on a tie it is not the
// exact value cut toward zero, so it went away from zero.
void checkFormatFixed(double value, int decimals)
{
    const std::string text = formatFixed(value, decimals);
    const auto back = parseDecimalComma(text);
    FUZZ_CHECK(back);
    FUZZ_CHECK(std::fabs(*back - value) <= 0.5 * std::pow(10.0, -decimals) + std::fabs(value) * 0x1p-52);

    const std::string exact = printfFixed(std::fabs(value), 1100);  // every double is exact in 1074 decimals
    const std::size_t cut = exact.find('.') + 1 + static_cast<std::size_t>(decimals);
    const bool tie = exact[cut] == '5' && exact.find_first_not_of('0', cut + 1) == std::string::npos;
    if (tie)
        FUZZ_CHECK(text != programForm(exact.substr(0, decimals > 0 ? cut : cut - 1), value < 0));
    else
        FUZZ_CHECK(text == programForm(printfFixed(std::fabs(value), decimals), value < 0));
}

// An optional sign, digits and (when allowed) one comma, at least one digit.
bool isDecimalText(std::string_view text, bool commaAllowed, std::size_t& digits)
{
    text = trimmed(text);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    digits = static_cast<std::size_t>(std::count_if(text.begin(), text.end(), isDigit));
    const auto commas = static_cast<std::size_t>(std::count(text.begin(), text.end(), ','));
    return digits > 0 && commas <= (commaAllowed ? 1u : 0u) && digits + commas == text.size();
}

std::string cString(std::string_view text, char comma)
{
    std::string copy(trimmed(text));
    std::replace(copy.begin(), copy.end(), ',', comma);
    return copy;
}

// Accepted exactly when the text is a decimal number (short enough never to
// overflow), with the value the C library reads from it.
void checkParseDecimalComma(std::string_view text)
{
    std::size_t digits = 0;
    const bool wellFormed = isDecimalText(text, true, digits);
    const auto value = parseDecimalComma(text);
    if (value) {
        FUZZ_CHECK(wellFormed && std::isfinite(*value));
        FUZZ_CHECK(*value == std::strtod(cString(text, '.').c_str(), nullptr));
        checkFormatFixed(*value, 1);
        checkFormatFixed(*value, 4);
    } else {
        FUZZ_CHECK(!wellFormed || digits > 300);
    }
}

void checkParseInteger(std::string_view text)
{
    std::size_t digits = 0;
    const bool wellFormed = isDecimalText(text, false, digits);
    const auto value = parseInteger(text);
    if (value) {
        FUZZ_CHECK(wellFormed);
        FUZZ_CHECK(*value == std::strtoll(cString(text, ',').c_str(), nullptr, 10));
    } else {
        FUZZ_CHECK(!wellFormed || digits > 18);
    }
}

void checkNumbers(std::string_view text)
{
    checkParseDecimalComma(text);
    checkParseInteger(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string line(reinterpret_cast<const char*>(data), size);
    const Fields fields = Fields::of(line);
    checkShapes(line, fields);
    checkFieldShift(line, fields);
    checkPaddingIgnored(line, fields);
    for (const std::string_view text : {std::string_view(line), std::string_view(fields.t1), std::string_view(fields.t2),
                                        std::string_view(fields.t3), std::string_view(fields.hm)})
        checkNumbers(text);

    double value = 0;
    if (size < sizeof value) return 0;
    std::memcpy(&value, data, sizeof value);
    if (!std::isfinite(value)) return 0;
    checkFormatFixed(value, kRoundedDecimals);
    checkFormatFixed(value, kExactDecimals);
    if (size > sizeof value) checkFormatFixed(value, data[sizeof value] % 8);
    return 0;
}
