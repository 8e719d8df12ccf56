// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/chart/graph_m.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace incubator {
namespace {

constexpr double kTickLength = 4;
constexpr double kLabelGap = 3;
constexpr double kMarkerSize = 4;
constexpr int kWheelStep = 120;  // angle delta of one notch
constexpr int kTipFrame = 16;    // a tooltip's margins and frame, and a gap to the pointer

QString tickLabel(double value, int decimals)
{
    // Decimal comma, as everywhere in the program.
    return QString::number(value, 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(','));
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx"))) void zeroUpperVectorHalves() { _mm256_zeroupper(); }

// Qt's drawing code may return with the upper halves of the AVX registers
// in use; until they are cleared, the SSE arithmetic that follows ran up to
// six times slower on our 2-core test machine (the pixel loop of a repaint).
void clearUpperVectorHalves()
{
    static const bool hasAvx = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    if (hasAvx) zeroUpperVectorHalves();
}
#else
void clearUpperVectorHalves() {}
#endif

void fillSpans(QImage& image, const std::vector<ColumnSpan>& spans, QRgb colour)
{
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (const ColumnSpan& span : spans)
        for (int row = span.top; row <= span.bottom; ++row) reinterpret_cast<QRgb*>(bits + row * stride)[span.column] = colour;
}

PixelRows pixelRows(QImage& image)
{
    return {reinterpret_cast<std::uint32_t*>(image.bits()), image.width(), image.bytesPerLine() / 4};
}

LinearMap scaled(const LinearMap& map, double factor) { return {map.scale * factor, map.offset * factor}; }

// A square of `size` pixels around `centre`, as spans.
void appendSquareSpans(PixelVertex centre, int size, const PixelClip& clip, std::vector<ColumnSpan>& out)
{
    const int left = centre.column - (size / 2 - 1);
    const int top = centre.row - size / 2;
    for (int column = left; column < left + size; ++column)
        appendSegmentSpans({column, top}, {column, top + size - 1}, clip, out);
}

QPen thinPen(const QColor& color, int width = 1)
{
    QPen pen(color, width);
    pen.setCosmetic(true);
    return pen;
}

}  // namespace

// --- TCurve ---------------------------------------------------------------------

void TCurve::setColorGraph(const QColor& color)
{
    colorGraph_ = color;
    changed();
}

void TCurve::setThickLine(int width)
{
    thickLine_ = width;
    changed();
}

void TCurve::clear()
{
    x_.clear();
    y_.clear();
    first_ = 0;
    xShift_ = 0;
    ascendingX_ = true;
    changed();
}

void TCurve::shiftX(double dx)
{
    if (pointCount() == 0) return;
    xShift_ += dx;
    changed();
}

void TCurve::dropBefore(double x)
{
    const std::size_t before = first_;
    while (first_ < x_.size() && x_[first_] + xShift_ < x) ++first_;
    if (first_ == before) return;
    // Moving the rest down once it is shorter than the dropped part keeps the cost per point constant.
    if (first_ > x_.size() - first_) {
        x_.erase(x_.begin(), x_.begin() + static_cast<std::ptrdiff_t>(first_));
        y_.erase(y_.begin(), y_.begin() + static_cast<std::ptrdiff_t>(first_));
        first_ = 0;
    }
    changed();
}

std::vector<double> TCurve::xValues() const
{
    std::vector<double> values;
    values.reserve(pointCount());
    for (std::size_t i = 0; i < pointCount(); ++i) values.push_back(x(i));
    return values;
}

std::vector<double> TCurve::yValues() const { return {y_.begin() + static_cast<std::ptrdiff_t>(first_), y_.end()}; }

std::size_t TCurve::firstAtOrAfter(double x) const
{
    const auto found = std::partition_point(x_.begin() + static_cast<std::ptrdiff_t>(first_), x_.end(),
                                            [&](double stored) { return stored + xShift_ < x; });
    return static_cast<std::size_t>(found - x_.begin()) - first_;
}

std::size_t TCurve::firstAfter(double x) const
{
    const auto found = std::partition_point(x_.begin() + static_cast<std::ptrdiff_t>(first_), x_.end(),
                                            [&](double stored) { return stored + xShift_ <= x; });
    return static_cast<std::size_t>(found - x_.begin()) - first_;
}

// --- TCurves --------------------------------------------------------------------

TCurves::TCurves(QWidget& chart) : chart_(chart)
{
    for (TCurve& curve : curves_) curve.owner_ = this;
}

void TCurves::BeginUpdate()
{
    ++updateDepth_;
}

void TCurves::EndUpdate()
{
    if (updateDepth_ == 0) return;
    if (--updateDepth_ == 0 && dirty_) {
        dirty_ = false;
        chart_.update();
    }
}

void TCurves::repaint()
{
    chart_.update();  // Qt merges these into one paint
}

// --- TGraphM: properties ---------------------------------------------------------

TGraphM::TGraphM(QWidget* parent) : QWidget(parent), curves_(*this)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);  // the paint covers every pixel
}

void TGraphM::setMinXValue(double value) { setAxisLimit(fullX_.min, value); }
void TGraphM::setMaxXValue(double value) { setAxisLimit(fullX_.max, value); }
void TGraphM::setMinYValue(double value) { setAxisLimit(fullY_.min, value); }
void TGraphM::setMaxYValue(double value) { setAxisLimit(fullY_.max, value); }

void TGraphM::setAxisLimit(double& limit, double value)
{
    if (value == limit) return;
    limit = value;
    refreshView();
}

void TGraphM::setNewScale(int percent)
{
    const int scale = effectiveScale(percent);
    if (scale == scale_) return;
    scale_ = scale;
    refreshView();
}

void TGraphM::setStepScale(int percentagePoints)
{
    stepScale_ = percentagePoints;
}

void TGraphM::setDetails(bool on)
{
    if (on == details_) return;
    details_ = on;
    update();
}

void TGraphM::setThinning(bool on)
{
    if (on == thinning_) return;
    thinning_ = on;
    update();
}

void TGraphM::setColor(const QColor& color)
{
    if (color == color_) return;
    color_ = color;
    update();
}

void TGraphM::setColorGrid(const QColor& color)
{
    if (color == colorGrid_) return;
    colorGrid_ = color;
    update();
}

void TGraphM::refreshView()
{
    visibleX_ = zoomedRange(fullX_, scale_, zoomPointX_);
    visibleY_ = zoomedRange(fullY_, scale_, zoomPointY_);
    layout_.reset();
    update();
}

// --- TGraphM: geometry -----------------------------------------------------------

QRectF TGraphM::plotRect() const
{
    return layout().plot;
}

QPointF TGraphM::pixelToValue(const QPointF& clientPixel) const
{
    const PlotMapping mapping = plotMapping();
    return {mapping.toValueX(clientPixel.x()), mapping.toValueY(clientPixel.y())};
}

PlotMapping TGraphM::plotMapping() const
{
    const QRectF& plot = layout().plot;
    return {{plot.left(), plot.top(), plot.width(), plot.height()}, visibleX_, visibleY_};
}

const TGraphM::Layout& TGraphM::layout() const
{
    // Checked against the size rather than reset on resize: a hidden widget
    // gets its resize event only when shown.
    if (!layout_ || layout_->size != size()) layout_ = computeLayout();
    return *layout_;
}

// Margins leave room for the tick labels: the value labels left of the plot,
// the position labels under it, and half a label above and right of it.
TGraphM::Layout TGraphM::computeLayout() const
{
    const QFontMetricsF metrics(font());
    const double textHeight = metrics.height();
    Layout result;
    result.size = size();

    const double top = std::ceil(textHeight / 2) + 1;
    const double bottom = height() - std::ceil(kTickLength + kLabelGap + textHeight);
    const double plotHeight = std::max(1.0, bottom - top);

    const double yStep = niceTickStep(visibleY_.span(), std::max(2, static_cast<int>(plotHeight / (2 * textHeight))));
    result.yTicks.values = tickValues(visibleY_, yStep);
    double yLabelWidth = 0;
    for (const double value : result.yTicks.values) {
        result.yTicks.labels.push_back(tickLabel(value, tickDecimals(yStep)));
        yLabelWidth = std::max(yLabelWidth, metrics.horizontalAdvance(result.yTicks.labels.back()));
    }

    // Positions are whole numbers: the widest label is that of the larger end.
    const double xLabelWidth = std::max(metrics.horizontalAdvance(tickLabel(std::trunc(visibleX_.min), 0)),
                                        metrics.horizontalAdvance(tickLabel(std::trunc(visibleX_.max), 0)));
    const double left = std::ceil(yLabelWidth + kLabelGap + kTickLength) + 1;
    const double right = width() - std::ceil(xLabelWidth / 2) - 2;
    const double plotWidth = std::max(1.0, right - left);

    const int maxXTicks = std::max(2, static_cast<int>(plotWidth / (xLabelWidth + 2 * textHeight)));
    const double xStep = niceTickStep(visibleX_.span(), maxXTicks, 1);
    result.xTicks.values = tickValues(visibleX_, xStep);
    for (const double value : result.xTicks.values) result.xTicks.labels.push_back(tickLabel(value, 0));

    result.plot = QRectF(left, top, plotWidth, plotHeight);
    return result;
}

// --- TGraphM: painting -----------------------------------------------------------

// The curves are drawn into an image of the chart's own, which then goes to
// the screen in one piece.
void TGraphM::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Layout& current = layout();
    prepareFrame(current, painter.device()->devicePixelRatioF());
    drawCurves(plotMapping());
    painter.drawImage(0, 0, frame_);
    drawAxes(painter, current);  // over the curves
    painter.end();
    clearUpperVectorHalves();  // for the code that runs after the paint
}

// The background for the current view, and frame_ the size of it. The
// background changes only with what its key holds; frame_ keeps the curves
// of the last paint over it until then.
void TGraphM::prepareFrame(const Layout& current, qreal pixelRatio)
{
    const BackgroundKey key{(QSizeF(size()) * pixelRatio).toSize(), pixelRatio, visibleX_, visibleY_,
                            color_, colorGrid_, font()};
    if (backgroundKey_ != key) {
        backgroundKey_ = key;
        drawBackground(current);
        frameKnown_ = false;
    }
    if (frame_.size() != background_.size() || frame_.devicePixelRatio() != pixelRatio) {
        frame_ = QImage(background_.size(), background_.format());
        frame_.setDevicePixelRatio(pixelRatio);
        frameKnown_ = false;
    }
}

// The background colour, the grid, the axes and their labels.
void TGraphM::drawBackground(const Layout& current)
{
    if (background_.size() != backgroundKey_->pixels)  // else drawn over: no new memory to fault in
        background_ = QImage(backgroundKey_->pixels, QImage::Format_RGB32);
    background_.setDevicePixelRatio(backgroundKey_->pixelRatio);
    QPainter painter(&background_);
    painter.setFont(font());
    painter.fillRect(rect(), color_);
    drawGrid(painter, current);
    drawAxes(painter, current);
    drawAxisLabels(painter, current);
    painter.end();
    curvePixels_.setBackground(pixelRows(background_), frameClip(current));
}

// The curves over the background, in curve order. Where frame_ holds the
// last paint's curves, only the pixel columns whose spans changed are drawn
// again; a wider pen, drawn by Qt, has the whole frame drawn anew.
void TGraphM::drawCurves(const PlotMapping& mapping)
{
    layers_.clear();
    bool anyWide = false;
    for (int index = 0; showsCurves() && index < curves_.count(); ++index) {
        const TCurve& curve = curves_[index];
        if (curve.ThickLine() > 1) {
            anyWide = true;
            continue;
        }
        CurvePicture& picture = pictures_[static_cast<std::size_t>(index)];
        updatePicture(curve, picture, mapping);
        const QRgb colour = curve.ColorGraph().rgb();
        layers_.push_back({picture.line, colour});
        if (details_) layers_.push_back({picture.markers, colour});
    }
    if (!frameKnown_ || anyWide) {
        std::memcpy(frame_.bits(), background_.constBits(), static_cast<std::size_t>(frame_.sizeInBytes()));
        curvePixels_.forget();
    }
    frameKnown_ = !anyWide;
    if (anyWide) drawEveryCurve(mapping);
    else curvePixels_.draw(pixelRows(frame_), layers_);
}

// A view of no width or height shows no curve (and maps no value to a pixel).
bool TGraphM::showsCurves() const
{
    return visibleX_.span() > 0 && visibleY_.span() > 0;
}

// Each curve in turn over the background, those of a wider pen by Qt.
void TGraphM::drawEveryCurve(const PlotMapping& mapping)
{
    for (int index = 0; showsCurves() && index < curves_.count(); ++index) {
        const TCurve& curve = curves_[index];
        if (curve.ThickLine() > 1) {
            drawWideCurve(curve, mapping);
            continue;
        }
        const CurvePicture& picture = pictures_[static_cast<std::size_t>(index)];
        fillSpans(frame_, picture.line, curve.ColorGraph().rgb());
        if (details_) fillSpans(frame_, picture.markers, curve.ColorGraph().rgb());
    }
}

void TGraphM::drawGrid(QPainter& painter, const Layout& current) const
{
    const PlotMapping mapping = plotMapping();
    const QRectF& plot = current.plot;
    painter.setPen(thinPen(colorGrid_));
    for (const double x : current.xTicks.values) {
        const double pixel = mapping.toPixelX(x);
        painter.drawLine(QLineF(pixel, plot.top(), pixel, plot.bottom()));
    }
    for (const double y : current.yTicks.values) {
        const double pixel = mapping.toPixelY(y);
        painter.drawLine(QLineF(plot.left(), pixel, plot.right(), pixel));
    }
}

// The two axes and their tick marks.
void TGraphM::drawAxes(QPainter& painter, const Layout& current) const
{
    const PlotMapping mapping = plotMapping();
    const QRectF& plot = current.plot;
    painter.setPen(thinPen(Qt::black));
    painter.drawLine(QLineF(plot.bottomLeft(), plot.topLeft()));
    painter.drawLine(QLineF(plot.bottomLeft(), plot.bottomRight()));
    for (const double y : current.yTicks.values) {
        const double pixel = mapping.toPixelY(y);
        painter.drawLine(QLineF(plot.left() - kTickLength, pixel, plot.left(), pixel));
    }
    for (const double x : current.xTicks.values) {
        const double pixel = mapping.toPixelX(x);
        painter.drawLine(QLineF(pixel, plot.bottom(), pixel, plot.bottom() + kTickLength));
    }
}

void TGraphM::drawAxisLabels(QPainter& painter, const Layout& current) const
{
    const PlotMapping mapping = plotMapping();
    const QRectF& plot = current.plot;
    const double textHeight = QFontMetricsF(font()).height();
    painter.setPen(thinPen(Qt::black));
    for (std::size_t i = 0; i < current.yTicks.values.size(); ++i) {
        const double pixel = mapping.toPixelY(current.yTicks.values[i]);
        const QRectF labelBox(0, pixel - textHeight / 2, plot.left() - kTickLength - kLabelGap, textHeight);
        painter.drawText(labelBox, Qt::AlignRight | Qt::AlignVCenter, current.yTicks.labels[i]);
    }
    for (std::size_t i = 0; i < current.xTicks.values.size(); ++i) {
        const double pixel = mapping.toPixelX(current.xTicks.values[i]);
        const double labelTop = plot.bottom() + kTickLength + kLabelGap;
        const QRectF labelBox(pixel - plot.width() / 2, labelTop, plot.width(), textHeight);
        painter.drawText(labelBox, Qt::AlignHCenter | Qt::AlignTop, current.xTicks.labels[i]);
    }
}

// A pen wider than a pixel: drawn by Qt, every point of the drawn stretch.
void TGraphM::drawWideCurve(const TCurve& curve, const PlotMapping& mapping)
{
    const auto [first, end] = drawnStretch(curve);
    if (end < first + 2) return;
    std::vector<QPointF> polyline;
    for (std::size_t i = first; i < end; ++i) polyline.emplace_back(mapping.toPixelX(curve.x(i)), mapping.toPixelY(curve.y(i)));
    QPainter painter(&frame_);
    painter.setClipRect(layout().plot.adjusted(0, 0, 1, 1));
    painter.setPen(thinPen(curve.ColorGraph(), curve.ThickLine()));
    painter.drawPolyline(polyline.data(), static_cast<int>(polyline.size()));
}

// The points of the curve inside the visible x range, with one beyond each
// end so that the lines run to the plot's edges: [first, end).
std::pair<std::size_t, std::size_t> TGraphM::drawnStretch(const TCurve& curve) const
{
    if (!curve.hasAscendingX()) return {0, curve.pointCount()};
    const std::size_t first = curve.firstAtOrAfter(visibleX_.min);
    const std::size_t end = curve.firstAfter(visibleX_.max);
    return {first > 0 ? first - 1 : 0, std::min(end + 1, curve.pointCount())};
}

// The plot and its axis pixels, in the frame's pixels.
PixelClip TGraphM::frameClip(const Layout& current) const
{
    const qreal ratio = background_.devicePixelRatio();
    const QRectF plot = current.plot.adjusted(0, 0, 1, 1);
    return {std::max(0, static_cast<int>(std::ceil(plot.left() * ratio - 0.5))),
            std::max(0, static_cast<int>(std::ceil(plot.top() * ratio - 0.5))),
            std::min(background_.width(), static_cast<int>(std::ceil(plot.right() * ratio - 0.5))),
            std::min(background_.height(), static_cast<int>(std::ceil(plot.bottom() * ratio - 0.5)))};
}

// The drawn stretch as pixel spans: the line, and a square marker at every
// point (a repeat of the point before drawn once).
void TGraphM::updatePicture(const TCurve& curve, CurvePicture& picture, const PlotMapping& mapping)
{
    const qreal ratio = frame_.devicePixelRatio();
    if (picture.mapping == mapping && picture.pixelRatio == ratio && picture.revision == curve.revision() &&
        picture.thinned == thinning_ && picture.withMarkers == details_)
        return;
    picture.mapping = mapping;
    picture.pixelRatio = ratio;
    picture.revision = curve.revision();
    picture.thinned = thinning_;
    picture.withMarkers = details_;
    picture.line.clear();
    picture.markers.clear();

    const auto [first, end] = drawnStretch(curve);
    if (end < first + 2) return;  // a single point draws nothing, not even a marker
    clearUpperVectorHalves();
    const std::size_t count = end - first;
    if (vertices_.size() < count) vertices_.resize(count);  // only grows: filled once, not at every paint
    const std::span<PixelVertex> vertices(vertices_.data(), count);
    const std::size_t stored = curve.first_ + first;
    const std::span<const double> xs(curve.x_.data() + stored, count);
    const std::span<const double> ys(curve.y_.data() + stored, count);
    pixelVertices(xs, curve.xShift_, ys, scaled(mapping.xToPixel(), ratio), scaled(mapping.yToPixel(), ratio), vertices);
    const PixelClip clip = frameClip(layout());
    if (thinning_) {
        appendPolylineSpans(vertices, clip, picture.line);
    } else {
        for (std::size_t i = 1; i < count; ++i) appendSegmentSpans(vertices[i - 1], vertices[i], clip, picture.line);
    }
    if (!details_) return;
    const int size = std::max(1, static_cast<int>(std::lround(kMarkerSize * ratio)));
    for (std::size_t i = 0; i < count; ++i)
        if (i == 0 || !(vertices[i] == vertices[i - 1])) appendSquareSpans(vertices[i], size, clip, picture.markers);
}

// --- TGraphM: events -------------------------------------------------------------

void TGraphM::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        layout_.reset();
        update();
    }
    QWidget::changeEvent(event);
}

// The tooltip comes once the pointer rests and goes with its next move, left
// of the pointer: the floating window reads out the curves at its right.
bool TGraphM::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    const int rest = style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, this);
    if (pointerMoved_.isValid() && pointerMoved_.elapsed() < rest) return true;
    const auto* help = static_cast<QHelpEvent*>(event);
    const int tipWidth = QFontMetrics(QToolTip::font()).boundingRect(QRect(), 0, toolTip()).width() + kTipFrame;
    QToolTip::showText(help->globalPos() - QPoint(tipWidth, 0), toolTip(), this, QRect(help->pos(), QSize(1, 1)));
    return true;
}

// Left click zooms in, right click zooms out, both by StepScale around the
// clicked point; a left drag pans while zoomed.
void TGraphM::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        pressPixel_ = event->position();
        lastDragPixel_ = event->position();
        dragged_ = false;
    } else if (event->button() == Qt::RightButton) {
        zoomAt(event->position(), scale_ - stepScale_);
    }
}

void TGraphM::mouseMoveEvent(QMouseEvent* event)
{
    pointerMoved_.start();
    QToolTip::hideText();
    const QPoint pixel = event->position().toPoint();
    emit mouseMoved(pixel.x(), pixel.y(), event->modifiers());
    if (!pressPixel_ || !(event->buttons() & Qt::LeftButton)) return;
    if ((event->position() - *pressPixel_).manhattanLength() >= QApplication::startDragDistance()) dragged_ = true;
    if (dragged_ && scale_ > FullScalePercent) {
        panBy(event->position() - lastDragPixel_);
        lastDragPixel_ = event->position();
    }
}

void TGraphM::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressPixel_) return;
    if (!dragged_) zoomAt(event->position(), scale_ + stepScale_);
    pressPixel_.reset();
}

void TGraphM::wheelEvent(QWheelEvent* event)
{
    wheelRemainder_ += event->angleDelta().y();
    const int notches = wheelRemainder_ / kWheelStep;
    wheelRemainder_ -= notches * kWheelStep;
    if (notches != 0) zoomAt(event->position(), scale_ + notches * stepScale_);
    event->accept();
}

// Keeps the value under `clientPixel` in place while the scale changes.
void TGraphM::zoomAt(const QPointF& clientPixel, int newScale)
{
    const int scale = effectiveScale(newScale);
    if (scale == scale_) return;
    const QPointF anchor = pixelToValue(clientPixel);
    zoomPointX_ = anchoredZoomPoint(fullX_, visibleX_, anchor.x(), scale);
    zoomPointY_ = anchoredZoomPoint(fullY_, visibleY_, anchor.y(), scale);
    setNewScale(scale);
}

void TGraphM::panBy(const QPointF& pixelShift)
{
    const QRectF& plot = layout().plot;
    const double shiftX = -pixelShift.x() / plot.width() * visibleX_.span();
    const double shiftY = pixelShift.y() / plot.height() * visibleY_.span();
    const AxisRange x = keptInside({visibleX_.min + shiftX, visibleX_.max + shiftX}, fullX_);
    const AxisRange y = keptInside({visibleY_.min + shiftY, visibleY_.max + shiftY}, fullY_);
    zoomPointX_ = relativePosition(fullX_, x.centre());
    zoomPointY_ = relativePosition(fullY_, y.centre());
    refreshView();
}

}  // namespace incubator
