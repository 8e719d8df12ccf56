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
//
// A frame's spans, grouped by column, tell which columns two frames drawn
// over the same background differ in: only those need drawing again.

#include "core/chart/chart_math.h"

#include <cstdint>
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

// out[i] := the vertex of the point (xs[i] + xShift, ys[i]), mapped to
// device pixels by toPixelX and toPixelY: the pixel that holds the position,
// its column the whole part of x, its row y rounded (half up). `out` holds
// as many vertices as there are points.
void pixelVertices(std::span<const double> xs, double xShift, std::span<const double> ys, const LinearMap& toPixelX,
                   const LinearMap& toPixelY, std::span<PixelVertex> out);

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

// Spans drawn in one colour, over those drawn before them.
struct SpanLayer {
    std::span<const ColumnSpan> spans;
    std::uint32_t colour = 0;
};

// Rows top...bottom of a column, drawn in `colour`.
struct PaintedSpan {
    int top = 0;
    int bottom = 0;
    std::uint32_t colour = 0;

    friend bool operator==(const PaintedSpan&, const PaintedSpan&) = default;
};

// The spans of a frame's layers, column by column, each column's in the
// order they were drawn. Over the same background, a column whose list is
// the same in two frames has the same pixels in both.
class PaintedColumns {
public:
    // The spans of `layers`, drawn first to last, on a frame of `width`
    // columns that holds every span.
    void assign(int width, std::span<const SpanLayer> layers);

    int width() const { return width_; }
    std::span<const PaintedSpan> column(int index) const
    {
        const auto at = static_cast<std::size_t>(index);
        return std::span(spans_).subspan(starts_[at], starts_[at + 1] - starts_[at]);
    }

private:
    int width_ = 0;
    std::vector<std::size_t> starts_;  // column c holds spans_[starts_[c], starts_[c + 1])
    std::vector<PaintedSpan> spans_;
};

// 32-bit pixels: `width` columns, each row `rowPitch` pixels after the one above.
struct PixelRows {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    std::ptrdiff_t rowPitch = 0;
};

// Spans drawn into a frame over a background: the next frame puts back and
// draws again only the columns whose spans changed. What it puts back comes
// from the background, each run of equal rows read from its first row (the
// plot's rows between two grid lines are alike): the few rows read stay in
// the processor's cache, where the whole background would not.
class SpanFrame {
public:
    // The background of `clip`, which holds every span drawn from now on;
    // the frame holds the background alone. The background's pixels must
    // stay as they are while it is drawn over.
    void setBackground(const PixelRows& background, const PixelClip& clip);
    // The frame holds the background alone again.
    void forget();
    // Draws `layers`, first to last, into `frame`, which holds the
    // background with the spans of the last draw (unless forgotten since)
    // and is as wide as the background.
    void draw(const PixelRows& frame, std::span<const SpanLayer> layers);

private:
    std::uint32_t background(int column, int row) const
    {
        return sourceRows_[static_cast<std::size_t>(row - top_)][column];
    }

    int top_ = 0;
    std::vector<const std::uint32_t*> sourceRows_;  // for each row of the clip, the first of its run
    PaintedColumns drawn_;
    PaintedColumns next_;
};

}  // namespace incubator
