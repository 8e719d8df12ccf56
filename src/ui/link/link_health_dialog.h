// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Связь": the link's health at a glance, refreshed every second while the
// dialog is open: frames, check-byte failures, partial frames dropped at a
// silence, bytes discarded, the port's reconnections, the longest gap and
// the failures of the last hour.

#include "core/watch/early_watch.h"

#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QTimer;

namespace incubator {

class LinkHealthDialog : public QDialog {
    Q_OBJECT
public:
    // `health` is asked at every refresh; `noisePercent` is the alarm's share (0: off).
    LinkHealthDialog(std::function<LinkHealth()> health, int noisePercent, QWidget* parent = nullptr);

    void refresh();

private:
    std::function<LinkHealth()> health_;
    int noisePercent_;
    std::array<QLabel*, 7> values_{};
    QTimer* refreshTimer_;
};

}  // namespace incubator
