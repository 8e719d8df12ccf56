// SPDX-License-Identifier: GPL-3.0-or-later
// The alarm on the main window: typing and leaving the threshold edits, the
// Enter ring, the blinking panels with their balloons and sound, and the
// operator's acknowledgements.

#include "window_fixture.h"

#include "ui/alarms/alarm_signalling.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

using namespace incubator;

namespace {

// T1=37,5 T2=36,5 T3=33,9 HM=75.
const QByteArray kPlainFrame = QByteArray::fromHex("12580249021E021F");

// Copies the frame into the vector of bytes that ParsingUartStr() is given; each call makes a new
// one.
std::vector<std::uint8_t> frameBytes() { return {kPlainFrame.begin(), kPlainFrame.end()}; }

// The test ticks by itself: the window's own timers would tick in between
// on a slow machine.
void stopAlarmTimers(const WindowFixture& f)
{
    // Has to follow open(), since the timers are looked up in the open window. Left running, they
    // would add blinks, balloons or sounds and upset the exact counts.
    f.child<QTimer>("TimerAlarm")->stop();
    f.child<QTimer>("TimerAlarmSound")->stop();
}

// Looks up the colour by the panel's own background role, so it works for the label panels and for
// the frame Panel3 alike.
bool isRed(const QWidget* panel) { return panel->palette().color(panel->backgroundRole()) == QColor(Qt::red); }

QStringList titles(const std::vector<Balloon>& balloons)
{
    QStringList shown;
    for (const Balloon& balloon : balloons) shown << balloon.title;
    return shown;
}

}  // namespace

// Qt Test runs each private slot as a test, and one ending in _data first fills the rows for its
// namesake. Each test opens its own window with its own settings, so thresholds and latches do not
// carry over.
class AlarmWindowTest : public QObject {
    Q_OBJECT
private slots:
    void typingIntoTheThresholdEdits_data();
    void typingIntoTheThresholdEdits();
    void typingOverASelection();
    void leavingAThresholdEdit_data();
    void leavingAThresholdEdit();
    void anEmptiedEditHoldsBackTheLimitsAfterIt();
    void enterMovesAroundTheRing();
    void oneExcursionBlinksUntilThePanelIsDoubleClicked();
    void aClickOnTheHumidityTextAcknowledgesHumidity();
    void resetAlarmLeavesTheNoDataSound();
    void aDisabledChannelStaysQuiet();
    void soundTimerFollowsTimeSound_data();
    void soundTimerFollowsTimeSound();
};

// The rows give the keys typed and the text left. In 38.57 the full stop turns into a comma, 5 is
// taken as the one decimal and 7 is dropped.
void AlarmWindowTest::typingIntoTheThresholdEdits_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("full stop becomes a comma") << "EditT1H" << "38.5" << "38,5";
    QTest::newRow("one decimal only") << "EditT2L" << "38.57" << "38,5";
    QTest::newRow("no letters or signs") << "EditT1L" << "-3x8" << "38";
    QTest::newRow("humidity: digits only") << "EditT3H" << "7.5%" << "75";
}

void AlarmWindowTest::typingIntoTheThresholdEdits()
{
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    WindowFixture f;
    TForm1& w = f.open();
    w.show();
    // Focus and key presses reach the edit reliably only once the window is active, so the tests
    // that type or move the focus wait here first.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* field = f.child<QLineEdit>(edit.toLatin1().constData());
    field->setFocus();
    field->clear();
    // Sent key by key, so that each character passes the edit's filter; setText() would put the
    // whole text in without any key press.
    QTest::keyClicks(field, typed);
    QCOMPARE(field->text(), shown);
}

void AlarmWindowTest::typingOverASelection()
{
    WindowFixture f;
    TForm1& w = f.open();
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* field = f.child<QLineEdit>("EditT1H");
    field->setFocus();
    // Puts the cursor behind the last character with nothing selected, so the 7 would be a second
    // decimal of 39,0.
    field->end(false);
    QTest::keyClicks(field, QStringLiteral("7"));
    QCOMPARE(field->text(), QStringLiteral("39,0"));  // a digit already follows the comma
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);  // shortcuts are not typed characters
    // Everything is selected now, so the 3 replaces 39,0. The filter must not refuse it because of
    // the comma and decimal that are about to go.
    QTest::keyClicks(field, QStringLiteral("3"));
    QCOMPARE(field->text(), QStringLiteral("3"));
}

// The limit column is in tenths of a degree for T1 and T2 and in whole per cent for T3. Message
// and error are two kinds of dialog, and an empty column means that none of that kind may appear.
void AlarmWindowTest::leavingAThresholdEdit_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("limit");  // the edit's threshold afterwards
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("error");
    QTest::newRow("whole degrees") << "EditT1H" << "38" << "38,0" << 380 << "" << "";
    // An emptied temperature edit turns into 0,0 with a limit of 0, while an emptied humidity edit
    // stays empty and keeps its limit of 30.
    QTest::newRow("empty") << "EditT1H" << "" << "0,0" << 0 << "" << "";
    QTest::newRow("leading comma") << "EditT1L" << ",7" << "0,7" << 7 << "" << "";
    QTest::newRow("50,0 accepted") << "EditT2H" << "50,0" << "50,0" << 500 << "" << "";
    // A refused temperature falls back to 0,0 and a refused humidity to 50; the message quotes the
    // text as it was entered.
    QTest::newRow("50,1 refused") << "EditT2H" << "50,1" << "0,0" << 0 << "Не в диапазоне (0..50.0)  \"50,1\"" << "";
    // Ends in an error dialog instead of the range message, and the text stays as typed.
    QTest::newRow("comma without decimal") << "EditT1H" << "39," << "39," << 390 << "" << "'39,' не является целым числом";
    QTest::newRow("99 accepted") << "EditT3H" << "99" << "99" << 99 << "" << "";
    QTest::newRow("100 refused") << "EditT3H" << "100" << "50" << 50 << "Не в диапазоне (0..99)  \"100\"" << "";
    QTest::newRow("empty humidity kept") << "EditT3L" << "" << "" << 30 << "" << "";
}

void AlarmWindowTest::leavingAThresholdEdit()
{
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, limit);
    QFETCH(QString, message);
    QFETCH(QString, error);
    WindowFixture f;
    TForm1& w = f.open();
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* field = f.child<QLineEdit>(edit.toLatin1().constData());
    field->setFocus();
    // Set as a whole, without key presses, so the exit check meets the text exactly as the row has
    // it.
    field->setText(typed);
    // Taking the focus away is what starts the exit check; everything below must be read after it.
    f.child<QWidget>("SpBtnOpenCom")->setFocus();  // the operator moves elsewhere
    QCOMPARE(field->text(), shown);
    const AlarmThresholds& t = w.thresholds();
    // Ties each edit's name to its threshold, so one table can serve all six edits.
    const std::map<QString, int> limits{{"EditT1H", t.t1High}, {"EditT1L", t.t1Low}, {"EditT2H", t.t2High},
                                        {"EditT2L", t.t2Low},  {"EditT3H", t.hmHigh}, {"EditT3L", t.hmLow}};
    QCOMPARE(limits.at(edit), limit);
    // Compares the complete lists, so a second dialog or one of the wrong kind fails as well.
    QCOMPARE(f.dialogs.messages, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(f.dialogs.errors, error.isEmpty() ? QStringList() : QStringList{error});
}

// The limits are worked out from the edits in the order of the Enter ring, stopping at the first
// empty one. The window is not shown here: changing the text is enough to start it.
void AlarmWindowTest::anEmptiedEditHoldsBackTheLimitsAfterIt()
{
    WindowFixture f;
    TForm1& w = f.open();
    f.child<QLineEdit>("EditT1L")->clear();
    f.child<QLineEdit>("EditT1H")->setText(QStringLiteral("38,0"));
    f.child<QLineEdit>("EditT2H")->setText(QStringLiteral("37,0"));
    f.child<QLineEdit>("EditT3L")->setText(QStringLiteral("20"));
    // T1H comes before the empty T1L and takes its 38,0 at once. T2H reads 37,0 but its limit
    // stays at 390, and T3L reads 20 while its limit stays at 30.
    QCOMPARE(w.thresholds().t1High, 380);  // before the empty edit: recomputed
    QCOMPARE(w.thresholds().t1Low, 350);
    QCOMPARE(w.thresholds().t2High, 390);  // after it: kept
    QCOMPARE(w.thresholds().hmLow, 30);

    // Filling the gap lets the calculation run to the end, so the texts entered earlier take
    // effect without being touched again.
    f.child<QLineEdit>("EditT1L")->setText(QStringLiteral("34,5"));
    QCOMPARE(w.thresholds().t1Low, 345);
    QCOMPARE(w.thresholds().t2High, 370);
    QCOMPARE(w.thresholds().hmLow, 20);
}

void AlarmWindowTest::enterMovesAroundTheRing()
{
    WindowFixture f;
    TForm1& w = f.open();
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The first name stands at the end again, so the sixth Enter has to lead from EditT3L back to
    // EditT1H.
    const QStringList ring{"EditT1H", "EditT1L", "EditT2H", "EditT2L", "EditT3H", "EditT3L", "EditT1H"};
    f.child<QLineEdit>("EditT1H")->setFocus();
    for (qsizetype i = 1; i < ring.size(); ++i) {
        // The key goes to whichever widget has the focus, so one wrong step shows in the very next
        // comparison.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), ring[i]);
    }

    // Leaving by Enter runs the exit check, and the text arrives selected.
    auto* high = f.child<QLineEdit>("EditT1H");
    high->setText(QStringLiteral("38"));
    // Key_Enter is the one on the number pad, Key_Return above the main one; both have to move on.
    QTest::keyClick(high, Qt::Key_Enter);
    QCOMPARE(high->text(), QStringLiteral("38,0"));
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("EditT1L"));
    QVERIFY(f.child<QLineEdit>("EditT1L")->hasSelectedText());
}

// Follows one excursion from the latch over blinking, balloons and sound to the acknowledgement,
// with each tick called by hand.
void AlarmWindowTest::oneExcursionBlinksUntilThePanelIsDoubleClicked()
{
    WindowFixture f;
    // 375 is 37,5 °C, the same as the frame's T1: reaching the limit is enough to latch.
    f.writeConfig("[Alarm]\r\nT1_HI=375\r\n");
    TForm1& w = f.open();
    stopAlarmTimers(f);
    AlarmSignalling& alarms = *w.alarms();
    auto* panel1 = f.child<QLabel>("Panel1");
    w.ParsingUartStr(frameBytes());  // T1 37,5 reaches its upper limit
    // Raises the limit so that the next frame, with the same 37,5, counts as inside. The latch
    // must outlast it.
    f.child<QLineEdit>("EditT1H")->setText(QStringLiteral("39,0"));
    w.ParsingUartStr(frameBytes());  // back inside the limits: still latched
    QVERIFY(w.latches().t1);

    alarms.TimerAlarmTimer();
    QVERIFY(isRed(panel1));
    QVERIFY(!isRed(f.child<QLabel>("Panel2")));
    alarms.TimerAlarmTimer();
    QVERIFY(!isRed(panel1));
    alarms.TimerAlarmTimer();
    QVERIFY(isRed(panel1));
    // The panel is red on every other tick, but each of the three ticks shows a balloon.
    QCOMPARE(titles(f.balloons), QStringList(3, QStringLiteral("Температура T1")));
    QCOMPARE(f.balloons.back().text, QStringLiteral("За пределами допустимых значений!"));
    QCOMPARE(f.balloons.back().seconds, 10);
    alarms.TimerAlarmSoundTimer();
    QCOMPARE(f.sound.played, QStringList{QStringLiteral("Windows XP - ошибка.wav")});

    // The double click clears the latch and leaves the colour alone. The next tick takes the red
    // away, and the counts of balloons and sounds stay at 3 and 1.
    QTest::mouseDClick(panel1, Qt::LeftButton);
    QVERIFY(!w.latches().t1);
    QVERIFY(isRed(panel1));  // until the next tick
    alarms.TimerAlarmTimer();
    alarms.TimerAlarmSoundTimer();
    QVERIFY(!isRed(panel1));
    QCOMPARE(f.balloons.size(), size_t(3));
    QCOMPARE(f.sound.played.size(), 1);
}

void AlarmWindowTest::aClickOnTheHumidityTextAcknowledgesHumidity()
{
    WindowFixture f;
    // With limits of 70 % and 37,0 °C the frame's 75 % and 37,5 °C latch both channels, so the
    // click has a second latch it could wrongly clear.
    f.writeConfig("[Alarm]\r\nT3_HI=70\r\nT1_HI=370\r\n");
    TForm1& w = f.open();
    w.ParsingUartStr(frameBytes());
    QVERIFY(w.latches().hm && w.latches().t1);
    QTest::mouseClick(f.child<QLabel>("LbT3HM"), Qt::LeftButton);
    QVERIFY(!w.latches().hm);
    QVERIFY(w.latches().t1);

    // A double click on Panel2 clears T2 only.
    f.child<QLineEdit>("EditT2H")->setText(QStringLiteral("36,0"));
    // T2 is 36,5 and now latches at 36,0. The same frame latches the humidity again, so all three
    // are set before the double click.
    w.ParsingUartStr(frameBytes());
    QTest::mouseDClick(f.child<QLabel>("Panel2"), Qt::LeftButton);
    QVERIFY(!w.latches().t2);
    QVERIFY(w.latches().t1 && w.latches().hm);
}

void AlarmWindowTest::resetAlarmLeavesTheNoDataSound()
{
    WindowFixture f;
    f.writeConfig("[Alarm]\r\nT1_HI=370\r\nT2_HI=360\r\nT3_HI=70\r\n[ComPort1]\r\nSignalOffData=1\r\nSignalOffDataSound=1\r\n");
    TForm1& w = f.open();
    stopAlarmTimers(f);
    w.ParsingUartStr(frameBytes());
    // Called by hand in place of waiting for the data to fail; it latches the no-data alarm.
    w.TimerSignalOFFDataTimer();
    QVERIFY(w.latches().t1 && w.latches().t2 && w.latches().hm);
    QVERIFY(w.noDataLatched());

    auto* reset = f.child<QAction>("N21");
    QVERIFY(reset->isEnabled());
    QCOMPARE(reset->text().remove(QLatin1Char('&')), QStringLiteral("Сброс тревоги"));  // "&" marks the Alt key
    reset->trigger();
    QVERIFY(!w.latches().t1 && !w.latches().t2 && !w.latches().hm);
    // The three channels are clear and the sound timer is stopped, so the one sound played comes
    // from the no-data alarm and from this tick.
    w.alarms()->TimerAlarmSoundTimer();
    QCOMPARE(f.sound.played.size(), 1);  // the no-data sound goes on until bytes arrive
}

// A channel switched off still latches but neither blinks nor shows a balloon. T1 is out of its
// limits too, which proves that the tick did signal.
void AlarmWindowTest::aDisabledChannelStaysQuiet()
{
    WindowFixture f;
    f.writeConfig("[Alarm]\r\nT3_HI=70\r\nHM_enable=0\r\nT1_HI=370\r\n");
    TForm1& w = f.open();
    stopAlarmTimers(f);
    w.ParsingUartStr(frameBytes());
    w.alarms()->TimerAlarmTimer();
    QVERIFY(!isRed(f.child<QFrame>("Panel3")));
    QVERIFY(isRed(f.child<QLabel>("Panel1")));
    QCOMPARE(titles(f.balloons), QStringList{QStringLiteral("Температура T1")});

    // Enabled again while latched, it signals from the next tick on.
    AlarmEnables enables = w.alarms()->enables();
    // Changes one switch in a copy of the current ones, so the other channels keep theirs when the
    // set is handed back.
    enables.hm = true;
    w.alarms()->setEnables(enables);
    // No new frame is needed, as the latch was set while the channel was off. Panel3 turns red on
    // this tick although it is the second one, so its blinking does not follow Panel1's.
    w.alarms()->TimerAlarmTimer();
    QVERIFY(isRed(f.child<QFrame>("Panel3")));
}

// TimeSound is in seconds and the timer's interval in milliseconds: 1 gives 1000, and without a
// setting it is 3000. The interval of 0 in the last row is not compared, as that timer does not
// run.
void AlarmWindowTest::soundTimerFollowsTimeSound_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("interval");
    QTest::newRow("default") << QByteArray() << true << 3000;
    QTest::newRow("one second") << QByteArray("[Alarm]\r\nTimeSound=1\r\n") << true << 1000;
    QTest::newRow("0 stops it") << QByteArray("[Alarm]\r\nTimeSound=0\r\n") << false << 0;
}

void AlarmWindowTest::soundTimerFollowsTimeSound()
{
    QFETCH(QByteArray, config);
    QFETCH(bool, running);
    QFETCH(int, interval);
    WindowFixture f;
    // Written before open(), so that the window finds the setting when it starts.
    f.writeConfig(config);
    f.open();
    auto* timer = f.child<QTimer>("TimerAlarmSound");
    QCOMPARE(timer->isActive(), running);
    if (running) QCOMPARE(timer->interval(), interval);
    // The blinking has its own timer: it runs every 700 ms even when TimeSound=0 has stopped the
    // sound.
    QVERIFY(f.child<QTimer>("TimerAlarm")->isActive());
    QCOMPARE(f.child<QTimer>("TimerAlarm")->interval(), 700);
}

// Creates the QApplication that the widgets need and runs the slots. The moc file is included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(AlarmWindowTest)
#include "alarm_window_test.moc"
