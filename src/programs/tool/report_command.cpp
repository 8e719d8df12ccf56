// SPDX-License-Identifier: GPL-3.0-or-later
// report: an output transition report of a statistics file, as the
// monitor's analysis window shows it after the file is loaded.

#include "tool_commands.h"

#include "core/analysis/output_reports.h"
#include "core/history/statistics_file.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace incubator::tool {
namespace {

// The window's history list counts its characters in an int, and a file
// gives at most one character per byte, plus the line break after its last
// line.
constexpr off_t kLargestLoadableFile = INT_MAX - 1;

// Reads the file at `path` into `bytes` if the window could load it; else
// says why not. A FIFO would never end, a device such as /dev/zero would
// fill the memory.
std::optional<std::string> readLoadableFile(const std::string& path, std::string& bytes)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::strerror(errno);
    if (S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
    if (!S_ISREG(info.st_mode)) return "not a regular file";
    if (info.st_size > kLargestLoadableFile)
        return "larger than the monitor loads (" + std::to_string(info.st_size) + " bytes, at most " +
               std::to_string(kLargestLoadableFile) + ")";
    if (const std::error_code error = readStatisticsFile(path, bytes)) return error.message();
    return std::nullopt;
}

std::string kindLetters()
{
    std::string letters;
    for (const ReportDescription& report : reportDescriptions())
        letters.append(letters.empty() ? "" : ", ").append(1, report.kind);
    return letters;
}

}  // namespace

const char* reportUsage()
{
    static const std::string usage = [] {
        std::string text =
            "      prints the output transition report KIND of a statistics FILE, one line\n"
            "      per report line (UTF-8), as the monitor shows it after loading FILE\n"
            "      (a byte that starts no UTF-8 character shows as U+FFFD); FILE must be\n"
            "      a regular file no larger than the monitor loads;\n"
            "      KIND is one of:\n";
        for (const ReportDescription& report : reportDescriptions())
            text.append("        ").append(1, report.kind).append("  ").append(report.caption).append("\n");
        return text;
    }();
    return usage.c_str();
}

int runReport(const Arguments& args)
{
    if (args.size() != 2) {
        printCommandUsage(std::cerr, "report");
        return 2;
    }
    const std::optional<ReportDescription> report = args[0].size() == 1 ? findReport(args[0][0]) : std::nullopt;
    if (!report) {
        std::cerr << "incubator-tool report: unknown report kind '" << args[0] << "': one of " << kindLetters() << "\n";
        return 2;
    }
    const std::string& path = args[1];
    std::string bytes;
    if (const std::optional<std::string> refusal = readLoadableFile(path, bytes)) {
        std::cerr << "incubator-tool report: cannot read " << path << ": " << *refusal << "\n";
        return 2;
    }
    for (const std::string& line : report->build(historyListLines(bytes))) std::cout << line << '\n';
    return std::cout.flush() ? 0 : 1;
}

}  // namespace incubator::tool
