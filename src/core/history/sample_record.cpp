// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/history/sample_record.h"

namespace incubator {

// Turns a decoded sample into what the history keeps: a text line, whose decimals follow the
// sample's rounded flag, and a numeric entry with humidity and heater as bytes.
RecordFields recordFields(const DecodedSample& sample)
{
    return {sample.t1, sample.t2, sample.t3, sample.humidity, sample.outputs};
}

std::string recordLine(const DecodedSample& sample, const LocalDateTime& at)
{
    return recordLine(recordFields(sample), sample.rounded ? kRoundedDecimals : kExactDecimals, at);
}

Sample historySample(const DecodedSample& sample)
{
    return {sample.t1, sample.t2, sample.t3, humidityByte(sample.humidity), static_cast<std::uint8_t>(sample.heater ? 1 : 0)};
}

}  // namespace incubator
