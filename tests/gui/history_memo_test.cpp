// SPDX-License-Identifier: GPL-3.0-or-later
// The history list as a view over its lines: the operator's edits change
// whole lines as a text box would, a selection is copied as its text, a
// click finds the line under it wherever the list is scrolled, each line is
// drawn in its own row, and a list at its end follows new lines by painting
// only the rows they brought.

#include "ui/history/history_memo.h"

#include <QApplication>
#include <QClipboard>
#include <QPaintEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QtMath>

#include <string>
#include <vector>

using namespace incubator;

namespace {

using Lines = std::vector<std::string>;

// Takes the lines out as a plain vector, so that QCOMPARE can set them against the expected value
// in one step.
Lines linesOf(const THistoryMemo& memo) { return memo.lines().copy(); }

// The region of the viewport painted while it is watched.
class PaintWatch : public QObject {
public:
    // The watched widget calls this object before it handles each event. Create the watch after
    // the widget's earlier paints have been processed, or they are counted too.
    explicit PaintWatch(QWidget* watched) { watched->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Regions add up over several paint events until the test clears `painted`. Returning
        // false lets the event go on to the widget, which still paints itself.
        if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

// A memo in a real window of fixed size, for the tests that depend on scrolling, clicks or
// painting. The size matters to them: a thousand lines must overflow it in height and the long
// lines in width.
struct ShownMemo {
    THistoryMemo memo;
    ShownMemo()
    {
        memo.resize(400, 200);
        memo.show();
        // Waits until the window is on screen, because the row positions, scroll ranges and paint
        // events that the tests read belong to a window that is really shown.
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
    }
};

}  // namespace

// Lets QVariant carry the two types, which addColumn and QFETCH need. The macro has to stand at
// global scope, outside the unnamed namespace above.
Q_DECLARE_METATYPE(Lines)
Q_DECLARE_METATYPE(TextPosition)

class HistoryMemoTest : public QObject {
    Q_OBJECT
private slots:
    void operatorEditsChangeWholeLines_data();
    void operatorEditsChangeWholeLines();
    void copiesTheSelectedText();
    void aClickFindsTheLineUnderItWhereverScrolled();
    void drawsEachLineInItsRowEmptyOnesBlank();
    void theWidestLineDrawnCanBeScrolledIntoSight();
    void followingTheEndPaintsOnlyTheNewRows();
};

// Each row runs operatorEditsChangeWholeLines() once. A position is a line and an offset in it,
// both from zero, and equal anchor and caret mean that nothing is selected. `firstChanged` is the
// line the first linesChanged signal must name, with -1 for no signal and an unmodified list.
void HistoryMemoTest::operatorEditsChangeWholeLines_data()
{
    QTest::addColumn<Lines>("before");
    QTest::addColumn<TextPosition>("anchor");
    QTest::addColumn<TextPosition>("caret");
    QTest::addColumn<QString>("typed");  // "\b" Backspace, "\x7f" Delete, "\n" Enter, "\v" paste "p\nq\n"
    QTest::addColumn<Lines>("after");
    QTest::addColumn<int>("firstChanged");

    const Lines abc{"aa", "bb", "cc"};
    // The caret stands between the two letters of "bb", so "b" + "xy" + "b" gives "bxyb". The two
    // keys may signal separately; only the first signal is compared.
    QTest::newRow("typed into a line") << abc << TextPosition{1, 1} << TextPosition{1, 1} << "xy" << Lines{"aa", "bxyb", "cc"} << 1;
    QTest::newRow("Enter splits a line") << abc << TextPosition{1, 1} << TextPosition{1, 1} << "\n" << Lines{"aa", "b", "b", "cc"} << 1;
    QTest::newRow("Enter after the last line adds an empty one")
        << abc << TextPosition{2, 2} << TextPosition{2, 2} << "\n" << Lines{"aa", "bb", "cc", ""} << 2;
    QTest::newRow("Backspace at a line's start joins it to the one before")
        << abc << TextPosition{2, 0} << TextPosition{2, 0} << "\b" << Lines{"aa", "bbcc"} << 1;
    QTest::newRow("Delete at the list's end changes nothing") << abc << TextPosition{2, 2} << TextPosition{2, 2} << "\x7f" << abc << -1;
    // The anchor lies after the caret, so a selection made backwards must work as well. What stays
    // is "a" from before {0, 1} and "c" from after {2, 1}, joined as "ac".
    QTest::newRow("a selection over lines deleted") << abc << TextPosition{2, 1} << TextPosition{0, 1} << "\x7f" << Lines{"ac"} << 0;
    // The selection stops at the end of the line's text and does not take in its line break, so
    // the line itself stays.
    QTest::newRow("a line's text deleted leaves an empty line")
        << abc << TextPosition{1, 0} << TextPosition{1, 2} << "\x7f" << Lines{"aa", "", "cc"} << 1;
    // {3, 0} is the position one past the last of three lines. Reaching it takes in the last
    // line's end too, so the result is a list with no lines rather than one empty line.
    QTest::newRow("all selected and deleted leaves no line") << abc << TextPosition{0, 0} << TextPosition{3, 0} << "\x7f" << Lines{} << 0;
    QTest::newRow("all selected and typed over") << abc << TextPosition{0, 0} << TextPosition{3, 0} << "z" << Lines{"z"} << 0;
    // The pasted text ends with a line break, so "bb" keeps a line of its own instead of being
    // joined to "q".
    QTest::newRow("lines pasted") << abc << TextPosition{1, 0} << TextPosition{1, 0} << "\v" << Lines{"aa", "p", "q", "bb", "cc"} << 1;
    QTest::newRow("typed into an empty list") << Lines{} << TextPosition{} << TextPosition{} << "x" << Lines{"x"} << 0;
    // An empty list has no line to split, so Enter makes one empty line here, not two.
    QTest::newRow("Enter in an empty list") << Lines{} << TextPosition{} << TextPosition{} << "\n" << Lines{""} << 0;
}

void HistoryMemoTest::operatorEditsChangeWholeLines()
{
    QFETCH(Lines, before);
    QFETCH(TextPosition, anchor);
    QFETCH(TextPosition, caret);
    QFETCH(QString, typed);
    QFETCH(Lines, after);
    QFETCH(int, firstChanged);

    THistoryMemo memo;
    // Filling the list must not count as an edit: the row where Delete changes nothing expects
    // isModified() to be false afterwards.
    memo.replaceLines(before);
    // The first break is CR LF and the second a bare LF. Both must end a line, and no CR may be
    // left in "p". The text is set for every row but only the paste row uses it.
    QApplication::clipboard()->setText(QStringLiteral("p\r\nq\n"));
    memo.select(anchor, caret);
    // Created after the list is filled and the selection set, so that the signals it records come
    // from the keys alone.
    QSignalSpy changes(&memo, &THistoryMemo::linesChanged);
    if (typed == QLatin1String("\b")) QTest::keyClick(&memo, Qt::Key_Backspace);
    else if (typed == QLatin1String("\x7f")) QTest::keyClick(&memo, Qt::Key_Delete);
    else if (typed == QLatin1String("\n")) QTest::keyClick(&memo, Qt::Key_Return);
    else if (typed == QLatin1String("\v")) QTest::keySequence(&memo, QKeySequence::Paste);
    else QTest::keyClicks(&memo, typed);

    QCOMPARE(linesOf(memo), after);
    QCOMPARE(memo.lineCount(), static_cast<int>(after.size()));
    QCOMPARE(memo.isModified(), firstChanged >= 0);
    // The signal's first argument is the index of the first changed line. With no signal the value
    // becomes -1, matching the table.
    QCOMPARE(changes.isEmpty() ? -1 : changes.first().at(0).toInt(), firstChanged);
    memo.appendLine(QStringLiteral("next"));  // a new sample's line follows the edited ones
    QCOMPARE(memo.line(memo.lineCount() - 1), QStringLiteral("next"));
}

void HistoryMemoTest::copiesTheSelectedText()
{
    THistoryMemo memo;
    memo.replaceLines({"T1=37,5  T2=36,5", "", "T1=37,6  T2=36,4"});
    QClipboard* clipboard = QApplication::clipboard();

    // Offset 3 skips "T1=" in the first line, and offset 7 ends just after "T1=37,6" in the third.
    // The empty line between them shows up as two line breaks in a row.
    memo.select({0, 3}, {2, 7});
    QTest::keySequence(&memo, QKeySequence::Copy);
    QCOMPARE(clipboard->text(), QStringLiteral("37,5  T2=36,5\n\nT1=37,6"));

    clipboard->setText(QStringLiteral("before"));
    memo.setCaret({1, 0});  // nothing selected: the clipboard keeps its text
    QTest::keySequence(&memo, QKeySequence::Copy);
    QCOMPARE(clipboard->text(), QStringLiteral("before"));

    // Select All reaches past the last line, so the copied text ends with a line break, unlike the
    // partial selection above.
    QTest::keySequence(&memo, QKeySequence::SelectAll);
    QTest::keySequence(&memo, QKeySequence::Copy);
    QCOMPARE(clipboard->text(), QStringLiteral("T1=37,5  T2=36,5\n\nT1=37,6  T2=36,4\n"));
    QVERIFY(!memo.isModified());  // copying changes nothing
}

void HistoryMemoTest::aClickFindsTheLineUnderItWhereverScrolled()
{
    ShownMemo shown;
    THistoryMemo& memo = shown.memo;
    std::vector<std::string> lines;
    for (int i = 0; i < 1000; ++i) lines.push_back("line " + std::to_string(i));
    memo.replaceLines(lines);
    QSignalSpy clicks(&memo, &THistoryMemo::clicked);
    for (const int top : {0, 500, memo.verticalScrollBar()->maximum()}) {
        memo.verticalScrollBar()->setValue(top);
        const int clicked = top + 3;
        QTest::mouseClick(memo.viewport(), Qt::LeftButton, {}, memo.lineRect(clicked).center());
        QCOMPARE(memo.caretLine(), clicked);
    }
    QCOMPARE(clicks.size(), 3);
    // A click on the right of a line puts the caret at its end.
    QTest::mouseClick(memo.viewport(), Qt::LeftButton, {}, QPoint(memo.viewport()->width() - 5, memo.lineRect(998).center().y()));
    QCOMPARE(memo.selectedText(), QString());
    QTest::keyClick(&memo, Qt::Key_Home, Qt::ShiftModifier);
    QCOMPARE(memo.selectedText(), QStringLiteral("line 998"));
}

void HistoryMemoTest::drawsEachLineInItsRowEmptyOnesBlank()
{
    ShownMemo shown;
    THistoryMemo& memo = shown.memo;
    memo.replaceLines({"T1=37,5  T2=36,5  T3=33,9", "", "HM=75  OUT=_2__5___"});
    const QImage picture = memo.viewport()->grab().toImage();
    const QRgb base = memo.palette().color(QPalette::Base).rgb();
    // True if a pixel in the line's row differs from the background colour. The row is cut to the
    // picture first, since pixels outside an image must not be read.
    const auto inked = [&](int line) {
        const QRect row = memo.lineRect(line).intersected(QRect(QPoint(0, 0), picture.size()));
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x <= row.right(); ++x)
                if (picture.pixel(x, y) != base) return true;
        return false;
    };
    QVERIFY(inked(0));
    QVERIFY(!inked(1));
    QVERIFY(inked(2));
    QVERIFY(!inked(3));
}

// The sideways bar reaches the end of the widest line drawn, ASCII or not.
void HistoryMemoTest::theWidestLineDrawnCanBeScrolledIntoSight()
{
    for (const QString& wide : {QString(QStringLiteral("T1=37,5  T2=36,5  T3=33,9  HM=75  OUT=_2__5___  14.12.26 ")).repeated(3),
                                QStringLiteral("Отметка оператора: ").repeated(6)}) {
        // A new window for each text, so that the width found for the first cannot carry over to
        // the second.
        ShownMemo shown;
        THistoryMemo& memo = shown.memo;
        memo.replaceLines({"short", wide.toStdString(), "short"});
        QApplication::processEvents();
        const int needed = qCeil(QFontMetricsF(memo.font()).horizontalAdvance(wide)) + 2 * THistoryMemo::textMargin();
        QVERIFY(needed > memo.viewport()->width());
        // The bar's maximum plus the visible width is the full width that can be reached: a 900 px
        // line in a 380 px viewport needs a maximum of 520. One pixel is allowed for rounding.
        QVERIFY2(qAbs(memo.horizontalScrollBar()->maximum() + memo.viewport()->width() - needed) <= 1,
                 qPrintable(QStringLiteral("range to %1 px for a line of %2 px")
                                .arg(memo.horizontalScrollBar()->maximum() + memo.viewport()->width()).arg(needed)));
    }
}

// Only the rows the new lines brought are painted; the rest of the picture
// is moved up.
void HistoryMemoTest::followingTheEndPaintsOnlyTheNewRows()
{
    ShownMemo shown;
    THistoryMemo& memo = shown.memo;
    memo.replaceLines(std::vector<std::string>(300, "T1=37,5  T2=36,5  T3=33,9  HM=75"));
    memo.verticalScrollBar()->setValue(memo.verticalScrollBar()->maximum());
    // Finishes the paints caused by filling and scrolling before the watch begins, so that they
    // are not counted.
    QApplication::processEvents();
    PaintWatch watch(memo.viewport());

    for (int i = 0; i < 3; ++i) memo.appendLine(QStringLiteral("T1=37,6  T2=36,5  T3=33,9  HM=76"));
    QApplication::processEvents();
    QCOMPARE(memo.verticalScrollBar()->value(), memo.verticalScrollBar()->maximum());
    // The blank top margin is painted over as the rows move up under it.
    const QRect margin(0, 0, memo.viewport()->width(), THistoryMemo::textMargin());
    const QRect painted = watch.painted.subtracted(margin).boundingRect();
    // Three lines were added, so three rows are expected, and a fourth is allowed as slack.
    QVERIFY2(painted.height() <= 4 * memo.lineRect(0).height(),
             qPrintable(QStringLiteral("%1 px painted of %2").arg(painted.height()).arg(memo.viewport()->height())));
    // Without this check, a list that painted nothing would pass the height limit above.
    QVERIFY(painted.bottom() >= memo.lineRect(memo.lineCount() - 1).bottom());

    // Scrolled away, the list stays where it is and paints nothing.
    memo.verticalScrollBar()->setValue(10);
    QApplication::processEvents();
    watch.painted = {};
    memo.appendLine(QStringLiteral("T1=37,7"));
    QApplication::processEvents();
    QCOMPARE(memo.verticalScrollBar()->value(), 10);
    QVERIFY(watch.painted.isEmpty());
}

// Supplies main() with a QApplication, which widgets and the clipboard need. The moc output is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(HistoryMemoTest)
#include "history_memo_test.moc"
