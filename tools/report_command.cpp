// report: an output transition report of a statistics file, as the
// monitor's analysis window shows it after the file is loaded.

#include "tool_commands.h"

#include "analysis/output_reports.h"
#include "history/statistics_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>

namespace incubator::tool {
namespace {

// Prints one report built from a statistics file. runReport() checks the arguments and the kind
// before it touches the file, then reads the file whole, splits it into lines and passes them to
// the report's build function. The list from reportDescriptions() also feeds the usage text and
// the error message, so both name the same kinds. Bad arguments and unreadable files give status
// 2, failed output 1.
std::optional<std::string> readWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) return std::nullopt;
    return bytes;
}

// A folder opens like a file but holds no bytes to read.
bool isReadableFile(const std::string& path)
{
    std::error_code error;
    // A missing path also passes here; opening it then fails.
    if (!std::filesystem::is_directory(path, error)) return true;
    // Set by hand because runReport() words its message from errno.
    errno = EISDIR;
    return false;
}

std::string kindLetters()
{
    std::string letters;
    // The separator goes before each letter but the first: kinds x and y give "x, y".
    for (const ReportDescription& report : reportDescriptions())
        letters.append(letters.empty() ? "" : ", ").append(1, report.kind);
    return letters;
}

}  // namespace

const char* reportUsage()
{
    // Built on the first call and kept until the program ends, so the returned pointer stays
    // valid.
    static const std::string usage = [] {
        std::string text =
            "      prints the output transition report KIND of a statistics FILE, one line\n"
            "      per report line (UTF-8), as the monitor shows it after loading FILE;\n"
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
    // The length is checked first, as only one character is looked up: "xy" would otherwise pass
    // as x.
    const std::optional<ReportDescription> report = args[0].size() == 1 ? findReport(args[0][0]) : std::nullopt;
    if (!report) {
        std::cerr << "incubator-tool report: unknown report kind '" << args[0] << "': one of " << kindLetters() << "\n";
        return 2;
    }
    const std::string& path = args[1];
    const auto bytes = isReadableFile(path) ? readWholeFile(path) : std::nullopt;
    if (!bytes) {
        std::cerr << "incubator-tool report: cannot read " << path << ": " << std::strerror(errno) << "\n";
        return 2;
    }
    for (const std::string& line : report->build(statisticsFileLines(*bytes))) std::cout << line << '\n';
    // Flushing here brings out a write error, such as a full disk, while the status can still
    // report it.
    return std::cout.flush() ? 0 : 1;
}

}  // namespace incubator::tool
