/*
 * Wraps Qt's tray icon and passes its clicks on as signals. Balloon texts are cut to length first,
 * then go either to the tray or out through balloonFallback, so both ways show the same text. The
 * choice is made afresh for every balloon, since the tray may come or go while the program runs.
 */
#include "app/tray_icon.h"

#include "app/app_icon.h"

#include <QSystemTrayIcon>

namespace incubator {
namespace {

// Longer texts lose their end; nothing marks the cut.
constexpr int kMaxHintLength = 127;
constexpr int kMaxTitleLength = 63;
constexpr int kMaxTextLength = 255;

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

}  // namespace

// The Qt icon is a child of this object and is deleted with it.
TTrayIcon::TTrayIcon(QObject* parent) : QObject(parent), icon_(new QSystemTrayIcon(applicationIcon(), this))
{
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick) emit doubleClicked();
        if (reason == QSystemTrayIcon::Trigger) emit clicked();
    });
    connect(icon_, &QSystemTrayIcon::messageClicked, this, &TTrayIcon::balloonClicked);
}

void TTrayIcon::setIconVisible(bool visible) { icon_->setVisible(visible); }

void TTrayIcon::setMenu(QMenu* menu) { icon_->setContextMenu(menu); }

void TTrayIcon::setHint(const QString& text) { icon_->setToolTip(text.left(kMaxHintLength)); }

// The icon must be visible as well: a hidden one cannot carry a message, so the fallback is used.
bool TTrayIcon::showsBalloonsInTray() const
{
    return icon_->isVisible() && QSystemTrayIcon::isSystemTrayAvailable() && QSystemTrayIcon::supportsMessages();
}

// Qt takes milliseconds, so 5 seconds become 5000; the fallback signal gets the seconds unchanged.
void TTrayIcon::ShowBalloonHint(const QString& title, const QString& text, BalloonIcon icon, int seconds)
{
    const QString shownTitle = title.left(kMaxTitleLength);
    const QString shownText = text.left(kMaxTextLength);
    if (showsBalloonsInTray())
        icon_->showMessage(shownTitle, shownText, messageIcon(icon), seconds * 1000);
    else
        emit balloonFallback(shownTitle, shownText, seconds);
}

}  // namespace incubator
