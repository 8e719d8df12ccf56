// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/history/record_readers.h"

#include "core/common/text_encoding.h"

namespace incubator {
namespace {

// Picks single fields out of a record line by counting delimiters. skip() drops the text up to the
// wanted delimiter, cut() keeps what stands before the next space, and the getters combine the two
// with a fixed count. Nothing is kept between calls, so the getters can be called in any order.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view trim(std::string_view text)
{
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Trim, then drop everything up to and including the first delimiter.
std::string_view skip(std::string_view text, char delimiter, int times)
{
    for (int i = 0; i < times; ++i) {
        text = trim(text);
        const auto at = text.find(delimiter);
        // With too few delimiters the text stays as it is: "T1=25,1" skipped three times still
        // gives "25,1".
        if (at != std::string_view::npos) text.remove_prefix(at + 1);
    }
    return text;
}

// Drop everything from the first space on, then trim.
std::string_view cut(std::string_view text)
{
    const auto space = text.find(' ');
    if (space != std::string_view::npos) text = text.substr(0, space);
    return trim(text);
}

std::string withDecimalComma(std::string_view field)
{
    std::string text(field);
    const auto point = text.find('.');
    if (point != std::string::npos) text[point] = ',';
    return text;
}

}  // namespace

std::string get_T1(std::string_view line) { return withDecimalComma(cut(skip(line, '=', 1))); }
std::string get_T2(std::string_view line) { return withDecimalComma(cut(skip(line, '=', 2))); }
std::string get_T3(std::string_view line) { return withDecimalComma(cut(skip(line, '=', 3))); }
std::string get_HM(std::string_view line) { return std::string(cut(skip(line, '=', 4))); }

std::string get_outs(std::string_view line)
{
    return std::string(firstCharacters(trim(skip(line, '=', 5)), 8));
}

// skip() trims before each search, so a gap of two spaces counts once; the last gap is still in
// front and must be trimmed before cut(), which would otherwise return nothing.
std::string get_date(std::string_view line) { return std::string(cut(trim(skip(line, ' ', 5)))); }
std::string get_time(std::string_view line) { return std::string(cut(skip(line, ' ', 6))); }

bool get_N(std::string_view line)
{
    const std::string mask = get_outs(line);
    // The first character may take several bytes, so its size gives the place of the second.
    const std::size_t second = firstCharacters(mask, 1).size();
    return second < mask.size() && mask[second] == '2';
}

}  // namespace incubator
