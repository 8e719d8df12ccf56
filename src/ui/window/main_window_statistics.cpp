// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics files' commands of the menus and the history list: the
// work is StatisticsCommands' and the chart controller's.

#include "ui/window/main_window.h"

#include "core/history/day_file.h"
#include "ui/history/statistics_commands.h"

namespace incubator {

// The open dialog starts at today's day file.
void TForm1::NLoad1Click()
{
    statistics_->chooseAndLoad(QString::fromStdString(dayFilePath(env_.logFolder, env_.clock()).string()));
}

void TForm1::NClearClick()
{
    TimerSaveFileTimer();
    statistics_->clear();
    chart_->clear();
}

void TForm1::NCopyT1Click() { statistics_->copyChannel(Channel::T1); }
void TForm1::NCopyT2Click() { statistics_->copyChannel(Channel::T2); }
void TForm1::NCopyT3Click() { statistics_->copyChannel(Channel::T3); }
void TForm1::NCopyHMClick() { statistics_->copyChannel(Channel::HM); }

void TForm1::Memo1Click() { statistics_->showCaretLine(); }

}  // namespace incubator
