// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics files' commands of the menus and the history list: the
// window hands them its controls and leaves the work to StatisticsCommands.

#include "ui/window/main_window.h"

#include "core/history/statistics_texts.h"
#include "ui/chart/graph_m.h"
#include "ui/common/user_dialogs.h"
#include "ui/history/history_memo.h"
#include "ui/history/statistics_commands.h"
#include "ui/window/tray_icon.h"

#include <QScrollBar>
#include <QStatusBar>

namespace incubator {

void TForm1::buildStatisticsCommands()
{
    StatisticsWiring wiring{
        .window = this,
        .memo = Memo1,
        .samples = &samples_,
        .chart = GraphM1,
        .historyBar = ScrollBarAllGraf,
        .windowLengthBar = ScrollBarXScale,
        .statusBar = StatusBar1,
        .dialogs = env_.dialogs,
        .setStatus = [this](const QString& text) { setStatusText(text); },
        .rebuildChart = [this](int newestLine) { RebuildChart(newestLine); },
        .resetChartZoom = [this] { ResetChartZoom(); },
        .balloon =
            [this](const QString& title, const QString& text, bool warning) {
                const auto icon = warning ? TTrayIcon::BalloonIcon::Warning : TTrayIcon::BalloonIcon::Info;
                TrayIcon1->ShowBalloonHint(title, text, icon, kSaveBalloonSeconds);
            },
    };
    statistics_ = new StatisticsCommands(std::move(wiring), this);
    connect(Memo1, &THistoryMemo::clicked, this, &TForm1::Memo1Click);
}

// The open dialog starts at today's day file.
void TForm1::NLoad1Click()
{
    statistics_->chooseAndLoad(QString::fromStdString(dayFilePath(env_.logFolder, env_.clock()).string()));
}

void TForm1::NClearClick()
{
    TimerSaveFileTimer();
    statistics_->clear();
    clearChartReadout();
}

void TForm1::NCopyT1Click() { statistics_->copyChannel(Channel::T1); }
void TForm1::NCopyT2Click() { statistics_->copyChannel(Channel::T2); }
void TForm1::NCopyT3Click() { statistics_->copyChannel(Channel::T3); }
void TForm1::NCopyHMClick() { statistics_->copyChannel(Channel::HM); }

void TForm1::Memo1Click() { statistics_->showCaretLine(); }

}  // namespace incubator
