// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/common/local_clock.h"

#include <chrono>
#include <ctime>

namespace incubator {

// Splits the system clock's current second into calendar fields of the local time zone.
LocalDateTime localNow()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0: 125 and 0 give 2025 and 1.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace incubator
