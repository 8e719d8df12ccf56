// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/alarms/alarm_sound_timer.h"

#include "platform/alarms/sound_output.h"

#include <QTimer>

namespace incubator {
namespace {

constexpr int kDefaultSoundSeconds = 3;

}  // namespace

// Both latches are held by reference and read afresh at each check, so they must outlive this
// object. The sound output may be null; ticks then play nothing.
AlarmSoundTimer::AlarmSoundTimer(const AlarmLatch& latch, const bool& noDataLatch, SoundOutput* sound, QObject* parent,
                                 SoundTicking ticking)
    : QObject(parent),
      latch_(latch),
      noDataLatch_(noDataLatch),
      sound_(sound),
      ticking_(ticking),
      TimerAlarmSound(new QTimer(this))
{
    TimerAlarmSound->setObjectName(QStringLiteral("TimerAlarmSound"));
    connect(TimerAlarmSound, &QTimer::timeout, this, &AlarmSoundTimer::TimerAlarmSoundTimer);
    // In Always mode this also starts the timer.
    setSoundInterval(kDefaultSoundSeconds);
}

void AlarmSoundTimer::setEnables(const AlarmEnables& enables)
{
    // Enables decide whether a latch sounds, so a change can start or stop the WhileDue timer at
    // once.
    enables_ = enables;
    followAlarms();
}

// A new interval restarts a running timer.
void AlarmSoundTimer::setSoundInterval(int seconds)
{
    periodMs_ = alarmSoundPeriodMs(seconds);
    if (periodMs_) TimerAlarmSound->setInterval(*periodMs_);
    // Without a period the timer stops in either mode.
    const bool runs = periodMs_ && (ticking_ == SoundTicking::Always || due());
    if (runs) TimerAlarmSound->start();
    else TimerAlarmSound->stop();
}

void AlarmSoundTimer::followAlarms()
{
    if (ticking_ == SoundTicking::Always || !periodMs_) return;
    // A running timer is left alone, since start() would begin its interval anew: with a 3 s
    // interval, calls every second would put the tick off forever.
    if (!due()) TimerAlarmSound->stop();
    else if (!TimerAlarmSound->isActive()) TimerAlarmSound->start();
}

bool AlarmSoundTimer::ticking() const { return TimerAlarmSound->isActive(); }

void AlarmSoundTimer::TimerAlarmSoundTimer()
{
    if (due()) {
        if (sound_ != nullptr) sound_->play(soundName_);
    } else if (ticking_ == SoundTicking::WhileDue) {
        TimerAlarmSound->stop();  // a latch cleared without followAlarms()
    }
}

bool AlarmSoundTimer::due() const { return alarmSoundDue(latch_, noDataLatch_, enables_); }

}  // namespace incubator
