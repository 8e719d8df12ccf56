// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A record line read in one pass, for loading many day files at once: the
// values as whole hundredths and the moment as numbers, without building a
// string. It takes the lines recordLine() writes (either decimal pattern,
// a full stop accepted for the comma as a load accepts it) and refuses
// anything else; the field readers stay the rule for single fields.

#include <cstdint>
#include <optional>
#include <string_view>

namespace incubator {

struct ScannedRecord {
    int t1 = 0;  // hundredths of a degree, rounded half away from zero
    int t2 = 0;
    int t3 = 0;
    int humidity = 0;  // percent, -1 when none
    std::uint8_t outputs = 0;
    int year = 2000;  // from the two-digit year
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The record of `line` (blanks and a carriage return around it allowed),
// nothing when the line is not one.
std::optional<ScannedRecord> scanRecordLine(std::string_view line);

}  // namespace incubator
