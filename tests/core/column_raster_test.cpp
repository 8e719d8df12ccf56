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
    std::vector<PixelVertex> out;
    appendPixelVertices(xs, 0, ys, toX, toY, out);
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
    std::vector<PixelVertex> out;
    const std::vector<double> xs{10, 11};
    const std::vector<double> ys{40, 1e300};
    appendPixelVertices(xs, -10, ys, {2, 5}, {-3, 200}, out);  // x: (x - 10) * 2 + 5, y: 200 - 3y
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], (PixelVertex{5, 80}));
    EXPECT_EQ(out[1], (PixelVertex{7, -static_cast<int>(FarthestPixel)}));

    out.clear();
    const std::vector<double> odd{std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()};
    appendPixelVertices(odd, 0, odd, {}, {}, out);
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

}  // namespace
}  // namespace incubator
