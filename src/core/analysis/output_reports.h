// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Output transition reports: for one controller output, the moments of the
// history at which it switched on and off, oldest first. A report is the
// header line followed by one line per switch:
//
//   - Влажность -
//   14.12.26  16:54:36    Увлажнение включено  55%
//   14.12.26  16:55:06    _Выключение  58%
//
// Lines are UTF-8 record lines as the history list holds them; an empty line
// is skipped and ends nothing.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace incubator {

using ReportBuilder = std::vector<std::string> (*)(std::span<const std::string> lines);

// One report as the menus offer it; `kind` is the letter that names it.
struct ReportDescription {
    char kind;
    std::string_view caption;  // menu caption
    std::string_view header;   // first line of the report
    ReportBuilder build;
};

// The seven reports in the order of the menus: L, H, D, N, Z, O, A.
std::span<const ReportDescription> reportDescriptions();

// The report that `kind` names; nothing for any other letter.
std::optional<ReportDescription> findReport(char kind);

// The builders: each scans `lines` and returns the report's lines, the
// header first.
std::vector<std::string> ReportTrayTurns(std::span<const std::string> lines);
std::vector<std::string> ReportHumidity(std::span<const std::string> lines);
std::vector<std::string> ReportT1T2Difference(std::span<const std::string> lines);
std::vector<std::string> ReportHeater(std::span<const std::string> lines);
std::vector<std::string> ReportBuzzer(std::span<const std::string> lines);
std::vector<std::string> ReportEmergencyCooling(std::span<const std::string> lines);
std::vector<std::string> ReportEmergencyRelay(std::span<const std::string> lines);

// The lines of a statistics file's bytes as the history list holds them once
// the window has loaded the file, ready for a report: a UTF-8 byte order mark
// at the start is dropped and each byte that starts no UTF-8 character
// becomes U+FFFD, as Qt decodes the file, and the characters at which Qt's
// text boxes start a new line become U+FFFD. The window's load puts exactly
// these lines into the history list and takes the samples from them.
std::vector<std::string> historyListLines(std::string_view fileBytes);

// What each of the eight output mask characters stands for, one line each.
std::span<const std::string_view> outputLegend();

}  // namespace incubator
