// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart control of the main window: seven curves of points over a value
// axis (y) and a position axis (x), zoomable by scale and by mouse.
//
// Naming: the properties the main window codes against keep their names
// (Curves, ColorGraph, ThickLine, MinXValue, ..., StepScale, Details, Color,
// ColorGrid); the getter carries the name and the setter adds "set":
// MaxXValue() / setMaxXValue(). Everything else uses Qt's lowerCamelCase.

#include "core/chart/chart_math.h"
#include "core/chart/column_raster.h"

#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QWidget>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace incubator {

class TCurves;

// One curve: two parallel lists of x and y values, drawn as a polyline.
// Points are appended with ascending x; the chart then draws only the visible
// stretch. A curve with fewer than two points draws nothing.
class TCurve {
public:
    TCurve() = default;
    TCurve(const TCurve&) = delete;
    TCurve& operator=(const TCurve&) = delete;

    const QColor& ColorGraph() const { return colorGraph_; }
    void setColorGraph(const QColor& color);
    int ThickLine() const { return thickLine_; }
    void setThickLine(int width);

    // Empties both lists and requests a repaint; the storage is kept for the refill.
    void clear();
    // Appends (x, y) and requests a repaint. Stored relative to the shift:
    // whole numbers, as the window's positions are, come back exactly.
    void append(double x, double y)
    {
        if (pointCount() > 0 && x < this->x(pointCount() - 1)) ascendingX_ = false;
        x_.push_back(x - xShift_);
        y_.push_back(y);
        changed();
    }
    // Moves every point by `dx` along x, in constant time, and requests a repaint.
    void shiftX(double dx);
    // Drops the leading points left of `x`: amortised constant time per point.
    void dropBefore(double x);

    std::size_t pointCount() const { return x_.size() - first_; }
    double x(std::size_t index) const { return x_[first_ + index] + xShift_; }
    double y(std::size_t index) const { return y_[first_ + index]; }
    std::vector<double> xValues() const;
    std::vector<double> yValues() const;
    // False once a point was appended left of its predecessor.
    bool hasAscendingX() const { return ascendingX_; }
    // Grows with every change of the points or the pen.
    std::uint64_t revision() const { return revision_; }

private:
    friend class TCurves;
    friend class TGraphM;
    inline void changed();
    std::size_t firstAtOrAfter(double x) const;
    std::size_t firstAfter(double x) const;

    TCurves* owner_ = nullptr;
    QColor colorGraph_ = Qt::black;
    int thickLine_ = 1;
    // Points [first_, size) are the curve's; a shift is kept apart from the
    // stored x values so that it costs nothing.
    std::vector<double> x_;
    std::vector<double> y_;
    std::size_t first_ = 0;
    double xShift_ = 0;
    bool ascendingX_ = true;
    std::uint64_t revision_ = 0;
};

// The fixed collection of the chart's curves. Changes between BeginUpdate and
// EndUpdate only mark the chart dirty; the closing EndUpdate repaints once.
class TCurves {
public:
    static constexpr int Count = 7;

    explicit TCurves(QWidget& chart);
    TCurves(const TCurves&) = delete;
    TCurves& operator=(const TCurves&) = delete;

    int count() const { return Count; }
    TCurve& operator[](int index) { return curves_.at(static_cast<std::size_t>(index)); }
    const TCurve& operator[](int index) const { return curves_.at(static_cast<std::size_t>(index)); }

    // Brackets may nest; only the outermost EndUpdate repaints.
    void BeginUpdate();
    void EndUpdate();

private:
    friend class TCurve;
    void curveChanged()
    {
        if (updateDepth_ > 0) dirty_ = true;
        else repaint();
    }
    void repaint();

    QWidget& chart_;
    std::array<TCurve, Count> curves_;
    int updateDepth_ = 0;
    bool dirty_ = false;
};

void TCurve::changed()
{
    ++revision_;
    if (owner_ != nullptr) owner_->curveChanged();
}

class TGraphM : public QWidget {
    Q_OBJECT

public:
    explicit TGraphM(QWidget* parent = nullptr);

    TCurves& Curves() { return curves_; }
    const TCurves& Curves() const { return curves_; }

    // Axis limits. Setting the current value again changes nothing.
    void setMinXValue(double value);
    double MaxXValue() const { return fullX_.max; }
    void setMaxXValue(double value);
    double MinYValue() const { return fullY_.min; }
    void setMinYValue(double value);
    double MaxYValue() const { return fullY_.max; }
    void setMaxYValue(double value);

    // Zoom scale in whole percent; 100 shows the full ranges. A value below
    // 100 counts as 100, the current value changes nothing.
    int NewScale() const { return scale_; }
    void setNewScale(int percent);
    // Percentage points a mouse click or wheel step zooms by.
    int StepScale() const { return stepScale_; }
    void setStepScale(int percentagePoints);

    // Square markers at every point of every curve.
    bool Details() const { return details_; }
    void setDetails(bool on);

    // Draw each pixel column of a curve from its first, highest, lowest and
    // last point (on by default) instead of segment by segment. The picture is
    // the same either way; the second is kept to compare the two.
    bool thinning() const { return thinning_; }
    void setThinning(bool on);

    // Background colour.
    QColor Color() const { return color_; }
    void setColor(const QColor& color);
    QColor ColorGrid() const { return colorGrid_; }
    void setColorGrid(const QColor& color);

    // The parts of the axes shown at the current zoom.
    AxisRange visibleXRange() const { return visibleX_; }
    AxisRange visibleYRange() const { return visibleY_; }
    // The rectangle, in client pixels, that the visible ranges fill.
    QRectF plotRect() const;
    // Axis values (x, y) at a client pixel, zoom included.
    QPointF pixelToValue(const QPointF& clientPixel) const;

signals:
    // Every mouse move over the chart, in client pixels.
    void mouseMoved(int x, int y, Qt::KeyboardModifiers modifiers);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct AxisTicks {
        std::vector<double> values;
        std::vector<QString> labels;
    };
    struct Layout {
        QSize size;  // of the widget it was computed for
        QRectF plot;
        AxisTicks xTicks;
        AxisTicks yTicks;
    };

    void setAxisLimit(double& limit, double value);
    void refreshView();
    const Layout& layout() const;
    Layout computeLayout() const;
    PlotMapping plotMapping() const;
    void zoomAt(const QPointF& clientPixel, int newScale);
    void panBy(const QPointF& pixelShift);

    // A curve's pixels as last drawn, kept while neither the curve nor the
    // mapping changes (a repaint for the crosshair reuses them).
    struct CurvePicture {
        std::uint64_t revision = 0;
        std::optional<PlotMapping> mapping;
        qreal pixelRatio = 0;
        bool thinned = false;
        bool withMarkers = false;
        std::vector<ColumnSpan> line;
        std::vector<ColumnSpan> markers;
    };

    // What the background shows; it is drawn again when any of it changes.
    struct BackgroundKey {
        QSize pixels;
        qreal pixelRatio = 0;
        AxisRange x;
        AxisRange y;
        QColor color;
        QColor grid;
        QFont font;

        bool operator==(const BackgroundKey&) const = default;
    };

    void prepareFrame(const Layout& layout, qreal pixelRatio);
    void drawBackground(const Layout& layout);
    void drawGrid(QPainter& painter, const Layout& layout) const;
    void drawAxes(QPainter& painter, const Layout& layout) const;
    void drawAxisLabels(QPainter& painter, const Layout& layout) const;
    bool showsCurves() const;
    void drawCurves(const PlotMapping& mapping);
    void drawEveryCurve(const PlotMapping& mapping);
    void drawWideCurve(const TCurve& curve, const PlotMapping& mapping);
    std::pair<std::size_t, std::size_t> drawnStretch(const TCurve& curve) const;
    PixelClip frameClip(const Layout& layout) const;
    void updatePicture(const TCurve& curve, CurvePicture& picture, const PlotMapping& mapping);

    TCurves curves_;
    AxisRange fullX_{0, 100};
    AxisRange fullY_{0, 100};
    AxisRange visibleX_{0, 100};
    AxisRange visibleY_{0, 100};
    double zoomPointX_ = 0.5;  // relative to the full ranges
    double zoomPointY_ = 0.5;
    int scale_ = FullScalePercent;
    int stepScale_ = 100;
    bool details_ = false;
    bool thinning_ = true;
    QColor color_ = Qt::white;
    QColor colorGrid_ = QColor(192, 192, 192);

    mutable std::optional<Layout> layout_;  // dropped whenever ranges or font change
    std::optional<BackgroundKey> backgroundKey_;
    QImage background_;                     // colour, grid, axes and labels
    QImage frame_;                          // the background and the curves of the last paint
    SpanFrame curvePixels_;                 // the curves' pixels in frame_
    bool frameKnown_ = false;               // curvePixels_ holds every pixel that differs from the background
    std::vector<SpanLayer> layers_;         // reused by every paint
    std::array<CurvePicture, TCurves::Count> pictures_;
    std::vector<PixelVertex> vertices_;     // reused by every paint

    std::optional<QPointF> pressPixel_;  // left button held since this pixel
    QPointF lastDragPixel_;
    bool dragged_ = false;  // the held button moved: no click zoom on release
    int wheelRemainder_ = 0;  // angle delta short of a whole notch
    QElapsedTimer pointerMoved_;  // since the pointer last moved over the chart
};

}  // namespace incubator
