// SPDX-License-Identifier: GPL-3.0-or-later
// The chart in the main window: the window of samples drawn, the scale and
// history bars, the heater trace, the cursor readout, colours and fonts.

#include "window_fixture.h"

#include "core/chart/chart_math.h"
#include "core/link/humidity.h"
#include "core/link/telemetry_frame.h"
#include "ui/chart/graph_m.h"
#include "ui/history/history_memo.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>

using namespace incubator;

namespace {

// A history line in the list's own text form, for the test that fills the list directly instead of
// feeding frames.
const QString kLine = QStringLiteral("T1=37,5  T2=36,5  T3=33,9  HM=75  OUT=_2__5___  14.12.26 16:54:36");

// Builds one received frame in which T1 and the outputs vary while the other two readings stay at
// 585 and 542. Raw readings are sixteenths of a degree, so 600 stands for 600 / 16 = 37,5.
// Anything the encoder returns beyond the plain length is cut off before the bytes reach the
// window.
std::vector<std::uint8_t> frame(std::uint16_t t1Raw, std::uint8_t outputs = 0x02)
{
    const auto bytes = encodeFrame(outputs, t1Raw, 585, 542, 0, false);
    return {bytes.begin(), bytes.begin() + kPlainFrameLength};
}

// Feeds `count` frames whose seconds count up, so that lines can be told apart.
void feed(WindowFixture& f, int count)
{
    // Each call starts again from 0, so a second feed repeats the earlier clock times and T1
    // values. The hour and the date stay as the fixture set them. T1 climbs from 560 to 659 and
    // then wraps, which makes neighbouring samples differ.
    for (int i = 0; i < count; ++i) {
        f.now.second = i % 60;
        f.now.minute = i / 60 % 60;
        f.window->ParsingUartStr(frame(static_cast<std::uint16_t>(560 + i % 100)));
    }
}

// The index is the chart's curve slot. The tests here rely on 0 for T1, 1 for T2, 3 for the heater
// trace, 4 and 5 for the crosshair, and 6 for the humidity.
const TCurve& curve(WindowFixture& f, int index) { return f.child<TGraphM>("GraphM1")->Curves()[index]; }

// The client pixel of a point in axis values, with the chart's zoom.
QPoint pixelOf(TGraphM* chart, double x, double y)
{
    // The mapping is built from the visible ranges rather than the full axes, so the pixel stays
    // right while the chart is zoomed. It has to be computed after any resize or axis change,
    // because a stored point does not follow the plot.
    const QRectF plot = chart->plotRect();
    const PlotMapping mapping{{plot.left(), plot.top(), plot.width(), plot.height()}, chart->visibleXRange(), chart->visibleYRange()};
    return QPointF(mapping.toPixelX(x), mapping.toPixelY(y)).toPoint();
}

}  // namespace

class MainWindowChartTest : public QObject {
    Q_OBJECT
private slots:
    void historyShorterThanTheWindow();
    void beginLabelMovesFromLine152();
    void emptyLineLeavesAGap();
    void firstViewShowsEveryCurveApart_data();
    void firstViewShowsEveryCurveApart();
    void valueRangeFromTheVerticalBars();
    void barsExplainThemselves_data();
    void barsExplainThemselves();
    void axisLengthChangesWithoutARebuild();
    void historyBarHintAndScrolling();
    void heaterTraceLevels();
    void curveMenuAppliesAtTheNextRebuild();
    void cursorReadout();
    void clearingEmptiesTheReadoutAndTheTimes();
    void fitToCurvesBringsThemBackIntoView();
    void theChartSaysHowItZooms();
    void colourChoicesAreWrittenAndRestored();
    void fontChoiceAndApplyButton();
};

void MainWindowChartTest::historyShorterThanTheWindow()
{
    WindowFixture f;
    TForm1& w = f.open();
    feed(f, 20);
    // The window holds 150 positions, 0 to 149. With 20 samples the newest sits at 149 and the
    // oldest at 150 - 20 = 130, so a short history is drawn against the right edge.
    QCOMPARE(curve(f, 0).pointCount(), size_t(20));
    QCOMPARE(curve(f, 0).xValues().front(), 130.0);  // the oldest at x = -c
    QCOMPARE(curve(f, 0).xValues().back(), 149.0);
    QCOMPARE(curve(f, 6).yValues().back(), double(PsychrometricHumidity(560 + 19, 542)));
    QCOMPARE(curve(f, 3).pointCount(), size_t(0));  // heater trace off
    // While the history does not fill the window, the begin index is the same as the end index and
    // the begin label stays at its zero time.
    QCOMPARE(w.beginPointIndex(), 19);
    QCOMPARE(w.endPointIndex(), 19);
    QCOMPARE(f.child<QLabel>("LabelBeginPoint")->text(), QStringLiteral("00:00:00"));
    QCOMPARE(f.child<QLabel>("LabelEndPoint")->text(), QStringLiteral("16:00:19"));
    QCOMPARE(f.child<QLabel>("LabelEndPoint")->toolTip(), QStringLiteral("14.12.26"));
}

void MainWindowChartTest::beginLabelMovesFromLine152()
{
    WindowFixture f;
    TForm1& w = f.open();
    // The first index would be 151 - 150 + 1 = 2, yet the begin index still equals the end index.
    // One more line gives 152 - 150 + 1 = 3, the first value that is taken over.
    feed(f, 152);  // newest line 151: first window index 2 does not count
    QCOMPARE(f.child<QLabel>("LabelBeginPoint")->text(), QStringLiteral("00:00:00"));
    QCOMPARE(w.beginPointIndex(), 151);
    feed(f, 1);  // newest line 152: first index 3
    QCOMPARE(w.beginPointIndex(), 3);
    QCOMPARE(w.endPointIndex(), 152);
    QCOMPARE(curve(f, 0).pointCount(), size_t(150));
}

void MainWindowChartTest::emptyLineLeavesAGap()
{
    WindowFixture f;
    TForm1& w = f.open();
    const std::string line = kLine.toStdString();
    // The newest line, index 3, lands at x = 149, and the older ones go left one step at a time:
    // 148, 147, 146. The empty line keeps its position at 147 but adds no point, so its neighbours
    // are not pulled together.
    f.child<THistoryMemo>("Memo1")->replaceLines({line, "", line, line});
    w.RebuildChart(3);
    const std::vector<double> expected{146, 148, 149};
    QCOMPARE(curve(f, 0).xValues(), expected);
    QCOMPARE(curve(f, 1).xValues(), expected);
}

// The demo's incubator: T1 37,7, T2 37,5, a wet bulb at 30,0 and the
// humidity that follows from them.
void MainWindowChartTest::firstViewShowsEveryCurveApart_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<double>("minY");
    QTest::addColumn<double>("maxY");
    QTest::addColumn<bool>("humidityApart");
    QTest::newRow("first start") << QByteArray() << 20.0 << 70.0 << true;
    // HM=0 gives the humidity the same colour as T1, which is why this row expects the two curves
    // not to differ. The stored bars must win over the first-start view as well.
    QTest::newRow("stored bars and colour win")
        << QByteArray("[ScrollBar]\r\nGainY=120\r\nPosY=200\r\n[Color]\r\nHM=0\r\n") << 42.0 << 68.0 << false;
}

void MainWindowChartTest::firstViewShowsEveryCurveApart()
{
    QFETCH(QByteArray, config);
    QFETCH(double, minY);
    QFETCH(double, maxY);
    QFETCH(bool, humidityApart);
    WindowFixture f;
    f.writeConfig(config);
    TForm1& w = f.open();
    for (int i = 0; i < 3; ++i) {
        // 603 / 16 is about 37,7, 600 / 16 is 37,5 and 480 / 16 is 30,0.
        const auto bytes = encodeFrame(0x02, 603, 600, 480, 0, false);
        w.ParsingUartStr(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + kPlainFrameLength));
    }
    auto* chart = f.child<TGraphM>("GraphM1");
    QCOMPARE(chart->MinYValue(), minY);
    QCOMPARE(chart->MaxYValue(), maxY);
    QCOMPARE(curve(f, 6).ColorGraph() != curve(f, 0).ColorGraph(), humidityApart);
    // The stored row ends here: its view begins at 42, so temperatures near 37 lie below it and
    // the checks that follow would not hold.
    if (!humidityApart) return;

    for (const int index : {0, 1, 2, 6}) {
        const double y = curve(f, index).yValues().back();
        QVERIFY2(y > minY && y < maxY, qPrintable(QStringLiteral("curve %1 at %2").arg(index).arg(y)));
    }
    // Temperature limits are kept in tenths of a degree and humidity limits in whole percent,
    // hence the division for the first four alone. The upper humidity limit, 90 by default, lies
    // above this view and is not in the list.
    const AlarmThresholds& limits = w.thresholds();
    for (const double limit : {limits.t1Low / 10.0, limits.t1High / 10.0, limits.t2Low / 10.0, limits.t2High / 10.0,
                               double(limits.hmLow)})
        QVERIFY(limit > minY && limit < maxY);
}

void MainWindowChartTest::valueRangeFromTheVerticalBars()
{
    WindowFixture f;
    f.open();
    auto* chart = f.child<TGraphM>("GraphM1");
    // The expected ranges fit a centre of 75 - PosY / 10 and a half height of 25 - GainY / 10. For
    // 120 and 200 that is 55 and 13, so 42 to 68; for 240 and 700 it is 5 and 1, so 4 to 6. A
    // larger gain therefore narrows the view, and a larger position lowers it.
    f.child<QScrollBar>("ScrollBarGainY")->setValue(120);
    f.child<QScrollBar>("ScrollBarPosY")->setValue(200);
    QCOMPARE(chart->MinYValue(), 42.0);
    QCOMPARE(chart->MaxYValue(), 68.0);
    f.child<QScrollBar>("ScrollBarGainY")->setValue(240);
    f.child<QScrollBar>("ScrollBarPosY")->setValue(700);
    QCOMPARE(chart->MinYValue(), 4.0);
    QCOMPARE(chart->MaxYValue(), 6.0);
    f.child<QScrollBar>("ScrollBarGainY")->setValue(0);
    f.child<QScrollBar>("ScrollBarPosY")->setValue(0);
    QCOMPARE(chart->MinYValue(), 50.0);
    QCOMPARE(chart->MaxYValue(), 100.0);
    QCOMPARE(chart->NewScale(), 101);  // every axis change resets the zoom
}

void MainWindowChartTest::barsExplainThemselves_data()
{
    QTest::addColumn<QString>("bar");
    QTest::addColumn<QString>("hint");
    QTest::newRow("gain") << "ScrollBarGainY" << "Масштаб по вертикали: ниже — крупнее";
    QTest::newRow("level") << "ScrollBarPosY" << "Сдвиг по вертикали: выше — большие значения";
    QTest::newRow("window length") << "ScrollBarXScale" << "Длина графика: правее — больше отсчётов";
    // This hint holds until lines arrive; after that the bar's tooltip shows a history line and
    // its number instead.
    QTest::newRow("history, before its first move") << "ScrollBarAllGraf" << "Прокрутка истории: какие строки показывает график";
}

void MainWindowChartTest::barsExplainThemselves()
{
    QFETCH(QString, bar);
    QFETCH(QString, hint);
    WindowFixture f;
    f.open();
    QCOMPARE(f.window->findChild<QScrollBar*>(bar)->toolTip(), hint);
}

// Moving the length bar changes the axis and the history bar's page step at once, but the curves
// keep their points until the next frame rebuilds them. The axis is 50 longer than the bar's
// value: 100 gives 150, and 200 gives 250.
void MainWindowChartTest::axisLengthChangesWithoutARebuild()
{
    WindowFixture f;
    f.open();
    feed(f, 200);
    auto* chart = f.child<TGraphM>("GraphM1");
    QCOMPARE(chart->MaxXValue(), 150.0);
    f.child<QScrollBar>("ScrollBarXScale")->setValue(200);
    QCOMPARE(chart->MaxXValue(), 250.0);
    QCOMPARE(curve(f, 0).pointCount(), size_t(150));
    QCOMPARE(f.child<QScrollBar>("ScrollBarAllGraf")->pageStep(), 200);
    feed(f, 1);
    // The 201 lines now fit into the 250 positions, so the whole history is drawn.
    QCOMPARE(curve(f, 0).pointCount(), size_t(201));
}

void MainWindowChartTest::historyBarHintAndScrolling()
{
    WindowFixture f;
    TForm1& w = f.open();
    feed(f, 153);
    auto* bar = f.child<QScrollBar>("ScrollBarAllGraf");
    const QString last = f.child<THistoryMemo>("Memo1")->line(152);
    // The number in the hint counts from 0, so the newest of 153 lines is 152.
    QCOMPARE(bar->toolTip(), last + QStringLiteral("\r\nстрока 152, всего 153"));

    bar->setValue(100);
    // The scroll handler is called by hand after setValue; it takes the bar's position as the
    // index of the last line to draw.
    w.ScrollBarAllGrafScroll();
    QCOMPARE(w.endPointIndex(), 100);
    bar->setValue(0);
    w.ScrollBarAllGrafScroll();
    QCOMPARE(w.endPointIndex(), 100);  // position 0 leaves the chart alone
}

void MainWindowChartTest::heaterTraceLevels()
{
    WindowFixture f;
    f.writeConfig("[Form]\r\nChBoxGrafNagrev=1\r\n");
    TForm1& w = f.open();
    w.ParsingUartStr(frame(600, 0x02));
    w.ParsingUartStr(frame(600, 0x00));
    // The trace is at 38,0 while the heater output is off, and 0,5 is added while it is on. Output
    // bit 0x02 is the one that drives it.
    QCOMPARE(curve(f, 3).yValues(), (std::vector<double>{38.5, 38.0}));

    // A height that is not a number makes the rebuild fail while it is adding the heater point,
    // after T1 has already been added for the same sample. That is why T1 ends with one point
    // although three samples exist.
    f.child<QLineEdit>("EdHeightNagreCurve")->setText(QStringLiteral("x"));
    w.ParsingUartStr(frame(600, 0x02));
    QCOMPARE(w.statusText(), QStringLiteral("Ошибка при построении графиков!"));
    QCOMPARE(curve(f, 0).pointCount(), size_t(1));  // the first drawn sample's other curves, then the stop
    QCOMPARE(curve(f, 3).pointCount(), size_t(0));
}

void MainWindowChartTest::curveMenuAppliesAtTheNextRebuild()
{
    WindowFixture f;
    f.open();
    feed(f, 3);
    // The menu action only records the choice; the three points already drawn stay until the next
    // frame causes a rebuild.
    f.child<QAction>("PMenuT2")->trigger();
    QCOMPARE(curve(f, 1).pointCount(), size_t(3));
    feed(f, 1);
    QCOMPARE(curve(f, 1).pointCount(), size_t(0));
    QCOMPARE(curve(f, 0).pointCount(), size_t(4));
}

void MainWindowChartTest::cursorReadout()
{
    WindowFixture f;
    f.writeConfig("[Temperature]\r\nShowWindow=1\r\n");
    TForm1& w = f.open();
    w.resize(780, 700);  // with its frame, within the offscreen desktop
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    feed(f, 20);
    auto* chart = f.child<TGraphM>("GraphM1");
    auto* status = f.child<QLabel>("LbCurrentStr");
    auto* hint = w.findChild<QWidget*>(QStringLiteral("FormHint"));

    // A short history: positions from x = 131 on read lines 0..19.
    const QPoint at140 = pixelOf(chart, 140.2, 50);
    w.GraphM1MouseMove(at140.x(), at140.y());
    QVERIFY(hint->isVisible());
    QCOMPARE(hint->findChild<QLabel*>(QStringLiteral("Label4"))->text(), QStringLiteral("16:00:09"));
    // Only the start of the level text is compared, because a whole pixel seldom falls exactly on
    // 50.
    QVERIFY(hint->findChild<QLabel*>(QStringLiteral("Label5"))->text().startsWith(QStringLiteral("Уровень=50,")));
    QVERIFY(status->text().startsWith(QStringLiteral("50,")));

    const QPoint at20 = pixelOf(chart, 20, 50);
    // Position 20 lies left of the short history, so there is no line to read and the floating
    // window goes away.
    w.GraphM1MouseMove(at20.x(), at20.y());
    QVERIFY(!hint->isVisible());

    // A full window: the sample drawn at a position, with its line number.
    feed(f, 240);  // 260 lines, newest 259, first 110
    const QPoint at10 = pixelOf(chart, 10.2, 50);
    w.GraphM1MouseMove(at10.x(), at10.y());
    // Position 10 with the first line at 110 gives index 120. The status text counts lines from 1,
    // hence 121.
    const QString line = f.child<THistoryMemo>("Memo1")->line(120);
    QCOMPARE(status->text(), line + QStringLiteral("    Стр. 121"));

    // The crosshair runs through the cursor while "+" is checked.
    f.child<QAction>("PMenuPerekrestie")->trigger();
    w.GraphM1MouseMove(at10.x(), at10.y());
    QCOMPARE(curve(f, 4).pointCount(), size_t(2));
    QCOMPARE(curve(f, 5).yValues().front(), curve(f, 5).yValues().back());

    // A move over the window's background hides the floating window.
    w.GraphM1MouseMove(at10.x(), at10.y());
    QVERIFY(hint->isVisible());
    QTest::mouseMove(w.centralWidget(), QPoint(2, 2));
    // The move is delivered as an event, so the result is polled for rather than read at once.
    QTRY_VERIFY(!hint->isVisible());

    // With the window off the labels still change but nothing is shown.
    f.child<QAction>("PMenuWindow")->trigger();
    QVERIFY(!w.runtime().ShowWindow);
    w.GraphM1MouseMove(at140.x(), at140.y());
    QVERIFY(!hint->isVisible());
    // The same pixel now reads a full window: 110 + 140 = 250, shown as 251.
    QVERIFY(status->text().endsWith(QStringLiteral("Стр. 251")));
}

void MainWindowChartTest::clearingEmptiesTheReadoutAndTheTimes()
{
    WindowFixture f;
    TForm1& w = f.open();
    feed(f, 260);
    auto* chart = f.child<TGraphM>("GraphM1");
    auto* readout = f.child<QLabel>("LbCurrentStr");
    auto* begin = f.child<QLabel>("LabelBeginPoint");
    const QPoint at10 = pixelOf(chart, 10.2, 50);
    w.GraphM1MouseMove(at10.x(), at10.y());
    QVERIFY(readout->text().endsWith(QStringLiteral("Стр. 121")));
    QCOMPARE(begin->text(), QStringLiteral("16:01:50"));

    f.child<QAction>("NClear")->trigger();
    // Nine new lines are too few to fill the window, so a begin time or readout left over from the
    // old history would show up here.
    feed(f, 9);
    QCOMPARE(f.child<THistoryMemo>("Memo1")->lineCount(), 9);
    QCOMPARE(readout->text(), QString());
    QCOMPARE(begin->text(), QStringLiteral("00:00:00"));
    QCOMPARE(begin->toolTip(), QString());
    QCOMPARE(f.child<QLabel>("LabelEndPoint")->text(), QStringLiteral("16:00:08"));
}

// Curves above the view and the chart zoomed elsewhere: Ctrl+0 sets the
// value bars so that every drawn point is in view, and undoes the zoom.
void MainWindowChartTest::fitToCurvesBringsThemBackIntoView()
{
    WindowFixture f;
    f.writeConfig("[Form]\r\nChBoxGrafNagrev=1\r\n");
    TForm1& w = f.open();
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    f.child<QAction>("PMenuHm")->trigger();  // the humidity, at 80 and more, would not fit with T3's 33,9
    feed(f, 40);
    auto* chart = f.child<TGraphM>("GraphM1");
    f.child<QScrollBar>("ScrollBarPosY")->setValue(0);  // 50 ... 100: the temperatures below it
    // The click zooms in, so the fit has two things to undo: the moved value bar and the zoom. A
    // scale of 101 is the state without zoom.
    QTest::mouseClick(chart, Qt::LeftButton, {}, chart->rect().topLeft() + QPoint(60, 20));
    QVERIFY(chart->NewScale() > 101);

    QAction* fit = f.child<QAction>("NFitToCurves");
    QCOMPARE(fit->text(), QStringLiteral("Вписать по данным"));
    QVERIFY(f.child<QMenu>("PopupMenuCurves")->actions().contains(fit));
    // The key goes to whichever widget has the focus, falling back on the window, as a real key
    // press would.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(chart->NewScale(), 101);
    const AxisRange shown = chart->visibleYRange();
    // The humidity was switched off before the feed, so its curve has no points to check. The
    // others run from T3 at 33,9 to the heater trace at 38,5, which is why a span under 10 can
    // hold them.
    for (const int index : {0, 1, 2, 3, 6})
        for (const double y : curve(f, index).yValues()) QVERIFY2(y >= shown.min && y <= shown.max, qPrintable(QString::number(y)));
    QVERIFY(shown.span() < 10);  // as narrow as the values allow
}

void MainWindowChartTest::theChartSaysHowItZooms()
{
    WindowFixture f;
    f.open();
    const QString tip = f.child<TGraphM>("GraphM1")->toolTip();
    for (const char* said : {"Щелчок левой кнопкой — приблизить", "правой — отдалить", "Колесо мыши", "Ctrl+0 — вписать по данным"})
        QVERIFY2(tip.contains(QString::fromUtf8(said)), said);
}

void MainWindowChartTest::colourChoicesAreWrittenAndRestored()
{
    WindowFixture f;
    TForm1& w = f.open();
    auto* chart = f.child<TGraphM>("GraphM1");
    QCOMPARE(chart->Curves()[1].ColorGraph(), QColor(0, 0, 255));  // the stored default: blue

    f.dialogs.colour = QColor(255, 0, 0);
    w.LbColorT2Click();
    QCOMPARE(f.dialogs.presetColour, QColor(0, 0, 255));
    QCOMPARE(chart->Curves()[1].ColorGraph(), QColor(255, 0, 0));
    // Colours are stored as one number with red in the lowest byte: pure red is 255, and a blue of
    // 16 is 16 * 65536 = 1048576.
    QVERIFY(f.readConfig().contains(QStringLiteral("T2=255")));

    f.dialogs.colour = QColor(0, 0, 16);
    w.LbColorFonClick();
    QCOMPARE(chart->Color(), QColor(0, 0, 16));
    QCOMPARE(chart->ColorGrid(), QColor(192, 192, 192));  // the grid keeps its colour
    QVERIFY(f.readConfig().contains(QStringLiteral("Fon=1048576")));

    f.dialogs.colour.reset();  // cancelled: nothing changes, nothing is written
    const QString before = f.readConfig();
    w.N10Click();
    QCOMPARE(f.readConfig(), before);

    // A second fixture started from the first one's configuration text stands for the next program
    // start.
    WindowFixture again;
    again.writeConfig(f.readConfig().toUtf8());
    again.open();
    QCOMPARE(again.child<TGraphM>("GraphM1")->Curves()[1].ColorGraph(), QColor(255, 0, 0));
    QCOMPARE(again.child<TGraphM>("GraphM1")->Color(), QColor(0, 0, 16));
}

void MainWindowChartTest::fontChoiceAndApplyButton()
{
    WindowFixture f;
    TForm1& w = f.open();
    auto* memo = f.child<THistoryMemo>("Memo1");
    QFont applied = memo->font();
    applied.setPointSize(17);
    applied.setBold(true);
    // With an applied font set and no chosen font, the dialog acts as if Apply were pressed and
    // then Cancel. The size is taken over, but bold is not.
    f.dialogs.appliedFont = applied;
    w.NFontClick();  // applied, then cancelled: kept for this run, not stored
    QCOMPARE(memo->font().pointSize(), 17);
    QVERIFY(!memo->font().bold());
    QVERIFY(!f.readConfig().contains(QStringLiteral("[Font]")));

    QFont chosen = memo->font();
    chosen.setPointSize(12);
    f.dialogs.appliedFont.reset();
    f.dialogs.font = chosen;
    w.NFontClick();
    QCOMPARE(memo->font().pointSize(), 12);
    QVERIFY(f.readConfig().contains(QStringLiteral("Size=12")));
}

// The class is declared in this source file, so its generated moc code has to be included after
// it, or the meta-object would be missing at link time.
QTEST_MAIN(MainWindowChartTest)
#include "main_window_chart_test.moc"
