// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's menus: the menu bar, the chart's and the heater curve's
// pop-up menus and the tray icon's menu, each item named as it has always
// been and bound to the window's handler.

class QAction;
class QMenu;

namespace incubator {

class TForm1;
struct WindowControls;

struct WindowMenus {
    QMenu* tray = nullptr;  // PopupMenuTray
    QAction* trayAlarmReset = nullptr;  // "Сброс тревоги" of the tray menu, usable while a latch is set
};

WindowMenus buildWindowMenus(TForm1& window, const WindowControls& controls);

}  // namespace incubator
