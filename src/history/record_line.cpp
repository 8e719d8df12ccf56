/*
 * Builds the text of one record from numeric fields. recordLine joins the labelled values in a
 * fixed order, two spaces apart, then the date and time, and adds no line break.
 */
#include "history/record_line.h"

#include "history/decimal_text.h"

#include <cstdio>

namespace incubator {
namespace {

std::string twoDigitTriple(int a, int b, int c, char separator)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d%c%02d%c%02d", a, separator, b, separator, c);
    return buffer;
}

}  // namespace

std::string outputMask(std::uint8_t outputs)
{
    // Bit k puts the digit k + 1 at position k, so 0x05 gives "1_3_____"; the mask keeps its eight
    // characters whatever is set.
    std::string mask(8, '_');
    for (int k = 0; k < 8; ++k)
        if (outputs & (1u << k)) mask[static_cast<std::size_t>(k)] = static_cast<char>('1' + k);
    return mask;
}

std::string formatDate(const LocalDateTime& at)
{
    // The century is dropped: 7 March 2024 reads 07.03.24.
    return twoDigitTriple(at.day, at.month, at.year % 100, '.');
}

std::string formatTime(const LocalDateTime& at)
{
    return twoDigitTriple(at.hour, at.minute, at.second, ':');
}

std::string recordLine(const RecordFields& fields, int temperatureDecimals, const LocalDateTime& at)
{
    std::string line;
    line.reserve(64);
    line += "T1=" + formatFixed(fields.t1, temperatureDecimals);
    line += "  T2=" + formatFixed(fields.t2, temperatureDecimals);
    line += "  T3=" + formatFixed(fields.t3, kRoundedDecimals);
    line += "  HM=" + std::to_string(fields.humidity);
    line += "  OUT=" + outputMask(fields.outputs);
    line += "  " + formatDate(at) + " " + formatTime(at);
    return line;
}

}  // namespace incubator
