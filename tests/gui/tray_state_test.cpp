// SPDX-License-Identifier: GPL-3.0-or-later
// The window's three states as far as the tray is concerned (shown,
// minimized, hidden) and the ways between them: start-up, minimizing, the
// tray menu, clicks on the icon and on a balloon, and "Выход".

#include "window_fixture.h"

#include "ui/alarms/alarm_signalling.h"
#include "ui/history/history_memo.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

using namespace incubator;

namespace {

const QByteArray kPlainFrame = QByteArray::fromHex("12580249021E021F");

void trigger(const WindowFixture& f, const char* entry) { f.child<QAction>(entry)->trigger(); }

// A window on a desktop that has a system tray.
TForm1& openWithTray(WindowFixture& f)
{
    f.trayAvailable = [] { return true; };
    TForm1& w = f.open();
    if (w.ShowMainForm()) w.show();  // as the program starts it
    return w;
}

}  // namespace

class TrayStateTest : public QObject {
    Q_OBJECT
private slots:
    void startsHiddenThenShowsAsStored();
    void hideWorksWithMinimizingToTheTrayOff();
    void minimizingFollowsMinToTrey_data();
    void minimizingFollowsMinToTrey();
    void doubleClickBringsBackAMinimizedWindow();
    void aBalloonClickShowsAHiddenWindow();
    void aSingleClickLeavesAHiddenWindowHidden();
    void alarmResetFromTheTrayMenu();
    void aClickOnAnAlarmBalloonAcknowledgesItsChannel();
    void exitFromTheTrayAsksLikeTheCloseBox();
    void tooltipBeforeTheFirstSample();
    void withoutATrayTheWindowStaysReachable();
    void aStandingBalloonIsNotShownAnew();
    void aBalloonClosedByItsButtonComesBackAtTheNextTick();
    void balloonsWaitWhileTheTrayMenuIsOpen();
};

void TrayStateTest::startsHiddenThenShowsAsStored()
{
    WindowFixture f;
    f.writeConfig("[Form]\r\nStartInTrey=1\r\nLeft=120\r\nTop=90\r\nWidth=600\r\nHeight=500\r\nInitMax=1\r\n");
    TForm1& w = openWithTray(f);
    QVERIFY(!w.ShowMainForm());
    QVERIFY(!w.isVisible());

    trigger(f, "N4");  // "Показать"
    QVERIFY(w.isVisible());
    QVERIFY(w.isMaximized());

    WindowFixture normal;
    normal.writeConfig("[Form]\r\nStartInTrey=1\r\nLeft=120\r\nTop=90\r\nWidth=600\r\nHeight=500\r\n");
    TForm1& v = openWithTray(normal);
    trigger(normal, "N4");
    QTRY_COMPARE(v.frameGeometry().topLeft(), QPoint(120, 90));
    QCOMPARE(v.size(), QSize(600, 500));
}

void TrayStateTest::hideWorksWithMinimizingToTheTrayOff()
{
    WindowFixture f;
    TForm1& w = openWithTray(f);
    QVERIFY(w.isVisible());
    trigger(f, "N5");  // "Скрыть"
    QVERIFY(!w.isVisible());
    trigger(f, "N4");
    QVERIFY(w.isVisible());
}

void TrayStateTest::minimizingFollowsMinToTrey_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("to the tray") << QByteArray("[Form]\r\nMinToTrey=1\r\n") << true;
    QTest::newRow("to the taskbar") << QByteArray() << false;
}

void TrayStateTest::minimizingFollowsMinToTrey()
{
    QFETCH(QByteArray, config);
    QFETCH(bool, hidden);
    WindowFixture f;
    f.writeConfig(config);
    TForm1& w = openWithTray(f);
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.showMinimized();
    if (hidden) {
        QTRY_VERIFY(!w.isVisible());
    } else {
        QTest::qWait(50);  // the hide would come from a queued call
        QVERIFY(w.isVisible());
        QVERIFY(w.isMinimized());
    }
}

void TrayStateTest::doubleClickBringsBackAMinimizedWindow()
{
    WindowFixture f;
    TForm1& w = openWithTray(f);
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.showMinimized();
    QVERIFY(w.isMinimized());
    emit w.trayIcon()->doubleClicked();
    QVERIFY(!w.isMinimized());
    QVERIFY(w.isVisible());
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

void TrayStateTest::aBalloonClickShowsAHiddenWindow()
{
    WindowFixture f;
    f.writeConfig("[Form]\r\nStartInTrey=1\r\n");
    TForm1& w = openWithTray(f);
    QVERIFY(!w.isVisible());
    emit w.trayIcon()->balloonClicked(QStringLiteral("Внимание!"));
    QVERIFY(w.isVisible());
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

void TrayStateTest::aSingleClickLeavesAHiddenWindowHidden()
{
    WindowFixture f;
    f.writeConfig("[Form]\r\nStartInTrey=1\r\n");
    TForm1& w = openWithTray(f);
    emit w.trayIcon()->clicked();
    QVERIFY(!w.isVisible());
}

// T1 at 37,5 and humidity at 75 beyond these limits: both latch.
const QByteArray kLowLimits("[Form]\r\nStartInTrey=1\r\n[Alarm]\r\nT1_HI=375\r\nT3_HI=70\r\n");

void TrayStateTest::alarmResetFromTheTrayMenu()
{
    WindowFixture f;
    f.writeConfig(kLowLimits);
    TForm1& w = openWithTray(f);
    f.child<QTimer>("TimerAlarm")->stop();  // the test ticks by itself
    auto* reset = f.child<QAction>("NTrayAlarmReset");
    QCOMPARE(reset->text().remove(QLatin1Char('&')), QStringLiteral("Сброс тревоги"));
    const QList<QAction*> entries = f.child<QMenu>("PopupMenuTray")->actions();
    QCOMPARE(entries.indexOf(reset), entries.indexOf(f.child<QAction>("N7")) - 2);  // above "Выход"
    QVERIFY(!reset->isEnabled());

    w.ParsingUartStr(std::vector<std::uint8_t>(kPlainFrame.begin(), kPlainFrame.end()));
    w.alarms()->TimerAlarmTimer();
    QVERIFY(reset->isEnabled());

    reset->trigger();
    QVERIFY(!w.latches().t1 && !w.latches().hm);
    QVERIFY(!reset->isEnabled());
    QVERIFY(!w.isVisible());  // acknowledged without opening the window
    f.sound.played.clear();
    w.alarms()->TimerAlarmSoundTimer();
    QVERIFY(f.sound.played.isEmpty());
}

void TrayStateTest::aClickOnAnAlarmBalloonAcknowledgesItsChannel()
{
    WindowFixture f;
    f.writeConfig(kLowLimits);
    TForm1& w = openWithTray(f);
    f.child<QTimer>("TimerAlarm")->stop();
    w.ParsingUartStr(std::vector<std::uint8_t>(kPlainFrame.begin(), kPlainFrame.end()));

    emit w.trayIcon()->balloonClicked(QStringLiteral("Внимание!"));  // not an alarm's balloon
    QVERIFY(w.latches().t1 && w.latches().hm);
    w.hide();

    emit w.trayIcon()->balloonClicked(QStringLiteral("Температура T1"));
    QVERIFY(!w.latches().t1);
    QVERIFY(w.latches().hm);  // its own balloon comes at the next tick
    QVERIFY(w.isVisible());
    QVERIFY(QTest::qWaitForWindowActive(&w));
    emit w.trayIcon()->balloonClicked(QStringLiteral("Влажность"));
    QVERIFY(!w.latches().hm);
}

void TrayStateTest::exitFromTheTrayAsksLikeTheCloseBox()
{
    WindowFixture f;
    f.writeConfig("[Form]\r\nStartInTrey=1\r\n");
    TForm1& w = openWithTray(f);
    w.TimerSaveFileTimer();  // today's file exists: the flush keeps the list
    w.ParsingUartStr(std::vector<std::uint8_t>(kPlainFrame.begin(), kPlainFrame.end()));
    QVERIFY(f.child<THistoryMemo>("Memo1")->isModified());

    f.dialogs.answers = {UserDialogs::Answer::Cancel};
    trigger(f, "N7");  // "Выход"
    QCOMPARE(f.dialogs.questions, QStringList{QStringLiteral("Завершение работы|Сохранить статистику?")});
    QVERIFY(!w.isVisible());  // still running, still hidden
    QVERIFY(!f.readConfig().contains(QStringLiteral("T1_HI")));

    f.dialogs.answers = {UserDialogs::Answer::No};
    trigger(f, "N7");
    QVERIFY(f.readConfig().contains(QStringLiteral("T1_HI=390")));  // the close handler ran
}

void TrayStateTest::tooltipBeforeTheFirstSample()
{
    WindowFixture f;
    TForm1& w = openWithTray(f);
    QCOMPARE(w.trayIcon()->hint(), QStringLiteral("T1=\nT2=\nT3="));
}

void TrayStateTest::withoutATrayTheWindowStaysReachable()
{
    WindowFixture f;
    f.writeConfig("[Form]\r\nStartInTrey=1\r\nMinToTrey=1\r\n");
    f.trayAvailable = [] { return false; };
    TForm1& w = f.open();
    QVERIFY(w.ShowMainForm());
    QVERIFY(w.statusText().startsWith(QStringLiteral("Нет области уведомлений")));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.showMinimized();
    QTest::qWait(50);
    QVERIFY(w.isVisible());  // minimized to the taskbar, where it can be found
}

void TrayStateTest::aStandingBalloonIsNotShownAnew()
{
    QStringList shown;
    BalloonQueue queue([] { return true; }, [&shown](const TrayBalloon& b) { shown << b.title; }, std::chrono::seconds(3));
    const TrayBalloon t1{QStringLiteral("Температура T1"), QStringLiteral("За пределами допустимых значений!"),
                         QSystemTrayIcon::Warning, 300};
    TrayBalloon noData = t1;
    noData.title = QStringLiteral("Внимание!");
    queue.post(t1);
    queue.post(t1);  // the next alarm tick: still standing
    QCOMPARE(shown.size(), 1);
    queue.post(noData);
    queue.post(t1);  // another balloon took its place
    QCOMPARE(shown.size(), 3);
    queue.balloonClosed();  // clicked away
    queue.post(t1);
    QCOMPARE(shown.size(), 4);
    QTest::qWait(350);  // its time is over
    queue.post(t1);
    QCOMPARE(shown.size(), 5);
}

// Where the balloon is a window of the program (Qt's own on an X11 tray),
// its close button takes it away; the next alarm tick brings it back.
void TrayStateTest::aBalloonClosedByItsButtonComesBackAtTheNextTick()
{
    QStringList shown;
    QWidget balloonWindow;
    BalloonQueue queue([] { return true; }, [&](const TrayBalloon& b) {
        shown << b.title;
        balloonWindow.show();
    }, std::chrono::seconds(3));
    queue.setBalloonWindow([&balloonWindow] { return &balloonWindow; });
    const TrayBalloon t1{QStringLiteral("Температура T1"), QStringLiteral("За пределами допустимых значений!"),
                         QSystemTrayIcon::Warning, 10000};
    queue.post(t1);
    queue.post(t1);  // the next tick: standing
    QCOMPARE(shown.size(), 1);
    balloonWindow.close();  // its close button
    queue.post(t1);
    QCOMPARE(shown.size(), 2);
    QVERIFY(balloonWindow.isVisible());
}

void TrayStateTest::balloonsWaitWhileTheTrayMenuIsOpen()
{
    QStringList shown;
    BalloonQueue queue([] { return true; }, [&shown](const TrayBalloon& b) { shown << b.title; }, std::chrono::seconds(3));
    bool menuOpen = true;
    queue.setHeldWhile([&menuOpen] { return menuOpen; });
    const TrayBalloon t1{QStringLiteral("Температура T1"), QStringLiteral("За пределами допустимых значений!"),
                         QSystemTrayIcon::Warning, 10000};
    const TrayBalloon hm{QStringLiteral("Влажность"), t1.text, QSystemTrayIcon::Warning, 10000};
    for (int tick = 0; tick < 3; ++tick) {
        queue.post(hm);
        queue.post(t1);
    }
    QTest::qWait(100);
    QVERIFY(shown.isEmpty());
    menuOpen = false;
    // Each balloon once, in the order of the last tick: T1's stays on screen.
    QTRY_COMPARE(shown, (QStringList{QStringLiteral("Влажность"), QStringLiteral("Температура T1")}));

    // T1 acknowledged from the menu: its waiting balloon is not shown after it closes.
    shown.clear();
    menuOpen = true;
    queue.post(hm);
    queue.post(t1);
    queue.withdraw(t1.title);
    menuOpen = false;
    QTRY_COMPARE(shown, QStringList{QStringLiteral("Влажность")});
    QTest::qWait(100);
    QCOMPARE(shown, QStringList{QStringLiteral("Влажность")});
}

QTEST_MAIN(TrayStateTest)
#include "tray_state_test.moc"
