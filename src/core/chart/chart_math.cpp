// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/chart/chart_math.h"

#include "core/common/decimal_text.h"

#include <algorithm>
#include <cmath>

namespace incubator {

// Turns bar positions, line numbers and cursor coordinates into the numbers a history chart is
// drawn from; the functions keep no state, so a result depends on the arguments alone. A window is
// built from its newest line backwards, and the cursor readout takes the begin and end indices of
// such a window. Zooming works on ranges: a zoom point relative to the full range gives the
// visible part, which a pixel mapping then places in a rectangle. Tick steps come first, since the
// tick values and their decimals are both derived from the step.
int chartWindowLength(int xScalePosition)
{
    return xScalePosition + MinChartWindowLength;
}

PositionSpan ChartWindow::positionsWithLines(int lineLimit) const
{
    const int first = std::max(0, -firstLine);
    const int end = std::clamp(lineLimit - firstLine, first, std::max(first, length));
    return {first, end};
}

ChartWindow chartWindow(int newestLine, int length)
{
    ChartWindow window;
    window.newestLine = newestLine;
    window.length = length;
    window.firstLine = newestLine - length + 1;
    // With begin equal to end, cursorReadout's first branch fails for every position from 0 up,
    // and the line is counted back from the axis end instead.
    window.beginPointIndex = window.hasBeginLine() ? window.firstLine : newestLine;
    window.endPointIndex = newestLine;
    return window;
}

bool slidesByOneLine(const std::optional<DrawnChart>& last, int newestLine, const ChartFill& fill)
{
    // The window length is part of the fill, so a changed length also forces a refill.
    return last && last->newestLine + 1 == newestLine && last->fill == fill;
}

bool operator==(const AxisRange& a, const AxisRange& b)
{
    return a.min == b.min && a.max == b.max;
}

AxisRange chartValueRange(int gainPosition, int levelPosition)
{
    // Level 700 with gain 0 gives -20...30, level 0 gives 50...100. At gain 240 each end moves in
    // by 24, which leaves a height of 2, so the ends never meet within the bars' ranges.
    const double middleBase = (LevelBarMaximum - levelPosition) / 10.0;
    const double narrowing = gainPosition / 10.0;
    return {middleBase - 20 + narrowing, middleBase + 30 - narrowing};
}

std::optional<AxisRange> showableSpan(const std::vector<std::vector<double>>& curves)
{
    std::optional<AxisRange> span;
    for (const std::vector<double>& values : curves)
        for (const double value : values) {
            if (!(value >= ShowableValues.min && value <= ShowableValues.max)) continue;  // NaN as well
            if (!span) span = AxisRange{value, value};
            span->min = std::min(span->min, value);
            span->max = std::max(span->max, value);
        }
    return span;
}

// chartValueRange's range has its middle at (LevelBarMaximum - level) / 10 + 5
// and the height 50 - gain / 5.
ValueBarPositions valueBarsShowing(const AxisRange& values)
{
    // For 20...30 the spare is 1 and the level 500, whose middle is 25; the height 12 gives gain
    // 190, and chartValueRange(190, 500) is 19...31.
    const double spare = std::max(values.span() / 10, 0.5);
    const long wantedLevel = std::lround(LevelBarMaximum - (values.centre() - 5) * 10);
    const int level = static_cast<int>(std::clamp<long>(wantedLevel, 0, LevelBarMaximum));
    const double middle = chartValueRange(0, level).centre();
    // Measured from the middle the level bar really reaches, which differs from the values' centre
    // once the level is rounded or clamped; the farther side decides.
    const double height = 2 * std::max(middle - (values.min - spare), values.max + spare - middle);
    // Rounding down errs towards a taller range, so the spare is not cut. A height above 50 gives
    // a negative gain, which the clamp turns into 0.
    const double gain = std::floor((50 - height) * 5);
    return {static_cast<int>(std::clamp<double>(gain, 0, GainBarMaximum)), level};
}

HistoryBarScroll historyBarScroll(int position, int barMax, int lineCount)
{
    const int lastLine = lineCount - 1;
    HistoryBarScroll scroll;
    scroll.position = std::min(position, lastLine);
    if (scroll.position > 0) scroll.newestLine = lastLine - (barMax - scroll.position);
    return scroll;
}

std::optional<std::string> historyBarHint(std::string_view lineText, int position, int barMax, int lineCount)
{
    if (lineCount - 1 > barMax) return std::nullopt;
    std::string hint(lineText);
    hint += "\r\nстрока " + std::to_string(position) + ", всего " + std::to_string(lineCount);
    return hint;
}

long long roundHalfEven(double value)
{
    const double floor = std::floor(value);
    const double fraction = value - floor;
    auto rounded = static_cast<long long>(floor);
    // 2.5 stays 2 and 3.5 becomes 4. Comparing the remainder with 0 also works for negative odd
    // floors, where it is -1: -2.5 has floor -3 and becomes -2.
    if (fraction > 0.5 || (fraction == 0.5 && rounded % 2 != 0)) ++rounded;
    return rounded;
}

CursorReadout cursorReadout(int beginPointIndex, int endPointIndex, double maxXValue, double x)
{
    const long long position = roundHalfEven(x);
    if (beginPointIndex + position < endPointIndex) {
        return {static_cast<int>(beginPointIndex + position), true};
    }
    // At and right of the newest sample, and everywhere while the window is
    // not yet full: count back from the newest line by the distance to the
    // axis end.
    if (endPointIndex >= maxXValue - x) {
        return {static_cast<int>(endPointIndex - (roundHalfEven(maxXValue) - position)), false};
    }
    return {std::nullopt, false};
}

std::string cursorLevelText(double y)
{
    return formatFixed(y, 3);
}

std::string currentStrCaption(const CursorReadout& readout, std::string_view lineText, double y)
{
    if (!readout.lineInStatus) return formatFixed(y, 1);
    return std::string(lineText) + "    Стр. " + std::to_string(*readout.line + 1);
}

int effectiveScale(int scalePercent)
{
    return std::max(scalePercent, FullScalePercent);
}

AxisRange keptInside(const AxisRange& part, const AxisRange& full)
{
    // Tested first, because a wider part moved to one end would still stick out at the other.
    if (part.span() >= full.span()) return full;
    if (part.min < full.min) return {full.min, full.min + part.span()};
    if (part.max > full.max) return {full.max - part.span(), full.max};
    return part;
}

double relativePosition(const AxisRange& full, double value)
{
    return full.span() > 0 ? (value - full.min) / full.span() : 0.5;
}

AxisRange zoomedRange(const AxisRange& full, int scalePercent, double zoomPoint)
{
    if (!(full.span() > 0)) return full;
    // For 0...50 at 200 % and zoom point 0.1 this gives -7.5...17.5, which keptInside moves to
    // 0...25.
    const double halfSpan = full.span() * FullScalePercent / effectiveScale(scalePercent) / 2;
    const double centre = full.min + zoomPoint * full.span();
    return keptInside({centre - halfSpan, centre + halfSpan}, full);
}

double anchoredZoomPoint(const AxisRange& full, const AxisRange& visible, double anchor, int newScalePercent)
{
    const double newSpan = full.span() * FullScalePercent / effectiveScale(newScalePercent);
    // Zooming 0...100 to 200 % around 30 gives newMin 15 and zoom point 0.4; zoomedRange then
    // shows 15...65, with 30 still at 0.3 of the view.
    const double newMin = anchor - relativePosition(visible, anchor) * newSpan;
    return std::clamp(relativePosition(full, newMin + newSpan / 2), 0.0, 1.0);
}

double PlotMapping::toPixelX(double value) const
{
    return area.left + (value - x.min) / x.span() * area.width;
}

double PlotMapping::toPixelY(double value) const
{
    return area.top + (y.max - value) / y.span() * area.height;
}

LinearMap PlotMapping::xToPixel() const
{
    const double scale = area.width / x.span();
    return {scale, area.left - x.min * scale};
}

LinearMap PlotMapping::yToPixel() const
{
    // Negative because pixel rows grow downwards: y 0...50 on top 10 and height 100 gives scale -2
    // and offset 110, so 50 lands on 10 and 0 on 110.
    const double scale = -area.height / y.span();
    return {scale, area.top - y.max * scale};
}

double PlotMapping::toValueX(double pixel) const
{
    return x.min + (pixel - area.left) / area.width * x.span();
}

double PlotMapping::toValueY(double pixel) const
{
    return y.max - (pixel - area.top) / area.height * y.span();
}

double niceTickStep(double span, int maxTicks, double minimumStep)
{
    if (!(span > 0) || !std::isfinite(span) || maxTicks < 1) return 0;
    const double rough = span / maxTicks;
    const double decade = std::pow(10.0, std::floor(std::log10(rough)));
    // Stands when 5 * decade is still too small: span 50 with 6 ticks has a rough step of 8.33, so
    // the step is 10.
    double step = 10 * decade;
    for (const double multiple : {1.0, 2.0, 5.0}) {
        if (multiple * decade >= rough) {
            step = multiple * decade;
            break;
        }
    }
    return std::max(step, minimumStep);
}

std::vector<double> tickValues(const AxisRange& range, double step)
{
    std::vector<double> ticks;
    if (!(step > 0) || !std::isfinite(range.min) || !std::isfinite(range.max)) return ticks;
    // A tick within a millionth of a step of an end still counts: the ends
    // are often sums that miss a multiple by a rounding error.
    const double slack = 1e-6;
    const double first = std::ceil(range.min / step - slack);
    const double last = std::floor(range.max / step + slack);
    if (last - first > MaxTickCount) return ticks;
    for (double k = first; k <= last; ++k) {
        // Multiplied out from the whole number k, so rounding errors don't add up along the axis.
        const double value = k * step;
        ticks.push_back(value == 0 ? 0.0 : value);  // never a "-0" label
    }
    return ticks;
}

int tickDecimals(double step)
{
    // Step 0.05 gives 1.3, rounded up to 2 digits; steps of 1 and above give 0.
    if (!(step > 0) || !std::isfinite(step)) return 0;
    // The tolerance keeps 0.1 (whose logarithm may come out a hair above -1) at one digit.
    return std::max(0, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
}

}  // namespace incubator
