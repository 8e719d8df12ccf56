// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Партия": what was set and when, the days to the hatch and to lockdown,
// the lockdown humidity band and the turning alarms. Choosing a species
// fills in its days; a line under the fields says where the incubation
// would stand now. The dialog is as large as its texts need.

#include "core/batch/batch_settings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace incubator {

class BatchDialog : public QDialog {
    Q_OBJECT
public:
    // `preset` fills the fields; `now` is the moment the stand line is worked out for.
    BatchDialog(const BatchSettings& preset, const LocalDateTime& now, QWidget* parent = nullptr);

    // The fields as a running batch.
    BatchSettings settings() const;

private:
    void buildLayout();
    void fill(const BatchSettings& preset);
    void speciesChosen();
    void keepRangesTogether();
    void showStand();

    LocalDateTime now_;
    QComboBox* CbSpecies;
    QDateTimeEdit* EdSetTime;
    QLineEdit* EdName;
    QSpinBox* SpEggs;
    QSpinBox* SpDays;
    QSpinBox* SpLockdownDay;
    QCheckBox* ChPhaseLimits;
    QSpinBox* SpHumLow;
    QSpinBox* SpHumHigh;
    QCheckBox* ChTurnAlarm;
    QSpinBox* SpTurnMinutes;
    QCheckBox* ChLockdownTurnAlarm;
    QLabel* LbStand;
};

}  // namespace incubator
