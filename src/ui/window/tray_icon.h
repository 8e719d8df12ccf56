// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The notification-area icon: tooltip, menu and balloons. Where the desktop
// has no system tray (or its tray shows no messages), balloons are shown in
// the main window instead, so a warning always reaches the operator.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>
#include <QTimer>

#include <chrono>
#include <deque>
#include <functional>

class QMenu;
class QWidget;

namespace incubator {

// The program's texts break lines with CR or CR LF, as Windows does; Qt's
// tooltips and balloons break them at LF only.
QString withQtLineBreaks(const QString& text);

struct TrayBalloon {
    QString title;
    QString text;
    QSystemTrayIcon::MessageIcon icon = QSystemTrayIcon::NoIcon;
    int milliseconds = 0;

    bool operator==(const TrayBalloon&) const = default;
};

// Holds balloons until the tray has placed the icon, since a balloon shown
// before that points at the screen's corner; after `longestWait` they are
// shown wherever the icon is. Once the wait is over, balloons pass at once.
// The alarm repeats its balloon every 700 ms, and a tray that builds each
// balloon afresh would flicker and cover the tray's menu with it: a balloon
// equal to the one still standing is not shown anew, and balloons wait while
// `heldWhile` says so (the tray's menu is open).
class BalloonQueue : public QObject {
public:
    BalloonQueue(std::function<bool()> iconPlaced, std::function<void(const TrayBalloon&)> show,
                 std::chrono::milliseconds longestWait, QObject* parent = nullptr);

    void post(const TrayBalloon& balloon);
    // Balloons with this title that have not gone out yet never will.
    void withdraw(const QString& title);
    void setHeldWhile(std::function<bool()> held);
    // Where a balloon is a window of this program, `find` gives the window of
    // the one just shown: once that window is gone (its close button, its
    // time), the balloon no longer stands.
    void setBalloonWindow(std::function<QWidget*()> find);
    // The balloon on screen was closed by a click.
    void balloonClosed();
    // The balloon shown last, standing or not.
    const TrayBalloon& lastShown() const { return shown_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void checkIcon();
    void showPending();
    bool standing(const TrayBalloon& balloon) const;

    std::function<bool()> iconPlaced_;
    std::function<void(const TrayBalloon&)> show_;
    std::function<bool()> held_;
    std::function<QWidget*()> balloonWindow_;
    std::chrono::milliseconds longestWait_;
    std::deque<TrayBalloon> pending_;
    QTimer poll_;
    QElapsedTimer waited_;
    bool waitOver_ = false;
    TrayBalloon shown_;
    QElapsedTimer shownAt_;
};

class TTrayIcon : public QObject {
    Q_OBJECT
public:
    enum class BalloonIcon { None, Info, Warning, Error };

    explicit TTrayIcon(QObject* parent = nullptr);

    void setIconVisible(bool visible);
    void setMenu(QMenu* menu);  // balloons wait while it is open
    void setHint(const QString& text);  // the tooltip; at most 127 characters are kept
    QString hint() const;
    void ShowBalloonHint(const QString& title, const QString& text, BalloonIcon icon, int seconds);
    // A balloon whose news is out of date (an acknowledged alarm) is not shown
    // after all if it still waits (for the tray's menu to close).
    void withdrawBalloon(const QString& title);

    // True when balloons reach the desktop's own tray.
    bool showsBalloonsInTray() const;

signals:
    // A balloon the tray cannot show, for the window to display itself.
    void balloonFallback(const QString& title, const QString& text, int seconds);
    void doubleClicked();
    void clicked();
    void balloonClicked(const QString& title);

private:
    bool iconPlaced() const;

    QSystemTrayIcon* icon_;
    BalloonQueue* balloons_;
};

}  // namespace incubator
