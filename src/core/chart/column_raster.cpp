// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/chart/column_raster.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace incubator {
namespace {

// The whole number at or below `value`, kept within FarthestPixel either
// way (not a number counts as far).
int floorWithinReach(double value)
{
    value = value < FarthestPixel ? value : FarthestPixel;
    value = value > -FarthestPixel ? value : -FarthestPixel;
    const auto truncated = static_cast<int>(value);
    return truncated - (value < truncated ? 1 : 0);
}

void appendClipped(long long column, long long top, long long bottom, const PixelClip& clip,
                   std::vector<ColumnSpan>& out)
{
    if (column < clip.left || column >= clip.right) return;
    top = std::max<long long>(top, clip.top);
    bottom = std::min<long long>(bottom, clip.bottom - 1);
    if (top <= bottom) out.push_back({static_cast<int>(column), static_cast<int>(top), static_cast<int>(bottom)});
}

// from + round(step * slope) for step = 0, 1, 2, ..., where slope = rise / run
// lies within -1...1 and a half rounds up; walked without a division per step.
class LineWalk {
public:
    LineWalk(long long from, long long rise, long long run, long long firstStep) : from_(from), rise_(rise), run_(run)
    {
        const long long numerator = 2 * firstStep * rise + run;  // 2 * run * (step * slope + 1/2)
        if (firstStep != 0)  // a line that starts outside the clip: the only division
            whole_ = numerator >= 0 ? numerator / (2 * run) : -((-numerator + 2 * run - 1) / (2 * run));
        remainder_ = numerator - whole_ * 2 * run;
    }
    long long value() const { return from_ + whole_; }
    void step()
    {
        remainder_ += 2 * rise_;
        if (remainder_ >= 2 * run_) {
            remainder_ -= 2 * run_;
            ++whole_;
        } else if (remainder_ < 0) {
            remainder_ += 2 * run_;
            --whole_;
        }
    }

private:
    long long from_, rise_, run_;
    long long whole_ = 0;
    long long remainder_ = 0;  // within 0 ... 2 * run - 1
};

// One pixel in each column from a to b (a left of b).
void appendFlatSegment(PixelVertex a, PixelVertex b, const PixelClip& clip, std::vector<ColumnSpan>& out)
{
    const long long first = std::max<long long>(a.column, clip.left);
    const long long last = std::min<long long>(b.column, clip.right - 1);
    if (first > last) return;
    LineWalk row(a.row, b.row - a.row, b.column - a.column, first - a.column);
    for (long long column = first; column <= last; ++column, row.step())
        appendClipped(column, row.value(), row.value(), clip, out);
}

// One pixel in each row from a to b, the rows of one column as one span.
void appendSteepSegment(PixelVertex a, PixelVertex b, const PixelClip& clip, std::vector<ColumnSpan>& out)
{
    if (a.row > b.row) std::swap(a, b);  // walk downwards; the columns then run either way
    const long long first = std::max<long long>(a.row, clip.top);
    const long long last = std::min<long long>(b.row, clip.bottom - 1);
    if (first > last) return;
    LineWalk column(a.column, b.column - a.column, b.row - a.row, first - a.row);
    long long spanTop = first;
    for (long long row = first; row <= last; ++row) {
        const long long spanColumn = column.value();
        column.step();
        if (row == last || column.value() != spanColumn) {
            appendClipped(spanColumn, spanTop, row, clip, out);
            spanTop = row + 1;
        }
    }
}

// A segment to the next column and at most one row up or down covers its
// two ends only, which their columns cover already.
bool endsOnly(PixelVertex a, PixelVertex b)
{
    return std::abs(b.column - a.column) == 1 && std::abs(b.row - a.row) <= 1;
}

}  // namespace

void appendPixelVertices(std::span<const double> xs, double xShift, std::span<const double> ys,
                         const LinearMap& toPixelX, const LinearMap& toPixelY, std::vector<PixelVertex>& out)
{
    const std::size_t start = out.size();
    out.resize(start + xs.size());
    PixelVertex* const vertices = out.data() + start;
    for (std::size_t i = 0; i < xs.size(); ++i)
        vertices[i] = {floorWithinReach(toPixelX(xs[i] + xShift)), floorWithinReach(toPixelY(ys[i]) + 0.5)};
}

void appendSegmentSpans(PixelVertex a, PixelVertex b, const PixelClip& clip, std::vector<ColumnSpan>& out)
{
    if (a.column > b.column) std::swap(a, b);
    if (a.column == b.column) {
        appendClipped(a.column, std::min(a.row, b.row), std::max(a.row, b.row), clip, out);
    } else if (std::abs(static_cast<long long>(b.row) - a.row) <= static_cast<long long>(b.column) - a.column) {
        appendFlatSegment(a, b, clip, out);
    } else {
        appendSteepSegment(a, b, clip, out);
    }
}

void appendPolylineSpans(std::span<const PixelVertex> vertices, const PixelClip& clip, std::vector<ColumnSpan>& out)
{
    for (std::size_t first = 0; first < vertices.size();) {
        const int column = vertices[first].column;
        int top = vertices[first].row;
        int bottom = top;
        std::size_t end = first + 1;
        for (; end < vertices.size() && vertices[end].column == column; ++end) {
            top = std::min(top, vertices[end].row);
            bottom = std::max(bottom, vertices[end].row);
        }
        appendClipped(column, top, bottom, clip, out);
        if (end < vertices.size() && !endsOnly(vertices[end - 1], vertices[end]))
            appendSegmentSpans(vertices[end - 1], vertices[end], clip, out);
        first = end;
    }
}

// A counting sort by column: one pass counts each column's spans, one puts
// them in place, keeping their order.
void PaintedColumns::assign(int width, std::span<const SpanLayer> layers)
{
    width_ = width;
    starts_.assign(static_cast<std::size_t>(width) + 1, 0);
    for (const SpanLayer& layer : layers)
        for (const ColumnSpan& span : layer.spans) ++starts_[static_cast<std::size_t>(span.column) + 1];
    for (std::size_t column = 1; column < starts_.size(); ++column) starts_[column] += starts_[column - 1];
    spans_.resize(starts_.back());
    for (const SpanLayer& layer : layers)
        for (const ColumnSpan& span : layer.spans)
            spans_[starts_[static_cast<std::size_t>(span.column)]++] = {span.top, span.bottom, layer.colour};
    // Each start has moved on to the next column's: move them back.
    for (std::size_t column = starts_.size() - 1; column > 0; --column) starts_[column] = starts_[column - 1];
    starts_[0] = 0;
}

}  // namespace incubator
