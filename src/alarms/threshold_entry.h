#pragma once
// The six alarm limits as the operator types them: temperatures with one
// decimal ("37,8"), humidity as whole percent.

#include "alarms/alarm_latch.h"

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
// nothing when the edit cannot hold it: the text has a character its key
// filter refuses (a minus sign), or it does not convert back to the same
// limit ("100000000,1" converts to nothing at all).
std::optional<std::string> storedThresholdText(ThresholdKind kind, int stored);

}  // namespace incubator
