// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/analysis/output_reports.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace incubator {
namespace {

using Lines = std::vector<std::string>;

// A record line at second `second` of 16:54 with the given mask, humidity
// and temperatures.
std::string record(int second, const std::string& mask, const std::string& hm = "55", const std::string& t1 = "37,5",
                   const std::string& t2 = "37,3")
{
    // Pads to two digits, so second 2 ends the line with "16:54:02"; the minute is fixed, so
    // `second` has to stay within 0 to 59.
    const std::string ss = (second < 10 ? "0" : "") + std::to_string(second);
    // Date and time stand one space apart here, while stamp() expects two. The cases therefore
    // also check that a report rebuilds the stamp instead of copying it.
    return "T1=" + t1 + "  T2=" + t2 + "  T3=29,0  HM=" + hm + "  OUT=" + mask + "  14.12.26 16:54:" + ss;
}

// The start of an expected event line, for example "14.12.26  16:54:02    " for second 2. The four
// closing spaces belong to it, so a case appends the caption directly.
std::string stamp(int second)
{
    return std::string("14.12.26  16:54:") + (second < 10 ? "0" : "") + std::to_string(second) + "    ";
}

// These texts are compared byte for byte with the reports, so the leading underscore of kOff and
// the spaces that end kReverse are part of the expectation.
const std::string kOn = "Включение";
const std::string kOff = "_Выключение";
const std::string kReverse = "Реверс  ";  // two trailing spaces
const std::string kMovement = "Движение";
const std::string kHumidifierOn = "Увлажнение включено";

// One row of the table below: `build` run over `history` must give a header followed by exactly
// `expectedEvents`.
struct ScanCase {
    // Also becomes the test's name in GoogleTest, so it must be unique in the table and made of
    // letters and digits.
    const char* name;
    ReportBuilder build;
    Lines history;
    Lines expectedEvents;  // the lines after the header
};

// GoogleTest finds this through the namespace of ScanCase. Without it a failing case would be
// shown as the raw bytes of the struct.
void PrintTo(const ScanCase& c, std::ostream* out) { *out << c.name; }

class ScanRule : public testing::TestWithParam<ScanCase> {};

TEST_P(ScanRule, PrintsEachSwitchOnceAtItsFirstLine)
{
    const ScanCase& c = GetParam();
    const Lines report = c.build(c.history);
    // Has to stop the test here: on an empty report, begin() + 1 in the next statement would point
    // past the end.
    ASSERT_FALSE(report.empty());
    // Skips the header, which HeadersCaptionsAndOrderOfTheMenus checks, and compares the number,
    // order and text of the events together.
    EXPECT_EQ(Lines(report.begin() + 1, report.end()), c.expectedEvents);
}

// A report starts from "off": a first line that is already on gives an event, a first line that is
// off gives none. Empty lines leave the state alone, so on, "", "", on is one switch. An event
// takes its values from the line where the change shows: humidity 48, 52, 61, 63 with the mask
// going off at the third line prints 48% and 61%. For the trays, character 5 gives reverse with or
// without 6, and 6 alone gives movement. Temperatures written with a point come out with a comma.
INSTANTIATE_TEST_SUITE_P(
    Reports, ScanRule,
    testing::Values(
        ScanCase{"EmptyHistory", ReportHeater, {}, {}},
        ScanCase{"OnlyEmptyLines", ReportHeater, {"", "", ""}, {}},
        ScanCase{"OffThroughout", ReportHeater, {record(1, "________"), record(2, "1_345678")}, {}},
        ScanCase{"HeaterOnInTheMiddleLine",
                 ReportHeater,
                 {record(1, "________", "55", "37,4", "37,2"), record(2, "_2______", "55", "37,5", "37,3"),
                  record(3, "________", "55", "37.6", "37.4")},
                 {stamp(2) + kOn + "  T1=37,5 T2=37,3", stamp(3) + kOff + "  T1=37,6 T2=37,4"}},
        ScanCase{"OnInEveryLine",
                 ReportBuzzer,
                 {record(1, "1_______"), record(2, "12______"), record(3, "1_______")},
                 {stamp(1) + kOn}},
        ScanCase{"EmptyLinesBetweenTwoOnLinesAreNoSwitchOff",
                 ReportEmergencyCooling,
                 {record(1, "______7_"), "", "", record(4, "______7_")},
                 {stamp(1) + kOn}},
        ScanCase{"EmptyLineBeforeTheSwitchOff",
                 ReportEmergencyRelay,
                 {record(1, "_______8"), "", record(3, "________")},
                 {stamp(1) + kOn, stamp(3) + kOff}},
        ScanCase{"EverySwitchBothWays",
                 ReportT1T2Difference,
                 {record(1, "__3_____"), record(2, "________"), record(3, "________"), record(4, "__3_____")},
                 {stamp(1) + kOn + "  T1=37,5 T2=37,3", stamp(2) + kOff + "  T1=37,5 T2=37,3",
                  stamp(4) + kOn + "  T1=37,5 T2=37,3"}},
        ScanCase{"TraysReverseMovementOff",
                 ReportTrayTurns,
                 {record(1, "____56__"), record(2, "_____6__"), record(3, "________")},
                 {stamp(1) + kReverse, stamp(2) + kMovement, stamp(3) + kOff}},
        ScanCase{"TraysReverseStaysReverseWhenSixJoins",
                 ReportTrayTurns,
                 {record(1, "____5___"), record(2, "____56__")},
                 {stamp(1) + kReverse}},
        ScanCase{"TraysMovementThenReverseWithoutSwitchOff",
                 ReportTrayTurns,
                 {record(1, "_____6__"), record(2, "____5___"), record(3, "_____6__")},
                 {stamp(1) + kMovement, stamp(2) + kReverse, stamp(3) + kMovement}},
        ScanCase{"HumiditySwitchOffShowsTheFirstOffLinesHumidity",
                 ReportHumidity,
                 {record(1, "___4____", "48"), record(2, "___4____", "52"), record(3, "________", "61"),
                  record(4, "________", "63")},
                 {stamp(1) + kHumidifierOn + "  48%", stamp(3) + kOff + "  61%"}},
        ScanCase{"HumidityAsWritten", ReportHumidity, {record(1, "___4____", "-1")}, {stamp(1) + kHumidifierOn + "  -1%"}},
        ScanCase{"ShortMaskIsClearPastItsEnd",
                 ReportHeater,
                 {record(1, "_2"), record(2, "_2__5"), record(3, "1")},
                 {stamp(1) + kOn + "  T1=37,5 T2=37,3", stamp(3) + kOff + "  T1=37,5 T2=37,3"}},
        ScanCase{"ShortMaskEndsBeforeTheTrays", ReportTrayTurns, {record(1, "1234")}, {}},
        ScanCase{"OnlyTheOwnDigitAtItsPositionCounts",
                 ReportHeater,
                 {record(1, "2_______"), record(2, "_5______"), record(3, "_x______")},
                 {}},
        // The mask is counted in characters: a two-byte letter is one position.
        ScanCase{"MaskCountedInCharacters",
                 ReportHeater,
                 {record(1, "Ж2______")},
                 {stamp(1) + kOn + "  T1=37,5 T2=37,3"}}),
    [](const testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

// Each report watches its own character and no other.
TEST(OutputReports, EachReportWatchesItsOwnCharacter)
{
    // 'L' has two rows because the tray report watches two characters; the other letters watch one
    // each.
    const std::pair<char, char> watched[] = {{'Z', '1'}, {'N', '2'}, {'D', '3'}, {'H', '4'},
                                             {'L', '5'}, {'L', '6'}, {'O', '7'}, {'A', '8'}};
    for (const auto& [kind, character] : watched) {
        for (char other = '1'; other <= '8'; ++other) {
            std::string mask = "________";
            // Puts the digit at its own position: '3' goes to index 2 and gives "__3_____".
            mask[static_cast<std::size_t>(other - '1')] = other;
            // The optional is dereferenced unchecked, so each letter in the table must be one that
            // findReport knows.
            const Lines report = findReport(kind)->build(Lines{record(1, mask)});
            // Needed because the row for 'L' and '5' also meets the mask with 6, which the same
            // report answers with an event.
            const bool tray = kind == 'L' && (other == '5' || other == '6');
            // Two lines are the header and one switch-on; one line is the header alone.
            EXPECT_EQ(report.size(), other == character || tray ? 2u : 1u) << kind << " with " << mask;
        }
    }
}

TEST(OutputReports, HeadersCaptionsAndOrderOfTheMenus)
{
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Перевороты лотков", "- Движение лотков -"},
        {"Влажность", "- Влажность -"},
        // The header's Т1 and Т2 are Cyrillic (U+0422); the caption's are Latin.
        {"Разность T1 T2", "- Разность между \u04221 и \u04222 -"},
        {"Включение нагрева", "- Включение вывода НАГРЕВ (2) -"},
        {"Звуковой сигнал", "- Звуковая сигнализация -"},
        {"Аварийное охлаждение", "- Включение вывода аварийного охлаждения -"},
        {"Аварийное реле", "- Включение вывода аварийного реле -"},
    };
    std::string kinds;
    // Stops on a size mismatch, which keeps the index below valid in both lists.
    ASSERT_EQ(reportDescriptions().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ReportDescription& report = reportDescriptions()[i];
        kinds += report.kind;
        EXPECT_EQ(report.caption, expected[i].first);
        EXPECT_EQ(report.header, expected[i].second);
        // An empty history still yields the header, and it must equal the header stored in the
        // description.
        EXPECT_EQ(report.build({}), Lines{expected[i].second});
    }
    // The letters collected in the loop pin the menu order as well as the set of reports.
    EXPECT_EQ(kinds, "LHDNZOA");
}

TEST(OutputReports, UnknownLettersNameNoReport)
{
    // Lookup is case-sensitive: 'L' names the tray report, 'l' names nothing.
    for (const char kind : {'\0', 'l', 'X', 'T'}) EXPECT_FALSE(findReport(kind).has_value()) << kind;
    EXPECT_EQ(findReport('H')->build, &ReportHumidity);
}

TEST(OutputReports, LegendOfTheEightCharacters)
{
    // begin() and end() come from two calls, so both must refer to the same storage for the pair
    // to be a valid range.
    const std::vector<std::string_view> legend(outputLegend().begin(), outputLegend().end());
    EXPECT_EQ(legend, (std::vector<std::string_view>{
                          "1 - Звуковая сигнализация", "2 - Включение вывода НАГРЕВ", "3 - Разность между \u04221 и \u04222",
                          "4 - Увлажнение включено", "5 - Движение", "6 - Реверс",
                          "7 - Включение вывода аварийного охлаждения", "8 - Включение вывода аварийного реле"}));
}

// The stamp comes from the date and time fields however they are spaced.
TEST(OutputReports, StampOfSingleSpacedLine)
{
    const Lines report = ReportBuzzer(Lines{"T1=37,5 T2=37,3 T3=29,0 HM=55 OUT=1_______ 14.12.26 16:54:36"});
    // at() throws if the switch line is absent, so the test fails instead of reading past the end.
    EXPECT_EQ(report.at(1), "14.12.26  16:54:36    Включение");
}

// A file's lines as the window's list holds them, where the tool reads them.
TEST(OutputReports, FileLinesAsTheHistoryListHoldsThem)
{
    // CR LF counts as one line break, and the second mark stays in its line as U+FEFF.
    EXPECT_EQ(historyListLines("\xEF\xBB\xBFone\r\n\xEF\xBB\xBFtwo"), (Lines{"one", "\uFEFFtwo"}));  // a mark at the start only
    // FF, C0 and 80 give three replacements, the cut-off E2 82 gives two, and F4 90 80 80, beyond
    // U+10FFFF, gives four. The literal is split before "b" because the hex escape would otherwise
    // swallow that letter.
    EXPECT_EQ(historyListLines("a\xFF\xC0\x80" "b\xE2\x82\n\xF4\x90\x80\x80"),
              (Lines{"a\uFFFD\uFFFD\uFFFDb\uFFFD\uFFFD", "\uFFFD\uFFFD\uFFFD\uFFFD"}));  // one for each byte
    // U+2029, U+FDD0 and U+FDD1 are replaced, while U+2028 and U+FFFE pass unchanged. A lone CR
    // ends a line too.
    EXPECT_EQ(historyListLines("a\u2029b\uFDD0c\uFDD1d\u2028e\uFFFEf\rg"),
              (Lines{"a\uFFFDb\uFFFDc\uFFFDd\u2028e\uFFFEf", "g"}));  // what would break the list's line
}

}  // namespace
}  // namespace incubator
