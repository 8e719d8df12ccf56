// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A layout holding one widget whose contents change at every sample but
// seldom its size: a value panel's reading. Any new text makes a label ask
// for a new layout, which climbs to the window and lays it all out again
// (the main window even animates its central widget there). Here that
// request goes no further while the widget's new size hint and minimum fit
// the room it has and its other limits stay as they were.

#include <QLayout>

#include <memory>

namespace incubator {

class SteadyLayout : public QLayout {
public:
    explicit SteadyLayout(QWidget* parent = nullptr) : QLayout(parent) {}
    ~SteadyLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return item_ ? 1 : 0; }
    QLayoutItem* itemAt(int index) const override { return index == 0 ? item_.get() : nullptr; }
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect& rect) override;
    void invalidate() override;

private:
    struct Limits {
        QSize maximum;
        QMargins margins;
        bool operator==(const Limits&) const = default;
    };
    Limits limits() const;

    std::unique_ptr<QLayoutItem> item_;
    Limits laidOut_;
};

}  // namespace incubator
