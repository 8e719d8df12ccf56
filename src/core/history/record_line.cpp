// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/history/record_line.h"

#include "core/common/decimal_text.h"
#include "core/history/record_readers.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace incubator {
namespace {

// Writes a sample as one line of text and decides whether a given line is such text. Both
// directions share recordValues(): recordLine() adds the date and time to its result, while
// isRecordLine() reads the fields out of a line, builds the values again and compares them
// character by character. The date and time are checked for shape only, so 99.99.99 99:99:99
// passes.
std::string twoDigitTriple(int a, int b, int c, char separator)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d%c%02d%c%02d", a, separator, b, separator, c);
    return buffer;
}

// The record line up to its moment: "T1=…  T2=…  T3=…  HM=…  OUT=…".
std::string recordValues(const RecordFields& fields, int temperatureDecimals)
{
    std::string line;
    line.reserve(64);
    line += "T1=" + formatFixed(fields.t1, temperatureDecimals);
    line += "  T2=" + formatFixed(fields.t2, temperatureDecimals);
    line += "  T3=" + formatFixed(fields.t3, kRoundedDecimals);
    line += "  HM=" + std::to_string(fields.humidity);
    line += "  OUT=" + outputMask(fields.outputs);
    return line;
}

// The rest of a record line, after its values: a digit stands for any digit.
constexpr std::string_view kMomentShape = "  00.00.00 00:00:00";

bool hasMomentShape(std::string_view text)
{
    const auto fits = [](char c, char shape) { return shape == '0' ? c >= '0' && c <= '9' : c == shape; };
    // Texts of different length are never equal, so anything after the seconds makes the line
    // fail.
    return std::ranges::equal(text, kMomentShape, fits);
}

std::uint8_t outputsOfMask(std::string_view mask)
{
    std::uint8_t outputs = 0;
    // A character that is not its position's own digit reads as an unset output, and characters
    // past the eighth are ignored. isRecordLine() still refuses such a mask, because the rebuilt
    // one differs from it.
    for (std::size_t k = 0; k < std::min<std::size_t>(mask.size(), 8); ++k)
        if (mask[k] == static_cast<char>('1' + k)) outputs |= static_cast<std::uint8_t>(1u << k);
    return outputs;
}

// The decimals of a temperature field: record lines write one or four.
int decimalsOf(std::string_view field)
{
    // "37,5" has its comma at 2 and size 4, giving 1; "37,5000" gives 4.
    const auto comma = field.find(',');
    return comma == std::string_view::npos ? 0 : static_cast<int>(field.size() - comma - 1);
}

}  // namespace

std::string outputMask(std::uint8_t outputs)
{
    std::string mask(8, '_');
    for (int k = 0; k < 8; ++k)
        if (outputs & (1u << k)) mask[static_cast<std::size_t>(k)] = static_cast<char>('1' + k);
    return mask;
}

std::string formatDate(const LocalDateTime& at)
{
    // The century is dropped: 2026 is written as 26.
    return twoDigitTriple(at.day, at.month, at.year % 100, '.');
}

std::string formatTime(const LocalDateTime& at)
{
    return twoDigitTriple(at.hour, at.minute, at.second, ':');
}

std::string recordLine(const RecordFields& fields, int temperatureDecimals, const LocalDateTime& at)
{
    std::string line = recordValues(fields, temperatureDecimals);
    line += "  " + formatDate(at) + " " + formatTime(at);
    return line;
}

bool isRecordLine(std::string_view line)
{
    const std::string t1 = get_T1(line);
    // T1 alone sets the number of decimals for the rebuilt T1 and T2, so a line that mixes one and
    // four decimals does not match.
    const int decimals = decimalsOf(t1);
    if (decimals != kRoundedDecimals && decimals != kExactDecimals) return false;
    const auto t1Value = parseDecimalComma(t1);
    const auto t2 = parseDecimalComma(get_T2(line));
    const auto t3 = parseDecimalComma(get_T3(line));
    const auto humidity = parseInteger(get_HM(line));
    // The range is tested before the cast to int below, which could otherwise turn a huge humidity
    // into a different number.
    if (!t1Value || !t2 || !t3 || !humidity || *humidity < INT_MIN || *humidity > INT_MAX) return false;
    const RecordFields fields{*t1Value, *t2, *t3, static_cast<int>(*humidity), outputsOfMask(get_outs(line))};
    // Rebuilding catches spellings that a parser might accept but recordLine() does not write,
    // such as HM=075 for 75.
    const std::string values = recordValues(fields, decimals);
    // The order matters: once the line is known to start with `values`, substr() cannot be asked
    // for a position past its end.
    return line.starts_with(values) && hasMomentShape(line.substr(values.size()));
}

}  // namespace incubator
