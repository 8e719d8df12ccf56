// SPDX-License-Identifier: GPL-3.0-or-later
// The batch in the window: its line and the tray's hint, the "Партия"
// dialog and the end of a batch, the humidity limits at lockdown and the
// trays' alarm signalled as the others are.

#include "window_fixture.h"

#include "core/link/telemetry_frame.h"
#include "ui/alarms/alarm_signalling.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>

using namespace incubator;

namespace {

// The laying day counts as day 1 and the count moves on at midnight: laid on the 3rd, the batch is
// at day 12 on the 14th. Days is left out, so the species' own 21 applies. [Batch] comes last and
// ends with a line break, so a test can append further keys to it or start a new section.
const QByteArray kChickenDay12 = "[Programm]\r\nSHT10=1\r\n[Batch]\r\nSpecies=курица\r\nSetTime=2026-12-03 10:00\r\n"
                                 "Name=Весна\r\nEggs=60\r\nActive=1\r\n";

// A 9-byte SHT10 frame: 37,5 °C, the humidity and the outputs given.
std::vector<std::uint8_t> sht10Frame(int humidity, std::uint8_t outputs = 0)
{
    const auto bytes = encodeFrame(outputs, 600, 590, 370, static_cast<std::uint8_t>(humidity), true);
    // Cut to the length of one SHT10 frame, so that the window is handed exactly one frame.
    return {bytes.begin(), bytes.begin() + kSht10FrameLength};
}

// Bit 4 counted from zero, which is character 5 of the mask counted from one.
constexpr std::uint8_t kTraysMoving = 0x10;  // mask character 5

// Looks at the palette and not at painted pixels, so the panel need not have been drawn.
bool isRed(const QWidget* panel) { return panel->palette().color(panel->backgroundRole()) == QColor(Qt::red); }

// To be called after open(), as the timers belong to the window. With them stopped, the tests call
// the timer handlers themselves, and neither the blinking nor the number of sounds depends on how
// long a test takes.
void stopAlarmTimers(const WindowFixture& f)
{
    f.child<QTimer>("TimerAlarm")->stop();
    f.child<QTimer>("TimerAlarmSound")->stop();
}

template <typename T>
T* field(QDialog& dialog, const char* name)
{
    return dialog.findChild<T*>(QString::fromLatin1(name));
}

}  // namespace

// Each slot makes its own window with its own configuration file. The file, and the clock where a
// test needs another day, are set before open(); later changes of f.now stand for time passing,
// and the window is then given a frame to act on.
class BatchWindowTest : public QObject {
    Q_OBJECT
private slots:
    void theLineAndTheTrayHintSayTheDay();
    void refusedKeysAreNamedInTheStatusBar();
    void theDialogStoresANewBatchDurably();
    void endingTheBatchAsksAndStopsItsRules();
    void atLockdownTheHumidityLimitsMoveWithABalloon();
    void aTurnAfterLockdownSignalsLikeTheOtherAlarms();
    void noTurnForTooLongBlinksTheBatchLine();
};

void BatchWindowTest::theLineAndTheTrayHintSayTheDay()
{
    WindowFixture f;
    f.writeConfig(kChickenDay12);
    f.open();
    auto* line = f.child<QLabel>("LbBatch");
    QVERIFY(!line->isHidden());
    // The six days run to lockdown on day 18, not to day 21: 18 - 12 = 6.
    QCOMPARE(line->text(), QStringLiteral("День 12 из 21 · до вывода 6 дн."));
    QVERIFY(line->toolTip().startsWith(QStringLiteral("курица «Весна», яиц: 60, заложена 2026-12-03 10:00")));
    QVERIFY(f.window->trayIcon()->hint().endsWith(QStringLiteral("\nДень 12 из 21 · до вывода 6 дн.")));  // Qt breaks lines with \n

    // A second window with no batch configured: the line stays hidden and the hint says nothing of
    // a day.
    WindowFixture none;
    none.open();
    QVERIFY(none.child<QLabel>("LbBatch")->isHidden());
    QVERIFY(!none.window->trayIcon()->hint().contains(QStringLiteral("День")));
}

void BatchWindowTest::refusedKeysAreNamedInTheStatusBar()
{
    WindowFixture f;
    // Days=500 is refused by itself. The rest of the section still counts, and the line below
    // shows the species' 21 days in its place.
    f.writeConfig("[Batch]\r\nSpecies=курица\r\nSetTime=2026-12-03 10:00\r\nDays=500\r\nActive=1\r\n");
    TForm1& w = f.open();
    QCOMPARE(w.statusText(),
             QStringLiteral("Значение Days раздела [Batch] из файла настроек не подходит, взято значение по умолчанию"));
    QCOMPARE(f.child<QLabel>("LbBatch")->text(), QStringLiteral("День 12 из 21 · до вывода 6 дн."));
}

void BatchWindowTest::theDialogStoresANewBatchDurably()
{
    WindowFixture f;
    // A section that has nothing to do with the batch, there to show that storing a batch leaves
    // it alone.
    f.writeConfig("[Alarm]\r\nT3_LOW=40\r\n");
    f.open();
    // The checks in here answer through the result, because QVERIFY leaves with a plain return and
    // this function has to return a bool.
    f.dialogs.fillDialog = [](QDialog& dialog) {
        // Until the dialog is shown its children are not visible, and the width check below would
        // pass over all of them.
        dialog.show();
        // Sized to its texts: no text is cut.
        for (QWidget* shown : dialog.findChildren<QWidget*>())
            if (qobject_cast<QLabel*>(shown) || qobject_cast<QCheckBox*>(shown))
                if (shown->isVisible() && shown->width() < shown->sizeHint().width()) return false;
        field<QComboBox>(dialog, "CbSpecies")->setCurrentText(QStringLiteral("гусь"));
        // Choosing the species must already have put its days into the box, without any typing.
        if (field<QSpinBox>(dialog, "SpDays")->value() != 30) return false;  // the species' days
        field<QDateTimeEdit>(dialog, "EdSetTime")->setDateTime(QDateTime(QDate(2026, 12, 1), QTime(9, 30)));
        field<QLineEdit>(dialog, "EdName")->setText(QStringLiteral("Гуси-1"));
        field<QSpinBox>(dialog, "SpTurnMinutes")->setValue(90);
        // The dialog works out the day from the values entered so far: laid on 1 December, the
        // 14th is day 14, and lockdown on day 27 is 13 days away.
        return field<QLabel>(dialog, "LbStand")->text() == QStringLiteral("Сейчас: День 14 из 30 · до вывода 13 дн.");
    };
    f.child<QAction>("NNewBatch")->trigger();
    QCOMPARE(f.dialogs.dialogTitles, QStringList{QStringLiteral("Партия")});
    const QString config = f.readConfig();
    // LockdownDay was not entered above; 27 goes with the goose's 30 days.
    for (const char* stored : {"[Batch]", "Species=гусь", "SetTime=2026-12-01 09:30", "Days=30", "LockdownDay=27",
                               "Name=Гуси-1", "TurnMaxMinutes=90", "Active=1"})
        QVERIFY2(config.contains(QString::fromUtf8(stored)), stored);
    QVERIFY(config.startsWith(QStringLiteral("[Alarm]\r\nT3_LOW=40\r\n")));
    QCOMPARE(f.child<QLabel>("LbBatch")->text(), QStringLiteral("День 14 из 30 · до вывода 13 дн."));

    // Cancelled, the dialog changes nothing.
    f.dialogs.fillDialog = nullptr;
    f.child<QAction>("NBatch")->trigger();
    // The whole file is compared, so even a rewrite with the same meaning but another layout would
    // fail.
    QCOMPARE(f.readConfig(), config);
}

void BatchWindowTest::endingTheBatchAsksAndStopsItsRules()
{
    WindowFixture f;
    f.writeConfig(kChickenDay12);
    f.open();
    f.child<QAction>("NEndBatch")->trigger();  // answered No
    // The fixture records a question as its title, a bar and its text.
    QCOMPARE(f.dialogs.questions,
             QStringList{QStringLiteral("Завершить партию|Завершить партию: курица «Весна», яиц: 60, заложена "
                                        "2026-12-03 10:00?\nПороги и тревоги партии перестанут действовать.")});
    QVERIFY(f.readConfig().contains(QStringLiteral("Active=1")));

    f.dialogs.answers = {UserDialogs::Answer::Yes};
    f.child<QAction>("NEndBatch")->trigger();
    QVERIFY(f.readConfig().contains(QStringLiteral("Active=0")));
    QVERIFY(f.readConfig().contains(QStringLiteral("Species=курица")));  // what the batch was stays
    QVERIFY(f.child<QLabel>("LbBatch")->isHidden());

    // With the batch already ended there is nothing to confirm, so a message comes in place of the
    // question.
    f.child<QAction>("NEndBatch")->trigger();
    QCOMPARE(f.dialogs.messages, QStringList{QStringLiteral("Партии нет.")});
}

void BatchWindowTest::atLockdownTheHumidityLimitsMoveWithABalloon()
{
    WindowFixture f;
    // The typed limits of 30 and 90 are wide enough for 60 %, so an alarm at that value can come
    // from the lockdown limits alone.
    f.writeConfig(kChickenDay12 + "[Alarm]\r\nT3_LOW=30\r\nT3_HI=90\r\n");
    f.now = {2026, 12, 19, 23, 59, 0};  // day 17
    TForm1& w = f.open();
    w.ParsingUartStr(sht10Frame(60));
    QVERIFY(!w.latches().hm);
    QVERIFY(f.balloons.empty());

    // Two minutes later, but past midnight, so the day goes from 17 to 18.
    f.now = {2026, 12, 20, 0, 1, 0};  // day 18: lockdown
    w.ParsingUartStr(sht10Frame(60));
    // The same 60 % is now below the lockdown minimum of 65.
    QVERIFY(w.latches().hm);
    QCOMPARE(f.balloons.back().title, QStringLiteral("Партия"));
    QCOMPARE(f.balloons.back().text, QStringLiteral("Вывод: влажность 65–75 %"));
    QCOMPARE(f.child<QLabel>("LbBatch")->text(), QStringLiteral("День 18 из 21 · перекладка-вывод · влажность 65–75 %"));
    // The typed limits stay what the edits show and the file keeps.
    QCOMPARE(f.child<QLineEdit>("EditT3L")->text(), QStringLiteral("30"));
    QCOMPARE(w.thresholds().hmLow, 30);
    // Whatever the window saves as it closes, the lockdown's 65 must not take the place of the
    // typed 30.
    w.closeWithoutQuestions();
    QVERIFY(f.readConfig().contains(QStringLiteral("T3_LOW=30")));
}

void BatchWindowTest::aTurnAfterLockdownSignalsLikeTheOtherAlarms()
{
    WindowFixture f;
    f.writeConfig(kChickenDay12);
    f.now = {2026, 12, 21, 12, 0, 0};  // day 19
    TForm1& w = f.open();
    stopAlarmTimers(f);
    // The trays are at rest in this frame and move in the next, so the window sees a turn begin.
    // The humidity of 70 % lies within 65–75, which keeps the humidity alarm out of the balloon
    // and the sound count.
    w.ParsingUartStr(sht10Frame(70));
    w.ParsingUartStr(sht10Frame(70, kTraysMoving));
    QCOMPARE(w.latches().turn, TurnFault::TurnedInLockdown);

    auto* line = f.child<QLabel>("LbBatch");
    // One tick by hand paints the line red and shows the balloon; the sound has a handler of its
    // own, called further down.
    w.alarms()->TimerAlarmTimer();
    QVERIFY(isRed(line));
    QCOMPARE(f.balloons.back().title, QStringLiteral("Лотки"));
    QCOMPARE(f.balloons.back().text, QStringLiteral("Лотки поворачиваются после перекладки"));
    QVERIFY(f.child<QAction>("NTrayAlarmReset")->isEnabled());
    w.alarms()->TimerAlarmSoundTimer();
    QCOMPARE(f.sound.played.size(), 1);

    f.child<QAction>("N21")->trigger();  // "Сброс тревоги"
    QCOMPARE(w.latches().turn, TurnFault::None);
    // The reset clears the latch; the line's colour is checked after the next tick.
    w.alarms()->TimerAlarmTimer();
    QVERIFY(!isRed(line));
    QVERIFY(!f.child<QAction>("NTrayAlarmReset")->isEnabled());
}

void BatchWindowTest::noTurnForTooLongBlinksTheBatchLine()
{
    WindowFixture f;
    // The key lands in [Batch], the last section of the shared text.
    f.writeConfig(kChickenDay12 + "TurnMaxMinutes=30\r\n");
    f.now = {2026, 12, 10, 8, 0, 0};  // day 8
    TForm1& w = f.open();
    stopAlarmTimers(f);
    // The movement at 08:00 is the last turn known. The frame at 08:31 has the trays at rest, 31
    // minutes on and so past the limit of 30. Day 8 is well before lockdown, when turning is still
    // expected.
    w.ParsingUartStr(sht10Frame(50, kTraysMoving));
    f.now.minute = 31;
    w.ParsingUartStr(sht10Frame(50));
    QCOMPARE(w.latches().turn, TurnFault::NotTurning);
    w.alarms()->TimerAlarmTimer();
    QCOMPARE(f.balloons.back().text, QStringLiteral("Лотки давно не поворачивались!"));
    // A double click on the line acknowledges the trays, as on a panel.
    QTest::mouseDClick(f.child<QLabel>("LbBatch"), Qt::LeftButton);
    QCOMPARE(w.latches().turn, TurnFault::None);
}

QTEST_MAIN(BatchWindowTest)
#include "batch_window_test.moc"
