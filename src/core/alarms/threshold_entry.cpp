// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/alarms/threshold_entry.h"

#include "core/common/decimal_text.h"

#include <cctype>
#include <cmath>
#include <cstdint>

namespace incubator {
namespace {

// Converts alarm limits between the text of an edit and the integers the alarms compare. Typed
// characters go through the key filters, a finished temperature text is normalised before its
// range check, and recomputeThresholds turns the six texts into limits. In the other direction,
// storedThresholdText formats a stored limit and accepts a temperature only if it reads back
// unchanged. No state is kept here: each call works on the text or limits it is given.
constexpr int kHighestTemperatureTenths = 500;
constexpr long long kHighestHumidity = 99;

bool isDigit(char32_t key) { return key >= U'0' && key <= U'9'; }

// UTF-8 continuation bytes have the bit pattern 10xxxxxx, so masking the top two bits leaves 0x80.
bool isContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Where the UTF-8 character that ends before `end` starts (0 at the text's start).
std::size_t startOfCharacterBefore(std::string_view text, std::size_t end)
{
    if (end == 0) return 0;
    std::size_t start = end - 1;
    while (start > 0 && isContinuationByte(text[start])) --start;
    return start;
}

// A comma is one byte and never part of another character.
bool commaBeforeLastCharacter(std::string_view text)
{
    const std::size_t last = startOfCharacterBefore(text, text.size());
    // In "39,5" the last character starts at 3 and the comma is at 2, so this holds; in "39," the
    // character before the last is "9", so it does not.
    return last >= 1 && text[last - 1] == ',';
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

std::optional<int> tenthsFromText(std::string_view text)
{
    const auto value = parseDecimalComma(text);
    // The bound keeps the result within a 32-bit int: at most 1e8 times ten, plus a digit and the
    // rounding step.
    if (!value || std::fabs(*value) > 1e8) return std::nullopt;

    // The digits decide, not the double: 2,3 * 10 is 22.999... in binary.
    const auto comma = text.find(',');
    const std::string_view fraction = comma == std::string_view::npos ? "" : text.substr(comma + 1);
    // Gives 0 past the end, so "37" becomes 370. The cast is needed because std::isdigit is
    // undefined for negative char values.
    const auto digitAt = [&](std::size_t i) { return i < fraction.size() && std::isdigit(static_cast<unsigned char>(fraction[i])) ? fraction[i] - '0' : 0; };
    // Looks for a nonzero digit from the second decimal on, so "-0,50" stays -5 while "-0,55"
    // becomes -6; a positive "0,55" is simply cut to 5.
    const bool moreDecimals = fraction.size() > 1 && fraction.find_first_of("123456789", 1) != std::string_view::npos;

    const long long magnitude = static_cast<long long>(std::trunc(std::fabs(*value))) * 10 + digitAt(0);
    // Rounding down: a negative value with further decimals goes one tenth lower.
    return static_cast<int>(std::signbit(*value) ? -(magnitude + (moreDecimals ? 1 : 0)) : magnitude);
}

void recomputeThresholds(const ThresholdTexts& texts, AlarmThresholds& limits)
{
    // The pointers follow the order of the texts, and each limit is written as soon as its text
    // converts, so an early return keeps the earlier writes.
    int* const temperatureLimits[] = {&limits.t1High, &limits.t1Low, &limits.t2High, &limits.t2Low};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto tenths = tenthsFromText(texts[i]);
        if (!tenths) return;
        *temperatureLimits[i] = *tenths;
    }
    int* const humidityLimits[] = {&limits.hmHigh, &limits.hmLow};
    for (std::size_t i = 0; i < 2; ++i) {
        const auto percent = parseInteger(texts[4 + i]);
        // Checked before the cast, which could otherwise change a value too large for an int.
        if (!percent || *percent < INT32_MIN || *percent > INT32_MAX) return;
        *humidityLimits[i] = static_cast<int>(*percent);
    }
}

std::string temperatureThresholdText(int tenths) { return formatFixed(tenths / 10.0, 1); }

std::optional<std::string> storedThresholdText(ThresholdKind kind, int stored)
{
    if (kind == ThresholdKind::Humidity) return std::to_string(stored);
    std::string text = temperatureThresholdText(stored);
    // An empty optional never equals an int, so this one comparison refuses both a text that does
    // not convert and one that gives another limit.
    if (tenthsFromText(text) != stored) return std::nullopt;
    return text;
}

std::optional<char32_t> filterTemperatureKey(char32_t key, std::string_view text, bool hasSelection)
{
    // Done first, so that a typed "." meets the same checks as a comma.
    if (key == U'.') key = U',';
    if (key != kBackspace && key != U',' && !isDigit(key)) return std::nullopt;
    // "37,8" refuses another digit while "37," accepts one; with a selection the key replaces
    // text, so the check is skipped.
    if (key != kBackspace && !hasSelection && commaBeforeLastCharacter(text)) return std::nullopt;
    return key;
}

std::optional<char32_t> filterHumidityKey(char32_t key)
{
    if (key == kBackspace || isDigit(key)) return key;
    return std::nullopt;
}

std::string normalisedTemperatureText(std::string_view text)
{
    std::string normalised(text);
    // A lone comma has to become "0" before the comma search below, or it would miss the added
    // decimal: "," ends as "0,0", ",5" as "0,5" and "37" as "37,0".
    if (normalised.empty() || normalised == ",") normalised = "0";
    else if (normalised.front() == ',') normalised.insert(0, "0");
    if (normalised.find(',') == std::string::npos) normalised += ",0";
    return normalised;
}

RangeCheck checkTemperatureRange(std::string_view text)
{
    const std::size_t last = startOfCharacterBefore(text, text.size());
    const std::size_t secondToLast = startOfCharacterBefore(text, last);
    // Drops the second-to-last character whatever it is, so the text has to be normalised first:
    // "50,1" gives 501, which is out of range, but "395" without a comma would be read as 35. A
    // one-character text is used as it stands.
    const std::string withoutIt = last == 0 ? std::string(text)
                                            : std::string(text.substr(0, secondToLast)) + std::string(text.substr(last));
    const auto tenths = parseInteger(withoutIt);
    if (!tenths) return RangeCheck::NotANumber;
    return *tenths > kHighestTemperatureTenths ? RangeCheck::OutOfRange : RangeCheck::InRange;
}

RangeCheck checkHumidityRange(std::string_view text)
{
    const auto percent = parseInteger(text);
    return percent && *percent > kHighestHumidity ? RangeCheck::OutOfRange : RangeCheck::InRange;
}

std::string temperatureRangeMessage(std::string_view text) { return "Не в диапазоне (0..50.0)  " + quoted(text); }

std::string humidityRangeMessage(std::string_view text) { return "Не в диапазоне (0..99)  " + quoted(text); }

std::string notANumberMessage(std::string_view text) { return "'" + std::string(text) + "' не является целым числом"; }

}  // namespace incubator
