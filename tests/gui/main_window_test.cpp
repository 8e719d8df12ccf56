// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: start-up from the configuration, the link, decoding into
// the window, the capacity rule and the close handler.

#include "window_fixture.h"

#include "core/common/program_info.h"
#include "core/link/telemetry_frame.h"
#include "platform/link/com_port.h"
#include "ui/history/history_memo.h"
#include "ui/link/com_led.h"
#include "ui/window/about_box.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QThread>
#include <QTimer>

using namespace incubator;

namespace {

// Eight bytes with the check byte last, at index 7. Several tests change single bytes by index, so
// the layout matters to them; the line expected from it is spelled out in the split-frame test.
const QByteArray kPlainFrame = QByteArray::fromHex("12580249021E021F");

std::vector<std::uint8_t> frameBytes(const QByteArray& frame) { return {frame.begin(), frame.end()}; }

// A file that cannot be opened reads as empty. Where the difference between missing and empty
// matters, the tests ask QFileInfo as well.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A regular file where the log folder should be: every flush fails, even for root.
void blockLogFolder(WindowFixture& f) { QVERIFY(QFile(f.path(QStringLiteral("log"))).open(QIODevice::WriteOnly)); }

}  // namespace

// Each test starts a main window from a configuration text in its own fixture folder and drives it
// by frames, timer slots, clicks or keys. Frames go either straight into ParsingUartStr or, where
// the port itself matters, through a pseudo-terminal pair run by socat. The fixture's dialogs
// record what was asked and give prepared answers, so these must be set before close() is called.
// Results are read from the widgets, from the configuration and from the day file in the log
// folder.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void startsWithDefaultsWithoutAConfiguration();
    void restoresGeometryMaximizedStateAndThresholds();
    void startStopCaptionsAndAPortThatCannotOpen();
    void noDataWarningWithThePortClosedAndOpen();
    void frameSplitFivePlusThreeIsDecodedOnce();
    void badCheckByteOnlyShowsABalloon();
    void capacityRuleSavesThenEmptiesTheList();
    void closeHandlerWritesItsKeys();
    void closeQueryCancelKeepsTheWindowAndWritesNothing();
    void linesArrivingWhileTheCloseQuestionIsOpenAreWritten();
    void givingUpThenCancelKeepsTheDayFileInOrder();
    void aVanishedPortIsReopenedByItself();
    void balloonsReachTheWindowWithoutATray();
    void aboutBoxNamesTheProgramAndLinksNowhere();
    void shortcutsOpenSaveExitAndTheLegend();
    void menuAcceleratorsLeaveTheCaptions();
    void storedGeometryTheScreensCannotHold_data();
    void storedGeometryTheScreensCannotHold();
    void storedThresholdsTheEditsCannotHold_data();
    void storedThresholdsTheEditsCannotHold();
    void storedAutoSaveIntervals_data();
    void storedAutoSaveIntervals();
    void historyBarPageStepFollowsTheScaleFromTheStart_data();
    void historyBarPageStepFollowsTheScaleFromTheStart();
    void aFailedFinalFlushIsRetriedWhenTheOperatorAsks();
    void givingUpKeepsTheLinesForTheNextStart();
    void aSystemStopSaysOnStderrWhereTheLinesWent_data();
    void aSystemStopSaysOnStderrWhereTheLinesWent();
};

void MainWindowTest::startsWithDefaultsWithoutAConfiguration()
{
    WindowFixture f;
    TForm1& w = f.open();
    // 584 x 703 at 100, 100, moved up onto the offscreen desktop's 800 x 800.
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 800, 800));
    // The top edge moves so that the bottom fits: 800 - 703 = 97. The left edge can stay, since
    // 100 + 584 is within 800.
    QCOMPARE(w.pos(), QPoint(100, 97));
    QCOMPARE(w.size(), QSize(584, 703));
    QVERIFY(!w.isMaximized());
    QCOMPARE(f.child<QLineEdit>("EditT1H")->text(), QStringLiteral("39,0"));
    QCOMPARE(f.child<QLineEdit>("EditT1L")->text(), QStringLiteral("35,0"));
    QCOMPARE(f.child<QLineEdit>("EditT2H")->text(), QStringLiteral("39,0"));
    QCOMPARE(f.child<QLineEdit>("EditT2L")->text(), QStringLiteral("35,0"));
    QCOMPARE(f.child<QLineEdit>("EditT3H")->text(), QStringLiteral("90"));
    QCOMPARE(f.child<QLineEdit>("EditT3L")->text(), QStringLiteral("30"));
    const AlarmThresholds& limits = w.thresholds();
    // Temperature limits are held in tenths of a degree, so the edit's 39,0 becomes 390; the
    // humidity limits stay whole percents.
    QCOMPARE(limits.t1High, 390);
    QCOMPARE(limits.t2Low, 350);
    QCOMPARE(limits.hmLow, 30);
    QVERIFY(w.runtime().T1_enable && w.runtime().T2_enable && w.runtime().HM_enable);
    QVERIFY(w.runtime().Okruglenie);
    QCOMPARE(w.runtime().AutoSaveMinutes, 10);
    // Ten minutes in milliseconds: 10 * 60000.
    QCOMPARE(f.child<QTimer>("TimerSaveFile")->interval(), 600000);
    QVERIFY(f.child<QTimer>("TimerSaveFile")->isActive());
    QVERIFY(!w.comPort()->Connected());
    QCOMPARE(f.child<QPushButton>("SpBtnOpenCom")->text(), QStringLiteral("Старт"));
    // The watch for missing data runs from the start, even with the port closed, whereas the
    // receive reset has nothing to time yet.
    QVERIFY(f.child<QTimer>("TimerSignalOFFData")->isActive());
    QVERIFY(!f.child<QTimer>("TimerResetRxUart")->isActive());
    // The heater trace is off by default, and the edit for its offset is enabled only together
    // with it.
    QVERIFY(!f.child<QLineEdit>("EdOfsetNagreCurve")->isEnabled());
    QVERIFY(f.dialogs.errors.isEmpty());
}

void MainWindowTest::restoresGeometryMaximizedStateAndThresholds()
{
    WindowFixture f;
    // The section is written in lower case and still has to be found. A value may also be
    // hexadecimal: 0x177 is 256 + 112 + 7 = 375, shown as 37,5. A low limit of 50 is padded to
    // 05,0, and a save time of 0 keeps the automatic save off.
    f.writeConfig("[form]\r\nTop=40\r\nLeft=60\r\nWidth=700\r\nHeight=500\r\nInitMax=1\r\nChBoxGrafNagrev=1\r\n"
                  "[Alarm]\r\nT1_HI=0x177\r\nT1_LOW=50\r\nT3_HI=80\r\n[LogFile]\r\nTime=0\r\n");
    TForm1& w = f.open();
    QVERIFY(w.windowState() & Qt::WindowMaximized);
    QCOMPARE(f.child<QLineEdit>("EditT1H")->text(), QStringLiteral("37,5"));
    QCOMPARE(f.child<QLineEdit>("EditT1L")->text(), QStringLiteral("05,0"));
    QCOMPARE(w.thresholds().t1High, 375);
    QCOMPARE(w.thresholds().t1Low, 50);
    QCOMPARE(w.thresholds().hmHigh, 80);
    QVERIFY(!f.child<QTimer>("TimerSaveFile")->isActive());
    QVERIFY(f.child<QLineEdit>("EdOfsetNagreCurve")->isEnabled());

    // A size below the minimum is raised to it.
    WindowFixture small;
    small.writeConfig("[Form]\r\nWidth=100\r\nHeight=100\r\n");
    QCOMPARE(small.open().size(), QSize(557, 400));
}

void MainWindowTest::startStopCaptionsAndAPortThatCannotOpen()
{
    WindowFixture f;
    f.writeConfig("[ComPort1]\r\nPort=/nonexistent/ttyUSB9\r\n");
    f.open();
    auto* button = f.child<QPushButton>("SpBtnOpenCom");
    button->click();
    // After a failed opening the caption must stay at start, because the port is still closed and
    // the next click has to try again.
    QCOMPARE(button->text(), QStringLiteral("Старт"));
    QCOMPARE(f.balloons.size(), size_t(1));
    QCOMPARE(f.balloons[0].title, QStringLiteral("Внимание!"));
    QCOMPARE(f.balloons[0].text, QStringLiteral("Не могу открыть порт: /nonexistent/ttyUSB9 — нет такого устройства."));
    QCOMPARE(f.balloons[0].seconds, 50);

    // The first fixture stays alive as the owner of the pseudo-terminal pair, while a second
    // window opens one end of it. Were it destroyed early, the port would go with it.
    QVERIFY(f.startPtyPair());
    WindowFixture g;
    g.writeConfig(("[ComPort1]\r\nPort=" + f.portA() + "\r\n").toUtf8());
    g.open();
    auto* start = g.child<QPushButton>("SpBtnOpenCom");
    start->click();
    QCOMPARE(start->text(), QStringLiteral("Стоп"));
    QVERIFY(g.window->comPort()->Connected());

    WindowFixture second;  // the same port, held by the first window's program (and socat)
    second.writeConfig(("[ComPort1]\r\nPort=" + f.portA() + "\r\n").toUtf8());
    second.open();
    second.child<QPushButton>("SpBtnOpenCom")->click();
    QCOMPARE(second.balloons.size(), size_t(1));
    const QString busy = second.balloons[0].text;
    // Both windows live in this test process, so the process named as holding the port is the test
    // itself. Other holders may be listed too, so only this part is looked for.
    QVERIFY2(busy.startsWith(QStringLiteral("Не могу открыть порт: %1 — порт занят программами ").arg(f.portA())) &&
                 busy.contains(QStringLiteral(" (PID %1)").arg(QCoreApplication::applicationPid())),
             qPrintable(busy));

    start->click();
    QCOMPARE(start->text(), QStringLiteral("Старт"));
    QVERIFY(!g.window->comPort()->Connected());
}

void MainWindowTest::noDataWarningWithThePortClosedAndOpen()
{
    WindowFixture f;
    QVERIFY(f.startPtyPair());
    f.writeConfig(("[ComPort1]\r\nPort=" + f.portA() + "\r\nSignalOffData=1\r\nSignalOffDataSound=1\r\n").toUtf8());
    TForm1& w = f.open();
    // The timer's slot is called directly, which spares the test the real waiting time. With the
    // port closed, the balloon adds a second line that names the port.
    w.TimerSignalOFFDataTimer();
    QCOMPARE(f.balloons.size(), size_t(1));
    QCOMPARE(f.balloons[0].title, QStringLiteral("Внимание!"));
    QCOMPARE(f.balloons[0].text, QStringLiteral("Нет данных от инкубатора.\rНе открыт ком порт \"%1\".").arg(f.portA()));
    QCOMPARE(f.balloons[0].seconds, 10);
    QVERIFY(w.noDataLatched());

    f.child<QPushButton>("SpBtnOpenCom")->click();
    // With the port open, the same silence is reported without the line about the port.
    w.TimerSignalOFFDataTimer();
    QCOMPARE(f.balloons.back().text, QStringLiteral("Нет данных от инкубатора."));

    // The next reception ends the no-data alarm.
    f.writeToPeer(QByteArray(1, '\x00'));
    QTRY_VERIFY(!w.noDataLatched());

    // Without the warning flag nothing is shown and nothing latches.
    WindowFixture quiet;
    // Sound alone is switched on. The sound setting does not replace the warning flag, so the slot
    // must do nothing.
    quiet.writeConfig("[ComPort1]\r\nSignalOffDataSound=1\r\n");
    TForm1& q = quiet.open();
    q.TimerSignalOFFDataTimer();
    QVERIFY(quiet.balloons.empty());
    QVERIFY(!q.noDataLatched());
}

void MainWindowTest::frameSplitFivePlusThreeIsDecodedOnce()
{
    WindowFixture f;
    QVERIFY(f.startPtyPair());
    f.writeConfig(("[ComPort1]\r\nPort=" + f.portA() + "\r\nOpenStart=1\r\n").toUtf8());
    TForm1& w = f.open();
    QVERIFY(w.comPort()->Connected());
    auto* memo = f.child<THistoryMemo>("Memo1");

    // Five of the eight bytes cannot be decoded and have to be held until the rest arrives. The
    // wait runs the event loop, so the first part is really read on its own; the pause must also
    // stay short enough for the held part to be kept.
    f.writeToPeer(kPlainFrame.left(5));
    QTest::qWait(100);
    QCOMPARE(memo->lineCount(), 0);
    f.writeToPeer(kPlainFrame.mid(5));
    QTRY_COMPARE(memo->lineCount(), 1);
    QCOMPARE(memo->line(0), QStringLiteral("T1=37,5  T2=36,5  T3=33,9  HM=75  OUT=_2__5___  14.12.26 16:54:36"));
    QCOMPARE(f.child<QLabel>("Panel1")->text(), QStringLiteral("37,5°C"));
    QCOMPARE(f.child<QLabel>("Panel2")->text(), QStringLiteral("36,5°C"));
    QCOMPARE(f.child<QLabel>("LbT3HM")->text(), QStringLiteral("33,9°C\r\n75%"));
    QCOMPARE(f.child<QScrollBar>("ScrollBarAllGraf")->maximum(), 1);  // the first line leaves the bar alone
}

void MainWindowTest::badCheckByteOnlyShowsABalloon()
{
    WindowFixture f;
    TForm1& w = f.open();
    auto bad = frameBytes(kPlainFrame);
    // Changing one bit of the check byte leaves the readings intact, so the check alone can reject
    // the frame. Nothing of a rejected frame may reach the list or the panels.
    bad[7] ^= 0x01;
    w.ParsingUartStr(bad);
    QCOMPARE(f.child<THistoryMemo>("Memo1")->lineCount(), 0);
    QCOMPARE(f.balloons.size(), size_t(1));
    QCOMPARE(f.balloons[0].title, QStringLiteral("Ошибка в данных!"));
    QCOMPARE(f.balloons[0].text, QStringLiteral("Не совпадает контрольная сумма."));
    QCOMPARE(f.balloons[0].seconds, 20);
    QVERIFY(f.child<QLabel>("Panel1")->text().isEmpty());
}

// The rule is the pipeline's; the list's line count is the index it counts.
void MainWindowTest::capacityRuleSavesThenEmptiesTheList()
{
    WindowFixture f;
    TForm1& w = f.open();
    auto* memo = f.child<THistoryMemo>("Memo1");
    memo->replaceLines(std::vector<std::string>(86999, "typed"));
    w.ParsingUartStr(frameBytes(kPlainFrame));
    // Emptying the list does not drop the sample, which can still be read under its index.
    QCOMPARE(w.samples().at(86999)->t1, 37.5);
    QCOMPARE(memo->lineCount(), 0);
    // The write runs on the writer thread; its outcome comes back through the event loop.
    QTRY_VERIFY(contents(f.path(QStringLiteral("log/2026-12-14.txt"))).endsWith("OUT=_2__5___  14.12.26 16:54:36"));
    // The pending text is given up only once the write has been reported as successful, so this is
    // polled for after the file itself.
    QTRY_VERIFY(w.pendingLogText().empty());
}

void MainWindowTest::closeHandlerWritesItsKeys()
{
    WindowFixture f;
    f.writeConfig("; kept\r\n[Form]\r\nWidth=640\r\nHeight=480\r\n");
    TForm1& w = f.open();
    // The edits are changed as an operator would change them, with a decimal comma. The file gets
    // tenths, so 38,4 becomes 384, while the humidity limit is written unchanged as 25.
    f.child<QLineEdit>("EditT1H")->setText(QStringLiteral("38,4"));
    f.child<QLineEdit>("EditT3L")->setText(QStringLiteral("25"));
    f.child<QScrollBar>("ScrollBarXScale")->setValue(300);
    f.child<QScrollBar>("ScrollBarGainY")->setValue(150);
    f.child<QScrollBar>("ScrollBarPosY")->setValue(250);
    f.child<QLineEdit>("EdOfsetNagreCurve")->setText(QStringLiteral("37,0"));
    // Closing while maximized has to store the normal size, 640 by 480, together with InitMax=1.
    // Otherwise the next start would have no ordinary size to return to.
    w.showMaximized();
    QVERIFY(w.close());

    const QString config = f.readConfig();
    // The comment line in the file must survive, so the keys are written into the existing text
    // rather than replacing it.
    QVERIFY(config.startsWith(QStringLiteral("; kept")));
    for (const char* expected : {"Width=640", "Height=480", "InitMax=1", "XScale=300", "T1_HI=384", "T3_LOW=25",
                                 "OfsetNagreCurve=37,0", "HeightNagreCurve=0,5", "Sound=Windows XP - ошибка.wav",
                                 "GainY=150", "PosY=250", "ChBoxGrafNagrev=0", "T1_LOW=350", "Top=", "Left="})
        QVERIFY2(config.contains(QString::fromUtf8(expected)), expected);
    QVERIFY(config.contains(QStringLiteral("[ComPort1]")));
    QVERIFY(f.dialogs.questions.isEmpty());  // nothing was received: nothing to ask
}

void MainWindowTest::closeQueryCancelKeepsTheWindowAndWritesNothing()
{
    WindowFixture f;
    TForm1& w = f.open();
    w.TimerSaveFileTimer();  // today's file exists: the close query's flush keeps the list
    w.ParsingUartStr(frameBytes(kPlainFrame));
    f.dialogs.answers = {UserDialogs::Answer::Cancel};
    // close() returns false when the question is cancelled; the window is then still in use, and
    // no limits have been stored.
    QVERIFY(!w.close());
    // The fixture records a question as its title and its text joined by a bar.
    QCOMPARE(f.dialogs.questions, QStringList{QStringLiteral("Завершение работы|Сохранить статистику?")});
    QVERIFY(!f.readConfig().contains(QStringLiteral("T1_HI")));

    // Yes with a cancelled save dialog still closes.
    f.dialogs.answers = {UserDialogs::Answer::Yes};
    QVERIFY(w.close());
    QVERIFY(f.readConfig().contains(QStringLiteral("T1_HI=390")));
}

void MainWindowTest::aVanishedPortIsReopenedByItself()
{
    WindowFixture f;
    QVERIFY(f.startPtyPair());
    f.writeConfig(("[ComPort1]\r\nPort=" + f.portA() + "\r\nOpenStart=1\r\nSignalOffData=1\r\n").toUtf8());
    TForm1& w = f.open();
    // The interval is in milliseconds; a short one keeps the waits below within their limits.
    w.comPort()->setReconnectInterval(100);
    auto* led = f.child<TComLed>("ComLed1");
    QVERIFY(led->isLit());

    f.socat.kill();  // the far end hangs up, as a pulled USB adapter does
    f.socat.waitForFinished();
    // A killed socat leaves its links; a parallel test's new pseudo-terminal
    // may take the same number and be opened by a retry.
    QFile::remove(f.portA());
    // The loss shows in the light, but the button keeps its stop caption, because the operator has
    // not ended the link and the program is still trying.
    QTRY_VERIFY(!led->isLit());
    QVERIFY(w.comPort()->Reconnecting());
    QCOMPARE(f.child<QPushButton>("SpBtnOpenCom")->text(), QStringLiteral("Стоп"));
    // For the no-data warning a lost port counts as a closed one, so the text that names the port
    // is used.
    w.TimerSignalOFFDataTimer();
    QVERIFY(f.balloons.back().text.contains(QStringLiteral("Не открыт ком порт")));

    // The new pair appears under the same path, so a retry finds it without a click. The frame
    // sent next proves that data flows again, not just that the light is on.
    QVERIFY(f.startPtyPair());
    QTRY_VERIFY_WITH_TIMEOUT(led->isLit(), 5000);
    f.writeToPeer(kPlainFrame);
    QTRY_COMPARE(f.child<THistoryMemo>("Memo1")->lineCount(), 1);

    // "Стоп" while the port is lost ends the retries.
    f.socat.kill();
    f.socat.waitForFinished();
    QFile::remove(f.portA());
    QTRY_VERIFY(w.comPort()->Reconnecting());
    // The button must act on the wish to stay connected rather than on an open port; otherwise a
    // click here would start a connection instead of ending the retries.
    f.child<QPushButton>("SpBtnOpenCom")->click();
    QCOMPARE(f.child<QPushButton>("SpBtnOpenCom")->text(), QStringLiteral("Старт"));
    QVERIFY(!w.comPort()->Reconnecting());
}

void MainWindowTest::balloonsReachTheWindowWithoutATray()
{
    WindowFixture f;
    TForm1& w = f.open();
    // A child widget counts as visible only while its window is shown, so without this the banner
    // check would fail.
    w.show();
    auto bad = frameBytes(kPlainFrame);
    // This time a data byte is changed and the check byte left alone, which breaks the sum just as
    // well.
    bad[0] ^= 0x40;
    w.ParsingUartStr(bad);
    auto* banner = f.child<QLabel>("BalloonBanner");
    QVERIFY(banner->isVisible());
    QVERIFY(banner->text().contains(QStringLiteral("Не совпадает контрольная сумма.")));
}

void MainWindowTest::aboutBoxNamesTheProgramAndLinksNowhere()
{
    TfAbout about;
    about.show();
    QCOMPARE(about.windowTitle(), QStringLiteral("О программе"));
    QStringList said;
    // Each label is checked for links in three ways: the setting that opens them, an anchor in its
    // text, and a bare address. The texts are collected on the way, because the version, the
    // licence and the Qt line may sit in different labels.
    for (const QLabel* label : about.findChildren<QLabel*>()) {
        said << label->text();
        QVERIFY2(!label->openExternalLinks() && !label->text().contains(QStringLiteral("href")) &&
                     !label->text().contains(QStringLiteral("://")),
                 qPrintable(label->text()));
    }
    const QString text = said.join(QLatin1Char('\n'));
    for (const QString& expected : {QStringLiteral("Монитор инкубатора"), QStringLiteral("Версия ") + QString::fromLatin1(kProgramVersion),
                                    QStringLiteral("GPL-3.0-or-later"), QStringLiteral("Qt ") + QString::fromLatin1(qVersion())})
        QVERIFY2(text.contains(expected), qPrintable(expected));

    auto* close = about.findChild<QPushButton*>(QStringLiteral("CloseButton"));
    QCOMPARE(close->text(), QStringLiteral("Закрыть"));
    close->click();
    QVERIFY(!about.isVisible());

    about.show();  // its background closes it too
    QTest::mouseClick(&about, Qt::LeftButton, {}, QPoint(2, 2));
    QVERIFY(!about.isVisible());
}

void MainWindowTest::shortcutsOpenSaveExitAndTheLegend()
{
    WindowFixture f;
    TForm1& w = f.open();
    w.show();
    // Shortcuts are delivered to the active window, so the keys must not be sent before it is
    // active.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    f.child<QLineEdit>("EditT1H")->setFocus();  // they work wherever the focus is

    QTest::keyClick(&w, Qt::Key_F1);
    QCOMPARE(f.dialogs.messages.size(), 1);
    QVERIFY(f.dialogs.messages[0].startsWith(QStringLiteral("1 - Звуковая сигнализация\r\n")));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
    // No open path is set, so the dialog returns nothing. The preset it was given, the day file of
    // the fixture's date, proves that it was reached.
    QCOMPARE(f.dialogs.openPreset, f.path(QStringLiteral("log/2026-12-14.txt")));  // the open dialog was asked

    const QString saved = f.path(QStringLiteral("saved.txt"));
    // The path is what the save dialog will return; without it the save would count as cancelled
    // and no file would appear.
    f.dialogs.savePath = saved;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QFile::exists(saved));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!w.isVisible());
    QVERIFY(f.readConfig().contains(QStringLiteral("T1_HI=390")));  // closed through the close handler
}

// Each menu's Alt keys are its own, and the captions still read as laid out.
void MainWindowTest::menuAcceleratorsLeaveTheCaptions()
{
    WindowFixture f;
    TForm1& w = f.open();
    // The ampersand marks the Alt key in a caption and is not shown, so it is removed before
    // captions are compared. The other helper reads the same mark and yields an empty sequence
    // where there is none.
    const auto shown = [](const QAction* action) { return QString(action->text()).remove(QLatin1Char('&')); };
    const auto alt = [](const QAction* action) { return QKeySequence::mnemonic(action->text()); };
    QStringList titles;
    // The tray menu does not hang on the menu bar, so it is put in first and the bar's menus
    // follow.
    QList<QMenu*> menus{f.child<QMenu>("PopupMenuTray")};
    for (QAction* title : w.menuBar()->actions()) {
        titles << shown(title);
        menus << title->menu();
    }
    QCOMPARE(titles, (QStringList{"Файл", "Правка", "Анализ", "Партия", "Настройки"}));
    for (const QMenu* menu : menus) {
        // The set starts anew for each menu: two menus may use the same letter, but two entries of
        // one menu may not, as the key would then be ambiguous.
        QSet<QKeySequence> keys;
        for (const QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            QVERIFY2(!alt(action).isEmpty(), qPrintable(action->text()));
            QVERIFY2(!keys.contains(alt(action)), qPrintable(action->text()));
            keys << alt(action);
        }
    }
    QCOMPARE(shown(f.child<QAction>("NCopyT2")), QStringLiteral("Копировать в буфер обмена Т2"));
    QCOMPARE(shown(f.child<QAction>("N19")), QStringLiteral("Аварийное реле"));
    QCOMPARE(shown(f.child<QAction>("NExit")), QStringLiteral("Выход"));
    QCOMPARE(shown(f.child<QAction>("NAbout")), QStringLiteral("О программе"));
}

// Each row is the body of the form section; keys left out fall back on their defaults. 2147483647
// and -2147483648 are the limits of a 32-bit integer, where adding a size to a position would
// overflow, and 16777215 is Qt's largest widget size.
void MainWindowTest::storedGeometryTheScreensCannotHold_data()
{
    QTest::addColumn<QByteArray>("form");
    QTest::newRow("the default") << QByteArray();
    QTest::newRow("higher than the screen") << QByteArray("Left=50\r\nTop=50\r\nWidth=600\r\nHeight=900");
    QTest::newRow("below the screen's edge") << QByteArray("Left=100\r\nTop=500\r\nWidth=600\r\nHeight=450");
    QTest::newRow("huge width") << QByteArray("Width=16777215");
    QTest::newRow("huge height") << QByteArray("Height=2147483647");
    QTest::newRow("huge and far off") << QByteArray("Left=-2147483648\r\nTop=2147483647\r\nWidth=2147483647\r\nHeight=16777215");
    QTest::newRow("off every screen") << QByteArray("Left=30000\r\nTop=-30000");
    QTest::newRow("negative size") << QByteArray("Width=-1\r\nHeight=-2147483648");
}

// Painting a window larger than the screens used to crash at every start,
// and a window reaching below the screen hid its lower controls.
void MainWindowTest::storedGeometryTheScreensCannotHold()
{
    QFETCH(QByteArray, form);
    WindowFixture f;
    f.writeConfig("[Form]\r\n" + form + "\r\n");
    TForm1& w = f.open();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Grabbing forces a full paint, the step that is sensitive to an oversized window.
    QVERIFY(!w.grab().isNull());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(w.width() <= screen.width() && w.height() <= screen.height());
    // Fitting to the screen must not go below the minimum size of 557 by 400, which also catches
    // the row with negative sizes.
    QVERIFY(w.width() >= 557 && w.height() >= 400);
    // The frame is checked, not only the client area. Its size and place may settle after the
    // window is shown, hence the polling.
    QTRY_VERIFY2(screen.contains(w.frameGeometry()), qPrintable(QStringLiteral("%1, %2 %3 x %4")
                                                                 .arg(w.frameGeometry().left())
                                                                 .arg(w.frameGeometry().top())
                                                                 .arg(w.frameGeometry().width())
                                                                 .arg(w.frameGeometry().height())));
    // The start button stands for the controls that must stay reachable; its corner is turned into
    // screen coordinates to compare it with the desktop.
    const auto* start = f.child<QPushButton>("SpBtnOpenCom");
    QVERIFY(screen.contains(QRect(start->mapToGlobal(QPoint(0, 0)), start->size())));
}

void MainWindowTest::storedThresholdsTheEditsCannotHold_data()
{
    QTest::addColumn<QByteArray>("alarm");
    QTest::addColumn<QList<int>>("limits");  // T1 high, T1 low, T2 high, T2 low, HM high, HM low
    QTest::addColumn<QString>("status");
    // A limit just beyond one billion is refused and its default is used, and the status line
    // names the key. The other limits are not affected.
    QTest::newRow("huge T1_HI") << QByteArray("T1_HI=1000000001") << QList<int>{390, 350, 390, 350, 90, 30}
                                << QStringLiteral("Порог T1_HI из файла настроек вне пределов, взято значение по умолчанию");
    // An unusual value is not the same as one that cannot be held: negative limits are kept as
    // stored and no message appears.
    QTest::newRow("negative limits are held") << QByteArray("T1_HI=380\r\nT1_LOW=-5\r\nT3_HI=85\r\nT3_LOW=-2")
                                              << QList<int>{380, -5, 390, 350, 85, -2} << QString();
    QTest::newRow("one held, one not") << QByteArray("T1_LOW=2147483647\r\nT3_LOW=-1")
                                       << QList<int>{390, 350, 390, 350, 90, -1}
                                       << QStringLiteral("Порог T1_LOW из файла настроек вне пределов, взято значение по умолчанию");
    // Two refused limits are named in one message, in the plural form.
    QTest::newRow("two at once") << QByteArray("T1_LOW=2147483647\r\nT2_HI=-1000000001")
                                 << QList<int>{390, 350, 390, 350, 90, 30}
                                 << QStringLiteral("Пороги T1_LOW, T2_HI из файла настроек вне пределов, взяты значения по умолчанию");
    // The edits accept larger stored values than an operator could type, so these stay as they are
    // instead of falling back.
    QTest::newRow("beyond the typing range but held") << QByteArray("T1_HI=501\r\nT3_HI=100")
                                                       << QList<int>{501, 350, 390, 350, 100, 30} << QString();
}

// One stored limit the edit cannot hold used to leave all six at 0, and the close wrote the zeros back.
void MainWindowTest::storedThresholdsTheEditsCannotHold()
{
    QFETCH(QByteArray, alarm);
    QFETCH(QList<int>, limits);
    QFETCH(QString, status);
    WindowFixture f;
    f.writeConfig("[Alarm]\r\n" + alarm + "\r\n");
    TForm1& w = f.open();
    const AlarmThresholds& t = w.thresholds();
    QCOMPARE((QList<int>{t.t1High, t.t1Low, t.t2High, t.t2Low, t.hmHigh, t.hmLow}), limits);
    // The status may hold some other text when nothing was refused, so only the part about the
    // settings file is ruled out.
    if (status.isEmpty()) QVERIFY(!w.statusText().contains(QStringLiteral("из файла настроек")));
    else QCOMPARE(w.statusText(), status);

    // The close writes the limits back, so a default that replaced a refused value ends up in the
    // file, while a held value returns unchanged.
    QVERIFY(w.close());
    // The order must match the columns of the expected list, since both are read with the same
    // index.
    const char* keys[] = {"T1_HI", "T1_LOW", "T2_HI", "T2_LOW", "T3_HI", "T3_LOW"};
    for (int i = 0; i < 6; ++i) {
        // The line break belongs to the searched text; without it, a limit of -5 would also match
        // a stored -50.
        const QString written = QStringLiteral("%1=%2\r\n").arg(QLatin1String(keys[i])).arg(limits[i]);
        QVERIFY2(f.readConfig().contains(written), qPrintable(written));
    }
}

void MainWindowTest::storedAutoSaveIntervals_data()
{
    QTest::addColumn<QByteArray>("time");
    QTest::addColumn<int>("minutes");
    QTest::newRow("an hour") << QByteArray("60") << 60;
    // The timer takes its interval as a 32-bit integer. 35791 * 60000 = 2147460000 still fits, but
    // 35792 * 60000 = 2147520000 is past 2147483647, so larger values are cut to 35791.
    QTest::newRow("35792: the milliseconds overflow") << QByteArray("35792") << 35791;
    QTest::newRow("largest integer") << QByteArray("2147483647") << 35791;
    // A negative time becomes 0, which means no automatic save, and the timer stays stopped.
    QTest::newRow("negative: never") << QByteArray("-1") << 0;
}

// These values used to turn the automatic save off without a word.
void MainWindowTest::storedAutoSaveIntervals()
{
    QFETCH(QByteArray, time);
    QFETCH(int, minutes);
    WindowFixture f;
    f.writeConfig("[LogFile]\r\nTime=" + time + "\r\n");
    TForm1& w = f.open();
    QCOMPARE(w.runtime().AutoSaveMinutes, minutes);
    auto* timer = f.child<QTimer>("TimerSaveFile");
    QCOMPARE(timer->isActive(), minutes != 0);
    // The interval says nothing when the timer is off, so it is compared only for the rows where
    // it runs.
    if (minutes != 0) QCOMPARE(timer->interval(), minutes * 60000);
}

void MainWindowTest::historyBarPageStepFollowsTheScaleFromTheStart_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<int>("pageStep");
    QTest::newRow("laid-out scale") << QByteArray() << 100;
    QTest::newRow("stored scale") << QByteArray("[ScrollBar]\r\nXScale=300\r\n") << 300;
}

void MainWindowTest::historyBarPageStepFollowsTheScaleFromTheStart()
{
    QFETCH(QByteArray, config);
    QFETCH(int, pageStep);
    WindowFixture f;
    f.writeConfig(config);
    f.open();
    // No frame has been fed, so the page step must come from the length bar as it stands after
    // start-up, not from a later change of that bar.
    QCOMPARE(f.child<QScrollBar>("ScrollBarAllGraf")->pageStep(), pageStep);
}

// A full disk at close used to lose every pending line without a word.
void MainWindowTest::aFailedFinalFlushIsRetriedWhenTheOperatorAsks()
{
    WindowFixture f;
    TForm1& w = f.open();
    blockLogFolder(f);
    w.ParsingUartStr(frameBytes(kPlainFrame));
    // The text is copied before the close, since a successful flush empties it. The day file must
    // match it exactly.
    const std::string pending = w.pendingLogText();
    // One prepared answer allows one retry. The callback runs while the question is open and
    // removes the file that stood in the folder's place, so the second attempt can create folder
    // and day file.
    f.dialogs.retries = {true};
    f.dialogs.whileRetryAsked = [&f] { QFile::remove(f.path(QStringLiteral("log"))); };  // space was freed
    QVERIFY(w.close());

    QCOMPARE(f.dialogs.retryQuestions.size(), 1);
    const QString dayFile = f.path(QStringLiteral("log/2026-12-14.txt"));
    QVERIFY(f.dialogs.retryQuestions[0].startsWith(QStringLiteral("Сохранение статистики|Не удалось дописать статистику в ") + dayFile));
    QCOMPARE(contents(dayFile), QByteArray::fromStdString(pending));
    // The retry succeeded, so no separate copy of the lines may be left; the next start would add
    // them a second time.
    QVERIFY(!QFileInfo::exists(f.path(QStringLiteral("monitor.unsaved.txt"))));
    QVERIFY(f.dialogs.errors.isEmpty());
}

// The port keeps delivering while "Сохранить статистику?" waits for its
// answer; every frame that arrived before the answer closed the port is in
// the day file.
void MainWindowTest::linesArrivingWhileTheCloseQuestionIsOpenAreWritten()
{
    WindowFixture f;
    QVERIFY(f.startPtyPair());
    f.writeConfig(QStringLiteral("[ComPort1]\r\nPort=%1\r\nOpenStart=1\r\n").arg(f.portA()).toUtf8());
    // Today's file exists: the close query's flush keeps the list, which asks.
    QVERIFY(QDir().mkpath(f.path(QStringLiteral("log"))));
    QVERIFY(QFile(f.path(QStringLiteral("log/2026-12-14.txt"))).open(QIODevice::WriteOnly));
    TForm1& w = f.open();
    QVERIFY(w.comPort()->Connected());
    f.writeToPeer(kPlainFrame);
    QTRY_COMPARE(f.child<THistoryMemo>("Memo1")->lineCount(), 1);

    constexpr int kFramesWhileAsked = 10;
    // The callback runs while the close waits for its answer. qWait keeps the event loop going, so
    // these ten frames are received and decoded during the question.
    f.dialogs.whileAsked = [&f] {
        for (int i = 0; i < kFramesWhileAsked; ++i) {
            f.writeToPeer(kPlainFrame);
            QTest::qWait(100);
        }
        f.writeToPeer(kPlainFrame);  // answered just after this one came in
        // Unlike qWait, msleep does not run the event loop. The last frame is therefore still
        // unread when the answer returns, and the close has to fetch it before it shuts the port.
        QThread::msleep(30);
    };
    QVERIFY(w.close());

    QCOMPARE(f.dialogs.questions.size(), 1);
    const QByteArray day = contents(f.path(QStringLiteral("log/2026-12-14.txt")));
    // One frame from before the question, ten during it and the unread last one: 12 lines, none
    // lost and none written twice.
    QCOMPARE(day.count("T1=37,5"), 1 + kFramesWhileAsked + 1);
    QVERIFY(!QFileInfo::exists(f.path(QStringLiteral("monitor.unsaved.txt"))));
}

// Given up on at the retry question, then Cancel on "Сохранить статистику?":
// the program goes on, and the lines wait for the next automatic save in
// their place, before the newer ones.
void MainWindowTest::givingUpThenCancelKeepsTheDayFileInOrder()
{
    WindowFixture f;
    TForm1& w = f.open();
    blockLogFolder(f);
    w.ParsingUartStr(frameBytes(kPlainFrame));
    const std::string older = w.pendingLogText();
    // The retry question has no prepared answer, which counts as giving up; the save question that
    // follows is then cancelled.
    f.dialogs.answers = {UserDialogs::Answer::Cancel};
    QVERIFY(!w.close());
    QCOMPARE(f.dialogs.retryQuestions.size(), 1);
    // The window stays open and still holds the lines in memory, so no copy is put aside. A copy
    // would be added again at the next start.
    QVERIFY(!QFileInfo::exists(f.path(QStringLiteral("monitor.unsaved.txt"))));

    QVERIFY(QFile::remove(f.path(QStringLiteral("log"))));  // space was freed
    auto newer = frameBytes(kPlainFrame);
    newer[1] = 0x68;  // T1 38,5
    // The check byte is an exclusive or over the other bytes, so it changes by the same bits as
    // the byte that was replaced: 0x58 ^ 0x68 = 0x30.
    newer[7] ^= 0x68 ^ 0x58;
    w.ParsingUartStr(newer);
    // This is the slot of the automatic save. The file is read right after it, with no waiting, so
    // the text has to be written by the time the call returns.
    w.TimerSaveFileTimer();
    const QByteArray day = contents(f.path(QStringLiteral("log/2026-12-14.txt")));
    QVERIFY2(day.startsWith(QByteArray::fromStdString(older)), day.constData());
    QVERIFY(day.endsWith("OUT=_2__5___  14.12.26 16:54:36"));
    // Two line breaks for two lines: the older line was neither repeated nor run together with the
    // newer one.
    QCOMPARE(day.count("\r\n"), 2);
    QVERIFY(day.indexOf("T1=37,5") < day.indexOf("T1=38,5"));
}

void MainWindowTest::givingUpKeepsTheLinesForTheNextStart()
{
    WindowFixture f;
    TForm1& w = f.open();
    blockLogFolder(f);
    w.ParsingUartStr(frameBytes(kPlainFrame));
    const std::string pending = w.pendingLogText();
    // The close succeeds although the day file could not be written, because the lines have found
    // a place beside the configuration.
    QVERIFY(w.close());  // no retry: given up
    QCOMPARE(f.dialogs.retryQuestions.size(), 1);
    QVERIFY(f.dialogs.errors.isEmpty());
    const QString unsaved = f.path(QStringLiteral("monitor.unsaved.txt"));
    QCOMPARE(contents(unsaved), QByteArray::fromStdString(pending));

    // The old window has to be gone before the next one opens on the same folder; together they
    // play the part of two program runs.
    f.window.reset();
    QVERIFY(QFile::remove(f.path(QStringLiteral("log"))));
    const QString dayFile = f.path(QStringLiteral("log/2026-12-14.txt"));
    // With the log folder usable again, the start-up moves the kept lines into the day file, names
    // the count in the status line and then removes the kept file, so that a third start adds
    // nothing.
    QCOMPARE(f.open().statusText(), QStringLiteral("Дописано в %1 несохранённых строк: 1.").arg(dayFile));
    QCOMPARE(contents(dayFile), QByteArray::fromStdString(pending));
    QVERIFY(!QFileInfo::exists(unsaved));
}

void MainWindowTest::aSystemStopSaysOnStderrWhereTheLinesWent_data()
{
    QTest::addColumn<bool>("noPlaceLeft");
    QTest::addColumn<QString>("said");
    // The patterns are anchored at both ends, so the whole message is checked. The reason in
    // brackets is left open, since its wording comes from the system.
    QTest::newRow("kept beside the configuration")
        << false << QStringLiteral("^Не удалось дописать статистику в .*/log/2026-12-14\\.txt \\(.+\\)\\. "
                                   "Строки сохранены в .*/monitor\\.unsaved\\.txt и будут дописаны при следующем запуске\\.$");
    QTest::newRow("no place left") << true << QStringLiteral("^Не удалось дописать статистику в .*/log/2026-12-14\\.txt \\(.+\\)\\. "
                                                             "Сохранить строки отдельно тоже не удалось \\(.+\\): они потеряны\\.$");
}

void MainWindowTest::aSystemStopSaysOnStderrWhereTheLinesWent()
{
    QFETCH(bool, noPlaceLeft);
    QFETCH(QString, said);
    WindowFixture f;
    TForm1& w = f.open();
    blockLogFolder(f);
    const QString unsaved = f.path(QStringLiteral("monitor.unsaved.txt"));
    const QString victim = f.path(QStringLiteral("victim"));
    if (noPlaceLeft) {
        // For this row the place for the unsaved lines is taken by a link to another file, and a
        // plain file named state is set up too. With both in the way, the message must say that
        // the lines are lost.
        QVERIFY(QFile(victim).open(QIODevice::WriteOnly));
        QVERIFY(QFile::link(victim, unsaved));  // planted: never written through
        QVERIFY(QFile(f.path(QStringLiteral("state"))).open(QIODevice::WriteOnly));
    }
    w.ParsingUartStr(frameBytes(kPlainFrame));
    const std::string pending = w.pendingLogText();
    // The expected warning must be announced before the close. Qt Test fails the test if it does
    // not appear, so this line is itself the check of the message.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(said));
    // A system stop leaves nobody to answer, so this way of closing must finish without the retry
    // question and without an error box.
    w.closeWithoutQuestions();
    QVERIFY(!w.isVisible());
    QVERIFY(f.dialogs.retryQuestions.isEmpty() && f.dialogs.errors.isEmpty());
    // The linked file must still be empty, which shows that the lines were not written through the
    // link. In the other row they must lie complete in the unsaved file.
    if (noPlaceLeft) QVERIFY(contents(victim).isEmpty());
    else QCOMPARE(contents(unsaved), QByteArray::fromStdString(pending));
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
