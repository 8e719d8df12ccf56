// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/chart/chart_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace incubator {
namespace {

// Checks the arithmetic behind the history chart: which lines a window covers, the value range
// that two bar positions select, scrolling, cursor texts, zoom, pixel mapping and tick steps. The
// functions under test get plain values and hand back results, so the tests depend on no order and
// share only this window length. Many walk a local table of cases and stream the inputs into the
// expectation, so that a failure names its row.
constexpr int kDesignWindow = 150;  // length bar at its design position 100

TEST(ChartWindow, LengthIsBarPositionPlusFifty)
{
    EXPECT_EQ(chartWindowLength(100), kDesignWindow);
    EXPECT_EQ(chartWindowLength(0), 50);
    EXPECT_EQ(chartWindowLength(5000), 5050);
}

TEST(ChartWindow, HistoryShorterThanWindowStartsRightOfTheAxisStart)
{
    const ChartWindow window = chartWindow(19, kDesignWindow);  // 20 lines
    // The window ends at the newest line, so the first is 19 - 150 + 1 = -130. Negative lines
    // stand for empty room left of a short history.
    EXPECT_EQ(window.firstLine, -130);
    EXPECT_FALSE(window.hasBeginLine());
    // Without a begin line the begin index falls back to the newest line and equals the end index.
    EXPECT_EQ(window.beginPointIndex, 19);
    EXPECT_EQ(window.endPointIndex, 19);

    const PositionSpan drawn = window.positionsWithLines(20);
    EXPECT_EQ(drawn.first, 130);  // the oldest line at x = -c
    EXPECT_EQ(drawn.end, kDesignWindow);
    EXPECT_EQ(window.lineAt(drawn.first), 0);
    EXPECT_EQ(window.lineAt(drawn.end - 1), 19);
}

TEST(ChartWindow, BeginLineCountsFromFirstLineThree)
{
    struct Case {
        int newestLine;
        bool hasBeginLine;
        int beginPointIndex;
    };
    // The first line is the newest minus 149. Newest 151 gives 2, still no begin line, while 152
    // gives 3, the first that counts; the begin index is then that first line, as 1000 - 149 =
    // 851.
    for (const Case& c : {Case{149, false, 149}, Case{151, false, 151}, Case{152, true, 3}, Case{1000, true, 851}}) {
        const ChartWindow window = chartWindow(c.newestLine, kDesignWindow);
        EXPECT_EQ(window.hasBeginLine(), c.hasBeginLine) << c.newestLine;
        EXPECT_EQ(window.beginPointIndex, c.beginPointIndex) << c.newestLine;
        EXPECT_EQ(window.endPointIndex, c.newestLine);
    }
}

TEST(ChartWindow, PositionsStopAtTheLineLimit)
{
    // A loaded history longer than the sample arrays: lines from 87000 on have no samples.
    const ChartWindow pastArrays = chartWindow(87004, kDesignWindow);
    const PositionSpan drawn = pastArrays.positionsWithLines(87000);
    EXPECT_EQ(drawn.first, 0);
    EXPECT_EQ(pastArrays.lineAt(drawn.end - 1), 86999);

    // Loading an empty file rebuilds for line -1: nothing to draw.
    const PositionSpan none = chartWindow(-1, kDesignWindow).positionsWithLines(0);
    EXPECT_EQ(none.first, none.end);
}

TEST(ChartValueRange, FollowsGainAndLevelBars)
{
    struct Case {
        int gain;
        int level;
        double min;
        double max;
    };
    // The rows fit a span of 50 - gain / 5 around a middle of 75 - level / 10. Gain 120 and level
    // 200 give a span of 26 around 55, which is 42 to 68. A higher level therefore moves the range
    // down.
    for (const Case& c : {Case{240, 700, 4, 6}, Case{0, 0, 50, 100}, Case{120, 200, 42, 68}, Case{0, 700, -20, 30}}) {
        const AxisRange range = chartValueRange(c.gain, c.level);
        EXPECT_DOUBLE_EQ(range.min, c.min) << c.gain << "/" << c.level;
        EXPECT_DOUBLE_EQ(range.max, c.max) << c.gain << "/" << c.level;
    }
}

TEST(FitToCurves, SpanLeavesOutWhatNoBarsShow)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Both 255 and NaN count as no measurement. If 255 got through, the upper end would be 255
    // instead of 56, and the curves would be squeezed flat.
    const std::optional<AxisRange> span = showableSpan({{37.5, 37.8}, {29.5}, {}, {255, 56, nan, 54}});
    ASSERT_TRUE(span.has_value());
    EXPECT_EQ(*span, (AxisRange{29.5, 56}));
    EXPECT_EQ(showableSpan({{255, 255}, {}}), std::nullopt);  // humidity only, and none measured
    EXPECT_EQ(showableSpan({}), std::nullopt);
}

TEST(FitToCurves, BarsHoldTheValuesAsNarrowlyAsTheyCan)
{
    struct Case {
        const char* what;
        AxisRange values;
        ValueBarPositions bars;
        AxisRange shown;
    };
    // Bars take whole positions, so the middle can be slightly off: 29.5 to 56 has its middle at
    // 42.75, but level 323 gives 42.7. At the ends of the level bar the middle stops at 75 or 5,
    // so reaching 100 or -20 takes the full span of 50, gain 0, however close together the values
    // are.
    const Case cases[] = {
        {"temperatures and humidity", {29.5, 56}, {90, 323}, {26.7, 58.7}},
        {"one steady value: the narrowest range", {37.5, 37.5}, {240, 375}, {36.5, 38.5}},
        {"near the top: as high as the level bar goes", {90, 100}, {0, 0}, {50, 100}},
        {"near the bottom: as low as it goes", {-20, -15}, {0, 700}, {-20, 30}},
        {"wider than any range: its middle", {-10, 90}, {0, 350}, {15, 65}},
    };
    for (const Case& c : cases) {
        const ValueBarPositions bars = valueBarsShowing(c.values);
        EXPECT_EQ(bars.gain, c.bars.gain) << c.what;
        EXPECT_EQ(bars.level, c.bars.level) << c.what;
        // Feeding the positions back through chartValueRange ties the two functions together: a
        // change to one formula alone shows up here.
        const AxisRange shown = chartValueRange(bars.gain, bars.level);
        EXPECT_NEAR(shown.min, c.shown.min, 1e-9) << c.what;
        EXPECT_NEAR(shown.max, c.shown.max, 1e-9) << c.what;
    }
}

TEST(HistoryBar, ScrollPicksLineCountedBackFromTheBarEnd)
{
    struct Case {
        int position;
        int barMax;
        int lineCount;
        int clampedPosition;
        std::optional<int> newestLine;
    };
    // The newest line is the last line minus the distance from the bar's end. With 153 lines and a
    // bar to 160, position 100 is 60 back, so 152 - 60 = 92. The position itself is held to the
    // last line, which for an empty history is -1.
    const Case cases[] = {
        {152, 152, 153, 152, 152},
        {40, 152, 153, 40, 40},
        {100, 160, 153, 100, 92},           // bar longer than the history
        {200, 152, 153, 152, 152},          // beyond the last line
        {0, 152, 153, 0, std::nullopt},     // position 0 leaves the chart alone
        {5, 0, 0, -1, std::nullopt},        // empty history
    };
    for (const Case& c : cases) {
        const HistoryBarScroll scroll = historyBarScroll(c.position, c.barMax, c.lineCount);
        EXPECT_EQ(scroll.position, c.clampedPosition) << c.position;
        EXPECT_EQ(scroll.newestLine, c.newestLine) << c.position;
    }
}

TEST(HistoryBar, HintNamesLineAndCount)
{
    const std::string line = "12.03.2024 10:15:00 T1=37.5";
    EXPECT_EQ(historyBarHint(line, 152, 152, 153), line + "\r\nстрока 152, всего 153");
    EXPECT_EQ(historyBarHint("", 0, 5, 1), "\r\nстрока 0, всего 1");
    // A bar ending at 152 can reach 153 lines. With 154 its positions no longer match the history,
    // so there is no hint at all, rather than one naming a wrong line.
    EXPECT_EQ(historyBarHint(line, 152, 152, 154), std::nullopt);  // history outgrew the bar
}

TEST(CursorReadout, RoundsHalvesToEven)
{
    // An exact half goes to the even neighbour, so 1.5 and 2.5 both give 2. Rounding halves away
    // from zero would turn 0.5 into 1 and 2.5 into 3.
    const std::pair<double, long long> cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {2.4, 2}, {2.6, 3},
                                                  {-0.5, 0}, {-1.5, -2}, {-2.6, -3}, {149.0, 149}};
    for (const auto& [value, rounded] : cases) EXPECT_EQ(roundHalfEven(value), rounded) << value;
}

TEST(CursorReadout, PicksLineAndBranch)
{
    struct Case {
        int begin;
        int end;
        double x;
        std::optional<int> line;
        bool lineInStatus;
    };
    const Case cases[] = {
        {100, 249, 10.4, 110, true},
        {100, 249, 10.5, 110, true},   // half to even
        {100, 249, 11.5, 112, true},
        {100, 249, 148.4, 248, true},
        {100, 249, 149, 248, false},   // the newest sample's position: second branch
        {100, 249, 150, 249, false},
        {19, 19, 140, 9, false},       // 20 lines in a window of 150
        {19, 19, 131, 0, false},
        {19, 19, 130.9, std::nullopt, false},
        {19, 19, 0, std::nullopt, false},
    };
    for (const Case& c : cases) {
        const CursorReadout readout = cursorReadout(c.begin, c.end, kDesignWindow, c.x);
        EXPECT_EQ(readout.line, c.line) << c.begin << " x=" << c.x;
        EXPECT_EQ(readout.lineInStatus, c.lineInStatus) << c.begin << " x=" << c.x;
    }
}

TEST(CursorReadout, Texts)
{
    const std::string line = "12.03.2024 10:15:00 T1=37.5";
    // Lines are counted from 0 inside and from 1 in the caption, hence 110 shown as 111. With
    // lineInStatus false the caption holds the level instead, even when a line was found.
    EXPECT_EQ(currentStrCaption(CursorReadout{110, true}, line, 5.27), line + "    Стр. 111");
    EXPECT_EQ(currentStrCaption(CursorReadout{248, false}, line, 5.27), "05,3");
    // A value that rounds to zero must lose its minus sign, or the caption would read -00,0.
    EXPECT_EQ(currentStrCaption(CursorReadout{}, "", -0.04), "00,0");
    EXPECT_EQ(cursorLevelText(5.27), "05,270");
    EXPECT_EQ(cursorLevelText(-12.5), "-12,500");
}

TEST(Zoom, VisibleRangeHasScaledSpanAndStaysInside)
{
    const AxisRange full{0, 150};
    for (const int scale : {100, 101, 150, 200, 1000}) {
        // Points outside 0 to 1 are let in on purpose: the span must still be right and the result
        // must stay within the full range.
        for (const double zoomPoint : {0.0, 0.3, 0.5, 0.99, 1.0, 2.0, -1.0}) {
            const AxisRange visible = zoomedRange(full, scale, zoomPoint);
            EXPECT_NEAR(visible.span(), full.span() * 100 / scale, 1e-9) << scale << " " << zoomPoint;
            EXPECT_GE(visible.min, full.min) << scale << " " << zoomPoint;
            EXPECT_LE(visible.max, full.max) << scale << " " << zoomPoint;
        }
    }
    // The zoom point is the wanted middle as a share of the full range. At 200 % the span is 75,
    // so 0.5 puts it at 75 - 37.5 to 75 + 37.5.
    EXPECT_EQ(zoomedRange(full, 200, 0.5), (AxisRange{37.5, 112.5}));
    // The middle would be 135 and the range 97.5 to 172.5, so it is moved down by 22.5 with its
    // span kept.
    EXPECT_EQ(zoomedRange(full, 200, 0.9), (AxisRange{75, 150}));  // pushed back inside
    EXPECT_EQ(zoomedRange(full, 50, 0.2), full);                    // below 100 % is 100 %
    EXPECT_EQ(zoomedRange({68, 42}, 101, 0.5), (AxisRange{68, 42}));  // inverted while the limits are being set
    EXPECT_EQ(effectiveScale(0), 100);
    EXPECT_EQ(effectiveScale(101), 101);
}

TEST(Zoom, AnchorStaysInPlace)
{
    const AxisRange full{0, 100};
    const AxisRange visible{0, 100};
    // Value 25 sits a quarter of the way across the visible range and must sit there afterwards
    // too: 12.5 + 50 / 4 = 25.
    const AxisRange zoomed = zoomedRange(full, 200, anchoredZoomPoint(full, visible, 25, 200));
    EXPECT_EQ(zoomed, (AxisRange{12.5, 62.5}));

    // Zooming back out around the same anchor.
    const AxisRange restored = zoomedRange(full, 100, anchoredZoomPoint(full, zoomed, 25, 100));
    EXPECT_EQ(restored, full);

    EXPECT_EQ(anchoredZoomPoint(full, visible, -500, 200), 0.0);  // anchor far outside: clamped
}

TEST(PlotMapping, PixelsAndValuesRoundTrip)
{
    // The first group is left, top, width and height in pixels, then come the x range and the y
    // range. Pixel rows grow downwards while values grow upwards, so y runs from 60 at row 20 to
    // 40 at row 120.
    const PlotMapping mapping{{10, 20, 200, 100}, {0, 150}, {40, 60}};
    EXPECT_DOUBLE_EQ(mapping.toPixelX(0), 10);
    EXPECT_DOUBLE_EQ(mapping.toPixelX(150), 210);
    EXPECT_DOUBLE_EQ(mapping.toPixelY(60), 20);   // top is the high value
    EXPECT_DOUBLE_EQ(mapping.toPixelY(40), 120);
    EXPECT_DOUBLE_EQ(mapping.toValueX(110), 75);
    EXPECT_DOUBLE_EQ(mapping.toValueY(70), 50);
    EXPECT_DOUBLE_EQ(mapping.toValueX(mapping.toPixelX(33.3)), 33.3);
    EXPECT_DOUBLE_EQ(mapping.toValueY(mapping.toPixelY(41.7)), 41.7);
    // The ready-made maps must agree with the direct methods, up to rounding, outside the ranges
    // as well: -7.5 lands on pixel 0, left of the plot, and is not clamped to its edge.
    for (const double value : {0.0, 33.3, 150.0, -7.5}) EXPECT_NEAR(mapping.xToPixel()(value), mapping.toPixelX(value), 1e-9);
    for (const double value : {40.0, 41.7, 60.0, 255.0}) EXPECT_NEAR(mapping.yToPixel()(value), mapping.toPixelY(value), 1e-9);
}

// A rebuild slides the last one's curves only for the next line with the same fill.
TEST(ChartWindow, SlidesOnlyByOneLineWithTheSameFill)
{
    const ChartFill fill{kDesignWindow, true, true, true, true, true, 38.0, 0.5};
    const DrawnChart last{249, fill};
    EXPECT_TRUE(slidesByOneLine(last, 250, fill));
    EXPECT_FALSE(slidesByOneLine(std::nullopt, 250, fill));  // nothing drawn, or drawn by others since
    EXPECT_FALSE(slidesByOneLine(last, 249, fill));
    EXPECT_FALSE(slidesByOneLine(last, 251, fill));
    EXPECT_FALSE(slidesByOneLine(last, 248, fill));

    // Starts from a fresh copy for every call, so just one field differs from the drawn fill and a
    // refusal can be put down to that field.
    const auto changed = [&](auto change) {
        ChartFill other = fill;
        change(other);
        return slidesByOneLine(last, 250, other);
    };
    EXPECT_FALSE(changed([](ChartFill& f) { f.length = 151; }));
    EXPECT_FALSE(changed([](ChartFill& f) { f.t2 = false; }));
    EXPECT_FALSE(changed([](ChartFill& f) { f.humidity = false; }));
    EXPECT_FALSE(changed([](ChartFill& f) { f.heaterTrace = false; }));
    EXPECT_FALSE(changed([](ChartFill& f) { f.heaterOffset = 38.5; }));
    EXPECT_FALSE(changed([](ChartFill& f) { f.heaterHeight = std::nullopt; }));
}

TEST(Ticks, StepsAreOneTwoFiveWithinTheTickBudget)
{
    struct Case {
        double span;
        int maxTicks;
        double minimumStep;
        double step;
    };
    // The step is the smallest of 1, 2 or 5 times a power of ten that is not below span /
    // maxTicks: 26 / 10 = 2.6 gives 5, and 5050 / 8 = 631.25 gives 1000.
    const Case cases[] = {
        {26, 10, 0, 5}, {150, 10, 0, 20}, {2, 5, 0, 0.5}, {0.02, 4, 0, 0.005}, {100, 10, 0, 10},
        {3, 10, 1, 1},  // positions never step below 1
        {5050, 8, 1, 1000},
    };
    for (const Case& c : cases) {
        const double step = niceTickStep(c.span, c.maxTicks, c.minimumStep);
        EXPECT_NEAR(step, c.step, c.step * 1e-12) << c.span << "/" << c.maxTicks;
        EXPECT_LE(c.span / step, c.maxTicks + 1e-9) << c.span << "/" << c.maxTicks;
    }
    // A step of 0 means no ticks, the answer for an empty, inverted or endless span; tickValues in
    // turn returns an empty list for it.
    EXPECT_EQ(niceTickStep(0, 10), 0);
    EXPECT_EQ(niceTickStep(-5, 10), 0);
    EXPECT_EQ(niceTickStep(INFINITY, 10), 0);
}

TEST(Ticks, ValuesAreMultiplesInsideTheRange)
{
    EXPECT_EQ(tickValues({42, 68}, 5), (std::vector<double>{45, 50, 55, 60, 65}));
    // A plain floor of the quotient would give 2 and drop the tick at 0.3, leaving three instead
    // of four.
    EXPECT_EQ(tickValues({0, 0.3}, 0.1).size(), 4u);  // 0.3 / 0.1 falls a hair short of 3

    const std::vector<double> symmetric = tickValues({-1, 1}, 0.5);
    ASSERT_EQ(symmetric.size(), 5u);
    // Comparing with 0 would not tell the two apart, as -0 equals 0, so the sign bit is looked at.
    EXPECT_FALSE(std::signbit(symmetric[2]));  // 0, not -0
    EXPECT_TRUE(tickValues({-0.4, -0.1}, 0.5).empty());
    // The first multiple comes from rounding -0.4 / 0.5 = -0.8 up, which in floating point gives
    // -0.
    EXPECT_FALSE(std::signbit(tickValues({-0.4, 0.1}, 0.5).front()));

    EXPECT_TRUE(tickValues({0, 1e9}, 1).empty());  // more than MaxTickCount
    EXPECT_TRUE(tickValues({0, 10}, 0).empty());
}

TEST(Ticks, DecimalsShowEveryMultiple)
{
    // The count must show the step itself exactly: 0.05 needs two decimals, since with one its
    // multiples 0.05 and 0.1 could not be told apart.
    const std::pair<double, int> cases[] = {{20, 0}, {5, 0}, {1, 0}, {0.5, 1}, {0.1, 1}, {0.05, 2}, {0.001, 3}};
    for (const auto& [step, decimals] : cases) EXPECT_EQ(tickDecimals(step), decimals) << step;
}

}  // namespace
}  // namespace incubator
