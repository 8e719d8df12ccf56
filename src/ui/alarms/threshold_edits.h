// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The six threshold edits' typing and leaving: the key filters, Enter moving
// to the next edit, and the checks when an edit is left. The rules live in
// threshold_entry.h; this only hands them the widgets' events. Changing a
// text still runs the window's recompute through the edit's own signal.

#include <QObject>
#include <QString>

#include <array>
#include <functional>

class QKeyEvent;
class QLineEdit;
class QWidget;

namespace incubator {

// The property that marks a threshold edit (value 10) as a member of the
// Enter ring; no other control of the window carries it.
inline constexpr const char* kTagProperty = "tag";
inline constexpr int kThresholdEditTag = 10;

struct ThresholdMessages {
    std::function<void(const QString&)> outOfRange;  // a message box
    std::function<void(const QString&)> notANumber;  // the standard error box
};

class ThresholdEdits : public QObject {
    Q_OBJECT
public:
    // `edits` in entry order: EditT1H, EditT1L, EditT2H, EditT2L, EditT3H,
    // EditT3L; `window` holds them and is searched for the ring.
    ThresholdEdits(QWidget& window, std::array<QLineEdit*, 6> edits, ThresholdMessages messages,
                   QObject* parent = nullptr);

    bool EditT1HKeyPress(QLineEdit& edit, const QKeyEvent& key);
    bool EditT3HKeyPress(const QKeyEvent& key);
    bool EditT1HKeyDown(const QKeyEvent& key);
    void EditT1HExit(QLineEdit& edit);
    void EditT3HExit(QLineEdit& edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isTemperatureEdit(const QObject* edit) const;

    QWidget& window_;
    std::array<QLineEdit*, 6> edits_;
    ThresholdMessages messages_;
};

}  // namespace incubator
