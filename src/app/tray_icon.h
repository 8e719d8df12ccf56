#pragma once
// The notification-area icon: tooltip, menu and balloons. Where the desktop
// has no system tray (or its tray shows no messages), balloons are shown in
// the main window instead, so a warning always reaches the operator.

#include <QObject>
#include <QString>

class QMenu;
class QSystemTrayIcon;

namespace incubator {

class TTrayIcon : public QObject {
    Q_OBJECT
public:
    enum class BalloonIcon { None, Info, Warning, Error };

    explicit TTrayIcon(QObject* parent = nullptr);

    void setIconVisible(bool visible);
    void setMenu(QMenu* menu);
    void setHint(const QString& text);  // the tooltip; at most 127 characters are kept
    void ShowBalloonHint(const QString& title, const QString& text, BalloonIcon icon, int seconds);

    // True when balloons reach the desktop's own tray.
    bool showsBalloonsInTray() const;

signals:
    // A balloon the tray cannot show, for the window to display itself.
    void balloonFallback(const QString& title, const QString& text, int seconds);
    void doubleClicked();
    void clicked();
    void balloonClicked();

private:
    QSystemTrayIcon* icon_;
};

}  // namespace incubator
