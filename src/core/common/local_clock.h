// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The computer's local wall clock, read when a record line or an event line is built.

#include "core/history/record_line.h"

namespace incubator {

LocalDateTime localNow();

}  // namespace incubator
