/*
 * Draws curves over a grid with labelled axes, and zooms and pans with the mouse. The full ranges,
 * scale and zoom points determine the visible ranges, which refreshView recomputes while dropping
 * the cached layout. Painting and pixel-to-value conversion share that layout through plotMapping,
 * so a click hits what is drawn there. Curve changes ask for a repaint through TCurves, which
 * holds it back between BeginUpdate and EndUpdate.
 */
#include "chart/graph_m.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace incubator {
namespace {

constexpr double kTickLength = 4;
constexpr double kLabelGap = 3;
constexpr double kMarkerSize = 4;
constexpr int kWheelStep = 120;  // angle delta of one notch

QString tickLabel(double value, int decimals)
{
    // Decimal comma, as everywhere in the program.
    return QString::number(value, 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(','));
}

QPen thinPen(const QColor& color, int width = 1)
{
    QPen pen(color, width);
    // A cosmetic pen keeps its width in pixels under any painter transform.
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
    // An empty curve counts as ascending again, which gives drawCurve back its binary search.
    ascendingX_ = true;
    changed();
}

void TCurve::append(double x, double y)
{
    // Equal neighbours are allowed: 1, 2, 2, 3 stays ascending. One step back, such as 3 after 5,
    // clears the flag until clear(), and drawCurve then goes through all points.
    if (!x_.empty() && x < x_.back()) ascendingX_ = false;
    x_.push_back(x);
    y_.push_back(y);
    changed();
}

void TCurve::reserve(std::size_t pointCount)
{
    // Capacity changes nothing visible, so no repaint is asked for.
    x_.reserve(pointCount);
    y_.reserve(pointCount);
}

void TCurve::changed()
{
    // The owner is null for a curve that does not belong to a TCurves.
    if (owner_ != nullptr) owner_->curveChanged();
}

// --- TCurves --------------------------------------------------------------------

TCurves::TCurves(QWidget& chart) : chart_(chart)
{
    // The curves keep this address, so the object must stay where it was built.
    for (TCurve& curve : curves_) curve.owner_ = this;
}

void TCurves::BeginUpdate()
{
    // Calls may nest, and each needs its EndUpdate, or the chart stops repainting for curve
    // changes.
    ++updateDepth_;
}

void TCurves::EndUpdate()
{
    // A surplus call is ignored, so the depth cannot drop below zero.
    if (updateDepth_ == 0) return;
    // Only the outermost end repaints, and only after a change: a hundred appends inside two
    // nested pairs ask for one update.
    if (--updateDepth_ == 0 && dirty_) {
        dirty_ = false;
        chart_.update();
    }
}

void TCurves::curveChanged()
{
    if (updateDepth_ > 0) {
        dirty_ = true;
    } else {
        chart_.update();  // Qt merges these into one paint
    }
}

// --- TGraphM: properties ---------------------------------------------------------

TGraphM::TGraphM(QWidget* parent) : QWidget(parent), curves_(*this)
{
    // Makes move events arrive with no button held, so mouseMoved also reports a hovering pointer.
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
    // Compared after effectiveScale, so a request that ends at the present scale does no work.
    const int scale = effectiveScale(percent);
    if (scale == scale_) return;
    scale_ = scale;
    refreshView();
}

void TGraphM::setStepScale(int percentagePoints)
{
    // Used by the next click or wheel notch; nothing on screen depends on it.
    stepScale_ = percentagePoints;
}

void TGraphM::setDetails(bool on)
{
    if (on == details_) return;
    details_ = on;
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
    // Must run after any change to the full ranges, the scale or the zoom points. The layout is
    // dropped as well, because tick values and label widths follow the visible ranges.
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

// Computes the layout on first use and keeps it until refreshView, a font change or a new size.
// The reference holds until the next rebuild; helpers that call this again during a paint get the
// same object, as the size does not change meanwhile.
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

    // The vertical side comes first: the plot's height decides the value ticks, their labels
    // decide the left margin, and that decides the width left for position ticks.
    const double top = std::ceil(textHeight / 2) + 1;
    const double bottom = height() - std::ceil(kTickLength + kLabelGap + textHeight);
    // At least one pixel, even in a tiny widget, because mapping and panning divide by the plot's
    // size.
    const double plotHeight = std::max(1.0, bottom - top);

    // Allows one tick per two text heights, but at least two: 300 pixels with text 15 high allow
    // 10.
    const double yStep = niceTickStep(visibleY_.span(), std::max(2, static_cast<int>(plotHeight / (2 * textHeight))));
    result.yTicks.values = tickValues(visibleY_, yStep);
    double yLabelWidth = 0;
    for (const double value : result.yTicks.values) {
        result.yTicks.labels.push_back(tickLabel(value, tickDecimals(yStep)));
        // The widest value label sets the left margin.
        yLabelWidth = std::max(yLabelWidth, metrics.horizontalAdvance(result.yTicks.labels.back()));
    }

    // Positions are whole numbers: the widest label is that of the larger end.
    const double xLabelWidth = std::max(metrics.horizontalAdvance(tickLabel(std::trunc(visibleX_.min), 0)),
                                        metrics.horizontalAdvance(tickLabel(std::trunc(visibleX_.max), 0)));
    // A widest label of 20 pixels gives 20 + 3 + 4, plus 1, so the plot starts at 28.
    const double left = std::ceil(yLabelWidth + kLabelGap + kTickLength) + 1;
    const double right = width() - std::ceil(xLabelWidth / 2) - 2;
    const double plotWidth = std::max(1.0, right - left);

    // Each label gets its width plus two text heights: 600 pixels with labels 30 wide and text 15
    // high allow 10 ticks.
    const int maxXTicks = std::max(2, static_cast<int>(plotWidth / (xLabelWidth + 2 * textHeight)));
    const double xStep = niceTickStep(visibleX_.span(), maxXTicks, 1);
    result.xTicks.values = tickValues(visibleX_, xStep);
    for (const double value : result.xTicks.values) result.xTicks.labels.push_back(tickLabel(value, 0));

    result.plot = QRectF(left, top, plotWidth, plotHeight);
    return result;
}

// --- TGraphM: painting -----------------------------------------------------------

void TGraphM::paintEvent(QPaintEvent*)
{
    // Painted from back to front: background, grid, curves, axes. The axes come last so that
    // curves cannot cover them.
    QPainter painter(this);
    painter.fillRect(rect(), color_);
    const Layout& current = layout();
    drawGrid(painter, current);

    // A visible range without length offers no scale to place points by, so the curves are
    // skipped.
    if (visibleX_.span() > 0 && visibleY_.span() > 0) {
        // Save and restore confine the clip to the curves; the tick labels drawn later lie outside
        // the plot.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setClipRect(current.plot.adjusted(0, 0, 1, 1));  // the axis pixels belong to the plot
        const PlotMapping mapping = plotMapping();
        for (int index = 0; index < curves_.count(); ++index) drawCurve(painter, curves_[index], mapping);
        painter.restore();
    }
    drawAxes(painter, current);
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

void TGraphM::drawAxes(QPainter& painter, const Layout& current) const
{
    const PlotMapping mapping = plotMapping();
    const QRectF& plot = current.plot;
    const double textHeight = QFontMetricsF(font()).height();
    painter.setPen(thinPen(Qt::black));
    painter.drawLine(QLineF(plot.bottomLeft(), plot.topLeft()));
    painter.drawLine(QLineF(plot.bottomLeft(), plot.bottomRight()));

    for (std::size_t i = 0; i < current.yTicks.values.size(); ++i) {
        const double pixel = mapping.toPixelY(current.yTicks.values[i]);
        painter.drawLine(QLineF(plot.left() - kTickLength, pixel, plot.left(), pixel));
        // The box ends 7 pixels left of the axis, past the tick mark and the gap, and is centred
        // on the tick's height.
        const QRectF labelBox(0, pixel - textHeight / 2, plot.left() - kTickLength - kLabelGap, textHeight);
        painter.drawText(labelBox, Qt::AlignRight | Qt::AlignVCenter, current.yTicks.labels[i]);
    }
    for (std::size_t i = 0; i < current.xTicks.values.size(); ++i) {
        const double pixel = mapping.toPixelX(current.xTicks.values[i]);
        painter.drawLine(QLineF(pixel, plot.bottom(), pixel, plot.bottom() + kTickLength));
        const double labelTop = plot.bottom() + kTickLength + kLabelGap;
        // Centred on the tick and as wide as the plot, so that the label has room to both sides.
        const QRectF labelBox(pixel - plot.width() / 2, labelTop, plot.width(), textHeight);
        painter.drawText(labelBox, Qt::AlignHCenter | Qt::AlignTop, current.xTicks.labels[i]);
    }
}

// Draws the stretch of the curve inside the visible x range, with one point
// beyond each end so that the lines run to the plot's edges.
void TGraphM::drawCurve(QPainter& painter, const TCurve& curve, const PlotMapping& mapping)
{
    const std::vector<double>& xs = curve.xValues();
    const std::vector<double>& ys = curve.yValues();
    std::size_t first = 0;
    std::size_t end = xs.size();
    // With x values 0 to 100 and 10.5 to 20.5 visible, the searches give 11 and 21; widening makes
    // them 10 and 22, so points 10 to 21 are drawn. A curve that is not ascending cannot be
    // searched this way and is drawn whole, with the clip cutting it.
    if (curve.hasAscendingX()) {
        first = static_cast<std::size_t>(std::lower_bound(xs.begin(), xs.end(), visibleX_.min) - xs.begin());
        end = static_cast<std::size_t>(std::upper_bound(xs.begin(), xs.end(), visibleX_.max) - xs.begin());
        first = first > 0 ? first - 1 : 0;
        end = std::min(end + 1, xs.size());
    }
    // Also covers an empty curve and one lying wholly to one side of the visible range.
    if (end - first < 2) return;  // a single point draws nothing, not even a marker

    // The buffers are members, and clear() keeps their memory, so repeated paints need not
    // allocate again.
    polyline_.clear();
    for (std::size_t i = first; i < end; ++i) polyline_.emplace_back(mapping.toPixelX(xs[i]), mapping.toPixelY(ys[i]));
    painter.setPen(thinPen(curve.ColorGraph(), curve.ThickLine()));
    painter.drawPolyline(polyline_.data(), static_cast<int>(polyline_.size()));

    if (!details_) return;
    markers_.clear();
    for (const QPointF& point : polyline_) {
        // A square centred on the point: x = 100 gives 98 to 102.
        markers_.emplace_back(point.x() - kMarkerSize / 2, point.y() - kMarkerSize / 2, kMarkerSize, kMarkerSize);
    }
    // Filled without outline: the raster engine then fills them as plain rectangles.
    painter.setPen(Qt::NoPen);
    painter.setBrush(curve.ColorGraph());
    painter.drawRects(markers_.data(), static_cast<int>(markers_.size()));
    painter.setBrush(Qt::NoBrush);
}

// --- TGraphM: events -------------------------------------------------------------

void TGraphM::changeEvent(QEvent* event)
{
    // Label sizes follow the font, but layout() checks only the widget's size, so the cache must
    // be dropped here.
    if (event->type() == QEvent::FontChange) {
        layout_.reset();
        update();
    }
    QWidget::changeEvent(event);
}

// Left click zooms in, right click zooms out, both by StepScale around the
// clicked point; a left drag pans while zoomed.
void TGraphM::mousePressEvent(QMouseEvent* event)
{
    // A left press is merely remembered, since it may become a drag; the zoom waits for the
    // release. A right press zooms at once.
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
    const QPoint pixel = event->position().toPoint();
    emit mouseMoved(pixel.x(), pixel.y(), event->modifiers());
    if (!pressPixel_ || !(event->buttons() & Qt::LeftButton)) return;
    // Once set, the flag lasts until the next press, so dragging back to the start does not count
    // as a click.
    if ((event->position() - *pressPixel_).manhattanLength() >= QApplication::startDragDistance()) dragged_ = true;
    // At full scale there is nothing to pan, but the drag still suppresses the zoom on release.
    // The first shift covers the whole way from the press, as lastDragPixel_ has not moved until
    // then.
    if (dragged_ && scale_ > FullScalePercent) {
        panBy(event->position() - lastDragPixel_);
        lastDragPixel_ = event->position();
    }
}

void TGraphM::mouseReleaseEvent(QMouseEvent* event)
{
    // A release counts only if its press was seen here.
    if (event->button() != Qt::LeftButton || !pressPixel_) return;
    if (!dragged_) zoomAt(event->position(), scale_ + stepScale_);
    pressPixel_.reset();
}

void TGraphM::wheelEvent(QWheelEvent* event)
{
    // Fine-grained devices send parts of a notch, which are added up: three deltas of 50 make 150,
    // giving one notch and a remainder of 30. Division rounds toward zero, so scrolling the other
    // way mirrors this.
    wheelRemainder_ += event->angleDelta().y();
    const int notches = wheelRemainder_ / kWheelStep;
    wheelRemainder_ -= notches * kWheelStep;
    if (notches != 0) zoomAt(event->position(), scale_ + notches * stepScale_);
    // Accepted even without a full notch, so the parent widget does not scroll meanwhile.
    event->accept();
}

// Keeps the value under `clientPixel` in place while the scale changes.
void TGraphM::zoomAt(const QPointF& clientPixel, int newScale)
{
    const int scale = effectiveScale(newScale);
    if (scale == scale_) return;
    // Read before the scale changes, while the mapping still matches what the user sees.
    const QPointF anchor = pixelToValue(clientPixel);
    zoomPointX_ = anchoredZoomPoint(fullX_, visibleX_, anchor.x(), scale);
    zoomPointY_ = anchoredZoomPoint(fullY_, visibleY_, anchor.y(), scale);
    // Applies both zoom points along with the scale; the check above ensures that the scale
    // differs.
    setNewScale(scale);
}

void TGraphM::panBy(const QPointF& pixelShift)
{
    const QRectF& plot = layout().plot;
    // The content follows the pointer: dragging right by 50 of 500 pixels with a span of 100
    // shifts the range by -10. Pixels grow downward while values grow upward, so the vertical sign
    // is the opposite.
    const double shiftX = -pixelShift.x() / plot.width() * visibleX_.span();
    const double shiftY = pixelShift.y() / plot.height() * visibleY_.span();
    const AxisRange x = keptInside({visibleX_.min + shiftX, visibleX_.max + shiftX}, fullX_);
    const AxisRange y = keptInside({visibleY_.min + shiftY, visibleY_.max + shiftY}, fullY_);
    // The panned range is stored as the relative position of its centre, from which refreshView
    // rebuilds the visible ranges; setting those directly would be lost at the next refresh.
    zoomPointX_ = relativePosition(fullX_, x.centre());
    zoomPointY_ = relativePosition(fullY_, y.centre());
    refreshView();
}

}  // namespace incubator
