// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/common/decimal_text.h"

#include <gtest/gtest.h>

#include <clocale>

namespace incubator {
namespace {

TEST(FormatFixed, PatternsAndRounding)
{
    struct Case {
        double value;
        int decimals;
        const char* text;
    } const cases[] = {
        {9.5, 1, "09,5"},          // leading zero below ten
        {0.0, 1, "00,0"},
        {105.25, 4, "105,2500"},   // more integer digits when needed
        {37.5625, 4, "37,5625"},
        {37.5625, 1, "37,6"},
        {33.875, 1, "33,9"},
        {0.25, 1, "00,3"},         // exact binary half rounds away from zero
        {0.35, 1, "00,3"},         // 0.35 is 0.34999... as a double
        {2.675, 2, "02,67"},       // 2.67499999... as a double
        {-0.25, 1, "-00,3"},       // away from zero on the negative side
        {-0.04, 1, "00,0"},        // no negative zero
        {99.95, 1, "100,0"},       // 99.9500000000000028... carries into a new digit
        {4095.5, 1, "4095,5"},
        {-12.5, 1, "-12,5"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatFixed(c.value, c.decimals), c.text) << c.value;
}

TEST(FormatShortest, DisplayTexts)
{
    EXPECT_EQ(formatShortest(37.5), "37,5");
    EXPECT_EQ(formatShortest(37.0), "37");
    EXPECT_EQ(formatShortest(37.5625), "37,5625");
    EXPECT_EQ(formatShortest(0.1 + 0.2), "0,3");  // 15 significant digits
}

TEST(DecimalText, IgnoresTheMachineLocale)
{
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "ru_RU.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    EXPECT_EQ(formatFixed(37.5, 1), "37,5");
    EXPECT_EQ(*parseDecimalComma("38,5"), 38.5);
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(ParseDecimalComma, AcceptsCommaOnly)
{
    EXPECT_EQ(*parseDecimalComma("38,0"), 38.0);
    EXPECT_EQ(*parseDecimalComma(" 0,5 "), 0.5);
    EXPECT_EQ(*parseDecimalComma("-1,25"), -1.25);
    EXPECT_EQ(*parseDecimalComma("12"), 12.0);
    EXPECT_FALSE(parseDecimalComma("38.0"));
    EXPECT_FALSE(parseDecimalComma(""));
    EXPECT_FALSE(parseDecimalComma("3,8,0"));
    EXPECT_FALSE(parseDecimalComma("38,0x"));
}

// The standard parser reads these too; a threshold typed as "nan" must not become a limit.
TEST(ParseDecimalComma, RejectsWordsAndSecondSigns)
{
    for (const char* text : {"nan", "inf", "-inf", "+nan", "infinity", "+-1,5", "-+1", "+", "-"})
        EXPECT_FALSE(parseDecimalComma(text)) << text;
    EXPECT_EQ(*parseDecimalComma("+1,5"), 1.5);
    EXPECT_EQ(*parseDecimalComma("-,5"), -0.5);
}

TEST(ParseInteger, WholeNumbersOnly)
{
    EXPECT_EQ(*parseInteger("-1"), -1);
    EXPECT_EQ(*parseInteger(" 75\r"), 75);
    EXPECT_FALSE(parseInteger("7,5"));
    EXPECT_FALSE(parseInteger(""));
    EXPECT_FALSE(parseInteger("12a"));
    EXPECT_EQ(*parseInteger("+5"), 5);
    for (const char* text : {"+-5", "-+5", "++5", "+", "-"}) EXPECT_FALSE(parseInteger(text)) << text;
}

}  // namespace
}  // namespace incubator
