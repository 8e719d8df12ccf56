// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/overview/history_loader.h"

#include "core/history/record_scan.h"
#include "core/history/statistics_file.h"
#include "core/overview/local_time_axis.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <thread>

namespace incubator {
namespace fs = std::filesystem;
namespace {

// Before the store's origin is known, a file's samples count their seconds
// from the file's first line.
struct ParsedFile {
    // Taken from the first record line that parses, so that sample sits at second 0; base plus a
    // sample's second gives back its epoch.
    std::int64_t base = 0;  // epoch second of `second` 0
    std::vector<StoredSample> samples;
    std::set<CalendarDate> dates;
    std::vector<std::size_t> skippedLines;
    std::size_t skippedCount = 0;
    std::error_code error;
};

constexpr std::size_t kCancelCheckLines = 16384;

// Saturates instead of wrapping when narrowing to 16 bits: 40000 is stored as 32767, not as
// -25536.
std::int16_t clamped(int value)
{
    return static_cast<std::int16_t>(std::clamp(value, int{SHRT_MIN}, int{SHRT_MAX}));
}

StoredSample parsedSample(const ScannedRecord& record, std::int64_t epoch, std::int64_t base)
{
    return {static_cast<std::int32_t>(epoch - base),
            {clamped(record.t1), clamped(record.t2), clamped(record.t3), clamped(record.humidity)},
            record.outputs};
}

// Blank lines count in the numbering, so a named line number matches the text, but they are not
// skips. A last line without a newline is parsed too, since `end` then falls on the text's end.
void parseText(std::string_view text, ParsedFile& parsed, LocalTimeAxis& axis, LoadControl* control)
{
    parsed.samples.reserve(parsed.samples.size() + text.size() / 64);
    std::int64_t previous = std::numeric_limits<std::int64_t>::min();
    std::size_t lineNumber = 0;
    std::size_t reported = 0;
    for (std::size_t at = 0; at < text.size();) {
        const void* found = std::memchr(text.data() + at, '\n', text.size() - at);
        const std::size_t end = found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data())
                                      : text.size();
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        if (const auto record = scanRecordLine(line)) {
            const CalendarDate date{record->year, record->month, record->day};
            // Each record's epoch is handed to the next, which is how 02:10 after 02:50 in a
            // repeated hour lands in the second pass.
            previous = axis.epochOf(date, record->hour, record->minute, record->second, previous);
            if (parsed.samples.empty()) parsed.base = previous;
            parsed.samples.push_back(parsedSample(*record, previous, parsed.base));
            parsed.dates.insert(date);
        } else if (line.find_first_not_of(" \t\r") != std::string_view::npos) {
            if (parsed.skippedLines.size() < kNamedSkips) parsed.skippedLines.push_back(lineNumber);
            ++parsed.skippedCount;
        }
        if (control && lineNumber % kCancelCheckLines == 0) {
            control->bytesDone += at - reported;
            reported = at;
            if (control->cancel) return;
        }
    }
    if (control) control->bytesDone += text.size() - reported;
}

ParsedFile parseFile(const fs::path& file, LoadControl& control)
{
    ParsedFile parsed;
    std::string bytes;
    parsed.error = readStatisticsFile(file, bytes);
    if (parsed.error) return parsed;
    // Each file gets an axis of its own, so its cache is not shared between workers and needs no
    // lock.
    LocalTimeAxis axis;
    parseText(bytes, parsed, axis, &control);
    return parsed;
}

// Only dates that have a record line become days, in ascending order because the set is sorted;
// dayAt() relies on that order.
std::vector<StoredDay> daysOf(const std::set<CalendarDate>& dates, std::int64_t origin)
{
    LocalTimeAxis axis;
    std::vector<StoredDay> days;
    for (const CalendarDate& date : dates) {
        StoredDay day;
        day.date = date;
        day.midnight = static_cast<std::int32_t>(axis.midnightOf(date) - origin);
        // Thirty-six hours past midnight is 13:00 on the next date after a 23-hour day and 11:00
        // after a 25-hour one, whereas 24 hours into a 25-hour day would still be the same date.
        const std::int64_t noonNext = axis.midnightOf(date) + 36 * 3600;  // a day is 23 to 25 hours
        const std::time_t next = static_cast<std::time_t>(noonNext);
        std::tm local{};
        localtime_r(&next, &local);
        day.nextMidnight = static_cast<std::int32_t>(
            axis.midnightOf({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}) - origin);
        days.push_back(day);
    }
    return days;
}

// Every file's samples in time order, on seconds from the earliest.
HistoryStore mergedStore(std::vector<ParsedFile>& files)
{
    std::size_t count = 0;
    std::set<CalendarDate> dates;
    std::int64_t origin = std::numeric_limits<std::int64_t>::max();
    for (const ParsedFile& file : files) {
        count += file.samples.size();
        dates.insert(file.dates.begin(), file.dates.end());
        // Looks at every sample, not just the first of each file, because a file's lines may step
        // back in time.
        for (const StoredSample& sample : file.samples) origin = std::min(origin, file.base + sample.second);
    }
    // Without samples the origin is still the int64 maximum, so a default store is returned before
    // it is used.
    if (count == 0) return {};
    // Files are ordered by their first sample, with empty ones last, so that files which do not
    // overlap join into sorted samples and the sort below is left out.
    std::stable_sort(files.begin(), files.end(), [](const ParsedFile& a, const ParsedFile& b) {
        const auto first = [](const ParsedFile& f) {
            return f.samples.empty() ? std::numeric_limits<std::int64_t>::max() : f.base + f.samples.front().second;
        };
        return first(a) < first(b);
    });
    std::vector<StoredSample> samples;
    samples.reserve(count);
    for (ParsedFile& file : files) {
        for (StoredSample s : file.samples) {
            s.second = static_cast<std::int32_t>(file.base + s.second - origin);
            samples.push_back(s);
        }
        file.samples = {};
    }
    const auto earlier = [](const StoredSample& a, const StoredSample& b) { return a.second < b.second; };
    // Needed when files overlap or a file steps back; the stable sort keeps samples of the same
    // second in the order they were joined.
    if (!std::is_sorted(samples.begin(), samples.end(), earlier))
        std::stable_sort(samples.begin(), samples.end(), earlier);
    std::vector<StoredDay> days = daysOf(dates, origin);
    for (StoredDay& day : days) {
        // A binary search, so the samples must be sorted by now. Used for both ends of a day, it
        // gives a sample at midnight to the day that begins there. The first day's midnight may be
        // negative, because the origin is the earliest sample.
        const auto at = [&](std::int32_t second) {
            return static_cast<std::size_t>(
                std::partition_point(samples.begin(), samples.end(),
                                     [second](const StoredSample& s) { return s.second < second; }) -
                samples.begin());
        };
        day.first = at(day.midnight);
        day.end = at(day.nextMidnight);
    }
    return HistoryStore(origin, std::move(samples), std::move(days));
}

HistoryLoad finishedLoad(std::vector<ParsedFile>& parsed, const std::vector<fs::path>& files)
{
    HistoryLoad load;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (parsed[i].error) load.failures.push_back({files[i], parsed[i].error});
        load.skippedCount += parsed[i].skippedCount;
        for (std::size_t line : parsed[i].skippedLines)
            if (load.skipped.size() < kNamedSkips) load.skipped.push_back({files[i], line});
    }
    // Must come after the loop: mergedStore() sorts `parsed` in place and so breaks its match by
    // index with `files`.
    load.store = mergedStore(parsed);
    return load;
}

bool isDayFileName(const std::string& name) { return dayFileDate(name).has_value(); }

}  // namespace

std::optional<CalendarDate> dayFileDate(const fs::path& file)
{
    const std::string name = file.filename().string();
    int year = 0, month = 0, day = 0;
    char tail[8] = {};
    // Length 14 is the eight digits, two dashes and four characters of the ending; 2026-12-14.txt
    // passes and 2026-13-01.txt is turned down for its month.
    if (name.size() != 14 || std::sscanf(name.c_str(), "%4d-%2d-%2d%4s", &year, &month, &day, tail) != 4 ||
        std::string_view(tail) != ".txt" || month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    return CalendarDate{year, month, day};
}

std::vector<fs::path> dayFilesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (isDayFileName(entry.path().filename().string())) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// A path that is no folder is passed on without a look at its name or existence; an error in
// reading it shows up later among the load's failures. Duplicates are kept.
std::vector<fs::path> dayFilesOf(const std::vector<fs::path>& foldersOrFiles)
{
    std::vector<fs::path> files;
    for (const fs::path& path : foldersOrFiles) {
        std::error_code error;
        if (fs::is_directory(path, error)) {
            const auto inFolder = dayFilesIn(path);
            files.insert(files.end(), inFolder.begin(), inFolder.end());
        } else {
            files.push_back(path);
        }
    }
    return files;
}

// Workers draw file indexes from one atomic counter, so each result slot has one writer and needs
// no lock. The calling thread works too: `threads` = 2 starts one extra thread, and 1 or less
// starts none.
HistoryLoad loadDayFiles(const std::vector<fs::path>& files, LoadControl& control, int threads)
{
    std::size_t total = 0;
    for (const fs::path& file : files) {
        std::error_code error;
        const auto size = fs::file_size(file, error);
        if (!error) total += static_cast<std::size_t>(size);
    }
    control.bytesTotal = total;
    std::vector<ParsedFile> parsed(files.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; !control.cancel && (i = next++) < files.size();) parsed[i] = parseFile(files[i], control);
    };
    std::vector<std::thread> workers;
    for (int t = 1; t < std::max(1, threads); ++t) workers.emplace_back(work);
    work();
    for (std::thread& worker : workers) worker.join();
    // Checked after the joins, when no worker writes any more; a cancelled load returns no samples
    // at all, not a part of them.
    if (control.cancel) {
        HistoryLoad load;
        load.cancelled = true;
        return load;
    }
    return finishedLoad(parsed, files);
}

HistoryLoad loadDayText(std::string_view text, const fs::path& name)
{
    std::vector<ParsedFile> parsed(1);
    LocalTimeAxis axis;
    parseText(text, parsed[0], axis, nullptr);
    return finishedLoad(parsed, {name});
}

std::string skippedLinesText(const HistoryLoad& load, std::size_t namedAtMost)
{
    if (load.skippedCount == 0) return {};
    std::string text = "Пропущено строк: " + std::to_string(load.skippedCount) + " (";
    fs::path file;
    for (std::size_t i = 0; i < std::min(namedAtMost, load.skipped.size()); ++i) {
        const SkippedLine& line = load.skipped[i];
        if (i == 0 || line.file != file) text += (i == 0 ? "" : "; ") + line.file.filename().string() + ": ";
        else text += ", ";
        text += std::to_string(line.lineNumber);
        file = line.file;
    }
    if (load.skippedCount > namedAtMost) text += ", …";
    return text + ")";
}

}  // namespace incubator
