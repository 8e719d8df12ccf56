#pragma once
// A scroll bar that repaints only when what it shows changes. The window's
// bars follow the history at every sample: their range grows by one line,
// which seldom moves the slider by a pixel, yet a plain QScrollBar repaints
// (and the Fusion style's gradient fills cost more than the sample itself).
// A change is looked at once the thread is done with its events, since a
// new range and the value that follows it arrive one by one.

#include <QScrollBar>

namespace incubator {

class DeferredCall;

class SteadyScrollBar : public QScrollBar {
public:
    explicit SteadyScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Look {
        QRect slider;
        bool atMinimum = false;  // the arrows' states follow the ends
        bool atMaximum = false;
        bool operator==(const Look&) const = default;
    };
    Look look() const;
    void repaintIfChanged();

    Look painted_;
    DeferredCall* check_;
};

}  // namespace incubator
