// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog ("Настройки" → "Настройки") and what its confirmation
// changes in the running window.

#include "ui/window/main_window.h"

#include "core/settings/autorun.h"
#include "core/settings/ini_file.h"
#include "platform/pipeline/sample_link.h"
#include "ui/alarms/alarm_signalling.h"
#include "ui/settings/settings_form.h"

#include <QAction>
#include <QCoreApplication>

namespace incubator {

void TForm1::NSettingsClick()
{
    const AutorunPlace autorun{QCoreApplication::applicationFilePath().toStdString(), autorunEntryPath()};
    TFormSettings form({env_.configPath, autorun, Runtime.AlarmSoundFile, env_.dialogs}, *alarms_->soundOutput(), this);
    connect(&form, &TFormSettings::confirmed, this, &TForm1::applySettings);
    form.exec();
}

void TForm1::applySettings(const ConfirmedSettings& confirmed)
{
    applyToRuntime(confirmed, Runtime);
    minimizeToTray_ = confirmed.options.minToTray;
    link_->setAutoSaveMinutes(Runtime.AutoSaveMinutes);
    passAlarmSettings();
    restoreWatch(IniFile(env_.configPath));  // the dialog wrote the [Watch] keys with the others
    if (!confirmed.complete) return;
    alarms_->setSoundInterval(confirmed.options.soundSeconds);
    ui_.PMenuWindow->setChecked(Runtime.ShowWindow);
}

}  // namespace incubator
