// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The repeated alarm sound: a timer whose every tick plays the sound while a
// latched channel's alarm is enabled, or while the no-data latch sounds. It
// needs no window, so the recorder has it as well as the window.

#include "core/alarms/alarm_rules.h"

#include <QObject>

#include <string>

class QTimer;

namespace incubator {

class SoundOutput;

class AlarmSoundTimer : public QObject {
    Q_OBJECT
public:
    // The timer runs from here on, every 3 s until setSoundInterval says otherwise.
    AlarmSoundTimer(const AlarmLatch& latch, const bool& noDataLatch, SoundOutput* sound, QObject* parent = nullptr);

    void setEnables(const AlarmEnables& enables) { enables_ = enables; }
    const AlarmEnables& enables() const { return enables_; }
    void setSoundInterval(int seconds);  // 0 or less stops the timer
    void setSoundName(const std::string& name) { soundName_ = name; }
    SoundOutput* soundOutput() const { return sound_; }

    void TimerAlarmSoundTimer();

private:
    const AlarmLatch& latch_;
    const bool& noDataLatch_;
    SoundOutput* sound_;
    AlarmEnables enables_;
    std::string soundName_;
    QTimer* TimerAlarmSound;
};

}  // namespace incubator
