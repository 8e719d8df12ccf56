// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One-pixel polylines drawn as vertical runs of pixels, one pixel column at a
// time: a column's pixels follow from its first, highest, lowest and last
// point alone, so a curve of many points per column costs what its columns
// cost.
//
// Every point is snapped to a pixel: its column and its row. A segment
// inside one column covers the rows between its ends; a segment between
// columns is drawn as a thin straight line: one pixel per column where it
// runs flatter than 45 degrees, one pixel per row where it runs steeper.
// A polyline covers the pixels of all its segments.

#include "core/chart/chart_math.h"

#include <span>
#include <vector>

namespace incubator {

// A polyline's point in device pixels, snapped.
struct PixelVertex {
    int column = 0;
    int row = 0;

    friend bool operator==(const PixelVertex&, const PixelVertex&) = default;
};

// Positions further away than this many pixels are drawn as if they lay at
// this distance.
inline constexpr double FarthestPixel = 1 << 29;

// Appends the vertices of the points (xs[i] + xShift, ys[i]), mapped to
// device pixels by toPixelX and toPixelY: each the pixel that holds the
// position, its column the whole part of x, its row y rounded (half up).
void appendPixelVertices(std::span<const double> xs, double xShift, std::span<const double> ys,
                         const LinearMap& toPixelX, const LinearMap& toPixelY, std::vector<PixelVertex>& out);

// Rows top...bottom (both included) of one pixel column.
struct ColumnSpan {
    int column = 0;
    int top = 0;
    int bottom = 0;

    friend bool operator==(const ColumnSpan&, const ColumnSpan&) = default;
};

// The pixels drawing may touch: columns [left, right), rows [top, bottom).
struct PixelClip {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Appends the spans of the segment from `a` to `b`, inside `clip`.
void appendSegmentSpans(PixelVertex a, PixelVertex b, const PixelClip& clip, std::vector<ColumnSpan>& out);

// Appends the spans of the polyline through `vertices`, inside `clip`: the
// pixels of all its segments. Consecutive vertices in one column come down
// to the rows between their highest and lowest, then the segment from the
// column's last vertex to the next column's first is drawn.
void appendPolylineSpans(std::span<const PixelVertex> vertices, const PixelClip& clip, std::vector<ColumnSpan>& out);

}  // namespace incubator
