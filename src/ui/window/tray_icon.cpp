// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/tray_icon.h"

#include "ui/window/app_icon.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>

#include <algorithm>

namespace incubator {
namespace {

constexpr int kMaxHintLength = 127;
constexpr int kMaxTitleLength = 63;
constexpr int kMaxTextLength = 255;
constexpr std::chrono::milliseconds kLongestPlacementWait{3000};
constexpr std::chrono::milliseconds kPlacementPoll{50};

QSystemTrayIcon::MessageIcon messageIcon(TTrayIcon::BalloonIcon icon)
{
    switch (icon) {
    case TTrayIcon::BalloonIcon::Info: return QSystemTrayIcon::Information;
    case TTrayIcon::BalloonIcon::Warning: return QSystemTrayIcon::Warning;
    case TTrayIcon::BalloonIcon::Error: return QSystemTrayIcon::Critical;
    case TTrayIcon::BalloonIcon::None: break;
    }
    return QSystemTrayIcon::NoIcon;
}

// Qt's own balloon, a window of this program on a tray that shows no
// balloons itself (an X11 tray such as trayer's).
QWidget* qtBalloonWindow()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto balloon = std::find_if(windows.begin(), windows.end(),
                                      [](const QWidget* window) { return window->inherits("QBalloonTip") && window->isVisible(); });
    return balloon == windows.end() ? nullptr : *balloon;
}

}  // namespace

QString withQtLineBreaks(const QString& text)
{
    QString converted = text;
    converted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    converted.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return converted;
}

BalloonQueue::BalloonQueue(std::function<bool()> iconPlaced, std::function<void(const TrayBalloon&)> show,
                           std::chrono::milliseconds longestWait, QObject* parent)
    : QObject(parent), iconPlaced_(std::move(iconPlaced)), show_(std::move(show)), longestWait_(longestWait)
{
    poll_.setInterval(kPlacementPoll);
    connect(&poll_, &QTimer::timeout, this, &BalloonQueue::checkIcon);
}

void BalloonQueue::post(const TrayBalloon& balloon)
{
    // A repeated balloon that has not gone out yet keeps one place, the latest.
    pending_.erase(std::remove(pending_.begin(), pending_.end(), balloon), pending_.end());
    pending_.push_back(balloon);
    if (!waited_.isValid()) waited_.start();  // the wait runs from the first balloon on
    checkIcon();
}

void BalloonQueue::withdraw(const QString& title)
{
    std::erase_if(pending_, [&title](const TrayBalloon& balloon) { return balloon.title == title; });
}

void BalloonQueue::checkIcon()
{
    if (!waitOver_) waitOver_ = iconPlaced_() || waited_.elapsed() >= longestWait_.count();
    if (waitOver_ && !(held_ && held_())) showPending();
    else if (!poll_.isActive()) poll_.start();
}

void BalloonQueue::setHeldWhile(std::function<bool()> held) { held_ = std::move(held); }

void BalloonQueue::showPending()
{
    poll_.stop();
    while (!pending_.empty()) {
        const TrayBalloon balloon = pending_.front();
        pending_.pop_front();
        if (standing(balloon)) continue;
        show_(balloon);
        shown_ = balloon;
        shownAt_.start();
        if (QWidget* window = balloonWindow_ ? balloonWindow_() : nullptr) window->installEventFilter(this);
    }
}

void BalloonQueue::setBalloonWindow(std::function<QWidget*()> find) { balloonWindow_ = std::move(find); }

bool BalloonQueue::eventFilter(QObject* /*watched*/, QEvent* event)
{
    if (event->type() == QEvent::Hide) balloonClosed();
    return false;
}

bool BalloonQueue::standing(const TrayBalloon& balloon) const
{
    return shownAt_.isValid() && balloon == shown_ && shownAt_.elapsed() < balloon.milliseconds;
}

void BalloonQueue::balloonClosed() { shownAt_.invalidate(); }

TTrayIcon::TTrayIcon(QObject* parent)
    : QObject(parent),
      icon_(new QSystemTrayIcon(applicationIcon(), this)),
      balloons_(new BalloonQueue([this] { return iconPlaced(); },
                                 [this](const TrayBalloon& b) { icon_->showMessage(b.title, b.text, b.icon, b.milliseconds); },
                                 kLongestPlacementWait, this))
{
    balloons_->setBalloonWindow(qtBalloonWindow);
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick) emit doubleClicked();
        if (reason == QSystemTrayIcon::Trigger) emit clicked();
    });
    // Qt's X11 tray also reports a click on the icon as a click on the
    // balloon standing beside it; only the balloon itself shows the window.
    connect(icon_, &QSystemTrayIcon::messageClicked, this, [this] {
        balloons_->balloonClosed();
        if (!icon_->geometry().contains(QCursor::pos())) emit balloonClicked(balloons_->lastShown().title);
    });
}

void TTrayIcon::setIconVisible(bool visible) { icon_->setVisible(visible); }

void TTrayIcon::setMenu(QMenu* menu)
{
    icon_->setContextMenu(menu);
    balloons_->setHeldWhile([menu] { return menu->isVisible(); });
}

// A tray host is told of every new tooltip (over D-Bus, say): not of the same one again.
void TTrayIcon::setHint(const QString& text)
{
    const QString hint = withQtLineBreaks(text.left(kMaxHintLength));
    if (hint != icon_->toolTip()) icon_->setToolTip(hint);
}

QString TTrayIcon::hint() const { return icon_->toolTip(); }

bool TTrayIcon::showsBalloonsInTray() const
{
    return icon_->isVisible() && QSystemTrayIcon::isSystemTrayAvailable() && QSystemTrayIcon::supportsMessages();
}

// An X11 tray embeds the icon a moment after it is shown; until then the icon
// stands at the screen's origin. A tray that reports no geometry places its
// balloons itself.
bool TTrayIcon::iconPlaced() const
{
    const QRect geometry = icon_->geometry();
    return !geometry.isValid() || geometry.topLeft() != QPoint(0, 0);
}

void TTrayIcon::withdrawBalloon(const QString& title)
{
    balloons_->withdraw(withQtLineBreaks(title.left(kMaxTitleLength)));
}

void TTrayIcon::ShowBalloonHint(const QString& title, const QString& text, BalloonIcon icon, int seconds)
{
    const QString shownTitle = title.left(kMaxTitleLength);
    const QString shownText = text.left(kMaxTextLength);
    if (showsBalloonsInTray())
        balloons_->post({withQtLineBreaks(shownTitle), withQtLineBreaks(shownText), messageIcon(icon), seconds * 1000});
    else
        emit balloonFallback(shownTitle, shownText, seconds);
}

}  // namespace incubator
