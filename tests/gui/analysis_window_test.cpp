// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis window opened from the main window's "Анализ" menu: the report
// it shows first, switching reports, copying the whole text, the report font
// kept in the configuration, and the legend box.

#include "window_fixture.h"

#include "core/analysis/output_reports.h"
#include "core/history/history_lines.h"
#include "core/settings/ini_file.h"
#include "ui/analysis/analysis_window.h"
#include "ui/history/history_memo.h"

#include <QAction>
#include <QFile>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>

#include <random>
#include <string>
#include <string_view>
#include <vector>

using namespace incubator;

namespace {

// Four history lines as the memo holds them. Character 4 of the OUT mask stands in the first two
// lines and is gone in the last; character 8 stands in the second alone. The empty third line must
// neither end an output's run nor add a report line. The expected reports below are worked out
// from these lines, so a change here has to be carried into both.
const QStringList kHistory = {
    QStringLiteral("T1=37,5  T2=37,3  T3=29,0  HM=48  OUT=___4____  14.12.26 16:54:36"),
    QStringLiteral("T1=37,6  T2=37,3  T3=29,0  HM=52  OUT=___4___8  14.12.26 16:54:38"),
    QString(),
    QStringLiteral("T1=37,6  T2=37,4  T3=29,0  HM=61  OUT=________  14.12.26 16:54:42"),
};

// A report line marks a change of the output, not a sample. Mask character 4 is already set at
// 16:54:36, giving the start with HM=48; it is still set at 16:54:38, so HM=52 does not appear; it
// is gone at 16:54:42, giving the end with 61%.
const QString kHumidityReport = QStringLiteral(
    "- Влажность -\n"
    "14.12.26  16:54:36    Увлажнение включено  48%\n"
    "14.12.26  16:54:42    _Выключение  61%\n");

// Mask character 8 appears at 16:54:38 and is gone at 16:54:42, so the first sample leaves no
// trace in this report.
const QString kRelayReport = QStringLiteral(
    "- Включение вывода аварийного реле -\n"
    "14.12.26  16:54:38    Включение\n"
    "14.12.26  16:54:42    _Выключение\n");

// Runs `steps` in the modal analysis window that `open` shows, then closes
// it, so that a failed check cannot leave the test waiting for the window.
void inAnalysisWindow(WindowFixture& f, QAction* open, const std::function<void(TFormLog&)>& steps)
{
    bool ran = false;
    // The timer has to be set before the action is triggered: trigger() does not return while the
    // modal window is open, and it is that window's own event loop that fires the timer and runs
    // the steps.
    QTimer::singleShot(0, [&] {
        if (auto* form = f.window->findChild<TFormLog*>()) {
            ran = true;
            steps(*form);
            // A failed QVERIFY inside the steps returns from the steps alone, so control still
            // comes here and the window is closed.
            form->N10Click();
        } else if (QWidget* modal = QApplication::activeModalWidget()) {
            // Some other modal window came up instead. Closing it lets trigger() return with `ran`
            // still false, and the check below reports the failure.
            modal->close();
        }
    });
    open->trigger();
    QVERIFY(ran);
    QVERIFY(!f.window->findChild<TFormLog*>());  // destroyed once closed
}

// The main window has a Memo1 of its own, the history, so the search starts from the form.
QPlainTextEdit* reportList(TFormLog& form) { return form.findChild<QPlainTextEdit*>(QStringLiteral("Memo1")); }

// The lines of a text list, oldest first, as UTF-8: one conversion of the whole text.
std::vector<std::string> linesOf(const QPlainTextEdit& list)
{
    // The raw text keeps U+2029 between blocks and U+2028 within a block. toPlainText() would turn
    // both into a line feed, and a separator inside a line could no longer be told from the end of
    // the line.
    const std::string text = list.document()->toRawText().toStdString();
    constexpr std::string_view kLineSeparator = "\u2029";  // between the document's blocks
    std::vector<std::string> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(kLineSeparator, start);
        // Without a further separator the rest of the text is the last line. Empty text therefore
        // gives one empty line, and text ending in a separator gives an empty last line, just as
        // the document has an empty last block.
        lines.emplace_back(text, start, end == std::string::npos ? std::string::npos : end - start);
        if (end == std::string::npos) return lines;
        // The separator takes three bytes in UTF-8, so stepping on by one would leave two of them
        // at the head of the next line.
        start = end + kLineSeparator.size();
    }
}

QAction* action(QObject& owner, const char* name) { return owner.findChild<QAction*>(QString::fromLatin1(name)); }

}  // namespace

// Qt Test runs the private slots in the order declared. They share no state: what a slot needs, it
// builds for itself.
class AnalysisWindowTest : public QObject {
    Q_OBJECT
private slots:
    void opensSwitchesCopiesAndStoresTheFont();
    void aLaterWindowUsesTheStoredFontAndTheNewestHistory();
    void anUnknownKindLeavesTheListAsItWas();
    void linesOfAListAreItsBlocks();
    void aLoadedFileGivesTheReportsOfTheFileItself();
    void legendBox();
};

void AnalysisWindowTest::opensSwitchesCopiesAndStoresTheFont()
{
    WindowFixture f;
    f.open();
    auto* history = f.child<THistoryMemo>("Memo1");
    for (const QString& line : kHistory) history->appendLine(line);

    QFont chosen(QStringLiteral("DejaVu Serif"), 13);
    chosen.setBold(true);  // only the face and the size are kept
    inAnalysisWindow(f, action(*f.window, "N14"), [&](TFormLog& form) {
        QVERIFY(form.isModal() && form.isVisible());
        QCOMPARE(form.windowTitle(), QStringLiteral("Данные"));
        QPlainTextEdit* list = reportList(form);
        QCOMPARE(list->toPlainText(), kHumidityReport);

        action(form, "N8")->trigger();
        QCOMPARE(list->toPlainText(), kRelayReport);

        list->moveCursor(QTextCursor::End);
        // Text typed by hand shows that the copy is taken from the list as it stands and not from
        // a newly built report.
        list->insertPlainText(QStringLiteral("проверено"));
        // Emptied first, so that text left from before cannot pass for the copy.
        QGuiApplication::clipboard()->clear();
        action(form, "N12")->trigger();
        // The clipboard gets CR LF line ends, while the list gives line feeds. The typed text
        // follows the report's last break and has no break of its own.
        const QString copied = QString(kRelayReport).replace(QStringLiteral("\n"), QStringLiteral("\r\n")) + QStringLiteral("проверено");
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
        // Sizes are compared, not texts: selectedText() has U+2029 where toPlainText() has a line
        // feed, one character in either case.
        QCOMPARE(list->textCursor().selectedText().size(), list->toPlainText().size());  // still all selected

        f.dialogs.font.reset();  // cancelled: nothing changes
        const QFont before = list->font();
        action(form, "N13")->trigger();
        QCOMPARE(list->font(), before);
        QVERIFY(!f.readConfig().contains(QStringLiteral("NameLog")));

        f.dialogs.font = chosen;
        action(form, "N13")->trigger();
        // The font dialog must start from the list's current font.
        QCOMPARE(f.dialogs.presetFont, before);
        QCOMPARE(list->font().family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(list->font().pointSize(), 13);
        QVERIFY(!list->font().bold());
    });
    // Read back from the file itself, after the window is gone.
    const IniFile ini(f.configPath().toStdString());
    QCOMPARE(ini.readString("Font", "NameLog", ""), std::string("DejaVu Serif"));
    QCOMPARE(ini.readInteger("Font", "SizeLog", 0), 13);
}

void AnalysisWindowTest::aLaterWindowUsesTheStoredFontAndTheNewestHistory()
{
    WindowFixture f;
    // Written before open(), so that the window starts with these settings.
    f.writeConfig("[Font]\r\nNameLog=DejaVu Sans Mono\r\nSizeLog=11\r\n");
    f.open();
    auto* history = f.child<THistoryMemo>("Memo1");
    for (const QString& line : kHistory) history->appendLine(line);

    inAnalysisWindow(f, action(*f.window, "N19"), [&](TFormLog& form) {
        QPlainTextEdit* list = reportList(form);
        QCOMPARE(list->font().family(), QStringLiteral("DejaVu Sans Mono"));
        QCOMPARE(list->font().pointSize(), 11);
        QCOMPARE(list->toPlainText(), kRelayReport);

        // A sample received while the window is open shows at the next build.
        history->appendLine(QStringLiteral("T1=37,6  T2=37,4  T3=29,0  HM=61  OUT=_______8  14.12.26 16:54:44"));
        QCOMPARE(list->toPlainText(), kRelayReport);
        action(form, "N8")->trigger();
        // The previous sample had an empty mask and the new one has character 8, so the rebuilt
        // report gains one more start, at 16:54:44.
        QCOMPARE(list->toPlainText(), kRelayReport + QStringLiteral("14.12.26  16:54:44    Включение\n"));
    });
}

void AnalysisWindowTest::anUnknownKindLeavesTheListAsItWas()
{
    HistoryLines history;
    for (const QString& line : kHistory) history.append(line.toStdString());
    TestDialogs dialogs;
    QTemporaryDir dir;
    // A variable and not a literal, since the test changes it after the form has been made.
    char kind = 'X';
    TFormLog form(kind, history, dir.filePath(QStringLiteral("monitor.ini")).toStdString(), dialogs);
    QPlainTextEdit* list = reportList(form);
    QCOMPARE(list->toPlainText(), QString());

    // A real report goes in first: with an empty list, "left as it was" and "cleared" would look
    // the same.
    form.selectReport('H');
    QCOMPARE(list->toPlainText(), kHumidityReport);
    kind = '?';
    form.BuildSelectedReport();
    QCOMPARE(list->toPlainText(), kHumidityReport);
}

void AnalysisWindowTest::linesOfAListAreItsBlocks()
{
    QPlainTextEdit list;
    // An empty document still has one block, so the result is one empty line and not an empty
    // vector.
    QCOMPARE(linesOf(list), std::vector<std::string>{""});
    // Five blocks: the first text, an empty one, the line with U+2028 inside it, "last", and the
    // empty block after the final break. CR LF counts as one break.
    list.setPlainText(QStringLiteral("Т1=37,5\r\n\nлиния\u2028 вторая\nlast\n"));
    std::vector<std::string> blocks;
    for (QTextBlock block = list.document()->begin(); block.isValid(); block = block.next())
        blocks.push_back(block.text().toStdString());
    QCOMPARE(linesOf(list), blocks);
    QCOMPARE(blocks.size(), std::size_t{5});
}

// incubator-tool report reads a file as the window loads it: a report the
// window shows of a loaded file is the report made of the file's bytes.
void AnalysisWindowTest::aLoadedFileGivesTheReportsOfTheFileItself()
{
    QByteArray bytes = QByteArrayLiteral("\xEF\xBB\xBF");  // a byte order mark first
    const char* const fieldsThatAreNoText[] = {
        "\xFF", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80\xBF", "\xE2\x82", "\xF5", "\xC2",
        "\xE2\x80\xA9", "\xEF\xB7\x90", "\xEF\xB7\x91",  // where the list would break the line
        "\xE2\x80\xA8", "\xEF\xBF\xBE", "\xEF\xBB\xBF", "\xD0\xB4"};
    int second = 0;
    for (const char* field : fieldsThatAreNoText) {
        // The fifteen fields give the seconds 10 to 24, so the stamps keep two digits and differ
        // from one another.
        const QByteArray stamp = "14.12.26 16:54:" + QByteArray::number(10 + second++);
        bytes += "T1=37,5  T2=3" + QByteArray(field) + "  T3=29,0  HM=4" + QByteArray(field) +
                 "  OUT=_23456" + QByteArray(field) + "  " + stamp + QByteArray(field) + "\r\n";
        // An empty mask after each hostile line: outputs read from that line switch off again
        // here, so reading it differently would show in the reports.
        bytes += "T1=37,5  T2=37,3  T3=29,0  HM=40  OUT=________  " + stamp + "\n";
    }
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);  // lines of bytes UTF-8 decoders often disagree on
    const char kBytes[] = "\x80\xA9\xBF\xC1\xC2\xDF\xE0\xE2\xED\xEF\xF0\xF4\xF8\xFFO=_56 1.:";
    for (int line = 0; line < 500; ++line) {
        // One less than the array's size, which leaves out the literal's closing zero byte.
        for (int i = 0; i < 40; ++i) bytes += kBytes[random() % (sizeof kBytes - 1)];
        bytes += line % 3 == 0 ? "\r" : "\n";
    }
    bytes += "T1=37,5  T2=37,3  T3=29,0  HM=4\xFF  OUT=___4____  14.12.26 16:55:00";  // no break after the last

    WindowFixture f;
    f.open();
    const QString path = f.path(QStringLiteral("hostile.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    // Closed before the window opens the same path, so that all the bytes are in the file by then.
    file.close();
    f.dialogs.openPath = path;
    f.window->NLoad1Click();

    // The expected side goes from the bytes straight to lines without passing through the window
    // or its text document.
    const std::vector<std::string> fileLines = historyListLines(std::string_view(bytes.constData(), bytes.size()));
    for (const ReportDescription& report : reportDescriptions()) {
        char kind = report.kind;
        // Built directly and never shown, so no modal loop runs and inAnalysisWindow is not
        // needed.
        TFormLog form(kind, f.child<THistoryMemo>("Memo1")->lines(), f.configPath().toStdString(), f.dialogs);
        std::vector<std::string> fromFile = report.build(fileLines);
        fromFile.emplace_back();  // the list's block after the last line break
        QCOMPARE(linesOf(*reportList(form)), fromFile);
    }
}

void AnalysisWindowTest::legendBox()
{
    WindowFixture f;
    f.open();
    action(*f.window, "N23")->trigger();
    // The two escapes are the Cyrillic letter Т, which looks like the Latin T of the history lines
    // but does not compare equal to it.
    QCOMPARE(f.dialogs.messages, QStringList{QStringLiteral(
        "1 - Звуковая сигнализация\r\n2 - Включение вывода НАГРЕВ\r\n3 - Разность между \u04221 и \u04222\r\n"
        "4 - Увлажнение включено\r\n5 - Движение\r\n6 - Реверс\r\n7 - Включение вывода аварийного охлаждения\r\n"
        "8 - Включение вывода аварийного реле")});
}

QTEST_MAIN(AnalysisWindowTest)
#include "analysis_window_test.moc"
