// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/history/statistics_file.h"

#include "core/common/decimal_text.h"
#include "core/history/record_readers.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace incubator {
namespace {

// The field's text when it does not convert, nothing when it does.
std::optional<std::string> storeTemperature(std::string field, double& into)
{
    const auto value = parseDecimalComma(field);
    if (!value) return field;
    into = *value;
    return std::nullopt;
}

// Humidity is an integer of the platform's int; its low byte is kept.
std::optional<std::string> storeHumidity(std::string field, std::uint8_t& into)
{
    const auto value = parseInteger(field);
    // The range is tested before the cast to int narrows the value. Only then is the low byte
    // taken, so 300 is kept as 44.
    if (!value || *value < INT_MIN || *value > INT_MAX) return field;
    into = humidityByte(static_cast<int>(*value));
    return std::nullopt;
}

// A line's sample, or the text of its first field that does not convert.
std::optional<std::string> readSample(std::string_view line, Sample& sample)
{
    // The first field that fails ends the reading, so the order here decides which text is
    // reported; later fields keep their defaults.
    if (auto bad = storeTemperature(get_T1(line), sample.t1)) return bad;
    if (auto bad = storeTemperature(get_T2(line), sample.t2)) return bad;
    if (auto bad = storeTemperature(get_T3(line), sample.t3)) return bad;
    if (auto bad = storeHumidity(get_HM(line), sample.humidity)) return bad;
    sample.heater = get_N(line) ? 1 : 0;
    return std::nullopt;
}

// Must be called before any other system call, which could overwrite errno.
std::error_code lastError() { return {errno, std::system_category()}; }

}  // namespace

// O_NONBLOCK: a FIFO chosen by mistake must not hang the window; it is refused below.
std::error_code readStatisticsFile(const std::filesystem::path& path, std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return lastError();
    struct stat info {};
    std::error_code error = ::fstat(fd, &info) != 0 ? lastError() : std::error_code{};
    // The open descriptor is tested, not the path, so the file checked is the file read.
    if (!error && !S_ISREG(info.st_mode)) error = std::make_error_code(std::errc::invalid_argument);
    // The size only saves reallocations; the loop below reads until the end of the file, even if
    // it has grown since.
    if (!error) bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    // A read of 0 bytes is the end. An interrupted read is tried again, and any other error ends
    // the loop with the bytes read so far left in `bytes`.
    for (ssize_t n = 0; !error && (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (n > 0) bytes.append(buffer, static_cast<std::size_t>(n));
        else if (errno != EINTR) error = lastError();
    }
    ::close(fd);
    return error;
}

std::vector<std::string> statisticsFileLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    lines.reserve(bytes.size() / 64 + 1);
    const auto isBreak = [](char c) { return c == '\n' || c == '\r'; };
    // Each round takes one line and steps over its break: "a\r\n\nb" gives "a", "" and "b". After
    // a final break `start` is at the end, so no empty line follows.
    for (auto start = bytes.begin(); start != bytes.end();) {
        const auto end = std::find_if(start, bytes.end(), isBreak);
        lines.emplace_back(start, end);
        if (end == bytes.end()) break;
        // The end is tested before end[1] is read, since a CR may be the last byte.
        const bool crLf = *end == '\r' && end + 1 != bytes.end() && end[1] == '\n';
        start = end + (crLf ? 2 : 1);
    }
    return lines;
}

StatisticsWalk walkStatisticsLines(const std::vector<std::string>& lines)
{
    StatisticsWalk walk;
    const std::size_t walked = std::min(lines.size(), HistoryCapacity);
    walk.samples.reserve(walked);
    for (std::size_t i = 0; i < walked; ++i) {
        if (lines[i].empty()) {
            // An empty entry still takes its place, so the indices of samples and lines stay
            // equal.
            walk.samples.emplace_back();
            continue;
        }
        Sample sample;
        if (auto bad = readSample(lines[i], sample)) {
            walk.failure = StatisticsLoadFailure{i, std::move(*bad)};
            break;
        }
        walk.samples.emplace_back(sample);
    }
    walk.capacityExceeded = !walk.failure && lines.size() > HistoryCapacity;
    return walk;
}

}  // namespace incubator
