// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart of a whole incubation: T1, T2, T3 and humidity on real time,
// each pixel column drawn from the min/max summaries of its samples, with
// the day's bands, day boundaries, alarm moments and a cursor readout.
// Samples a gap apart are never joined. drawHistory() is the one painter,
// for the widget and for pictures drawn offscreen.

#include "core/overview/history_store.h"

#include <QColor>
#include <QWidget>

#include <memory>
#include <optional>

class QPainter;

namespace incubator {

// Seconds on the store's axis, [from, to).
struct HistoryView {
    double from = 0;
    double to = 1;
    double span() const { return to - from; }
};

// The main chart's colours unless the configuration has others.
struct HistoryColours {
    QColor t1{0, 0, 0};
    QColor t2{0, 0, 255};
    QColor t3{64, 128, 128};
    QColor humidity{200, 100, 0};
    QColor background{255, 255, 255};
    QColor grid{192, 192, 192};
};

// The whole store with a little room at either end.
HistoryView wholeView(const HistoryStore& store);

// Draws `store` within `view` into `area`; `cursorX` adds the readout there.
void drawHistory(QPainter& painter, const QRect& area, const HistoryStore& store, const HistoryView& view,
                 const HistoryColours& colours, std::optional<int> cursorX = std::nullopt);

// "14.12.26 16:54:36" of a second on the store's axis.
QString momentText(const HistoryStore& store, double second);

class HistoryChart : public QWidget {
    Q_OBJECT
public:
    explicit HistoryChart(QWidget* parent = nullptr);

    void setStore(std::shared_ptr<const HistoryStore> store);
    const HistoryStore* store() const { return store_.get(); }
    void setColours(const HistoryColours& colours);
    HistoryView view() const { return view_; }
    void setView(const HistoryView& view);
    void showAll();
    // Zooms by `factor` (above 1: in) keeping the moment at pixel `x` in place.
    void zoomAt(int x, double factor);
    void panByPixels(int pixels);
    // How long the last paint took, in microseconds.
    qint64 lastPaintMicroseconds() const { return lastPaint_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    double secondsPerPixel() const;

    std::shared_ptr<const HistoryStore> store_;
    HistoryColours colours_;
    HistoryView view_;
    std::optional<int> cursorX_;
    std::optional<int> dragX_;
    qint64 lastPaint_ = 0;
};

}  // namespace incubator
