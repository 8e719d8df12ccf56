// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/chart/column_raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <utility>

namespace incubator {
namespace {

using Pixels = std::set<std::pair<int, int>>;  // (column, row)

constexpr PixelClip kWide{-1000, -1000, 1000, 1000};

Pixels pixelsOf(const std::vector<ColumnSpan>& spans)
{
    Pixels pixels;
    for (const ColumnSpan& span : spans)
        for (int row = span.top; row <= span.bottom; ++row) pixels.insert({span.column, row});
    return pixels;
}

Pixels segmentPixels(PixelVertex a, PixelVertex b, const PixelClip& clip = kWide)
{
    std::vector<ColumnSpan> spans;
    appendSegmentSpans(a, b, clip, spans);
    return pixelsOf(spans);
}

// Every segment drawn on its own: what the polyline must cover.
Pixels everySegment(const std::vector<PixelVertex>& vertices, const PixelClip& clip)
{
    std::vector<ColumnSpan> spans;
    for (std::size_t i = 1; i < vertices.size(); ++i) appendSegmentSpans(vertices[i - 1], vertices[i], clip, spans);
    return pixelsOf(spans);
}

Pixels polyline(const std::vector<PixelVertex>& vertices, const PixelClip& clip)
{
    std::vector<ColumnSpan> spans;
    appendPolylineSpans(vertices, clip, spans);
    return pixelsOf(spans);
}

std::vector<PixelVertex> vertices(std::vector<double> xs, std::vector<double> ys, LinearMap toX = {}, LinearMap toY = {})
{
    std::vector<PixelVertex> out(xs.size());
    pixelVertices(xs, 0, ys, toX, toY, out);
    return out;
}

TEST(PixelVertices, ColumnIsTheWholePartAndRowRoundsHalfUp)
{
    const auto snapped = vertices({3.0, 3.99, -0.25, 7.5, 2.0}, {4.49, 4.5, -2.5, -2.51, 0.0});
    const std::vector<PixelVertex> expected{{3, 4}, {3, 5}, {-1, -2}, {7, -3}, {2, 0}};
    EXPECT_EQ(snapped, expected);
}

TEST(PixelVertices, MappedShiftedAndKeptWithinReach)
{
    std::vector<PixelVertex> out(2);
    const std::vector<double> xs{10, 11};
    const std::vector<double> ys{40, 1e300};
    pixelVertices(xs, -10, ys, {2, 5}, {-3, 200}, out);  // x: (x - 10) * 2 + 5, y: 200 - 3y
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], (PixelVertex{5, 80}));
    EXPECT_EQ(out[1], (PixelVertex{7, -static_cast<int>(FarthestPixel)}));

    const std::vector<double> odd{std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()};
    pixelVertices(odd, 0, odd, {}, {}, out);
    for (const PixelVertex& vertex : out) {
        EXPECT_LE(std::abs(vertex.column), FarthestPixel);
        EXPECT_LE(std::abs(vertex.row), FarthestPixel + 1);
    }
}

TEST(SegmentSpans, InsideOneColumnEveryRowBetweenTheEnds)
{
    EXPECT_EQ(segmentPixels({4, 9}, {4, 6}), (Pixels{{4, 6}, {4, 7}, {4, 8}, {4, 9}}));
    EXPECT_EQ(segmentPixels({4, 6}, {4, 6}), (Pixels{{4, 6}}));
}

TEST(SegmentSpans, FlatLinesOnePixelPerColumnSteepOnesOnePerRow)
{
    // 4 columns, 1 row up: the row changes halfway, a half rounding up.
    EXPECT_EQ(segmentPixels({0, 10}, {4, 11}), (Pixels{{0, 10}, {1, 10}, {2, 11}, {3, 11}, {4, 11}}));
    EXPECT_EQ(segmentPixels({4, 11}, {0, 10}), segmentPixels({0, 10}, {4, 11}));  // either way round
    // 45 degrees: flat, one pixel per column.
    EXPECT_EQ(segmentPixels({0, 0}, {3, -3}), (Pixels{{0, 0}, {1, -1}, {2, -2}, {3, -3}}));
    // 1 column, 5 rows: the upper half in the first column.
    EXPECT_EQ(segmentPixels({0, 0}, {1, 5}), (Pixels{{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}, {1, 5}}));
    EXPECT_EQ(segmentPixels({1, 5}, {0, 0}), segmentPixels({0, 0}, {1, 5}));
    EXPECT_EQ(segmentPixels({0, 5}, {1, 0}), (Pixels{{0, 5}, {0, 4}, {0, 3}, {1, 2}, {1, 1}, {1, 0}}));
}

TEST(SegmentSpans, ClipLimitsTheWorkAndThePixels)
{
    const PixelClip plot{0, 0, 100, 50};
    // From far above the plot to inside it: only the rows inside are walked.
    const PixelVertex far{-3, -500000000};
    const PixelVertex inside{60, 20};
    Pixels expected;
    for (const auto& pixel : segmentPixels(far, inside, {-1000, -1000, 1000, 51}))
        if (pixel.first >= 0 && pixel.first < 100 && pixel.second >= 0) expected.insert(pixel);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(segmentPixels(far, inside, plot), expected);
    EXPECT_TRUE(segmentPixels({-10, 5}, {-2, 7}, plot).empty());
    EXPECT_TRUE(segmentPixels({5, 60}, {9, 70}, plot).empty());
}

// A polyline as columns of first, highest, lowest and last vertex covers
// exactly the pixels of all its segments: spikes, gaps and steep runs included.
TEST(PolylineSpans, SameAsEverySegmentOnItsOwn)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0, 1);
    const PixelClip plot{20, 5, 780, 380};
    for (int trial = 0; trial < 60; ++trial) {
        const int count = trial % 3 == 0 ? 150 : 5050;
        const double pixelsPerPoint = (trial % 4 == 0 ? 2.5 : 1.0) * 760.0 / count;
        std::vector<double> xs, ys;
        double y = 200;
        for (int d = 0; d < count; ++d) {
            if (unit(random) < 0.01) continue;  // an empty line: a gap in x
            y = trial % 2 ? std::clamp(y + (unit(random) - 0.5) * 4, 0.0, 400.0) : 200 + 80 * std::sin(d * 0.01 + trial);
            if (unit(random) < 0.005) y = unit(random) < 0.5 ? -4000 : 90;  // spikes, some far outside
            xs.push_back(d);
            ys.push_back(y);
        }
        const auto snapped = vertices(xs, ys, {pixelsPerPoint, 20.3 - (trial % 4 == 0 ? 700 : 0)}, {1, 0});
        ASSERT_EQ(polyline(snapped, plot), everySegment(snapped, plot)) << "trial " << trial;
    }
}

TEST(PolylineSpans, ColumnsVisitedTwiceAndSinglePoints)
{
    const std::vector<PixelVertex> back{{5, 1}, {5, 9}, {8, 4}, {5, 3}, {5, 2}, {2, 7}};
    EXPECT_EQ(polyline(back, kWide), everySegment(back, kWide));
    const std::vector<PixelVertex> one{{3, 3}};
    EXPECT_EQ(polyline(one, kWide), (Pixels{{3, 3}}));
    EXPECT_TRUE(polyline({}, kWide).empty());
}

// Points are taken two at a time where the processor can: each must land
// where taking it on its own puts it, wherever it stands in the list.
TEST(PixelVertices, TwoAtATimeAsOneAtATime)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> values{0.0,   -0.0,     0.5,  -0.5,     1 - 1e-12, -1e-12, 2.5,  -2.5, 1e9,
                                     -1e9,  FarthestPixel - 0.5, -FarthestPixel - 0.5, nan, inf, -inf, 123.999,
                                     -7.0000001, 1e300};
    const auto expected = [](double value) {  // the whole number at or below, within reach
        value = value < FarthestPixel ? value : FarthestPixel;
        value = value > -FarthestPixel ? value : -FarthestPixel;
        return static_cast<int>(std::floor(value));
    };
    for (const std::size_t offset : {0u, 1u}) {  // every value at an even and at an odd place
        std::vector<double> xs(offset, 0.0);
        xs.insert(xs.end(), values.begin(), values.end());
        std::vector<double> ys(xs.rbegin(), xs.rend());
        std::vector<PixelVertex> out(xs.size());
        pixelVertices(xs, 0.25, ys, {2, -0.5}, {-1, 0.25}, out);  // x: (x + 0.25) * 2 - 0.5, y: 0.25 - y
        for (std::size_t i = 0; i < xs.size(); ++i) {
            EXPECT_EQ(out[i].column, expected((xs[i] + 0.25) * 2 - 0.5)) << xs[i];
            EXPECT_EQ(out[i].row, expected((0.25 - ys[i]) + 0.5)) << ys[i];
        }
    }
}

// --- A frame's columns ---------------------------------------------------------

std::vector<ColumnSpan> randomSpans(std::mt19937& random, int width, int height, int count)
{
    std::uniform_int_distribution<int> column(0, width - 1);
    std::uniform_int_distribution<int> row(0, height - 1);
    std::vector<ColumnSpan> spans;
    for (int i = 0; i < count; ++i) {
        const int a = row(random);
        const int b = std::min(height - 1, a + row(random) % 4);  // mostly short, as a curve's are
        spans.push_back({column(random), a, b});
    }
    return spans;
}

TEST(PaintedColumns, EachColumnHoldsItsSpansInTheOrderDrawn)
{
    std::mt19937 random(7);
    const std::vector<std::vector<ColumnSpan>> spans{randomSpans(random, 12, 30, 40), {},
                                                     randomSpans(random, 12, 30, 25)};
    const std::vector<SpanLayer> layers{{spans[0], 1}, {spans[1], 2}, {spans[2], 3}};
    PaintedColumns columns;
    columns.assign(12, layers);
    ASSERT_EQ(columns.width(), 12);
    for (int column = 0; column < 12; ++column) {
        std::vector<PaintedSpan> expected;
        for (const SpanLayer& layer : layers)
            for (const ColumnSpan& span : layer.spans)
                if (span.column == column) expected.push_back({span.top, span.bottom, layer.colour});
        const auto held = columns.column(column);
        EXPECT_EQ(std::vector<PaintedSpan>(held.begin(), held.end()), expected) << column;
    }
    columns.assign(5, {});
    for (int column = 0; column < 5; ++column) EXPECT_TRUE(columns.column(column).empty());
}

// A frame drawn over and over, columns alike and unlike in its background,
// spans overlapping in one colour and in several: after each draw it holds
// what the background with that draw's spans painted on it holds.
TEST(SpanFrame, EachDrawLeavesTheBackgroundAndItsSpans)
{
    constexpr int width = 40;
    constexpr int height = 24;
    constexpr int top = 2;  // rows top...bottom - 1 may hold spans
    constexpr int bottom = 21;
    constexpr PixelClip clip{0, top, width, bottom};
    std::vector<std::uint32_t> background(width * height);
    const auto paintBackground = [&](std::uint32_t colour) {
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                background[row * width + column] = column % 9 == 4 || row % 7 == 3 ? 0xc0c0c0 : colour + (row < 10);
        for (const auto& [column, row] : {std::pair{20, 15}, {7, 5}, {33, 18}}) background[row * width + column] = 0;
    };
    paintBackground(0xffffff);
    std::vector<std::uint32_t> frame = background;
    SpanFrame drawn;
    drawn.setBackground({background.data(), width, width}, clip);

    std::mt19937 random(11);
    std::vector<std::vector<ColumnSpan>> spans(3);
    for (int step = 0; step < 60; ++step) {
        if (step == 20) {  // a new background: the frame is made from it anew
            paintBackground(0x203040);
            frame = background;
            drawn.setBackground({background.data(), width, width}, clip);
        } else if (step == 40) {  // the frame made from the background anew
            frame = background;
            drawn.forget();
        }
        // Most steps change one layer only, some none.
        const int changed = step % 5 == 4 ? -1 : static_cast<int>(random() % 3);
        for (int layer = 0; layer < 3; ++layer)
            if (step == 0 || layer == changed) {
                spans[layer] = randomSpans(random, width, bottom - top, 15);
                for (ColumnSpan& span : spans[layer]) span.top += top, span.bottom += top;
            }
        const std::vector<SpanLayer> layers{{spans[0], 0xff0000}, {spans[1], 0x00ff00}, {spans[2], 0xff0000}};
        drawn.draw({frame.data(), width, width}, layers);

        std::vector<std::uint32_t> expected = background;
        for (const SpanLayer& layer : layers)
            for (const ColumnSpan& span : layer.spans)
                for (int row = span.top; row <= span.bottom; ++row) expected[row * width + span.column] = layer.colour;
        ASSERT_EQ(frame, expected) << "step " << step;
    }
}

}  // namespace
}  // namespace incubator
