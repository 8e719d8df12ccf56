// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The record line: one sample as a text line, the unit of the history list,
// of statistics files and of the output analysis.
//
//   T1=37,5  T2=36,5  T3=33,9  HM=75  OUT=_2__5___  14.12.26 16:54:36

#include "core/common/local_clock.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace incubator {

// Temperature patterns of the record line.
inline constexpr int kRoundedDecimals = 1;  // "00.0"
inline constexpr int kExactDecimals = 4;    // "00.0000"

// Eight characters, the digit k for a set output k (bit k-1), else '_':
// 0x12 -> "_2__5___".
std::string outputMask(std::uint8_t outputs);

std::string formatDate(const LocalDateTime& at);  // "dd.mm.yy"
std::string formatTime(const LocalDateTime& at);  // "hh:mm:ss"

struct RecordFields {
    double t1 = 0;
    double t2 = 0;
    double t3 = 0;
    int humidity = 0;
    std::uint8_t outputs = 0;
};

// T1 and T2 use `temperatureDecimals` (1 while rounding is on, 4 while it is
// off); T3 always uses one decimal.
std::string recordLine(const RecordFields& fields, int temperatureDecimals, const LocalDateTime& at);

// Whether `line` is one recordLine() writes: its values, read back, write
// the same text, and its date and time have the shape "dd.mm.yy hh:mm:ss".
bool isRecordLine(std::string_view line);

}  // namespace incubator
