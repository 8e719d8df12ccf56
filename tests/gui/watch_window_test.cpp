// SPDX-License-Identifier: GPL-3.0-or-later
// The early warnings in the window: an indicator that shows and blinks
// while its warning is latched, its balloon and sound, "Сброс тревоги";
// today's time out of band in the status bar; the "Связь" dialog.

#include "window_fixture.h"

#include "core/link/telemetry_frame.h"
#include "ui/alarms/alarm_signalling.h"

#include <QAction>
#include <QLabel>
#include <QTimer>

using namespace incubator;

namespace {

// A 9-byte SHT10 frame: 37,5 °C, 50 % and the outputs given.
std::vector<std::uint8_t> sht10Frame(std::uint8_t outputs)
{
    const auto bytes = encodeFrame(outputs, 600, 590, 370, 50, true);
    return {bytes.begin(), bytes.begin() + kSht10FrameLength};
}

constexpr std::uint8_t kHeaterOn = 0x02;  // mask character 2
constexpr std::uint8_t kEmergencyRelay = 0x80;

bool isRed(const QWidget* panel) { return panel->palette().color(panel->backgroundRole()) == QColor(Qt::red); }

void stopAlarmTimers(const WindowFixture& f)
{
    f.child<QTimer>("TimerAlarm")->stop();
    f.child<QTimer>("TimerAlarmSound")->stop();
}

// A frame a second for `seconds` from the fixture's clock on.
void feed(WindowFixture& f, TForm1& w, int seconds, std::uint8_t outputs)
{
    for (int k = 0; k < seconds; ++k) {
        w.ParsingUartStr(sht10Frame(outputs));
        if (++f.now.second == 60) {
            f.now.second = 0;
            ++f.now.minute;
        }
    }
}

}  // namespace

class WatchWindowTest : public QObject {
    Q_OBJECT
private slots:
    void aDeadHeaterShowsItsIndicatorUntilAcknowledged();
    void anEmergencyOutputIsAnAlarmOfItsOwn();
    void theStatusBarSaysTodaysTimeOutOfBand();
    void theLinkDialogShowsTheCounters();
    void refusedWatchKeysAreNamed();
};

void WatchWindowTest::aDeadHeaterShowsItsIndicatorUntilAcknowledged()
{
    WindowFixture f;
    f.writeConfig("[Programm]\r\nSHT10=1\r\n[Watch]\r\nHeaterMinutes=1\r\n");
    TForm1& w = f.open();
    stopAlarmTimers(f);
    auto* indicator = f.child<QLabel>("LbWatch1");
    w.alarms()->TimerAlarmTimer();
    QVERIFY(indicator->isHidden());

    feed(f, w, 62, kHeaterOn);  // the heater on, T1 steady: not heating
    QVERIFY(w.latches().heater);
    w.alarms()->TimerAlarmTimer();
    QVERIFY(!indicator->isHidden());
    QVERIFY(isRed(indicator));
    QCOMPARE(indicator->text(), QStringLiteral("Нагрев включён, температура не растёт"));
    QCOMPARE(f.balloons.back().title, QStringLiteral("Нагрев"));
    QCOMPARE(f.balloons.back().text, QStringLiteral("Нагрев включён, температура не растёт"));
    w.alarms()->TimerAlarmTimer();
    QVERIFY(!isRed(indicator));  // it blinks
    w.alarms()->TimerAlarmSoundTimer();
    QCOMPARE(f.sound.played.size(), 1);
    QVERIFY(f.child<QAction>("NTrayAlarmReset")->isEnabled());

    f.child<QAction>("N21")->trigger();  // "Сброс тревоги"
    QVERIFY(!w.latches().heater);
    w.alarms()->TimerAlarmTimer();
    QVERIFY(indicator->isHidden());
}

void WatchWindowTest::anEmergencyOutputIsAnAlarmOfItsOwn()
{
    WindowFixture f;
    f.writeConfig("[Programm]\r\nSHT10=1\r\n");
    TForm1& w = f.open();
    stopAlarmTimers(f);
    feed(f, w, 2, kEmergencyRelay);
    QVERIFY(w.latches().emergencyRelay);
    QVERIFY(!w.latches().emergencyCooling);
    w.alarms()->TimerAlarmTimer();
    auto* relay = f.child<QLabel>("LbWatch4");
    QVERIFY(!relay->isHidden());
    QCOMPARE(relay->text(), QStringLiteral("Включено аварийное реле"));
    QVERIFY(f.child<QLabel>("LbWatch3")->isHidden());
    // A double click on the indicator acknowledges it, as on a panel.
    QTest::mouseDClick(relay, Qt::LeftButton);
    QVERIFY(!w.latches().emergencyRelay);
}

void WatchWindowTest::theStatusBarSaysTodaysTimeOutOfBand()
{
    WindowFixture f;
    f.writeConfig("[Programm]\r\nSHT10=1\r\n[Alarm]\r\nT1_HI=370\r\nT3_LOW=55\r\n[Watch]\r\nExposureLimit=1\r\n");
    TForm1& w = f.open();
    stopAlarmTimers(f);
    feed(f, w, 150, 0);  // 0,5 °C above for 149 s, HM 50 % below 55 %
    auto* panel = f.child<QLabel>("LbExposure");
    QCOMPARE(panel->text(), QStringLiteral("Вне диапазона: 1 °C·мин, HM 2 мин"));
    QCOMPARE(panel->toolTip(),
             QStringLiteral("Сегодня вне диапазона: T1 выше 1,2 °C·мин, ниже 0 °C·мин; влажность 2 мин"));
    QVERIFY(w.latches().exposure);

    // Past midnight the day's figures start over, and the tooltip keeps the day before.
    f.now = {2026, 12, 15, 0, 0, 5};
    feed(f, w, 1, 0);
    QCOMPARE(panel->text(), QStringLiteral("Вне диапазона: 0 °C·мин, HM 0 мин"));
    QCOMPARE(panel->toolTip(), QStringLiteral("Сегодня вне диапазона: T1 выше 0,1 °C·мин, ниже 0 °C·мин; влажность 0 мин\n"
                                              "Вчера вне диапазона: T1 выше 1,2 °C·мин, ниже 0 °C·мин; влажность 2 мин"));
}

void WatchWindowTest::theLinkDialogShowsTheCounters()
{
    WindowFixture f;
    f.writeConfig("[Programm]\r\nSHT10=1\r\n");
    TForm1& w = f.open();
    feed(f, w, 3, 0);
    auto bad = sht10Frame(0);
    bad.back() ^= 1;
    w.ParsingUartStr(bad);
    QString frames, failures, hour;
    f.dialogs.fillDialog = [&](QDialog& dialog) {
        frames = dialog.findChild<QLabel*>(QStringLiteral("LbFrames"))->text();
        failures = dialog.findChild<QLabel*>(QStringLiteral("LbCheckFailures"))->text();
        hour = dialog.findChild<QLabel*>(QStringLiteral("LbHourFailures"))->text();
        return false;
    };
    f.child<QAction>("NLinkHealth")->trigger();
    QCOMPARE(f.dialogs.dialogTitles.back(), QStringLiteral("Связь"));
    // Frames handed to the window directly skip the receiver: its counters stay at 0.
    QCOMPARE(frames, QStringLiteral("0"));
    QCOMPARE(failures, QStringLiteral("0"));
    QCOMPARE(hour, QStringLiteral("1 из 4 (25 %)"));
}

void WatchWindowTest::refusedWatchKeysAreNamed()
{
    WindowFixture f;
    f.writeConfig("[Watch]\r\nHeaterMinutes=-3\r\nLineNoisePercent=abc\r\n");
    TForm1& w = f.open();
    QCOMPARE(w.statusText(), QStringLiteral("Значения HeaterMinutes, LineNoisePercent раздела [Watch] из файла "
                                            "настроек не подходят, взяты значения по умолчанию"));
}

QTEST_MAIN(WatchWindowTest)
#include "watch_window_test.moc"
