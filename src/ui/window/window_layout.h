// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's controls, named and laid out as they have always been,
// as a Designer form's class would hold them: the chart and its bars over
// the history list, the threshold groups, the value panels, the port button
// and the legend. The window and its consumers wire them.

#include "core/alarms/alarm_rules.h"
#include "ui/chart/chart_controller.h"
#include "ui/window/window_appearance.h"

#include <functional>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QPushButton;
class QStatusBar;

namespace incubator {

class TComLed;
class TComPort;
class THistoryMemo;

struct WindowControls {
    ChartControls chart;
    AppearanceControls appearance;  // the legend and the history list's font
    THistoryMemo* Memo1 = nullptr;
    QLineEdit* EditT1H = nullptr;
    QLineEdit* EditT1L = nullptr;
    QLineEdit* EditT2H = nullptr;
    QLineEdit* EditT2L = nullptr;
    QLineEdit* EditT3H = nullptr;
    QLineEdit* EditT3L = nullptr;
    QLabel* Panel1 = nullptr;  // T1
    QLabel* Panel2 = nullptr;  // T2
    QFrame* Panel3 = nullptr;  // holds LbT3HM: T3 and the humidity
    QLabel* LbT3HM = nullptr;
    QLabel* LbBatch = nullptr;  // where the batch stands; the trays' alarm panel
    // The early warnings' indicators, in kWatchChannels' order: each shows
    // its alarm's text while latched and blinks as a panel does.
    std::array<QLabel*, kWatchChannels.size()> watchIndicators{};
    QPushButton* SpBtnOpenCom = nullptr;
    TComLed* ComLed1 = nullptr;
    QMenu* PopupMenuCurves = nullptr;
    QAction* PMenuWindow = nullptr;  // the floating value window
    QStatusBar* StatusBar1 = nullptr;
    QLabel* statusPanel = nullptr;
    QLabel* exposurePanel = nullptr;  // today's time out of band, at the status bar's right
    QLabel* balloonBanner = nullptr;  // balloons when the desktop has no tray
};

// Lays the controls out in `window`, whose font is set; the LED shows
// `port`. `pointerMoved` is called for moves over the window's own surface
// between the controls.
WindowControls layOutWindow(QMainWindow& window, TComPort& port, const std::function<void()>& pointerMoved);

}  // namespace incubator
