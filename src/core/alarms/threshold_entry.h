// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The six alarm limits as the operator types them: temperatures with one
// decimal ("37,8"), humidity as whole percent.

#include "core/alarms/alarm_latch.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace incubator {

// Texts of the six threshold edits in entry order:
// T1 high, T1 low, T2 high, T2 low, HM high, HM low.
using ThresholdTexts = std::array<std::string, 6>;

// A temperature text times ten, rounded down, computed from the decimal
// digits so that one-decimal texts give exact tenths ("37,8" -> 378).
std::optional<int> tenthsFromText(std::string_view text);

// Recomputes all six limits in entry order. The first text that does not
// convert ends the recompute: the limits before it take their new values,
// it and all after it keep their previous ones.
void recomputeThresholds(const ThresholdTexts& texts, AlarmThresholds& limits);

// The text a temperature edit shows for a stored limit in tenths: "00.0"
// ("39,0", "05,0").
std::string temperatureThresholdText(int tenths);

// Which of the two key filters an edit has.
enum class ThresholdKind { Temperature, Humidity };

// The text an edit shows for a stored limit (humidity as a plain integer), or
// nothing when the edit cannot hold it: the text does not convert back to the
// same limit ("100000000,1" converts to nothing at all). A negative limit is
// held ("-00,5" gives -5): the key filters apply to typing, not to stored
// values, and a negative low limit is how an operator keeps the "no humidity"
// samples (-1) from alarming.
std::optional<std::string> storedThresholdText(ThresholdKind kind, int stored);

// --- Typing and leaving an edit ---

inline constexpr char32_t kBackspace = 8;

// A character typed into a temperature edit holding `text`: what the edit
// receives, or nothing when the key is refused. "." becomes ","; only
// digits, "," and Backspace pass; once a digit follows the comma (the
// second-to-last character is ","), only Backspace, or typing over a
// selection, changes the text.
std::optional<char32_t> filterTemperatureKey(char32_t key, std::string_view text, bool hasSelection);

// A character typed into a humidity edit: digits and Backspace pass.
std::optional<char32_t> filterHumidityKey(char32_t key);

// Leaving a temperature edit: an empty text or a lone "," becomes "0", a
// leading "," gets a "0" before it, and a text without a comma gets ",0".
std::string normalisedTemperatureText(std::string_view text);

enum class RangeCheck { InRange, OutOfRange, NotANumber };

// The tenths of a normalised temperature text, read with its second-to-last
// character removed ("39,5" -> 395), checked against 0...50,0. A text with
// more than one decimal or a second comma is NotANumber.
RangeCheck checkTemperatureRange(std::string_view text);

// A humidity text as a whole number, checked against 0...99; a text that is
// not a whole number (an empty one) is passed over as InRange.
RangeCheck checkHumidityRange(std::string_view text);

// What an edit becomes after its range message.
inline constexpr std::string_view kTemperatureResetText = "0,0";
inline constexpr std::string_view kHumidityResetText = "50";

std::string temperatureRangeMessage(std::string_view text);
std::string humidityRangeMessage(std::string_view text);
// The error for a temperature text that gives no whole number of tenths.
std::string notANumberMessage(std::string_view text);

}  // namespace incubator
