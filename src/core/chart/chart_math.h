// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Arithmetic of the history chart: which history lines a chart window shows,
// the value range set by the two vertical bars, the history bar, the cursor
// readout, and the zoom, pixel and tick arithmetic of the chart control.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace incubator {

// --- Window of history lines ------------------------------------------------

// The window is never shorter than this; the length bar adds its position.
inline constexpr int MinChartWindowLength = 50;

// Window length in samples (and the x axis length) for a position of the length bar.
int chartWindowLength(int xScalePosition);

// Positions d in [first, end) of a window.
struct PositionSpan {
    int first = 0;
    int end = 0;
};

// The window of `length` samples that ends at line `newestLine`: the sample
// at window position d (0 = oldest) is line firstLine + d and is drawn at x = d.
struct ChartWindow {
    int newestLine = 0;
    int length = 0;
    int firstLine = 0;          // newestLine - length + 1, negative while the history is short
    int beginPointIndex = 0;    // firstLine once it is above 2, else newestLine
    int endPointIndex = 0;      // newestLine

    // Whether the first line is far enough in to name the window's start
    // (a first line of 0, 1 or 2 does not count).
    bool hasBeginLine() const { return firstLine > 2; }
    int lineAt(int position) const { return firstLine + position; }
    // Positions whose line lies in [0, lineLimit): the caller passes the number
    // of lines that hold samples, so no position reads before the history or
    // past the sample arrays.
    PositionSpan positionsWithLines(int lineLimit) const;
};

ChartWindow chartWindow(int newestLine, int length);

// What a rebuild puts into the curves besides the window's samples: the
// window length, the curves chosen, the heater trace's offset and height
// (none: the height's text is not a number).
struct ChartFill {
    int length = 0;
    bool t1 = false;
    bool t2 = false;
    bool t3 = false;
    bool humidity = false;
    bool heaterTrace = false;
    double heaterOffset = 0;
    std::optional<double> heaterHeight;

    friend bool operator==(const ChartFill&, const ChartFill&) = default;
};

// A rebuild whose curves were drawn in full.
struct DrawnChart {
    int newestLine = 0;
    ChartFill fill;
};

// Whether the rebuild for `newestLine` with `fill` shows the last one's
// window moved on by one line, with the same fill: its curves can then slide
// one position left and take the new line's sample instead of being refilled.
bool slidesByOneLine(const std::optional<DrawnChart>& last, int newestLine, const ChartFill& fill);

// --- Value range --------------------------------------------------------------

struct AxisRange {
    double min = 0;
    double max = 0;

    double span() const { return max - min; }
    double centre() const { return (min + max) / 2; }
};

bool operator==(const AxisRange& a, const AxisRange& b);

// Maximum of the level bar, whose top stands for high values.
inline constexpr int LevelBarMaximum = 700;
inline constexpr int GainBarMaximum = 240;

// Value range for the positions of the gain bar (narrows the range, 0...240)
// and the level bar (moves it, 0...700).
AxisRange chartValueRange(int gainPosition, int levelPosition);

// --- Fit to the curves --------------------------------------------------------

// The values that some positions of the two bars bring into view. The 255
// of a sample without humidity lies beyond.
inline constexpr AxisRange ShowableValues{-20, 100};

// The lowest and the highest of the curves' values within ShowableValues;
// none when no value lies there.
std::optional<AxisRange> showableSpan(const std::vector<std::vector<double>>& curves);

struct ValueBarPositions {
    int gain = 0;
    int level = 0;

    friend bool operator==(const ValueBarPositions&, const ValueBarPositions&) = default;
};

// The bar positions whose value range holds `values` with a tenth of their
// span (at least half a unit) to spare on either side: centred on them as far
// as the level bar reaches, and as narrow as the gain bar allows. Values that
// no range holds whole keep the range's middle in view.
ValueBarPositions valueBarsShowing(const AxisRange& values);

// --- History bar --------------------------------------------------------------

struct HistoryBarScroll {
    int position = 0;                 // the bar's position, clamped to the last line
    std::optional<int> newestLine;    // line to rebuild the chart for; none: leave the chart
};

HistoryBarScroll historyBarScroll(int position, int barMax, int lineCount);

// The bar's hint: the line at its position, CR LF, "строка <position>, всего
// <lineCount>"; nothing (hint unchanged) while the history has outgrown the bar.
std::optional<std::string> historyBarHint(std::string_view lineText, int position, int barMax, int lineCount);

// --- Cursor readout -----------------------------------------------------------

// Nearest integer, a half going to the even neighbour.
long long roundHalfEven(double value);

struct CursorReadout {
    std::optional<int> line;    // line to fill the floating window from; none: hide it
    bool lineInStatus = false;  // the status label shows that line; otherwise the cursor level
};

// What the cursor at window position `x` reads, for the window last drawn.
// A line may lie outside the history; it then reads as an empty text.
CursorReadout cursorReadout(int beginPointIndex, int endPointIndex, double maxXValue, double x);

// The cursor level of the floating window: "05,270".
std::string cursorLevelText(double y);

// Caption of the status label: the line text and its 1-based number, or the
// cursor level as "05,3".
std::string currentStrCaption(const CursorReadout& readout, std::string_view lineText, double y);

// --- Zoom ---------------------------------------------------------------------

inline constexpr int FullScalePercent = 100;

// A scale below 100 % shows the whole range, the same as 100 %.
int effectiveScale(int scalePercent);

// `part` moved to lie inside `full`; a part wider than `full` becomes `full`.
AxisRange keptInside(const AxisRange& part, const AxisRange& full);

// Where `value` lies in `full`: 0 at min, 1 at max; 0.5 for an empty range.
double relativePosition(const AxisRange& full, double value);

// The visible part of `full` at `scalePercent`: its span divided by
// scale/100, centred on the zoom point (given relative to `full`, so that it
// follows new axis limits), kept inside `full`. An empty or inverted range is
// shown as it is.
AxisRange zoomedRange(const AxisRange& full, int scalePercent, double zoomPoint);

// Zoom point that keeps `anchor` at the same place in the view when the view
// `visible` of `full` changes to `newScalePercent`; within 0...1.
double anchoredZoomPoint(const AxisRange& full, const AxisRange& visible, double anchor, int newScalePercent);

// --- Pixels -------------------------------------------------------------------

struct PixelRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// value * scale + offset: one axis of a mapping, for long runs of values.
struct LinearMap {
    double scale = 1;
    double offset = 0;

    double operator()(double value) const { return value * scale + offset; }
};

// Maps the visible ranges onto a plot rectangle: x grows to the right, y
// upwards. Pixel to value needs a non-empty area, value to pixel non-empty ranges.
struct PlotMapping {
    PixelRect area;
    AxisRange x;
    AxisRange y;

    double toPixelX(double value) const;
    double toPixelY(double value) const;
    double toValueX(double pixel) const;
    double toValueY(double pixel) const;
    // toPixelX and toPixelY to within rounding.
    LinearMap xToPixel() const;
    LinearMap yToPixel() const;

    friend bool operator==(const PlotMapping&, const PlotMapping&) = default;
};

// --- Ticks --------------------------------------------------------------------

// Step of 1, 2 or 5 times a power of ten that puts at most `maxTicks` steps
// into `span`, and at least `minimumStep`; 0 for an empty or non-finite span.
double niceTickStep(double span, int maxTicks, double minimumStep = 0);

// More ticks than this on one axis mean a step unfit for the range.
inline constexpr int MaxTickCount = 1000;

// The multiples of `step` within `range`, ascending; none when there would be
// more than MaxTickCount.
std::vector<double> tickValues(const AxisRange& range, double step);

// Digits after the comma that show every multiple of a 1-2-5 `step` exactly.
int tickDecimals(double step);

}  // namespace incubator
