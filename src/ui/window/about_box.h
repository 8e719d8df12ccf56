// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The about box: the program's name and version, its licence and the Qt it
// runs on, with a close button. It links to no page.

#include <QDialog>

namespace incubator {

class TfAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfAbout(QWidget* parent = nullptr);

protected:
    // A click on the box's background closes it, as the close button does.
    void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace incubator
