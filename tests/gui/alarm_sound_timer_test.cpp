// SPDX-License-Identifier: GPL-3.0-or-later
// The alarm sound's timer as the recorder has it: asleep while nothing would
// sound, ticking from the moment a sound is due until it is not. Ticks are
// called by hand; whether the timer runs is what is checked.

#include "platform/alarms/alarm_sound_timer.h"
#include "platform/alarms/sound_output.h"

#include <QTest>

#include <string>
#include <vector>

using namespace incubator;

namespace {

class PlayedSounds : public SoundOutput {
public:
    void play(const std::string& name) override { played.push_back(name); }
    void stop() override {}
    std::vector<std::string> played;
};

struct Fixture {
    explicit Fixture(SoundTicking ticking = SoundTicking::WhileDue) : timer(latch, noData, &sound, nullptr, ticking)
    {
        timer.setSoundName("alarm.wav");
    }
    AlarmLatch latch;
    bool noData = false;
    PlayedSounds sound;
    AlarmSoundTimer timer;
};

}  // namespace

class AlarmSoundTimerTest : public QObject {
    Q_OBJECT
private slots:
    void sleepsUntilAnEnabledLatchAndAfterItsAcknowledgement();
    void aDisabledChannelKeepsItAsleepUntilEnabled();
    void aTickThatFindsNothingDueStopsIt();
    void noIntervalKeepsItAsleep();
    void aWindowsTimerTicksAlways();
};

void AlarmSoundTimerTest::sleepsUntilAnEnabledLatchAndAfterItsAcknowledgement()
{
    Fixture f;
    QVERIFY(!f.timer.ticking());
    f.timer.followAlarms();
    QVERIFY(!f.timer.ticking());

    f.latch.t1 = true;
    f.timer.followAlarms();
    QVERIFY(f.timer.ticking());
    f.timer.TimerAlarmSoundTimer();
    QCOMPARE(f.sound.played, std::vector<std::string>{"alarm.wav"});
    f.latch.t2 = true;
    f.timer.followAlarms();  // running already: its phase is kept
    QVERIFY(f.timer.ticking());

    f.latch = {};
    f.timer.followAlarms();
    QVERIFY(!f.timer.ticking());
}

void AlarmSoundTimerTest::aDisabledChannelKeepsItAsleepUntilEnabled()
{
    Fixture f;
    f.timer.setEnables({.t1 = true, .t2 = true, .hm = false, .noDataSound = false});
    f.latch.hm = true;
    f.noData = true;  // sounds only with its own switch
    f.timer.followAlarms();
    QVERIFY(!f.timer.ticking());

    f.timer.setEnables({.t1 = true, .t2 = true, .hm = false, .noDataSound = true});
    QVERIFY(f.timer.ticking());
    f.timer.setEnables({.t1 = true, .t2 = true, .hm = true, .noDataSound = false});
    QVERIFY(f.timer.ticking());
    f.timer.setEnables({.t1 = true, .t2 = true, .hm = false, .noDataSound = false});
    QVERIFY(!f.timer.ticking());
}

// The no-data latch clears when bytes arrive, after its listeners heard of them.
void AlarmSoundTimerTest::aTickThatFindsNothingDueStopsIt()
{
    Fixture f;
    f.timer.setEnables({.t1 = true, .t2 = true, .hm = true, .noDataSound = true});
    f.noData = true;
    f.timer.followAlarms();
    QVERIFY(f.timer.ticking());
    f.noData = false;
    f.timer.TimerAlarmSoundTimer();
    QVERIFY(f.sound.played.empty());
    QVERIFY(!f.timer.ticking());
}

void AlarmSoundTimerTest::noIntervalKeepsItAsleep()
{
    Fixture f;
    f.timer.setSoundInterval(0);
    f.latch.t1 = true;
    f.timer.followAlarms();
    QVERIFY(!f.timer.ticking());
    f.timer.setSoundInterval(5);
    QVERIFY(f.timer.ticking());
    f.latch = {};
    f.timer.setSoundInterval(2);
    QVERIFY(!f.timer.ticking());
}

void AlarmSoundTimerTest::aWindowsTimerTicksAlways()
{
    Fixture f(SoundTicking::Always);
    QVERIFY(f.timer.ticking());
    f.timer.followAlarms();
    f.timer.TimerAlarmSoundTimer();
    QVERIFY(f.timer.ticking());
    QVERIFY(f.sound.played.empty());
    f.timer.setSoundInterval(0);
    QVERIFY(!f.timer.ticking());
}

QTEST_GUILESS_MAIN(AlarmSoundTimerTest)
#include "alarm_sound_timer_test.moc"
