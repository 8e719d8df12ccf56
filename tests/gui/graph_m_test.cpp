// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/chart/graph_m.h"

#include <QImage>
#include <QPainter>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

using incubator::AxisRange;
using incubator::TGraphM;

namespace {

const QColor kRed(255, 0, 0);

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// The chart's pixels: device pixels where the screen has more than one a
// pixel (QT_SCALE_FACTOR).
QImage rendered(TGraphM& chart)
{
    QImage image(chart.size() * chart.devicePixelRatioF(), QImage::Format_RGB32);
    image.setDevicePixelRatio(chart.devicePixelRatioF());
    chart.render(&image);
    return image;
}

int pixelsOfColour(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y) == colour ? 1 : 0;
    }
    return count;
}

void sendMouse(TGraphM& chart, QEvent::Type type, QPointF pixel, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, pixel, chart.mapToGlobal(pixel), button, held, modifiers);
    QCoreApplication::sendEvent(&chart, &event);
}

void sendWheel(TGraphM& chart, QPointF pixel, int angleDelta)
{
    QWheelEvent event(pixel, chart.mapToGlobal(pixel), QPoint(), QPoint(0, angleDelta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&chart, &event);
}

QPointF plotPoint(const TGraphM& chart, double relativeX, double relativeY)
{
    const QRectF plot = chart.plotRect();
    return {plot.left() + relativeX * plot.width(), plot.top() + relativeY * plot.height()};
}

// Vertical extent of one colour in every pixel column: (top, bottom), or
// (-1, -1) where the column has none of it.
using ColumnExtents = std::vector<std::pair<int, int>>;

ColumnExtents columnExtents(const QImage& image, QRgb colour)
{
    ColumnExtents extents(static_cast<std::size_t>(image.width()), {-1, -1});
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((row[x] | 0xff000000) != (colour | 0xff000000)) continue;
            auto& extent = extents[static_cast<std::size_t>(x)];
            if (extent.first < 0) extent.first = y;
            extent.second = y;
        }
    }
    return extents;
}

// Pixels of `colour` in `image` with no pixel of that colour in `other` at
// most one pixel away in any direction; black pixels of `other`, its axes
// drawn over the curves, count as hiding one.
int pixelsApart(const QImage& image, const QImage& other, QRgb colour)
{
    const auto is = [](const QImage& picture, int x, int y, QRgb wanted) {
        return x >= 0 && y >= 0 && x < picture.width() && y < picture.height() &&
               (picture.pixel(x, y) | 0xff000000) == (wanted | 0xff000000);
    };
    int apart = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (!is(image, x, y, colour)) continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = is(other, x + dx, y + dy, colour) || is(other, x + dx, y + dy, 0xff000000);
            apart += near ? 0 : 1;
        }
    return apart;
}

// Five curves of the longest window (5 050 samples, several per pixel
// column) with single-sample spikes up and down, a far one (humidity 255 of
// an SHT10 line without humidity), and gaps where lines are empty.
const QRgb kFixtureColours[] = {0xff0000ff, 0xffff0000, 0xff00a000, 0xffa000a0, 0xff00a0a0};
constexpr int kFixtureCurves[] = {0, 1, 2, 3, 6};

// The first `points` positions of the fixture.
void fillSpikesAndGaps(TGraphM& chart, int points = 5050)
{
    chart.resize(800, 400);
    chart.setMaxXValue(5050);
    chart.setMinYValue(30);
    chart.setMaxYValue(45);
    chart.setNewScale(100);
    chart.setNewScale(101);
    auto& curves = chart.Curves();
    curves.BeginUpdate();
    for (int i = 0; i < 5; ++i) {
        auto& curve = curves[kFixtureCurves[i]];
        curve.clear();
        curve.setColorGraph(QColor::fromRgb(kFixtureColours[i]));
        for (int d = 0; d < points; ++d) {
            if (d % 997 == 13 * i || (d > 2000 + 40 * i && d < 2003 + 40 * i)) continue;  // empty lines
            double y = 31 + 2.5 * i + std::sin(d * 0.013 * (i + 1)) + 0.05 * ((d * 7919 + i) % 11);
            if (d % 409 == 7 * i + 3) y += i % 2 ? 6 : -6;  // one-sample spikes
            if (d == 3000 + i) y = 255;
            curve.append(d, y);
        }
    }
    curves.EndUpdate();
}

// A point one position after the last of each fixture curve.
void addPoint(TGraphM& chart)
{
    for (int i = 0; i < 5; ++i) {
        auto& curve = chart.Curves()[kFixtureCurves[i]];
        const double x = curve.x(curve.pointCount() - 1) + 1;
        curve.append(x, 32 + 2.5 * i + std::sin(x * 0.05));
    }
}

// The window moved on by one position: every point one to the left, the
// first out, a new one where the last was.
void slide(TGraphM& chart)
{
    for (int i = 0; i < 5; ++i) {
        auto& curve = chart.Curves()[kFixtureCurves[i]];
        const double x = curve.x(curve.pointCount() - 1);
        curve.shiftX(-1);
        curve.dropBefore(0);
        curve.append(x, 32 + 2.5 * i + std::cos(x * 0.07));
    }
}

void drag(TGraphM& chart, QPointF from, QPointF to)
{
    sendMouse(chart, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    sendMouse(chart, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    sendMouse(chart, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// The crosshair as the window draws it: two two-point curves through (x, y).
void crosshair(TGraphM& chart, double x, double y)
{
    auto& curves = chart.Curves();
    curves.BeginUpdate();
    curves[4].clear();
    curves[5].clear();
    curves[4].append(x, 0);
    curves[4].append(x, chart.MaxYValue());
    curves[5].append(0, y);
    curves[5].append(chart.MaxXValue(), y);
    curves.EndUpdate();
}

bool nearlyEqual(const AxisRange& a, const AxisRange& b)
{
    return qAbs(a.min - b.min) < 1e-9 && qAbs(a.max - b.max) < 1e-9;
}

}  // namespace

class GraphMTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsWithDesignSettings();
    void equalAxisValuesAreIgnored();
    void batchRepaintsOnceAtItsEnd();
    void scaleBelowHundredCountsAsHundred();
    void resetPatternZoomsToNewLimits();
    void pixelToValueFollowsTheZoom();
    void plotFollowsResizeWhileHidden();
    void clicksAndWheelZoomAroundThePointer();
    void dragPansOnlyWhileZoomed();
    void mouseMovesAreReported();
    void curveNeedsTwoPointsToDraw();
    void detailsAddMarkers();
    void coloursAreApplied();
    void columnsDrawnFromTheirExtremesMatchEverySegment();
    void curvesStayWhereQtDrewThem();
    void shiftedCurvesDrawLikeRefilledOnes();
    void widerPenDrawsWiderLines();
    void paintsAfterChangesMatchFirstPaints();

private:
    std::unique_ptr<TGraphM> chart_;
};

void GraphMTest::init()
{
    chart_ = std::make_unique<TGraphM>();
    chart_->resize(400, 300);
    chart_->setMaxXValue(150);
    chart_->setMinYValue(42);
    chart_->setMaxYValue(68);
}

void GraphMTest::cleanup()
{
    chart_.reset();
}

void GraphMTest::startsWithDesignSettings()
{
    TGraphM chart;
    QCOMPARE(chart.Curves().count(), 7);
    QCOMPARE(chart.Curves()[6].ThickLine(), 1);
    QCOMPARE(chart.Color(), QColor(Qt::white));
    QCOMPARE(chart.ColorGrid(), QColor(192, 192, 192));
    QCOMPARE(chart.StepScale(), 100);
    QCOMPARE(chart.NewScale(), 100);
    QVERIFY(!chart.Details());
    QVERIFY(chart.hasMouseTracking());
}

void GraphMTest::equalAxisValuesAreIgnored()
{
    chart_->show();
    QVERIFY(QTest::qWaitForWindowExposed(chart_.get()));
    QTest::qWait(50);
    PaintCounter counter(*chart_);

    chart_->setMinXValue(0);
    chart_->setMaxXValue(150);
    chart_->setMinYValue(42);
    chart_->setMaxYValue(68);
    chart_->setNewScale(100);
    chart_->setDetails(false);
    chart_->setColor(Qt::white);
    QTest::qWait(50);
    QCOMPARE(counter.paints, 0);

    chart_->setMaxXValue(250);
    QTRY_COMPARE(counter.paints, 1);
    QCOMPARE(chart_->visibleXRange(), (AxisRange{0, 250}));
}

void GraphMTest::batchRepaintsOnceAtItsEnd()
{
    chart_->show();
    QVERIFY(QTest::qWaitForWindowExposed(chart_.get()));
    QTest::qWait(50);
    PaintCounter counter(*chart_);
    auto& curves = chart_->Curves();

    curves.BeginUpdate();
    curves.BeginUpdate();  // nested: only the outer end repaints
    for (int curve : {0, 1, 2, 3, 6}) {
        curves[curve].clear();
        for (int d = 0; d < 150; ++d) curves[curve].append(d, 40 + curve);
    }
    curves.EndUpdate();
    QTest::qWait(50);
    QCOMPARE(counter.paints, 0);

    curves.EndUpdate();
    QTRY_COMPARE(counter.paints, 1);
    QTest::qWait(50);
    QCOMPARE(counter.paints, 1);
    QCOMPARE(curves[6].pointCount(), std::size_t{150});
    QCOMPARE(curves[6].xValues().back(), 149.0);

    curves[4].append(10, 0);  // outside a batch a change repaints by itself
    QTRY_COMPARE(counter.paints, 2);
}

void GraphMTest::scaleBelowHundredCountsAsHundred()
{
    chart_->setNewScale(50);
    QCOMPARE(chart_->NewScale(), 100);
    chart_->setNewScale(250);
    QCOMPARE(chart_->NewScale(), 250);
    chart_->setNewScale(-5);
    QCOMPARE(chart_->NewScale(), 100);
    QCOMPARE(chart_->visibleXRange(), (AxisRange{0, 150}));
}

void GraphMTest::resetPatternZoomsToNewLimits()
{
    chart_->setNewScale(100);
    chart_->setNewScale(101);
    chart_->setMaxXValue(250);
    chart_->setNewScale(100);
    chart_->setNewScale(101);

    QCOMPARE(chart_->NewScale(), 101);
    const AxisRange x = chart_->visibleXRange();
    QVERIFY(qAbs(x.span() - 250 / 1.01) < 1e-9);
    QVERIFY(x.min >= 0 && x.max <= 250);
    QVERIFY(qAbs(x.centre() - 125) < 1e-9);  // around the zoom point, the middle until the mouse moves it
    QVERIFY(qAbs(chart_->visibleYRange().span() - 26 / 1.01) < 1e-9);
}

void GraphMTest::pixelToValueFollowsTheZoom()
{
    const QRectF plot = chart_->plotRect();
    QVERIFY(plot.width() > 300 && plot.height() > 200);  // the labels take only a margin
    QCOMPARE(chart_->pixelToValue(plot.topLeft()), QPointF(0, 68));
    QCOMPARE(chart_->pixelToValue(plot.bottomRight()), QPointF(150, 42));
    QCOMPARE(chart_->pixelToValue(plot.center()), QPointF(75, 55));

    chart_->setNewScale(200);
    const QRectF zoomedPlot = chart_->plotRect();
    QCOMPARE(chart_->pixelToValue(zoomedPlot.topLeft()), QPointF(37.5, 61.5));
    QCOMPARE(chart_->pixelToValue(zoomedPlot.bottomRight()), QPointF(112.5, 48.5));
}

void GraphMTest::plotFollowsResizeWhileHidden()
{
    const double width = chart_->plotRect().width();
    chart_->resize(600, 300);  // no resize event reaches a hidden widget yet
    QCOMPARE(chart_->plotRect().width(), width + 200);
    QCOMPARE(chart_->pixelToValue(chart_->plotRect().bottomRight()), QPointF(150, 42));
}

void GraphMTest::clicksAndWheelZoomAroundThePointer()
{
    const QPointF quarter = plotPoint(*chart_, 0.25, 0.5);  // x = 37.5, y = 55
    sendMouse(*chart_, QEvent::MouseButtonPress, quarter, Qt::LeftButton, Qt::LeftButton);
    sendMouse(*chart_, QEvent::MouseButtonRelease, quarter, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(chart_->NewScale(), 200);
    QVERIFY(nearlyEqual(chart_->visibleXRange(), {18.75, 93.75}));  // 37.5 still a quarter in
    QVERIFY(nearlyEqual(chart_->visibleYRange(), {48.5, 61.5}));

    sendMouse(*chart_, QEvent::MouseButtonPress, quarter, Qt::RightButton, Qt::RightButton);
    QCOMPARE(chart_->NewScale(), 100);
    QCOMPARE(chart_->visibleXRange(), (AxisRange{0, 150}));

    chart_->setStepScale(50);
    sendWheel(*chart_, plotPoint(*chart_, 0.5, 0.5), 2 * 120);
    QCOMPARE(chart_->NewScale(), 200);
    sendWheel(*chart_, plotPoint(*chart_, 0.5, 0.5), 60);  // half a notch: kept for later
    QCOMPARE(chart_->NewScale(), 200);
    sendWheel(*chart_, plotPoint(*chart_, 0.5, 0.5), -60 - 5 * 120);
    QCOMPARE(chart_->NewScale(), 100);
}

void GraphMTest::dragPansOnlyWhileZoomed()
{
    const QPointF start = plotPoint(*chart_, 0.5, 0.5);
    const QPointF end = start + QPointF(-40, 0);
    const auto drag = [&] {
        sendMouse(*chart_, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        sendMouse(*chart_, QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
        sendMouse(*chart_, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
    };

    drag();  // at full scale: neither pans nor counts as a click
    QCOMPARE(chart_->NewScale(), 100);
    QCOMPARE(chart_->visibleXRange(), (AxisRange{0, 150}));

    chart_->setNewScale(200);
    const double shift = 40 / chart_->plotRect().width() * 75;
    drag();
    QCOMPARE(chart_->NewScale(), 200);
    QVERIFY(nearlyEqual(chart_->visibleXRange(), {37.5 + shift, 112.5 + shift}));
    QVERIFY(nearlyEqual(chart_->visibleYRange(), {48.5, 61.5}));

    for (int i = 0; i < 10; ++i) drag();  // never past the end of the axis
    QVERIFY(nearlyEqual(chart_->visibleXRange(), {75, 150}));

    chart_->setNewScale(100);  // a reset afterwards zooms around the panned place
    chart_->setNewScale(101);
    QCOMPARE(chart_->visibleXRange().max, 150.0);
}

void GraphMTest::mouseMovesAreReported()
{
    QSignalSpy moves(chart_.get(), &TGraphM::mouseMoved);
    sendMouse(*chart_, QEvent::MouseMove, QPointF(30, 40), Qt::NoButton, Qt::NoButton, Qt::ShiftModifier);
    QCOMPARE(moves.count(), 1);
    QCOMPARE(moves[0][0].toInt(), 30);
    QCOMPARE(moves[0][1].toInt(), 40);
    QCOMPARE(moves[0][2].value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(Qt::ShiftModifier));
}

void GraphMTest::curveNeedsTwoPointsToDraw()
{
    chart_->setDetails(true);
    auto& curve = chart_->Curves()[0];
    curve.setColorGraph(kRed);
    curve.append(50, 55);
    QCOMPARE(pixelsOfColour(rendered(*chart_), kRed), 0);

    curve.append(100, 60);
    QVERIFY(pixelsOfColour(rendered(*chart_), kRed) > 0);
}

void GraphMTest::detailsAddMarkers()
{
    auto& curve = chart_->Curves()[2];
    curve.setColorGraph(kRed);
    for (int d = 0; d <= 150; d += 15) curve.append(d, 51);
    const int lineOnly = pixelsOfColour(rendered(*chart_), kRed);
    QVERIFY(lineOnly > 0);

    chart_->setDetails(!chart_->Details());
    QVERIFY(chart_->Details());
    QVERIFY(pixelsOfColour(rendered(*chart_), kRed) > lineOnly);

    chart_->setDetails(!chart_->Details());
    QCOMPARE(pixelsOfColour(rendered(*chart_), kRed), lineOnly);
}

void GraphMTest::coloursAreApplied()
{
    const QColor background(10, 20, 30);
    const QColor grid(200, 0, 200);
    const QColor green(0, 160, 0);
    chart_->setColor(background);
    chart_->setColorGrid(grid);
    chart_->Curves()[1].setColorGraph(green);
    chart_->Curves()[1].append(0, 53);
    chart_->Curves()[1].append(150, 53);
    QCOMPARE(chart_->Color(), background);
    QCOMPARE(chart_->ColorGrid(), grid);

    const QImage image = rendered(*chart_);
    QCOMPARE(image.pixelColor(image.width() - 2, 1), background);
    QVERIFY(pixelsOfColour(image, grid) > 100);

    // The curve lies where pixelToValue says the value 53 is.
    const int column = qRound(chart_->plotRect().center().x());
    int row = 0;
    while (chart_->pixelToValue(QPointF(column, row + 1)).y() >= 53) ++row;
    bool found = false;
    for (int r = row - 1; r <= row + 1; ++r) found = found || image.pixelColor(column, r) == green;
    QVERIFY(found);
}

// Each pixel column drawn from its first, highest, lowest and last point
// covers the same rows as every segment drawn on its own: no spike lost, the
// lines between columns and across empty lines as they were; with markers,
// zoomed in and panned too.
void GraphMTest::columnsDrawnFromTheirExtremesMatchEverySegment()
{
    TGraphM chart;
    fillSpikesAndGaps(chart);
    int columnsWithCurves = 0;
    const auto compare = [&](const char* view) {
        chart.setThinning(false);
        const QImage everySegment = rendered(chart);
        chart.setThinning(true);
        const QImage extremes = rendered(chart);
        for (const QRgb colour : kFixtureColours) {
            const ColumnExtents expected = columnExtents(everySegment, colour);
            columnsWithCurves += static_cast<int>(std::count_if(expected.begin(), expected.end(), [](auto e) { return e.first >= 0; }));
            QVERIFY2(columnExtents(extremes, colour) == expected, view);
        }
        QVERIFY2(extremes == everySegment, view);
    };
    compare("whole window");
    chart.setDetails(true);
    compare("markers");
    chart.setDetails(false);
    chart.setNewScale(700);
    sendMouse(chart, QEvent::MouseButtonPress, plotPoint(chart, 0.5, 0.5), Qt::LeftButton, Qt::LeftButton);
    sendMouse(chart, QEvent::MouseMove, plotPoint(chart, 0.3, 0.6), Qt::NoButton, Qt::LeftButton);
    sendMouse(chart, QEvent::MouseButtonRelease, plotPoint(chart, 0.3, 0.6), Qt::LeftButton, Qt::NoButton);
    compare("zoomed and panned");
    QVERIFY(columnsWithCurves > 5 * 700);  // the curves were there to compare
}

// Each curve alone, as the chart draws it and as Qt's own polyline through
// the same points draws it (the chart's way before it drew columns): every
// pixel of either lies within a pixel of the other.
void GraphMTest::curvesStayWhereQtDrewThem()
{
    TGraphM full;
    fillSpikesAndGaps(full);
    const QRectF plot = full.plotRect();
    const incubator::PlotMapping mapping{{plot.left(), plot.top(), plot.width(), plot.height()}, full.visibleXRange(),
                                         full.visibleYRange()};
    for (int i = 0; i < 5; ++i) {
        TGraphM alone;
        fillSpikesAndGaps(alone);
        for (const int other : kFixtureCurves)
            if (other != kFixtureCurves[i]) alone.Curves()[other].clear();
        const QImage ours = rendered(alone);

        TGraphM empty;
        fillSpikesAndGaps(empty);
        for (const int index : kFixtureCurves) empty.Curves()[index].clear();
        QImage qts = rendered(empty);
        QPainter painter(&qts);
        painter.setClipRect(plot.adjusted(0, 0, 1, 1));
        QPen pen(QColor::fromRgb(kFixtureColours[i]), 1);
        pen.setCosmetic(true);
        painter.setPen(pen);
        // The points in the visible range and one beyond each end, as the chart draws.
        const auto& curve = full.Curves()[kFixtureCurves[i]];
        const std::vector<double> xs = curve.xValues();
        const auto first = std::lower_bound(xs.begin(), xs.end(), full.visibleXRange().min) - xs.begin() - 1;
        const auto end = std::upper_bound(xs.begin(), xs.end(), full.visibleXRange().max) - xs.begin() + 1;
        QPolygonF polyline;
        for (auto p = static_cast<std::size_t>(first); p < static_cast<std::size_t>(end); ++p)
            polyline << QPointF(mapping.toPixelX(curve.x(p)), mapping.toPixelY(curve.y(p)));
        painter.drawPolyline(polyline);
        pen.setColor(Qt::black);  // the axes over the curves, as the chart draws them
        painter.setPen(pen);
        painter.drawLine(QLineF(plot.bottomLeft(), plot.topLeft()));
        painter.drawLine(QLineF(plot.bottomLeft(), plot.bottomRight()));
        painter.end();

        QCOMPARE(pixelsApart(ours, qts, kFixtureColours[i]), 0);
        QCOMPARE(pixelsApart(qts, ours, kFixtureColours[i]), 0);
    }
}

// Sliding a window by one position (every point one left, the first out, a
// new one at the end) leaves the points and the picture a refill would.
void GraphMTest::shiftedCurvesDrawLikeRefilledOnes()
{
    const auto value = [](int line) { return 50 + 10 * std::sin(line * 0.3) + (line % 17 == 0 ? 12 : 0); };
    auto& slid = chart_->Curves()[0];
    for (int d = 0; d < 150; ++d)
        if (d % 40 != 5) slid.append(d, value(d));  // every 40th line empty
    TGraphM refilled;
    refilled.resize(chart_->size());
    refilled.setMaxXValue(150);
    refilled.setMinYValue(42);
    refilled.setMaxYValue(68);
    for (int newest = 150; newest < 450; ++newest) {
        slid.shiftX(-1);
        slid.dropBefore(0);
        if (newest % 40 != 5) slid.append(149, value(newest));
        auto& curve = refilled.Curves()[0];
        curve.clear();
        for (int d = 0; d < 150; ++d)
            if ((newest - 149 + d) % 40 != 5) curve.append(d, value(newest - 149 + d));
    }
    QCOMPARE(slid.xValues(), refilled.Curves()[0].xValues());
    QCOMPARE(slid.yValues(), refilled.Curves()[0].yValues());
    QCOMPARE(slid.xValues().front(), 0.0);
    QCOMPARE(rendered(*chart_), rendered(refilled));
}

void GraphMTest::widerPenDrawsWiderLines()
{
    auto& curve = chart_->Curves()[1];
    curve.setColorGraph(kRed);
    for (int d = 0; d <= 150; d += 5) curve.append(d, 50 + d % 10);
    const int thin = pixelsOfColour(rendered(*chart_), kRed);
    curve.setThickLine(3);
    QVERIFY(pixelsOfColour(rendered(*chart_), kRed) > 2 * thin);
}

// A chart painted after each change, which redraws only what changed since
// its last paint, shows the same pixels as a new chart given the same
// changes and painted once.
void GraphMTest::paintsAfterChangesMatchFirstPaints()
{
    using Change = std::function<void(TGraphM&)>;
    const std::vector<std::pair<const char*, Change>> changes{
        {"a point added within the view", addPoint},
        {"three points added before a paint", [](TGraphM& c) { addPoint(c), addPoint(c), addPoint(c); }},
        {"the view slides", slide},
        {"a curve's colour", [](TGraphM& c) { c.Curves()[1].setColorGraph(Qt::magenta); }},
        {"the background colour", [](TGraphM& c) { c.setColor(QColor(255, 240, 200)); }},
        {"the grid colour", [](TGraphM& c) { c.setColorGrid(Qt::darkCyan); }},
        {"markers", [](TGraphM& c) { c.setDetails(true); }},
        {"a slide with markers", slide},
        {"no markers", [](TGraphM& c) { c.setDetails(false); }},
        {"zoomed in", [](TGraphM& c) { c.setNewScale(400); }},
        {"a slide zoomed in", slide},
        {"panned", [](TGraphM& c) { drag(c, plotPoint(c, 0.5, 0.5), plotPoint(c, 0.2, 0.3)); }},
        {"zoomed out", [](TGraphM& c) { c.setNewScale(100); }},
        {"every segment on its own", [](TGraphM& c) { c.setThinning(false); }},
        {"a slide, every segment on its own", slide},
        {"columns from their extremes", [](TGraphM& c) { c.setThinning(true); }},
        {"resized", [](TGraphM& c) { c.resize(640, 330); }},
        {"a slide after the resize", slide},
        {"a wider pen", [](TGraphM& c) { c.Curves()[2].setThickLine(2); }},
        {"a slide with a wider pen", slide},
        {"a one-pixel pen again", [](TGraphM& c) { c.Curves()[2].setThickLine(1); }},
        {"the crosshair", [](TGraphM& c) { crosshair(c, 1200, 36); }},
        {"the crosshair moved", [](TGraphM& c) { crosshair(c, 1201, 38.5); }},
        {"a slide under the crosshair", slide},
        {"a curve emptied", [](TGraphM& c) { c.Curves()[0].clear(); }},
        {"a larger font", [](TGraphM& c) { c.setFont(QFont(c.font().family(), 14)); }},
        {"a new value range", [](TGraphM& c) { c.setMaxYValue(60); }},
    };
    TGraphM painted;
    fillSpikesAndGaps(painted, 4000);  // room left to add points in the view
    rendered(painted);
    for (std::size_t count = 1; count <= changes.size(); ++count) {
        const auto& [name, change] = changes[count - 1];
        change(painted);
        TGraphM fresh;
        fillSpikesAndGaps(fresh, 4000);
        for (std::size_t i = 0; i < count; ++i) changes[i].second(fresh);
        QVERIFY2(rendered(painted) == rendered(fresh), name);
    }
}

QTEST_MAIN(GraphMTest)
#include "graph_m_test.moc"
