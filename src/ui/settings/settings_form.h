// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings dialog: the options without a control of their own on the
// main window. It shows what the configuration file holds each time it
// opens; "Да" stores everything and hands the window what to apply; any
// other way of closing changes nothing.

#include "core/settings/settings_options.h"
#include "core/watch/watch_settings.h"

#include <QDialog>

#include <filesystem>
#include <optional>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimer;
class QToolButton;

namespace incubator {

class SoundOutput;
class UserDialogs;

// What the dialog needs from the window besides the sound.
struct SettingsFormContext {
    std::filesystem::path configPath;
    AutorunPlace autorun;
    std::string alarmSoundFile;  // the one in use, which the file may not hold yet
    UserDialogs* dialogs = nullptr;
};

class TFormSettings : public QDialog {
    Q_OBJECT
public:
    TFormSettings(SettingsFormContext context, SoundOutput& sound, QWidget* parent = nullptr);

    void Button1Click();
    void ChBoxSignalOffDataClick();
    void Edit2Change();
    void SpBtnFileAlarmSoundClick();
    void SpBtnPlayAlarmClick();
    void Timer1Timer();

    void done(int result) override;

signals:
    // Emitted once the options are on disk, before any error of the autorun entry is shown.
    void confirmed(const incubator::ConfirmedSettings& settings);

private:
    void buildLayout();
    QWidget* buildSaveMinutesRow();
    QGroupBox* buildAlarmEnables();
    QGroupBox* buildAlarmSound();
    QGroupBox* buildWatch();
    void showWatch(const WatchSettings& watch);
    // The watch group's values; none when the heater's rise does not read.
    std::optional<WatchSettings> shownWatch() const;
    void connectHandlers();
    void FormCreate();
    void showOptions(const SettingsOptions& options);
    SettingsOptions shownOptions() const;
    int soundIntervalMs() const;

    SettingsFormContext context_;
    SoundOutput& sound_;

    QCheckBox* ChBoxVerSHT10 = nullptr;
    QCheckBox* ChBoxAutorun = nullptr;
    QCheckBox* ChBoxStartInTrey = nullptr;
    QCheckBox* ChBoxMinToTrey = nullptr;
    QCheckBox* ChBoxOpenComStart = nullptr;
    QCheckBox* ChBxOkruglenie = nullptr;
    QCheckBox* ChBoxShowWinTemper = nullptr;
    QCheckBox* ChBoxSignalOffData = nullptr;
    QCheckBox* SignalOffDataSound = nullptr;
    QSpinBox* Edit2 = nullptr;  // its arrows are the spinner
    QLabel* Label3 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QCheckBox* ChBoxT1_en = nullptr;
    QCheckBox* ChBoxT2_en = nullptr;
    QCheckBox* ChBoxHM_en = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* EditFileAlarmSound = nullptr;
    QToolButton* SpBtnFileAlarmSound = nullptr;
    QToolButton* SpBtnPlayAlarm = nullptr;
    QSpinBox* EditTimSound = nullptr;
    // The early warnings ([Watch])
    QGroupBox* GroupBoxWatch = nullptr;
    QCheckBox* ChBoxWatchHeater = nullptr;
    QSpinBox* EditHeaterMinutes = nullptr;
    QLineEdit* EditHeaterRise = nullptr;
    QCheckBox* ChBoxWatchHumidifier = nullptr;
    QSpinBox* EditHumidifierMinutes = nullptr;
    QCheckBox* ChBoxWatchEmergency = nullptr;
    QSpinBox* EditExposureLimit = nullptr;
    QSpinBox* EditLineNoisePercent = nullptr;
    QPushButton* Button1 = nullptr;
    QTimer* Timer1 = nullptr;
};

}  // namespace incubator
