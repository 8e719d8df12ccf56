// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A scroll bar that repaints only when what it shows changes, and then
// cheaply. The window's bars follow the history at every sample: their
// range grows by one line, which seldom moves the slider by a pixel, yet a
// plain QScrollBar repaints. A change is looked at once the thread is done
// with its events, since a new range and the value that follows it arrive
// one by one. When the slider does move, the bar is put together from
// pictures of its layers the style drew before (groove, slider, arrow
// buttons): the Fusion style's gradients hand each fill of a bar to a
// thread pool and wait for it, which costs more than the sample itself.

#include <QPixmap>
#include <QScrollBar>

class QStyleOptionSlider;

namespace incubator {

class DeferredCall;

class SteadyScrollBar : public QScrollBar {
public:
    explicit SteadyScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Look {
        QRect slider;
        bool atMinimum = false;  // the arrows' states follow the ends
        bool atMaximum = false;
        bool operator==(const Look&) const = default;
    };
    // What a picture drawn by the style depends on besides the slider's place.
    struct PictureKey {
        QSize size;
        qreal pixelRatio = 0;
        int state = 0;
        qint64 palette = 0;
        const QStyle* style = nullptr;
        bool atMinimum = false;  // only the arrow buttons' picture depends on these
        bool atMaximum = false;
        bool operator==(const PictureKey&) const = default;
    };
    struct Picture {
        PictureKey key;
        QPixmap pixmap;
    };

    Look look(const QStyleOptionSlider& option) const;
    Look look() const;
    void repaintIfChanged();
    PictureKey pictureKey(const QStyleOptionSlider& option, QSize size, bool withEnds) const;
    const QPixmap& picture(Picture& cache, const QStyleOptionSlider& option, const QRect& area, bool withEnds = false);

    Look painted_;
    DeferredCall* check_;
    // The style's pictures of the bar's layers, over transparency.
    Picture groove_;
    Picture slider_;
    Picture buttons_;
    bool pressed_ = false;
};

}  // namespace incubator
