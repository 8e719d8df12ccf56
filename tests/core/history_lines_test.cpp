// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/history/history_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace incubator {
namespace {

using Lines = std::vector<std::string>;

// Gives the tests below a history that already holds the given lines. It goes through assign, so a
// fault in assign shows up in the keepNewest and replace tests as well.
HistoryLines holding(const Lines& lines)
{
    HistoryLines history;
    history.assign(lines);
    return history;
}

TEST(HistoryLines, KeepsEveryLineAsGivenEmptyOnesToo)
{
    HistoryLines history;
    EXPECT_TRUE(history.empty());
    EXPECT_EQ(history.line(0), "");
    history.append("T1=37,5  T2=36,5");
    history.append("");
    // A lone carriage return and the two bytes of a UTF-8 letter are ordinary content: the copy
    // below still has three lines.
    history.append("\xD0\xB4 \r no break inside");
    EXPECT_EQ(history.copy(), (Lines{"T1=37,5  T2=36,5", "", "\xD0\xB4 \r no break inside"}));
    // The result equals that of line(1), which is a stored empty line, so a caller tells the two
    // apart by size().
    EXPECT_EQ(history.line(3), "");  // past the end
    // Each line gets its own CR LF, the last one included, and the empty line shows as a bare CR
    // LF.
    EXPECT_EQ(history.withCrLf(), "T1=37,5  T2=36,5\r\n\r\n\xD0\xB4 \r no break inside\r\n");
}

TEST(HistoryLines, AssignReplacesTheWholeListAndClearEmptiesIt)
{
    HistoryLines history = holding({"a", "b", "c"});
    history.assign(Lines{"x", ""});
    EXPECT_EQ(history.copy(), (Lines{"x", ""}));
    history.clear();
    EXPECT_EQ(history.size(), 0u);
    // No lines give no text at all, not a single line break.
    EXPECT_EQ(history.withCrLf(), "");
    history.append("next");
    EXPECT_EQ(history.copy(), Lines{"next"});
}

TEST(HistoryLines, KeepNewestDropsTheOldestLines)
{
    struct Case {
        std::size_t kept;
        Lines left;
    };
    // The count is a limit, not a target: 3 of the 4 lines drops "a" only, 0 empties the list, and
    // 9 leaves it whole.
    for (const auto& [kept, left] : {Case{0, {}}, Case{1, {"d"}}, Case{3, {"", "c", "d"}}, Case{4, {"a", "", "c", "d"}},
                                     Case{9, {"a", "", "c", "d"}}}) {
        HistoryLines history = holding({"a", "", "c", "d"});
        history.keepNewest(kept);
        EXPECT_EQ(history.copy(), left) << "kept " << kept;
        history.append("e");  // the offsets still fit the text
        EXPECT_EQ(history.line(history.size() - 1), "e");
    }
}

// An edit: the lines it touched become the lines it left, before and after
// them nothing moves but their place.
TEST(HistoryLines, ReplaceSplicesLinesAnywhere)
{
    struct Case {
        const char* what;
        std::size_t first;
        std::size_t count;
        Lines with;
        Lines result;
    };
    // Each row starts from "a", "bb", "ccc" and puts the lines of `with` in place of `count` lines
    // from `first`. The two numbers may differ, so the list can grow or shrink. With first 3 and
    // count 0 nothing is removed and the lines go in at the end; with first 2 and count 7 only
    // "ccc" is there to remove.
    const Case cases[] = {
        {"a line typed into", 1, 1, {"bbx"}, {"a", "bbx", "ccc"}},
        {"a line emptied", 0, 1, {""}, {"", "bb", "ccc"}},
        {"a line broken in two", 1, 1, {"b", "b"}, {"a", "b", "b", "ccc"}},
        {"two lines joined", 0, 2, {"abb"}, {"abb", "ccc"}},
        {"all removed", 0, 3, {}, {}},
        {"lines added at the end", 3, 0, {"d", ""}, {"a", "bb", "ccc", "d", ""}},
        {"a range past the end is cut to it", 2, 7, {"z"}, {"a", "bb", "z"}},
    };
    for (const Case& c : cases) {
        HistoryLines history = holding({"a", "bb", "ccc"});
        history.replace(c.first, c.count, c.with);
        EXPECT_EQ(history.copy(), c.result) << c.what;
        history.append("new");
        EXPECT_EQ(history.line(history.size() - 1), "new") << c.what;
    }
}

}  // namespace
}  // namespace incubator
