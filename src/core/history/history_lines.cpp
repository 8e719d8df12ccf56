// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/history/history_lines.h"

#include "core/history/sample_history.h"

#include <algorithm>

namespace incubator {
namespace {

// A record line with four decimals is 72 bytes; a little more for edited ones.
constexpr std::size_t kReservedBytesPerLine = 80;

}  // namespace

HistoryLines::HistoryLines()
{
    // Reserved address space: only the pages the lines fill become resident.
    text_.reserve(HistoryCapacity * kReservedBytesPerLine);
    ends_.reserve(HistoryCapacity);
}

std::string_view HistoryLines::line(std::size_t index) const
{
    if (index >= size()) return {};
    return std::string_view(text_).substr(begin(index), ends_[index] - begin(index));
}

void HistoryLines::append(std::string_view line)
{
    // The text goes in first, because the line's end is the buffer's size afterwards; an empty
    // line repeats the previous end.
    text_.append(line);
    ends_.push_back(text_.size());
}

void HistoryLines::assign(std::span<const std::string> lines)
{
    clear();
    for (const std::string& line : lines) append(line);
}

void HistoryLines::replace(std::size_t first, std::size_t count, std::span<const std::string> lines)
{
    // A `first` past the end turns the edit into an append. Limiting `count` by subtraction avoids
    // the overflow that `first + count` could have.
    first = std::min(first, size());
    count = std::min(count, size() - first);
    std::string joined;
    std::vector<std::size_t> lengths;
    for (const std::string& line : lines) {
        joined += line;
        lengths.push_back(line.size());
    }
    // Both offsets come from the old `ends_`, so they must be read before it is edited below.
    const std::size_t from = begin(first);
    const std::size_t to = begin(first + count);
    text_.replace(from, to - from, joined);

    std::vector<std::size_t> ends;
    std::size_t end = from;
    // New ends are absolute offsets, counted on from where the replaced text began; `end` finishes
    // at the end of the inserted text.
    for (const std::size_t length : lengths) ends.push_back(end += length);
    const auto firstReplaced = ends_.begin() + static_cast<std::ptrdiff_t>(first);
    const auto later = ends_.erase(firstReplaced, firstReplaced + static_cast<std::ptrdiff_t>(count));
    const auto inserted = ends_.insert(later, ends.begin(), ends.end());
    for (auto after = inserted + static_cast<std::ptrdiff_t>(ends.size()); after != ends_.end(); ++after)
        *after = *after - to + end;
}

void HistoryLines::keepNewest(std::size_t count)
{
    // Returning here also ensures that at least one line is removed, so `removed - 1` is a valid
    // index.
    if (count >= size()) return;
    const std::size_t removed = size() - count;
    const std::size_t cut = ends_[removed - 1];
    text_.erase(0, cut);
    ends_.erase(ends_.begin(), ends_.begin() + static_cast<std::ptrdiff_t>(removed));
    // Ends are offsets into the buffer and must follow the cut: ends 3, 5, 9 with one line kept
    // give a cut of 5 and a single end of 4.
    for (std::size_t& end : ends_) end -= cut;
}

void HistoryLines::clear()
{
    text_.clear();
    ends_.clear();
}

std::string HistoryLines::withCrLf() const
{
    std::string text;
    // The exact final size: all the text plus two bytes of line break for each line.
    text.reserve(text_.size() + 2 * size());
    for (std::size_t i = 0; i < size(); ++i) text.append(line(i)).append("\r\n");
    return text;
}

std::vector<std::string> HistoryLines::copy() const
{
    std::vector<std::string> lines;
    lines.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) lines.emplace_back(line(i));
    return lines;
}

}  // namespace incubator
