// SPDX-License-Identifier: GPL-3.0-or-later
// The history's files in the main window: loading a statistics file, Clear,
// the channel copies, the line readout, the modified flag the close query
// reads, and an automatic save that says when it cannot write.

#include "window_fixture.h"

#include "core/link/telemetry_frame.h"
#include "ui/chart/graph_m.h"
#include "ui/history/history_memo.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QScrollBar>

using namespace incubator;

namespace {

// Sent wherever a test needs one live sample; after a load the tests expect it to read as T1 =
// 37.5, a value recordLine never yields, so a live line can't be mistaken for a loaded one.
const QByteArray kPlainFrame = QByteArray::fromHex("12580249021E021F");

std::vector<std::uint8_t> frameBytes(const QByteArray& frame) { return {frame.begin(), frame.end()}; }

// A record line whose seconds and T1 tell it apart; the heater is on for odd i.
QByteArray recordLine(int i)
{
    // The integer and the tenth of T1 are both i % 10, so i = 4 gives 34,4 and i = 299 gives 39,9
    // with HM=89 at 10:04:59. T1 repeats every ten records and the clock wraps after 3600, so a
    // test that needs one particular line must choose i with care.
    return QStringLiteral("T1=%1,%2  T2=36,5  T3=33,9  HM=%3  OUT=%4  14.12.26 10:%5:%6")
        .arg(30 + i % 10)
        .arg(i % 10)
        .arg(40 + i % 50)
        .arg(i % 2 ? QStringLiteral("_2______") : QStringLiteral("________"))
        .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(i % 60, 2, 10, QLatin1Char('0'))
        .toLatin1();
}

// As the automatic save writes a day: a break before every line, none at the end.
QByteArray dayFileText(int lines)
{
    QByteArray text;
    for (int i = 0; i < lines; ++i) text += "\r\n" + recordLine(i);
    return text;
}

// Returns the full path inside the fixture's folder, or an empty string when the file can't be
// opened or is written short. load() treats an empty path as a cancelled dialog, so a failed write
// shows up as a load that changed nothing.
QString writeFile(WindowFixture& f, const QString& name, const QByteArray& text)
{
    const QString path = f.path(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) return {};
    return path;
}

// A missing file and an empty one both come back as an empty array; a comparison with QByteArray()
// doesn't tell them apart.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets the path the fake file dialog will hand back, then runs the menu handler directly. The path
// must be set first because the handler asks the dialog during the call; an empty path stands for
// Cancel.
void load(WindowFixture& f, const QString& path)
{
    f.dialogs.openPath = path;
    f.window->NLoad1Click();
}

// A regular file where the log folder should be: every flush fails, even for root.
void blockLogFolder(WindowFixture& f) { QVERIFY(QFile(f.path(QStringLiteral("log"))).open(QIODevice::WriteOnly)); }

// Index 0 is the T1 curve: after a load its last y value is the T1 of the last record.
const TCurve& curve(WindowFixture& f, int index) { return f.child<TGraphM>("GraphM1")->Curves()[index]; }

}  // namespace

// Each test builds its own WindowFixture, which supplies the window, a settable clock, a folder
// for files, and dialogs and balloons that record what was said and answer from preset values.
// Tests put samples in through ParsingUartStr or load(), run handlers or timer ticks by hand, then
// compare the list, the sample store, the chart and the files. Line n of the list and sample n of
// the store share an index, and most checks rest on that. Slots ending in _data feed rows to the
// test of the same name.
class StatisticsFilesTest : public QObject {
    Q_OBJECT
private slots:
    void menuEntriesAreEnabled();
    void loadShowsTheFileInTheListTheChartAndTheBars();
    void loadTakesAnyLineBreak_data();
    void loadTakesAnyLineBreak();
    void aBadNumberEndsTheLoadAtItsLine();
    void loadLineLimit_data();
    void loadLineLimit();
    void aCancelledOrUnreadableFileChangesNothing();
    void anEmptyFileEmptiesTheListAndTheCurves();
    void clearSavesThenEmptiesCurvesListAndStatus();
    void copiesOneChannelLineForLine();
    void lineReadout();
    void modifiedFlagDecidesTheCloseQuestion();
    void anUnwritableDayFileIsSaidAndNothingIsLost();
    void midnightBeginsANewDayFileAndEmptiesTheList();
};

void StatisticsFilesTest::menuEntriesAreEnabled()
{
    WindowFixture f;
    f.open();
    // The null check comes first in the condition, so an action missing from the menu fails with
    // its name instead of crashing.
    for (const char* name : {"NLoad1", "NClear", "NCopyT1", "NCopyT2", "NCopyT3", "NCopyHM"}) {
        QAction* action = f.child<QAction>(name);
        QVERIFY2(action != nullptr && action->isEnabled(), name);
    }
    // As shown: "&" only marks the Alt key.
    const auto shown = [&f](const char* name) { return f.child<QAction>(name)->text().remove(QLatin1Char('&')); };
    QCOMPARE(shown("NLoad1"), QStringLiteral("Открыть.."));
    QCOMPARE(shown("NClear"), QStringLiteral("Очистить"));
    QCOMPARE(shown("NCopyHM"), QStringLiteral("Копировать в буфер обмена HM"));
}

// Starts from a window that already holds a live sample, a widened time window and a zoom, so the
// checks show what a load replaces and what it leaves alone.
void StatisticsFilesTest::loadShowsTheFileInTheListTheChartAndTheBars()
{
    WindowFixture f;
    TForm1& w = f.open();
    w.ParsingUartStr(frameBytes(kPlainFrame));
    // Taken before the load, because the unsaved live line must still be waiting for the log file
    // after the list has been replaced.
    const std::string pending = w.pendingLogText();
    f.child<QScrollBar>("ScrollBarXScale")->setValue(150);  // a window of 200 samples
    f.child<TGraphM>("GraphM1")->setNewScale(300);          // zoomed in by the operator
    const QString path = writeFile(f, QStringLiteral("day.txt"), dayFileText(300));

    load(f, path);
    QCOMPARE(f.dialogs.openFilter, QStringLiteral("txt (*.txt)"));
    QCOMPARE(f.dialogs.openPreset, f.path(QStringLiteral("log/2026-12-14.txt")));
    QCOMPARE(w.statusText(), path);

    auto* memo = f.child<THistoryMemo>("Memo1");
    // 300 records and the empty first line.
    QCOMPARE(memo->lineCount(), 301);
    QCOMPARE(memo->line(0), QString());
    QCOMPARE(memo->line(300), QString::fromLatin1(recordLine(299)));
    QVERIFY(!memo->isModified());
    QCOMPARE(w.pendingLogText(), pending);  // a load neither flushes nor forgets
    // Index 300 holds record 299: T1 39,9, humidity 40 + 49 = 89, heater on because 299 is odd.
    // Index 299 holds record 298, which is even, so its heater is off.
    const Sample last = *w.samples().at(300);
    QCOMPARE(last.t1, 39.9);
    QCOMPARE(last.humidity, std::uint8_t(40 + 299 % 50));
    QCOMPARE(last.heater, std::uint8_t(1));
    QCOMPARE(w.samples().at(299)->heater, std::uint8_t(0));

    auto* bar = f.child<QScrollBar>("ScrollBarAllGraf");
    // The bar runs over line indexes, so its maximum is the line count less one, and a load moves
    // it to the newest line.
    QCOMPARE(bar->maximum(), 300);
    QCOMPARE(bar->value(), 300);
    auto* chart = f.child<TGraphM>("GraphM1");
    // The 200-sample window ends at the last index, 300, and so begins at 300 - 200 + 1 = 101. The
    // scale follows that beginning, which replaces the 300 set by the zoom.
    QCOMPARE(chart->MaxXValue(), 200.0);
    QCOMPARE(chart->NewScale(), 101);
    QCOMPARE(w.endPointIndex(), 300);
    QCOMPARE(w.beginPointIndex(), 101);
    QCOMPARE(curve(f, 0).pointCount(), std::size_t(200));
    QCOMPARE(curve(f, 0).yValues().back(), 39.9);
    QCOMPARE(f.child<QLabel>("LabelEndPoint")->text(), QStringLiteral("10:04:59"));

    // The next sample follows the loaded lines.
    w.ParsingUartStr(frameBytes(kPlainFrame));
    QCOMPARE(memo->lineCount(), 302);
    QCOMPARE(w.samples().at(301)->t1, 37.5);
}

void StatisticsFilesTest::loadTakesAnyLineBreak_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("lines");
    const QByteArray a = recordLine(1), b = recordLine(2);
    QTest::newRow("save as: CR LF after every line") << a + "\r\n" + b + "\r\n" << 2;
    QTest::newRow("LF") << a + "\n" + b + "\n" << 2;
    QTest::newRow("no final break") << a + "\r\n" + b << 2;
    // Four lines: a record, an empty one, a record, an empty one. The second record must stay at
    // index 2, not close up to index 1.
    QTest::newRow("empty lines keep their place") << a + "\r\n\r\n" + b + "\r\n\r\n" << 4;
    QTest::newRow("decimal points") << QByteArray(a).replace(',', '.') + "\r\n" + QByteArray(b).replace(',', '.') << 2;
}

void StatisticsFilesTest::loadTakesAnyLineBreak()
{
    QFETCH(QByteArray, text);
    QFETCH(int, lines);
    WindowFixture f;
    TForm1& w = f.open();
    load(f, writeFile(f, QStringLiteral("file.txt"), text));
    QVERIFY(f.dialogs.errors.isEmpty());
    auto* memo = f.child<THistoryMemo>("Memo1");
    QCOMPARE(memo->lineCount(), lines);
    QCOMPARE(w.samples().at(0)->t1, 31.1);
    // Finds the second record in every row: index 1 when the text ends with a record, index 2 in
    // the row whose last line is empty.
    const int last = memo->line(lines - 1).isEmpty() ? lines - 2 : lines - 1;
    QCOMPARE(w.samples().at(std::size_t(last))->t1, 32.2);
    // An empty line keeps its index but adds no point to the curve, so every row draws two.
    QCOMPARE(curve(f, 0).pointCount(), std::size_t(2));
}

void StatisticsFilesTest::aBadNumberEndsTheLoadAtItsLine()
{
    WindowFixture f;
    TForm1& w = f.open();
    QByteArray text = dayFileText(5);
    // Record 4 is the only one of the five with T1=34,4, so exactly one line is spoiled.
    text.replace("T1=34,4", "T1=3.4.4");  // line 6 of the file, after its empty first line
    load(f, writeFile(f, QStringLiteral("bad.txt"), text));

    // The message quotes 3,4.4 although the file has 3.4.4: the first point has already become a
    // comma by the time the number is rejected.
    QCOMPARE(f.dialogs.errors, QStringList{QStringLiteral(
        "Строка 6 файла: \"3,4.4\" не является числом. Загрузка остановлена на этой строке.")});
    auto* memo = f.child<THistoryMemo>("Memo1");
    QCOMPARE(memo->lineCount(), 6);  // the whole file is shown
    QVERIFY(!memo->isModified());
    // Index 3 is record 2, because of the empty first line.
    QCOMPARE(w.samples().at(3)->t1, 32.2);  // the lines before it are stored
    // The chart, the history bar and the zoom are left as they were.
    QCOMPARE(curve(f, 0).pointCount(), std::size_t(0));
    QCOMPARE(f.child<QScrollBar>("ScrollBarAllGraf")->maximum(), 1);
}

void StatisticsFilesTest::loadLineLimit_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("told");
    // The two rows stand on either side of the limit: 87000 lines fill indexes 0 to 86999, and one
    // more line is the first to be refused a place in the store.
    QTest::newRow("87000 lines") << 87000 << false;
    QTest::newRow("87001 lines") << 87001 << true;
}

void StatisticsFilesTest::loadLineLimit()
{
    QFETCH(int, lines);
    QFETCH(bool, told);
    WindowFixture f;
    TForm1& w = f.open();
    QByteArray text;
    // Breaks follow the lines here, so there is no empty first line and record i sits at index i.
    for (int i = 0; i < lines; ++i) text += recordLine(i) + "\r\n";
    load(f, writeFile(f, QStringLiteral("long.txt"), text));

    const QStringList expected =
        told ? QStringList{QStringLiteral("Превышено максимальное количество строк! Программа будет работать не правильно!")}
             : QStringList{};
    // The limit is told as a message, not an error, and the load still runs to its end: the list,
    // the bar and the chart are all updated.
    QCOMPARE(f.dialogs.messages, expected);
    QVERIFY(f.dialogs.errors.isEmpty());
    QCOMPARE(f.child<THistoryMemo>("Memo1")->lineCount(), lines);  // the line beyond stays in the list
    QCOMPARE(w.samples().at(86999)->t1, 30.0 + 86999 % 10 + 0.9);
    QVERIFY(!w.samples().at(87000));
    QCOMPARE(f.child<QScrollBar>("ScrollBarAllGraf")->maximum(), lines - 1);
    // The default window is 150 samples. With 87001 lines it ends at index 87000, which has no
    // sample, so 149 points remain.
    QCOMPARE(curve(f, 0).pointCount(), std::size_t(told ? 149 : 150));  // no sample drawn for the line beyond
}

void StatisticsFilesTest::aCancelledOrUnreadableFileChangesNothing()
{
    WindowFixture f;
    TForm1& w = f.open();
    // One unsaved live line gives both failed loads something they could wrongly wipe, and sets
    // the modified flag checked at the end.
    w.ParsingUartStr(frameBytes(kPlainFrame));
    auto* memo = f.child<THistoryMemo>("Memo1");
    load(f, QString());  // cancelled
    QCOMPARE(memo->lineCount(), 1);
    QVERIFY(f.dialogs.errors.isEmpty());

    load(f, f.path(QStringLiteral("missing.txt")));
    QCOMPARE(f.dialogs.errors,
             QStringList{QStringLiteral("Не удалось прочитать файл %1: файл не найден.").arg(f.path(QStringLiteral("missing.txt")))});
    QCOMPARE(memo->lineCount(), 1);
    // A load that fails must not clear the flag, or the close query would let the live line go
    // without asking.
    QVERIFY(memo->isModified());
}

void StatisticsFilesTest::anEmptyFileEmptiesTheListAndTheCurves()
{
    WindowFixture f;
    TForm1& w = f.open();
    // Three samples first, so that the empty list and curve are the work of the load and not the
    // state of a new window.
    for (int i = 0; i < 3; ++i) w.ParsingUartStr(frameBytes(kPlainFrame));
    // Writing no bytes still counts as success in writeFile, so the path is not empty and the load
    // is not taken for a cancelled one.
    load(f, writeFile(f, QStringLiteral("empty.txt"), {}));
    QVERIFY(f.dialogs.errors.isEmpty());
    QCOMPARE(f.child<THistoryMemo>("Memo1")->lineCount(), 0);
    QCOMPARE(curve(f, 0).pointCount(), std::size_t(0));
    QCOMPARE(f.child<QLabel>("LabelEndPoint")->text(), QString());
}

void StatisticsFilesTest::clearSavesThenEmptiesCurvesListAndStatus()
{
    WindowFixture f;
    TForm1& w = f.open();
    w.TimerSaveFileTimer();  // today's file exists: the flush of Clear keeps the list to Clear itself
    for (int i = 0; i < 3; ++i) w.ParsingUartStr(frameBytes(kPlainFrame));
    // Kept before Clear runs, since the flush empties the pending text; the day file must then
    // hold exactly these bytes.
    const std::string pending = w.pendingLogText();
    f.child<QAction>("PMenuPerekrestie")->setChecked(true);
    auto* memo = f.child<THistoryMemo>("Memo1");
    memo->setCaret({1, 0});
    w.Memo1Click();
    QCOMPARE(w.statusText(), QStringLiteral("Строка 2"));
    auto* bar = f.child<QScrollBar>("ScrollBarAllGraf");
    const int barPosition = bar->value();

    f.child<QAction>("NClear")->trigger();
    QCOMPARE(contents(f.path(QStringLiteral("log/2026-12-14.txt"))), QByteArray::fromStdString(pending));
    QVERIFY(w.pendingLogText().empty());
    for (int i = 0; i < TCurves::Count; ++i) QCOMPARE(curve(f, i).pointCount(), std::size_t(0));
    QCOMPARE(memo->lineCount(), 0);
    QVERIFY(!memo->isModified());
    QCOMPARE(w.statusText(), QString());
    // Clear leaves the history bar where it stood, though the list behind it is now empty.
    QCOMPARE(bar->value(), barPosition);
    QVERIFY(f.dialogs.questions.isEmpty());  // no confirmation

    w.ParsingUartStr(frameBytes(kPlainFrame));
    QCOMPARE(memo->lineCount(), 1);  // the next sample is line 0 again
}

// The copy gives one output line per list line, each ended by CR LF. The empty first line
// therefore becomes the leading break, and pasted rows stay level with the lines of the list.
void StatisticsFilesTest::copiesOneChannelLineForLine()
{
    WindowFixture f;
    TForm1& w = f.open();
    // The first record mixes a decimal point with commas and has a negative humidity: T1 must come
    // out as 38,5 with a comma, and -1 must be copied as it stands.
    const QByteArray text = "\r\nT1=38.5  T2=36,5  T3=33,9  HM=-1  OUT=_2______  14.12.26 10:00:00"
                            "\r\nT1=37,4  T2=36,6  T3=33,8  HM=75  OUT=________  14.12.26 10:00:01";
    load(f, writeFile(f, QStringLiteral("copy.txt"), text));

    QClipboard* clipboard = QGuiApplication::clipboard();
    // Known text beforehand, so that contents left by another test can't satisfy the first
    // comparison.
    clipboard->setText(QStringLiteral("before"));
    f.child<QAction>("NCopyT1")->trigger();
    QCOMPARE(clipboard->text(), QStringLiteral("\r\n38,5\r\n37,4\r\n"));
    w.NCopyT2Click();
    QCOMPARE(clipboard->text(), QStringLiteral("\r\n36,5\r\n36,6\r\n"));
    w.NCopyT3Click();
    QCOMPARE(clipboard->text(), QStringLiteral("\r\n33,9\r\n33,8\r\n"));
    w.NCopyHMClick();
    QCOMPARE(clipboard->text(), QStringLiteral("\r\n-1\r\n75\r\n"));
}

void StatisticsFilesTest::lineReadout()
{
    WindowFixture f;
    TForm1& w = f.open();
    load(f, writeFile(f, QStringLiteral("day.txt"), dayFileText(5)));
    auto* memo = f.child<THistoryMemo>("Memo1");
    // The click below is aimed by lineRect, so the window needs a real size and must be on screen
    // before line positions mean anything.
    w.resize(700, 600);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // A click in the first line.
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, memo->lineRect(0).center());
    QCOMPARE(w.statusText(), QStringLiteral("Строка 1"));

    // A selection counts from its start.
    memo->select({2, 0}, {4, 0});
    w.Memo1Click();
    QCOMPARE(w.statusText(), QStringLiteral("Строка 3"));
}

void StatisticsFilesTest::modifiedFlagDecidesTheCloseQuestion()
{
    WindowFixture f;
    TForm1& w = f.open();
    w.TimerSaveFileTimer();  // today's file exists: the close query's flush keeps the list
    load(f, writeFile(f, QStringLiteral("day.txt"), dayFileText(3)));
    // Cancel is set as a trap: were the question asked, close() would be refused and the next
    // check would fail.
    f.dialogs.answers = {UserDialogs::Answer::Cancel};
    QVERIFY(w.close());  // loaded and not changed: nothing to ask
    QVERIFY(f.dialogs.questions.isEmpty());

    // The operator's typing changes the list too.
    TForm1& typed = f.open();
    auto* memo = f.child<THistoryMemo>("Memo1");
    load(f, f.path(QStringLiteral("day.txt")));
    QTest::keyClicks(memo, QStringLiteral("x"));
    QVERIFY(memo->isModified());
    // No lets the window close without saving, but the question still has to be asked once.
    f.dialogs.answers = {UserDialogs::Answer::No};
    QVERIFY(typed.close());
    QCOMPARE(f.dialogs.questions.size(), 1);
    // The fixture's dialogs outlive each window, so the record is emptied to let the next window's
    // question be counted from zero.
    f.dialogs.questions.clear();

    TForm1& again = f.open();
    load(f, f.path(QStringLiteral("day.txt")));
    again.ParsingUartStr(frameBytes(kPlainFrame));
    f.dialogs.answers = {UserDialogs::Answer::Cancel};
    // The loaded list was unmodified; the one live sample after it is enough to bring the question
    // back, and Cancel keeps the window open for the save below.
    QVERIFY(!again.close());
    QCOMPARE(f.dialogs.questions, QStringList{QStringLiteral("Завершение работы|Сохранить статистику?")});

    // Save as clears it: the next close asks nothing.
    f.dialogs.savePath = f.path(QStringLiteral("saved.txt"));
    again.NSave1Click();
    // Save as writes a break after every line: the empty first line, three records and the live
    // sample make 5.
    QCOMPARE(contents(f.dialogs.savePath).count("\r\n"), 5);
    QVERIFY(again.close());
    // Still the one question from the refused close, so the second close asked nothing.
    QCOMPARE(f.dialogs.questions.size(), 1);
}

void StatisticsFilesTest::anUnwritableDayFileIsSaidAndNothingIsLost()
{
    WindowFixture f;
    TForm1& w = f.open();
    auto* panel = f.child<QLabel>("SaveFailurePanel");
    QVERIFY(panel != nullptr && panel->isHidden());
    // Blocked after the window opens and before the first tick, so the tick is what meets the
    // failure.
    blockLogFolder(f);
    w.ParsingUartStr(frameBytes(kPlainFrame));
    w.TimerSaveFileTimer();
    QVERIFY(!panel->isHidden());
    QCOMPARE(panel->text(), QStringLiteral("Статистика не записывается: вместо папки журнала файл."));
    // The count is of lines still held in memory; it grows to 2 below because a failed flush keeps
    // what it could not write.
    QVERIFY(panel->toolTip().endsWith(QStringLiteral("Ждут записи в памяти строк: 1")));
    QCOMPARE(f.balloons.size(), std::size_t(1));
    QCOMPARE(f.balloons[0].title, QStringLiteral("Статистика не записывается"));
    QVERIFY(f.balloons[0].text.contains(f.path(QStringLiteral("log/2026-12-14.txt"))));

    // Every tick tries again; the balloon is said once.
    w.ParsingUartStr(frameBytes(kPlainFrame));
    w.TimerSaveFileTimer();
    QVERIFY(panel->toolTip().endsWith(QStringLiteral("Ждут записи в памяти строк: 2")));
    QCOMPARE(f.balloons.size(), std::size_t(1));

    // With the obstacle gone, the next tick must create the folder by itself and write both
    // waiting lines, each preceded by its break.
    QVERIFY(QFile::remove(f.path(QStringLiteral("log"))));
    const std::string pending = w.pendingLogText();
    w.TimerSaveFileTimer();
    QVERIFY(panel->isHidden());
    // Recovery gets a balloon of its own, which makes two over the whole outage however many ticks
    // failed.
    QCOMPARE(f.balloons.size(), std::size_t(2));
    QCOMPARE(f.balloons[1].title, QStringLiteral("Статистика снова записывается"));
    QCOMPARE(contents(f.path(QStringLiteral("log/2026-12-14.txt"))), QByteArray::fromStdString(pending));
    QCOMPARE(QByteArray::fromStdString(pending).count("\r\n"), 2);
}

void StatisticsFilesTest::midnightBeginsANewDayFileAndEmptiesTheList()
{
    WindowFixture f;
    // Set before the window opens, ten seconds short of midnight, so the first tick begins the
    // file of the 14th.
    f.now = {2026, 12, 14, 23, 59, 50};
    TForm1& w = f.open();
    w.TimerSaveFileTimer();
    w.ParsingUartStr(frameBytes(kPlainFrame));
    const std::string evening = w.pendingLogText();
    auto* memo = f.child<THistoryMemo>("Memo1");
    QCOMPARE(memo->lineCount(), 1);

    f.now = {2026, 12, 15, 0, 0, 10};
    w.TimerSaveFileTimer();
    QCOMPARE(memo->lineCount(), 0);
    // The file is chosen by the clock at the moment of the flush, not by the time of the sample:
    // the line received at 23:59:50 goes to the file of the 15th, and nothing is added to that of
    // the 14th.
    QCOMPARE(contents(f.path(QStringLiteral("log/2026-12-15.txt"))), QByteArray::fromStdString(evening));
    QCOMPARE(contents(f.path(QStringLiteral("log/2026-12-14.txt"))), QByteArray());
}

// Supplies main() with the application object that the widgets and the clipboard need, then runs
// the slots in the order they are declared.
QTEST_MAIN(StatisticsFilesTest)
#include "statistics_files_test.moc"
