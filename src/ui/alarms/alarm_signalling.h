// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The alarm's signals: the blinking value panels (and the early warnings'
// indicators, seen only while latched), the balloons, the taskbar
// flash and the repeated sound (AlarmSoundTimer), driven by two timers from
// the latches that decoding sets; and the operator's acknowledgements. The
// window hands this object the latches, its panels and its ways to the desktop.

#include "core/alarms/alarm_rules.h"
#include "platform/alarms/alarm_sound_timer.h"

#include <QObject>
#include <QPalette>

#include <array>
#include <functional>
#include <string>

class QTimer;
class QWidget;

namespace incubator {

class SoundOutput;

struct AlarmSignalOutputs {
    // Indexed by AlarmChannel: Panel1, Panel2, Panel3, the batch's line, then
    // each early warning's indicator, shown only while its channel is latched.
    std::array<QWidget*, kAlarmChannelCount> panels{};
    QWidget* humidityLabel = nullptr;  // LbT3HM inside Panel3: a single click acknowledges HM
    std::function<void(const std::string& title, const std::string& text, int seconds)> showBalloon;
    std::function<void()> flashTaskbar;
    SoundOutput* sound = nullptr;  // none: no sound
    std::function<void(const std::string& title)> withdrawBalloon;  // one not yet shown
};

class AlarmSignalling : public QObject {
    Q_OBJECT
public:
    // Both timers run from here on; the sound timer at the default 3 s until
    // setSoundInterval says otherwise.
    AlarmSignalling(AlarmLatch& latch, const bool& noDataLatch, AlarmSignalOutputs outputs, QObject* parent = nullptr);

    // From the configuration at start and from the settings dialog.
    void setEnables(const AlarmEnables& enables) { sound_.setEnables(enables); }
    void setSoundInterval(int seconds) { sound_.setSoundInterval(seconds); }  // 0 or less stops the sound timer
    void setSoundName(const std::string& name) { sound_.setSoundName(name); }
    const AlarmEnables& enables() const { return sound_.enables(); }
    SoundOutput* soundOutput() const { return sound_.soundOutput(); }

    void TimerAlarmTimer();
    void TimerAlarmSoundTimer() { sound_.TimerAlarmSoundTimer(); }
    // Clears the latch of the panel given as sender.
    void Panel1DblClick(QObject* sender);
    void LbT3HMClick();
    void N21Click();  // "Сброс тревоги": every panel
    // A click on a balloon: an alarm balloon acknowledges its own channel.
    void balloonClicked(const std::string& title);

signals:
    // Whether any channel is latched, enabled or not: said when it changes,
    // at an alarm tick or by an acknowledgement.
    void latchedChanged(bool anyLatched);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isRed(AlarmChannel channel) const;
    void setRed(AlarmChannel channel, bool red);
    void sayLatched();

    AlarmLatch& latch_;
    AlarmSignalOutputs outputs_;
    std::array<QPalette, kAlarmChannelCount> normalPalettes_;
    AlarmSoundTimer sound_;
    QTimer* TimerAlarm;
    bool saidLatched_ = false;
};

}  // namespace incubator
