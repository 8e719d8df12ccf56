// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the history keeps of a decoded sample: its record line and the
// numbers the chart draws.

#include "core/history/record_line.h"
#include "core/history/sample_history.h"
#include "core/link/telemetry_frame.h"

#include <string>

namespace incubator {

RecordFields recordFields(const DecodedSample& sample);
std::string recordLine(const DecodedSample& sample, const LocalDateTime& at);
Sample historySample(const DecodedSample& sample);

}  // namespace incubator
