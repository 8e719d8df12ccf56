// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/overview/history_chart.h"

#include "core/common/decimal_text.h"
#include "core/overview/event_marks.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <vector>

namespace incubator {
namespace {

// Draws the recorded temperatures and humidity over time, and lets the operator zoom, pan and read
// off values. drawHistory() does all the painting from a store, a view and an optional cursor;
// Mapping turns seconds and values into pixels for each of its steps. Times are seconds relative
// to the store's origin. The widget holds the store, the view and the cursor; wheel, drag and keys
// all change the view through setView(), which keeps it within the data and asks for a repaint.
constexpr int kLeftMargin = 46;    // temperature labels
constexpr int kRightMargin = 36;   // humidity labels
constexpr int kTopMargin = 18;     // dates of the days
constexpr int kBottomMargin = 20;  // times
constexpr double kShortestSpan = 30;  // seconds across the chart at the deepest zoom

// Where values land: x from seconds, y from hundredths of a degree or percent.
struct Mapping {
    QRect plot;
    HistoryView view;
    // The axis stays at 20 to 42 degrees unless mappingFor() finds temperatures in the store.
    double temperatureLow = 2000;  // hundredths
    double temperatureHigh = 4200;

    // The end of the view lands on left + width, one pixel past plot.right(). seconds() is the
    // reverse. With 3600 s over 600 pixels from second 0, second 1800 lies 300 pixels from the
    // left.
    double x(double second) const { return plot.left() + (second - view.from) * plot.width() / view.span(); }
    double seconds(double px) const { return view.from + (px - plot.left()) * view.span() / plot.width(); }
    double yOfTemperature(double hundredths) const
    {
        return plot.bottom() - (hundredths - temperatureLow) * plot.height() / (temperatureHigh - temperatureLow);
    }
    double yOfHumidity(double percent) const { return plot.bottom() - percent * plot.height() / 100.0; }
    double y(Series series, double value) const
    {
        return series == Series::Humidity ? yOfHumidity(value) : yOfTemperature(value);
    }
};

// The temperature axis spans every temperature of the store, in whole degrees.
Mapping mappingFor(const QRect& area, const HistoryStore& store, const HistoryView& view)
{
    Mapping m;
    m.plot = area.adjusted(kLeftMargin, kTopMargin, -kRightMargin, -kBottomMargin);
    m.view = view;
    ValueRange all;
    for (Series s : {Series::T1, Series::T2, Series::T3}) all.include(store.range(s, 0, store.samples().size()));
    if (!all.empty) {
        // Half a degree of room is added before rounding outwards: 37.45 to 37.82 gives an axis
        // from 36 to 39. High therefore stays above low even when all values are equal, and
        // yOfTemperature() does not divide by zero.
        m.temperatureLow = std::floor(all.low / 100.0 - 0.5) * 100;
        m.temperatureHigh = std::ceil(all.high / 100.0 + 0.5) * 100;
    }
    return m;
}

std::tm localOf(const HistoryStore& store, double second)
{
    // Floor, not truncation, so that fractions before the origin also round to the earlier second:
    // -0.5 becomes -1.
    const std::time_t at = static_cast<std::time_t>(store.origin() + static_cast<std::int64_t>(std::floor(second)));
    std::tm local{};
    localtime_r(&at, &local);
    return local;
}

// A label whose left, middle or right (by `align`) is at x, centred on y:
// drawn at a point, which is much cheaper than laying text out in a box.
void drawLabel(QPainter& p, double x, double y, const QString& text, Qt::Alignment align)
{
    const QFontMetrics metrics = p.fontMetrics();
    const int width = metrics.horizontalAdvance(text);
    const double left = align & Qt::AlignRight ? x - width : align & Qt::AlignHCenter ? x - width / 2.0 : x;
    // drawText() takes the baseline, not the middle. With ascent 12 and descent 4 the baseline
    // lies 4 below y, and the text spans y - 8 to y + 8.
    p.drawText(QPointF(left, y + (metrics.ascent() - metrics.descent()) / 2.0), text);
}

QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

// `over` laid on `under` with its alpha, as an opaque colour.
QColor blended(const QColor& under, const QColor& over)
{
    const double a = over.alphaF();
    // For example 200 with alpha 22 of 255 over 255 gives 250.
    const auto mix = [a](int u, int o) { return int(std::lround(u * (1 - a) + o * a)); };
    return QColor(mix(under.red(), over.red()), mix(under.green(), over.green()), mix(under.blue(), over.blue()));
}

// Each day's bands, light over the background. Filled opaque (the blend
// worked out once, the overlap of the two bands on its own) because
// blending every pixel of a band costs more than drawing every curve.
void drawBands(QPainter& p, const Mapping& m, const HistoryStore& store, const QColor& background)
{
    const QColor humidity = blended(background, QColor(200, 100, 0, 22));
    const QColor temperature = blended(background, QColor(0, 160, 0, 28));
    const QColor both = blended(humidity, QColor(0, 160, 0, 28));
    for (const StoredDay& day : store.days()) {
        if (!day.bands || day.nextMidnight < m.view.from || day.midnight > m.view.to) continue;
        const double left = std::max<double>(m.plot.left(), m.x(day.midnight));
        const double right = std::min<double>(m.plot.right() + 1, m.x(day.nextMidnight));
        const DayBands& b = *day.bands;
        // The T1 limits times 10 are the hundredths the axis works in. Both rectangles grow
        // outwards to whole pixels, so their intersection below is exactly the area filled twice.
        const QRect t = QRectF(QPointF(left, m.yOfTemperature(b.t1High * 10)), QPointF(right, m.yOfTemperature(b.t1Low * 10))).toAlignedRect();
        const QRect h = QRectF(QPointF(left, m.yOfHumidity(b.humidityHigh)), QPointF(right, m.yOfHumidity(b.humidityLow))).toAlignedRect();
        p.fillRect(h, humidity);
        p.fillRect(t, temperature);
        // Comes last, since it replaces what the two fills left in the overlap.
        p.fillRect(t & h, both);
    }
}

void drawValueAxes(QPainter& p, const Mapping& m, const HistoryColours& colours)
{
    p.setPen(colours.grid);
    // A line for each degree up to a span of 12 degrees, every second degree beyond that.
    const int step = (m.temperatureHigh - m.temperatureLow) / 100 > 12 ? 200 : 100;
    for (double t = m.temperatureLow; t <= m.temperatureHigh; t += step) {
        const int y = int(std::lround(m.yOfTemperature(t)));
        p.setPen(colours.grid);
        p.drawLine(m.plot.left(), y, m.plot.right(), y);
        p.setPen(Qt::black);
        drawLabel(p, kLeftMargin - 4, y, QString::number(int(t / 100)) + QStringLiteral("°"), Qt::AlignRight);
    }
    p.setPen(colours.humidity);
    for (int h = 0; h <= 100; h += 20) {
        const int y = int(std::lround(m.yOfHumidity(h)));
        drawLabel(p, m.plot.right() + 4, y, QString::number(h) + QLatin1Char('%'), Qt::AlignLeft);
    }
}

// Time ticks a readable distance apart, on round local times.
void drawTimeAxis(QPainter& p, const Mapping& m, const HistoryStore& store, const HistoryColours& colours)
{
    static constexpr std::array<int, 15> kSteps = {1, 5, 10, 30, 60, 300, 600, 1800, 3600, 3 * 3600, 6 * 3600,
                                                   12 * 3600, 86400, 2 * 86400, 7 * 86400};
    const double perPixel = m.view.span() / m.plot.width();
    int step = kSteps.back();
    // Takes the shortest step that puts ticks at least 90 pixels apart. With 3600 s over 600
    // pixels a pixel is 6 s: 300 s gives 50 pixels, 600 s gives 100, so the step is 600 s. If none
    // is wide enough, the week stays.
    for (int s : kSteps)
        if (s / perPixel >= 90) {
            step = s;
            break;
        }
    const long offset = localOf(store, m.view.from).tm_gmtoff;
    // Ticks are rounded in local time, then converted back. Rounding the UTC seconds would put a
    // day's tick at UTC midnight, which for an offset of 10800 s is 03:00 local time.
    const double localFrom = double(store.origin()) + offset + m.view.from;
    for (double local = std::ceil(localFrom / step) * step; local < localFrom + m.view.span(); local += step) {
        const double second = local - offset - double(store.origin());
        const int x = int(std::lround(m.x(second)));
        p.setPen(colours.grid);
        p.drawLine(x, m.plot.bottom(), x, m.plot.bottom() + 3);
        const std::tm t = localOf(store, second);
        QString label = step >= 86400 ? twoDigits(t.tm_mday) + QLatin1Char('.') + twoDigits(t.tm_mon + 1)
                                      : twoDigits(t.tm_hour) + QLatin1Char(':') + twoDigits(t.tm_min);
        if (step < 60) label += QLatin1Char(':') + twoDigits(t.tm_sec);
        p.setPen(Qt::black);
        drawLabel(p, x, m.plot.bottom() + 3 + (kBottomMargin - 3) / 2.0, label, Qt::AlignHCenter);
    }
}

// Midnights as dashed lines.
void drawDayBoundaries(QPainter& p, const Mapping& m, const HistoryStore& store)
{
    p.setPen(QPen(QColor(120, 120, 120), 1, Qt::DashLine));
    for (const StoredDay& day : store.days()) {
        if (day.midnight < m.view.from || day.midnight > m.view.to) continue;
        const int x = int(std::lround(m.x(day.midnight)));
        p.drawLine(x, m.plot.top(), x, m.plot.bottom());
    }
}

// The date of each day above its part of the chart, where there is room.
void drawDayDates(QPainter& p, const Mapping& m, const HistoryStore& store)
{
    // A day narrower than 44 pixels has no room for its date. At 600 pixels, 7 days give about 85
    // pixels each, while 14 days give about 43 and no dates.
    if (86400 * m.plot.width() / m.view.span() < 44) return;
    p.save();
    p.setClipRect(QRect(m.plot.left(), 0, m.plot.width(), m.plot.top()));
    p.setPen(Qt::black);
    for (const StoredDay& day : store.days()) {
        if (day.nextMidnight < m.view.from || day.midnight > m.view.to) continue;
        // A day begun left of the chart keeps its date at the edge while there is room for it.
        if (day.midnight < m.view.from && m.x(day.nextMidnight) - m.plot.left() < 50) continue;
        const int x = int(std::lround(std::max(m.x(day.midnight), double(m.plot.left()))));
        drawLabel(p, x + 2, m.plot.top() / 2.0, twoDigits(day.date.day) + QLatin1Char('.') + twoDigits(day.date.month),
                  Qt::AlignLeft);
    }
    p.restore();
}

// Only humidity has a marker for a missing value; a temperature always counts as present.
bool hasValue(Series series, std::int16_t value) { return series != Series::Humidity || value != kNoHumidity; }

// One series, a column at a time: the column's min-max as a vertical line,
// and a line from the sample before it unless a gap lies between.
// The samples in view, [first, end). With more of them than pixel columns,
// column c holds [starts[c], starts[c + 1]) and `ranges[c]` their extremes;
// with fewer, there are no columns and each sample is joined to the next.
struct Columns {
    std::size_t first = 0;
    std::size_t end = 0;
    std::vector<std::size_t> starts;
    std::vector<HistoryStore::Ranges> ranges;
};

// Collects the lines of one series and draws them in one call. With columns, the cost follows the
// width of the chart and not the number of samples, since a column adds at most two lines: the
// join from the sample before it and its vertical extent.
void drawSeries(QPainter& p, const Mapping& m, const HistoryStore& store, Series series, const QColor& colour,
                const Columns& columns)
{
    const std::vector<std::size_t>& columnStarts = columns.starts;
    const auto& samples = store.samples();
    std::vector<QLineF> lines;
    lines.reserve(std::max(columnStarts.size() * 2, columns.end - columns.first + 1));
    const auto point = [&](std::size_t i) {
        return QPointF(m.x(samples[i].second), m.y(series, samples[i].of(series)));
    };
    const auto joinFromPrevious = [&](std::size_t i) {
        // columns.end may equal the number of samples, so the upper bound has to be checked before
        // the samples are read.
        if (i == 0 || i >= samples.size() || store.gapBefore(i)) return;
        if (!hasValue(series, samples[i - 1].of(series)) || !hasValue(series, samples[i].of(series))) return;
        lines.emplace_back(point(i - 1), point(i));
    };
    if (columnStarts.empty()) {
        // Runs up to and including `end`, the first sample right of the view, so that the curve
        // reaches the edge; the clip cuts off the rest. The join into `first` does the same on the
        // left.
        for (std::size_t i = columns.first; i <= columns.end; ++i) joinFromPrevious(i);
        p.setPen(QPen(colour, 1));
        p.drawLines(lines.data(), int(lines.size()));
        return;
    }
    for (std::size_t c = 0; c + 1 < columnStarts.size(); ++c) {
        const std::size_t first = columnStarts[c], end = columnStarts[c + 1];
        // An empty column needs nothing: the next filled one joins from the last sample before it,
        // across the empty ones.
        if (first == end) continue;
        joinFromPrevious(first);
        // A lone sample has no extent to draw, and columnsOf() leaves its ranges unset.
        if (end - first > 1) {
            const ValueRange& range = columns.ranges[c][static_cast<std::size_t>(series)];
            if (!range.empty) {
                const double x = m.plot.left() + c + 0.5;
                lines.emplace_back(QPointF(x, m.y(series, range.low)), QPointF(x, m.y(series, range.high)));
            }
        }
    }
    joinFromPrevious(columnStarts.back());  // on to the first sample right of the chart
    p.setPen(QPen(colour, 1));
    p.drawLines(lines.data(), int(lines.size()));
}

void drawAlarms(QPainter& p, const Mapping& m, const HistoryStore& store)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 0, 0));
    for (const EventMark& event : store.events()) {
        if (!isAlarmEvent(event) || event.second < m.view.from || event.second > m.view.to) continue;
        const double x = m.x(event.second);
        // A triangle 8 pixels wide and 7 high hangs from the top edge, its tip at the event's
        // time.
        const QPointF triangle[3] = {{x - 4, double(m.plot.top())}, {x + 4, double(m.plot.top())}, {x, m.plot.top() + 7.0}};
        p.drawPolygon(triangle, 3);
    }
    p.setBrush(Qt::NoBrush);
}

QString valueText(Series series, std::int16_t value)
{
    if (series == Series::Humidity) return value == kNoHumidity ? QStringLiteral("—") : QString::number(value);
    return QString::fromStdString(formatFixed(value / 100.0, 2));
}

// Needs a store with at least one sample, which drawHistory() makes sure of. The sample nearest to
// the cursor supplies both the values and the time shown; without one close enough, the cursor's
// own time is shown.
void drawReadout(QPainter& p, const Mapping& m, const HistoryStore& store, int cursorX)
{
    if (cursorX < m.plot.left() || cursorX > m.plot.right()) return;
    p.setPen(QPen(QColor(100, 100, 100), 1, Qt::DotLine));
    p.drawLine(cursorX, m.plot.top(), cursorX, m.plot.bottom());
    const double second = m.seconds(cursorX + 0.5);
    QString text = momentText(store, second);
    const std::size_t next = store.firstAtOrAfter(std::int64_t(std::ceil(second)));
    // `next` is the first sample at or after the cursor, the one before it the other candidate.
    // With samples at 10 and 20, second 14 picks 10, while 15 is a tie and picks 20. The test for
    // the end comes first, because samples()[next] does not exist there.
    std::size_t nearest = next;
    if (next == store.samples().size() || (next > 0 && second - store.samples()[next - 1].second <
                                                           store.samples()[next].second - second))
        nearest = next - 1;
    const double away = std::abs(store.samples()[nearest].second - second);
    // Zoomed far out, one pixel can cover more time than the gap limit; the larger of the two is
    // allowed, so a cursor right beside a sample still finds it.
    if (away > std::max<double>(store.gapSeconds(), m.view.span() / m.plot.width())) {
        text += QStringLiteral("  нет данных");
    } else {
        const StoredSample& s = store.samples()[nearest];
        text = momentText(store, s.second) + QStringLiteral("  T1=%1  T2=%2  T3=%3  HM=%4")
                                                 .arg(valueText(Series::T1, s.of(Series::T1)),
                                                      valueText(Series::T2, s.of(Series::T2)),
                                                      valueText(Series::T3, s.of(Series::T3)),
                                                      valueText(Series::Humidity, s.of(Series::Humidity)));
    }
    const QRect box = p.fontMetrics().boundingRect(text).adjusted(-4, -2, 4, 2);
    // Keeps the box from running past the right edge of the plot.
    const int left = std::min(cursorX + 8, m.plot.right() - box.width());
    const QRect placed(left, m.plot.top() + 10, box.width(), box.height());
    p.fillRect(placed, QColor(255, 255, 225));
    p.setPen(Qt::black);
    p.drawRect(placed.adjusted(0, 0, -1, -1));
    p.drawText(placed, Qt::AlignCenter, text);
}

// Finds the samples in view and, if they outnumber the pixels, sorts them into pixel columns. It
// runs once per painting and its result is shared by all four series.
Columns columnsOf(const Mapping& m, const HistoryStore& store)
{
    Columns columns;
    const auto at = [&](double px, std::size_t from) {
        return store.firstAtOrAfter(std::int64_t(std::ceil(m.seconds(px))), from);
    };
    columns.first = at(m.plot.left(), 0);
    columns.end = at(m.plot.left() + m.plot.width(), columns.first);
    // At 600 pixels, 600 samples are still drawn one by one; 601 switch to columns.
    if (columns.end - columns.first <= std::size_t(m.plot.width())) return columns;
    // One entry more than there are columns, so that the last column has an end as well.
    columns.starts.resize(std::size_t(m.plot.width()) + 1);
    columns.ranges.resize(columns.starts.size() - 1);
    std::size_t from = 0;
    // Column edges only move to later times, so each search starts at the previous result.
    for (std::size_t c = 0; c < columns.starts.size(); ++c)
        from = columns.starts[c] = store.firstAtOrAfter(std::int64_t(std::ceil(m.seconds(m.plot.left() + double(c)))), from);
    for (std::size_t c = 0; c + 1 < columns.starts.size(); ++c)
        if (columns.starts[c + 1] - columns.starts[c] > 1)
            columns.ranges[c] = store.ranges(columns.starts[c], columns.starts[c + 1]);
    return columns;
}

}  // namespace

// An empty store gets a day from second 0. Otherwise there is a margin of 1 % on each side, but at
// least 60 s: ten hours get 360 s, and a single sample gets a view of 120 s instead of one without
// width.
HistoryView wholeView(const HistoryStore& store)
{
    if (store.empty()) return {0, 86400};
    const double first = store.samples().front().second, last = store.samples().back().second;
    const double margin = std::max(60.0, (last - first) * 0.01);
    return {first - margin, last + margin};
}

QString momentText(const HistoryStore& store, double second)
{
    const std::tm t = localOf(store, second);
    return twoDigits(t.tm_mday) + QLatin1Char('.') + twoDigits(t.tm_mon + 1) + QLatin1Char('.') +
           twoDigits(t.tm_year % 100) + QLatin1Char(' ') + twoDigits(t.tm_hour) + QLatin1Char(':') +
           twoDigits(t.tm_min) + QLatin1Char(':') + twoDigits(t.tm_sec);
}

void drawHistory(QPainter& p, const QRect& area, const HistoryStore& store, const HistoryView& view,
                 const HistoryColours& colours, std::optional<int> cursorX)
{
    p.fillRect(area, colours.background);
    // Past this test the plot is more than 10 pixels wide and high, so the divisions by its size
    // are sound, and the steps below can rely on a sample being there.
    if (store.empty() || area.width() <= kLeftMargin + kRightMargin + 10 ||
        area.height() <= kTopMargin + kBottomMargin + 10) {
        p.setPen(Qt::black);
        p.drawText(area, Qt::AlignCenter, QStringLiteral("Нет данных"));
        return;
    }
    const Mapping m = mappingFor(area, store, view);
    p.save();
    // Clips the bands to the plot. The axes are drawn after the restore because their labels lie
    // in the margins.
    p.setClipRect(m.plot);
    drawBands(p, m, store, colours.background);
    p.restore();
    drawValueAxes(p, m, colours);
    drawTimeAxis(p, m, store, colours);
    p.save();
    p.setClipRect(m.plot);
    drawDayBoundaries(p, m, store);
    const Columns columns = columnsOf(m, store);
    // Later series cover earlier ones, so T1 ends up on top.
    const std::array<std::pair<Series, QColor>, kSeriesCount> series = {
        {{Series::Humidity, colours.humidity}, {Series::T3, colours.t3}, {Series::T2, colours.t2}, {Series::T1, colours.t1}}};
    for (const auto& [which, colour] : series) drawSeries(p, m, store, which, colour, columns);
    drawAlarms(p, m, store);
    p.restore();
    drawDayDates(p, m, store);
    p.setPen(colours.grid);
    p.drawRect(m.plot.adjusted(0, 0, -1, -1));
    if (cursorX) drawReadout(p, m, store, *cursorX);
}

HistoryChart::HistoryChart(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Qt need not erase the widget first, since drawHistory() fills the whole area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(300, 150);
}

// The view is reset to the whole of the new store. A null pointer is allowed: the chart then
// paints as one without data.
void HistoryChart::setStore(std::shared_ptr<const HistoryStore> store)
{
    store_ = std::move(store);
    showAll();
}

void HistoryChart::setColours(const HistoryColours& colours)
{
    colours_ = colours;
    update();
}

// Every change of the view ends here. The span is limited first and the start then moved to fit,
// so panning against an end keeps the zoom. With data from -60 to 660, a request for 500 to 800
// becomes 360 to 660.
void HistoryChart::setView(const HistoryView& view)
{
    const HistoryView whole = store_ ? wholeView(*store_) : HistoryView{};
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires; the next line guards its bounds likewise.
    const double span = std::clamp(view.span(), kShortestSpan, std::max(kShortestSpan, whole.span()));
    double from = std::clamp(view.from, whole.from, std::max(whole.from, whole.to - span));
    view_ = {from, from + span};
    update();
}

void HistoryChart::showAll() { setView(store_ ? wholeView(*store_) : HistoryView{}); }

// The same plot width as in mappingFor(), held to at least 1 so that a very narrow widget does not
// divide by zero.
double HistoryChart::secondsPerPixel() const
{
    return view_.span() / std::max(1, width() - kLeftMargin - kRightMargin);
}

// A factor above 1 zooms in. The time under x keeps its share of the width, unless setView() has
// to limit the result: in a view from 0 to 1000, factor 2 at 250 gives 125 to 625, and 250 is
// still a quarter of the way in.
void HistoryChart::zoomAt(int x, double factor)
{
    const double at = view_.from + (x - kLeftMargin) * secondsPerPixel();
    const double span = view_.span() / factor;
    const double share = std::clamp((at - view_.from) / view_.span(), 0.0, 1.0);
    setView({at - span * share, at - span * share + span});
}

// Positive pixels move the view to later times.
void HistoryChart::panByPixels(int pixels)
{
    const double shift = pixels * secondsPerPixel();
    setView({view_.from + shift, view_.to + shift});
}

void HistoryChart::paintEvent(QPaintEvent*)
{
    QElapsedTimer timer;
    timer.start();
    QPainter painter(this);
    if (store_) drawHistory(painter, rect(), *store_, view_, colours_, cursorX_);
    else drawHistory(painter, rect(), HistoryStore{}, view_, colours_);
    // Nanoseconds to microseconds.
    lastPaint_ = timer.nsecsElapsed() / 1000;
}

void HistoryChart::wheelEvent(QWheelEvent* event)
{
    // A usual wheel notch is 120 units and zooms by 1.25. Finer devices send fractions: 30 units
    // give a quarter step, about 1.06.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0) zoomAt(int(event->position().x()), std::pow(1.25, steps));
    event->accept();
}

void HistoryChart::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) dragX_ = int(event->position().x());
}

void HistoryChart::mouseMoveEvent(QMouseEvent* event)
{
    const int x = int(event->position().x());
    if (dragX_) {
        // Moving right gives a negative shift, to earlier times, so the curves follow the pointer.
        // The start is then moved up to x, making each event pan only by its own distance.
        panByPixels(*dragX_ - x);
        dragX_ = x;
    }
    cursorX_ = x;
    update();
}

void HistoryChart::mouseReleaseEvent(QMouseEvent*) { dragX_.reset(); }

void HistoryChart::leaveEvent(QEvent*)
{
    // Takes the readout away when the pointer leaves the chart.
    cursorX_.reset();
    update();
}

// + and - zoom about the middle, the arrows pan by a tenth, Home shows all.
void HistoryChart::keyPressEvent(QKeyEvent* event)
{
    const int middle = kLeftMargin + (width() - kLeftMargin - kRightMargin) / 2;
    const int tenth = (width() - kLeftMargin - kRightMargin) / 10;
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: zoomAt(middle, 2); break;
    case Qt::Key_Minus: zoomAt(middle, 0.5); break;
    case Qt::Key_Left: panByPixels(-tenth); break;
    case Qt::Key_Right: panByPixels(tenth); break;
    case Qt::Key_Home: showAll(); break;
    // Other keys go to the base class, which ignores them so that the parent can have them.
    default: QWidget::keyPressEvent(event);
    }
}

}  // namespace incubator
