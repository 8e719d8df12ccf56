// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Paces a window's repaints: at the link's full rate every sample would
// repaint the window 60 times a second, which nobody can read and which
// costs more than the sample itself. Widgets only mark what changed; Qt
// asks the window to paint it with an UpdateRequest event. The pacer lets
// one through at most every `interval` and holds a later one back until
// then, so nothing marked is ever lost, only drawn up to `interval` late.

#include <QElapsedTimer>
#include <QObject>

class QTimer;
class QWidget;

namespace incubator {

class FramePacer : public QObject {
public:
    FramePacer(QWidget& window, int intervalMs);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintHeldBack();

    QWidget& window_;
    int intervalMs_;
    QElapsedTimer sinceLastPaint_;
    QTimer* heldBack_;
    bool passing_ = false;  // the held-back request being sent now
};

}  // namespace incubator
