// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/alarms/threshold_entry.h"

#include <gtest/gtest.h>

#include <climits>

namespace incubator {
namespace {

TEST(ThresholdEntry, TenthsFromTheDigits)
{
    struct Case {
        const char* text;
        std::optional<int> tenths;
    } const cases[] = {
        {"37,8", 378}, {"39,0", 390}, {"2,3", 23}, {"4,35", 43}, {"38", 380}, {"0,7", 7},
        {",5", 5}, {"-0,55", -6}, {"-1,5", -15}, {"", std::nullopt}, {"39,", 390},
        {"3,8,0", std::nullopt}, {"38.5", std::nullopt}, {"abc", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(tenthsFromText(c.text), c.tenths) << c.text;
}

TEST(ThresholdEntry, RecomputeStopsAtTheFirstBadText)
{
    AlarmThresholds limits{1, 2, 3, 4, 5, 6};
    recomputeThresholds({"39,5", "", "38,0", "36,0", "80", "20"}, limits);
    EXPECT_EQ(limits.t1High, 395);
    EXPECT_EQ(limits.t1Low, 2);
    EXPECT_EQ(limits.t2High, 3);
    EXPECT_EQ(limits.hmLow, 6);

    recomputeThresholds({"39,0", "35,0", "39,0", "35,0", "90", "x"}, limits);
    EXPECT_EQ(limits.t2Low, 350);
    EXPECT_EQ(limits.hmHigh, 90);
    EXPECT_EQ(limits.hmLow, 6);
}

TEST(ThresholdEntry, StoredLimitsShowWithOneDecimal)
{
    EXPECT_EQ(temperatureThresholdText(390), "39,0");
    EXPECT_EQ(temperatureThresholdText(50), "05,0");
    EXPECT_EQ(temperatureThresholdText(375), "37,5");
    AlarmThresholds limits;
    recomputeThresholds({temperatureThresholdText(375), "35,0", "39,0", "35,0", "90", "30"}, limits);
    EXPECT_EQ(limits.t1High, 375);
}

// A stored limit the edit cannot hold must be caught before it reaches the
// edit: its text would stop every recompute and leave all six limits at 0.
TEST(ThresholdEntry, StoredLimitsTheEditsCanHold)
{
    using enum ThresholdKind;
    struct Case {
        ThresholdKind kind;
        int stored;
        std::optional<std::string> text;
    } const cases[] = {
        {Temperature, 390, "39,0"},
        {Temperature, 0, "00,0"},
        {Temperature, 7, "00,7"},
        {Temperature, 501, "50,1"},  // outside the range the exit check allows, but the edit holds it
        {Temperature, 1000000000, "100000000,0"},
        {Temperature, 1000000001, std::nullopt},  // converts to nothing
        {Temperature, INT_MAX, std::nullopt},
        {Temperature, -50, "-05,0"},  // stored values are taken as they are, signs included
        {Temperature, -5, "-00,5"},
        {Temperature, -1000000000, "-100000000,0"},
        {Temperature, -1000000001, std::nullopt},
        {Temperature, INT_MIN, std::nullopt},
        {Humidity, 90, "90"},
        {Humidity, 0, "0"},
        {Humidity, INT_MAX, "2147483647"},
        {Humidity, -1, "-1"},
        {Humidity, INT_MIN, "-2147483648"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(storedThresholdText(c.kind, c.stored), c.text) << c.stored;
        if (c.text && c.kind == Temperature) {
            EXPECT_EQ(tenthsFromText(*c.text), c.stored) << c.stored;
        }
    }
}

// Typing into an edit through the key filter, as the operator does.
std::string typeInto(std::string text, std::u32string keys, ThresholdKind kind)
{
    for (const char32_t key : keys) {
        const auto passed = kind == ThresholdKind::Temperature ? filterTemperatureKey(key, text, false) : filterHumidityKey(key);
        if (!passed) continue;
        if (*passed == kBackspace) {
            if (!text.empty()) text.pop_back();
        } else {
            text += static_cast<char>(*passed);
        }
    }
    return text;
}

TEST(ThresholdEntry, KeyFilters)
{
    using enum ThresholdKind;
    struct Case {
        ThresholdKind kind;
        const char* before;
        std::u32string keys;
        const char* after;
    } const cases[] = {
        {Temperature, "", U"38.5", "38,5"},
        {Temperature, "38,5", U"7", "38,5"},        // one decimal only
        {Temperature, "38,5", U"\b", "38,"},        // Backspace always passes
        {Temperature, "38,5", U"\b9", "38,9"},
        {Temperature, "", U"-3a8 e+", "38"},         // no sign, no letters, no blanks
        {Temperature, "3", U",,5", "3,,"},           // a second comma is only caught when the edit is left
        {Humidity, "", U"7.5", "75"},
        {Humidity, "", U"1,0-", "10"},
        {Humidity, "75", U"\b", "7"},
    };
    for (const Case& c : cases) EXPECT_EQ(typeInto(c.before, c.keys, c.kind), c.after) << c.before;
}

TEST(ThresholdEntry, TypingOverASelectionAfterTheDecimal)
{
    EXPECT_EQ(filterTemperatureKey(U'7', "38,5", true), U'7');
    EXPECT_EQ(filterTemperatureKey(U'.', "38,5", true), U',');
    EXPECT_EQ(filterTemperatureKey(U'7', "38,5", false), std::nullopt);
    // The rule looks at characters, not bytes: a pasted "ё" after the comma counts as one.
    EXPECT_EQ(filterTemperatureKey(U'7', "38,ё", false), std::nullopt);
    EXPECT_EQ(filterTemperatureKey(U'7', "ё", false), U'7');
}

TEST(ThresholdEntry, LeavingATemperatureEdit)
{
    struct Case {
        const char* text;
        const char* shown;
        RangeCheck check;
    } const cases[] = {
        {"38", "38,0", RangeCheck::InRange},
        {"", "0,0", RangeCheck::InRange},
        {",", "0,0", RangeCheck::InRange},
        {",7", "0,7", RangeCheck::InRange},
        {"50,0", "50,0", RangeCheck::InRange},
        {"50,1", "50,1", RangeCheck::OutOfRange},
        {"51", "51,0", RangeCheck::OutOfRange},
        {"39,", "39,", RangeCheck::NotANumber},
        {"3,8,0", "3,8,0", RangeCheck::NotANumber},
        {"38,55", "38,55", RangeCheck::NotANumber},
    };
    for (const Case& c : cases) {
        const std::string shown = normalisedTemperatureText(c.text);
        EXPECT_EQ(shown, c.shown) << c.text;
        EXPECT_EQ(checkTemperatureRange(shown), c.check) << c.text;
    }
}

TEST(ThresholdEntry, LeavingAHumidityEdit)
{
    EXPECT_EQ(checkHumidityRange("99"), RangeCheck::InRange);
    EXPECT_EQ(checkHumidityRange("100"), RangeCheck::OutOfRange);
    EXPECT_EQ(checkHumidityRange(""), RangeCheck::InRange);  // passed over: the threshold keeps its value
    EXPECT_EQ(checkHumidityRange("99999999999999999999"), RangeCheck::InRange);  // no whole number either
}

TEST(ThresholdEntry, RangeMessagesEndInTwoBlanksAndTheQuotedText)
{
    EXPECT_EQ(temperatureRangeMessage("50,1"), "Не в диапазоне (0..50.0)  \"50,1\"");
    EXPECT_EQ(humidityRangeMessage("100"), "Не в диапазоне (0..99)  \"100\"");
}

}  // namespace
}  // namespace incubator
