// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A local wall-clock moment, and the computer's clock that gives one when a
// record line or an event line is built. Everything else is handed its
// moments, so tests can fix them.

namespace incubator {

struct LocalDateTime {
    int year = 2000;   // four digits
    int month = 1;     // 1..12
    int day = 1;       // 1..31
    int hour = 0;      // 0..23
    int minute = 0;
    int second = 0;

    bool operator==(const LocalDateTime&) const = default;
};

LocalDateTime localNow();

}  // namespace incubator
