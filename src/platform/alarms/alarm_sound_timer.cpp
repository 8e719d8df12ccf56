// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/alarms/alarm_sound_timer.h"

#include "platform/alarms/sound_output.h"

#include <QTimer>

namespace incubator {
namespace {

constexpr int kDefaultSoundSeconds = 3;

}  // namespace

AlarmSoundTimer::AlarmSoundTimer(const AlarmLatch& latch, const bool& noDataLatch, SoundOutput* sound, QObject* parent)
    : QObject(parent), latch_(latch), noDataLatch_(noDataLatch), sound_(sound), TimerAlarmSound(new QTimer(this))
{
    TimerAlarmSound->setObjectName(QStringLiteral("TimerAlarmSound"));
    connect(TimerAlarmSound, &QTimer::timeout, this, &AlarmSoundTimer::TimerAlarmSoundTimer);
    setSoundInterval(kDefaultSoundSeconds);
}

void AlarmSoundTimer::setSoundInterval(int seconds)
{
    const auto period = alarmSoundPeriodMs(seconds);
    if (period) TimerAlarmSound->start(*period);
    else TimerAlarmSound->stop();
}

void AlarmSoundTimer::TimerAlarmSoundTimer()
{
    if (sound_ != nullptr && alarmSoundDue(latch_, noDataLatch_, enables_)) sound_->play(soundName_);
}

}  // namespace incubator
