// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The history list's lines, kept once: their UTF-8 text one after another in
// a single buffer, and where each line ends. The buffer is reserved for a
// full history at the start and kept when the lines are replaced or
// emptied, so appending a sample's line allocates nothing and loading the
// same file again takes no more memory.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace incubator {

class HistoryLines {
public:
    HistoryLines();

    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    // The text of line `index`; an index outside the list reads as empty.
    std::string_view line(std::size_t index) const;

    void append(std::string_view line);
    // The whole list becomes `lines`.
    void assign(std::span<const std::string> lines);
    // Lines `first` ... `first + count - 1` become `lines` (an edit).
    void replace(std::size_t first, std::size_t count, std::span<const std::string> lines);
    // Empties the list but for its newest `count` lines.
    void keepNewest(std::size_t count);
    void clear();

    // Every line followed by CR LF, as a statistics file holds them.
    std::string withCrLf() const;
    // A copy of every line, for those who scan them all.
    std::vector<std::string> copy() const;

private:
    std::size_t begin(std::size_t index) const { return index == 0 ? 0 : ends_[index - 1]; }

    std::string text_;
    std::vector<std::size_t> ends_;  // line i is text_[begin(i), ends_[i])
};

}  // namespace incubator
