// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The repeated alarm sound: a timer whose every tick plays the sound while a
// latched channel's alarm is enabled, or while the no-data latch sounds. It
// needs no window, so the recorder has it as well as the window.
//
// A window's timer ticks all the time, as its other alarm timer does. A
// program with nothing else to wake it (the recorder) has it tick only
// while a sound is due: its owner calls followAlarms() whenever the latches
// may have changed, and a tick that finds nothing to play stops the timer.

#include "core/alarms/alarm_rules.h"

#include <QObject>

#include <optional>
#include <string>

class QTimer;

namespace incubator {

class SoundOutput;

enum class SoundTicking {
    Always,    // from the start, at the sound interval
    WhileDue,  // only while alarmSoundDue(); followAlarms() wakes it
};

class AlarmSoundTimer : public QObject {
    Q_OBJECT
public:
    // The interval is 3 s until setSoundInterval says otherwise.
    AlarmSoundTimer(const AlarmLatch& latch, const bool& noDataLatch, SoundOutput* sound, QObject* parent = nullptr,
                    SoundTicking ticking = SoundTicking::Always);

    void setEnables(const AlarmEnables& enables);
    const AlarmEnables& enables() const { return enables_; }
    void setSoundInterval(int seconds);  // 0 or less stops the timer
    void setSoundName(const std::string& name) { soundName_ = name; }
    SoundOutput* soundOutput() const { return sound_; }

    // WhileDue: the latches or the no-data latch may have changed. A sound
    // that has become due starts the timer (its first tick one interval
    // on, as a running timer's next tick is at most); one no longer due
    // stops it. Ticking always, nothing changes.
    void followAlarms();
    bool ticking() const;

    void TimerAlarmSoundTimer();

private:
    bool due() const;

    const AlarmLatch& latch_;
    const bool& noDataLatch_;
    SoundOutput* sound_;
    const SoundTicking ticking_;
    AlarmEnables enables_;
    std::string soundName_;
    std::optional<int> periodMs_;  // none: the timer stands still
    QTimer* TimerAlarmSound;
};

}  // namespace incubator
