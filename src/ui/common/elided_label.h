// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

namespace incubator {

// A one-line label that ends a text too long for it with "…" rather than
// cutting it mid-letter, and then shows the whole text as its tooltip.
// text() stays the whole text.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

    QSize minimumSizeHint() const override;
    // The text is longer than the label and ends in "…".
    bool elided() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace incubator
