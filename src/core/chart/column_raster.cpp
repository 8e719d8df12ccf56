// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/chart/column_raster.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// floorWithinReach of two values at once, the whole numbers in the low half.
__m128i floorWithinReach(__m128d value)
{
    value = _mm_min_pd(value, _mm_set1_pd(FarthestPixel));  // not a number becomes FarthestPixel
    value = _mm_max_pd(value, _mm_set1_pd(-FarthestPixel));
    const __m128i truncated = _mm_cvttpd_epi32(value);
    const __m128d above = _mm_cmplt_pd(value, _mm_cvtepi32_pd(truncated));  // all ones: truncated one too high
    return _mm_add_epi32(truncated, _mm_shuffle_epi32(_mm_castpd_si128(above), _MM_SHUFFLE(3, 3, 2, 0)));
}
#endif

inline void appendClipped(long long column, long long top, long long bottom, const PixelClip& clip,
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

void pixelVertices(std::span<const double> xs, double xShift, std::span<const double> ys, const LinearMap& toPixelX,
                   const LinearMap& toPixelY, std::span<PixelVertex> out)
{
    PixelVertex* const vertices = out.data();
    std::size_t i = 0;
#if defined(__SSE2__)
    // Two points at a time, with the same arithmetic as the one at a time below.
    const __m128d shift = _mm_set1_pd(xShift);
    const __m128d xScale = _mm_set1_pd(toPixelX.scale);
    const __m128d xOffset = _mm_set1_pd(toPixelX.offset);
    const __m128d yScale = _mm_set1_pd(toPixelY.scale);
    const __m128d yOffset = _mm_set1_pd(toPixelY.offset);
    const __m128d half = _mm_set1_pd(0.5);
    for (; i + 2 <= xs.size(); i += 2) {
        const __m128d x = _mm_add_pd(_mm_mul_pd(_mm_add_pd(_mm_loadu_pd(&xs[i]), shift), xScale), xOffset);
        const __m128d y = _mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_loadu_pd(&ys[i]), yScale), yOffset), half);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(vertices + i),
                         _mm_unpacklo_epi32(floorWithinReach(x), floorWithinReach(y)));
    }
#endif
    for (; i < xs.size(); ++i)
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

void SpanFrame::setBackground(const PixelRows& background, const PixelClip& clip)
{
    top_ = clip.top;
    sourceRows_.clear();
    const std::uint32_t* source = nullptr;
    for (int row = clip.top; row < clip.bottom; ++row) {
        const std::uint32_t* const line = background.pixels + row * background.rowPitch;
        if (!source || !std::equal(line + clip.left, line + clip.right, source + clip.left)) source = line;
        sourceRows_.push_back(source);
    }
    forget();
}

void SpanFrame::forget()
{
    drawn_.assign(0, {});
}

void SpanFrame::draw(const PixelRows& frame, std::span<const SpanLayer> layers)
{
    if (drawn_.width() != frame.width) drawn_.assign(frame.width, {});
    next_.assign(frame.width, layers);
    for (int column = 0; column < frame.width; ++column) {
        const std::span<const PaintedSpan> before = drawn_.column(column);
        const std::span<const PaintedSpan> after = next_.column(column);
        if (std::ranges::equal(before, after)) continue;
        std::uint32_t* const top = frame.pixels + column;
        for (const PaintedSpan& span : before)
            for (int row = span.top; row <= span.bottom; ++row) top[row * frame.rowPitch] = background(column, row);
        for (const PaintedSpan& span : after)
            for (int row = span.top; row <= span.bottom; ++row) top[row * frame.rowPitch] = span.colour;
    }
    std::swap(drawn_, next_);
}

}  // namespace incubator
