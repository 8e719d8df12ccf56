// SPDX-License-Identifier: GPL-3.0-or-later
// A sample one line after the window last drawn slides the chart's curves by
// one position instead of refilling them; anything else that changed the
// lines or the curves makes the next rebuild a refill. Either way the curves
// hold the points of the window.

#include "window_fixture.h"

#include "core/link/telemetry_frame.h"
#include "ui/chart/graph_m.h"
#include "ui/history/history_memo.h"

#include <QScrollBar>
#include <QTest>

using namespace incubator;

namespace {

constexpr int kWindow = 150;  // the design window

void feed(WindowFixture& f, int count)
{
    for (int i = 0; i < count; ++i) {
        const int line = f.child<THistoryMemo>("Memo1")->lineCount();
        f.now.second = line % 60;
        const auto bytes = encodeFrame(0x02, static_cast<std::uint16_t>(560 + line * 7 % 90), 585, 542, 0, false);
        f.window->ParsingUartStr(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + kPlainFrameLength));
    }
}

const TCurve& t1Curve(WindowFixture& f) { return f.child<TGraphM>("GraphM1")->Curves()[0]; }

// What a refill puts into the T1 curve for the window ending at `newest`.
void verifyWindow(WindowFixture& f, int newest)
{
    const THistoryMemo* memo = f.child<THistoryMemo>("Memo1");
    std::vector<double> xs, ys;
    for (int d = 0; d < kWindow; ++d) {
        const int line = newest - kWindow + 1 + d;
        if (line < 0 || memo->line(line).isEmpty()) continue;
        xs.push_back(d);
        ys.push_back(f.window->samples().t1()[static_cast<std::size_t>(line)]);
    }
    QCOMPARE(t1Curve(f).xValues(), xs);
    QCOMPARE(t1Curve(f).yValues(), ys);
}

// Changes to the T1 curve by the next `action`: a slide moves, drops and appends.
template <typename Action>
std::uint64_t changesBy(WindowFixture& f, Action action)
{
    const std::uint64_t before = t1Curve(f).revision();
    action();
    return t1Curve(f).revision() - before;
}

// As the operator does it: the line's text selected and deleted.
void emptyLine(WindowFixture& f, int line)
{
    auto* memo = f.child<THistoryMemo>("Memo1");
    memo->select({line, 0}, {line, static_cast<int>(memo->line(line).size())});
    QTest::keyClick(memo, Qt::Key_Delete);
}

}  // namespace

class ChartSlideTest : public QObject {
    Q_OBJECT
private slots:
    void samplesSlideTheWindow();
    void editedLinesAndClearsRefill();
    void scrollingOnToTheNextLineSlides();
};

void ChartSlideTest::samplesSlideTheWindow()
{
    WindowFixture f;
    f.open();
    feed(f, 20);
    verifyWindow(f, 19);  // shorter than the window: the oldest at x = 130
    for (int line = 20; line < 320; ++line) {
        QVERIFY(changesBy(f, [&] { feed(f, 1); }) <= 3);
        if (line % 50 == 0 || line == 150 || line == 151) verifyWindow(f, line);
    }
    verifyWindow(f, 319);
}

void ChartSlideTest::editedLinesAndClearsRefill()
{
    WindowFixture f;
    f.open();
    feed(f, 200);
    emptyLine(f, 120);  // the operator empties a line inside the window
    QVERIFY(changesBy(f, [&] { feed(f, 1); }) > kWindow / 2);  // emptied and refilled point by point
    verifyWindow(f, 200);  // a gap where line 120 was
    for (int line = 201; line < 260; ++line) QVERIFY(changesBy(f, [&] { feed(f, 1); }) <= 3);
    verifyWindow(f, 259);  // the gap moved along with its line

    f.window->NClearClick();
    feed(f, 2);
    verifyWindow(f, 1);
    QCOMPARE(t1Curve(f).xValues(), (std::vector<double>{148, 149}));
}

void ChartSlideTest::scrollingOnToTheNextLineSlides()
{
    WindowFixture f;
    f.open();
    feed(f, 300);
    auto* bar = f.child<QScrollBar>("ScrollBarAllGraf");
    bar->setValue(250);
    f.window->ScrollBarAllGrafScroll();
    verifyWindow(f, 250);
    bar->setValue(251);
    QVERIFY(changesBy(f, [&] { f.window->ScrollBarAllGrafScroll(); }) <= 3);
    verifyWindow(f, 251);
}

QTEST_MAIN(ChartSlideTest)
#include "chart_slide_test.moc"
