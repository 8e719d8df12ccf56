// SPDX-License-Identifier: GPL-3.0-or-later
// What the operator sees of the main window: whole record lines in the
// history list, a list that keeps to its newest line without repainting its
// scroll bars for nothing, value panels whose new readings lay nothing out,
// a floating window that goes when the pointer
// goes, and the tray's tooltip on separate lines.

#include "window_fixture.h"

#include "core/chart/chart_math.h"
#include "core/link/telemetry_frame.h"
#include "ui/chart/graph_m.h"
#include "ui/common/elided_label.h"
#include "ui/history/history_memo.h"

#include <QApplication>
#include <QColorDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QEventLoop>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

using namespace incubator;

namespace {

const QString kLine = QStringLiteral("T1=37,5  T2=36,5  T3=33,9  HM=75  OUT=_2__5___  14.12.26 16:54:36");

void showAt(TForm1& window, const QSize& size)
{
    window.resize(size);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

QPoint pixelOf(TGraphM* chart, double x, double y)
{
    const QRectF plot = chart->plotRect();
    const PlotMapping mapping{{plot.left(), plot.top(), plot.width(), plot.height()}, chart->visibleXRange(), chart->visibleYRange()};
    return QPointF(mapping.toPixelX(x), mapping.toPixelY(y)).toPoint();
}

// Counts the events of one type a widget gets.
class EventCounter : public QObject {
public:
    EventCounter(QWidget* widget, QEvent::Type type) : type_(type) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == type_) ++count;
        return false;
    }

private:
    QEvent::Type type_;
};

// Runs an event loop of its own, as the program's is: it also tells that
// the thread is about to wait, which QTest::qWait does not.
void runEventLoop(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

enum class Resize { Shrink, MaximizeAndRestore };

enum class PointerAway { BelowTheLegend, OutOfTheWindow, ModalDialog };

}  // namespace

Q_DECLARE_METATYPE(Resize)
Q_DECLARE_METATYPE(PointerAway)

class WindowViewTest : public QObject {
    Q_OBJECT
private slots:
    void historyListShowsARecordLine_data();
    void historyListShowsARecordLine();
    void historyListFollowsItsEndAfterAResize_data();
    void historyListFollowsItsEndAfterAResize();
    void historyListScrolledBackStaysThere();
    void historyListAppendsWithoutRepaintingItsScrollBars();
    void valuePanelReadingsThatFitLayNothingOut();
    void statusTextTooLongEndsInAnEllipsis();
    void floatingWindowGoesWithThePointer_data();
    void floatingWindowGoesWithThePointer();
    void trayTooltipHasOneValuePerLine();
};

void WindowViewTest::historyListShowsARecordLine_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("shown");
    QTest::newRow("first size: the whole line") << QSize(584, 703) << kLine;
    QTest::newRow("smallest size: up to the mask") << QSize(557, 400) << kLine.left(kLine.indexOf(QStringLiteral("___")) + 3);
}

void WindowViewTest::historyListShowsARecordLine()
{
    QFETCH(QSize, size);
    QFETCH(QString, shown);
    WindowFixture f;
    TForm1& w = f.open();
    showAt(w, size);
    auto* memo = f.child<THistoryMemo>("Memo1");
    memo->appendLine(kLine);
    const double needed = QFontMetricsF(memo->font()).horizontalAdvance(shown) + 2 * memo->textMargin();
    QVERIFY2(needed <= memo->viewport()->width(),
             qPrintable(QStringLiteral("%1 px of text in a list %2 px wide").arg(needed).arg(memo->viewport()->width())));
}

void WindowViewTest::historyListFollowsItsEndAfterAResize_data()
{
    QTest::addColumn<Resize>("resize");
    QTest::newRow("shrink") << Resize::Shrink;
    QTest::newRow("maximize and restore") << Resize::MaximizeAndRestore;
}

void WindowViewTest::historyListFollowsItsEndAfterAResize()
{
    QFETCH(Resize, resize);
    WindowFixture f;
    TForm1& w = f.open();
    showAt(w, QSize(600, 500));  // smaller than the screen, so that maximizing grows it
    auto* memo = f.child<THistoryMemo>("Memo1");
    QScrollBar* bar = memo->verticalScrollBar();
    for (int i = 0; i < 100; ++i) memo->appendLine(kLine);
    QCoreApplication::processEvents();  // the list follows once the event loop comes round
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());

    switch (resize) {
    case Resize::Shrink: w.resize(600, 420); break;
    case Resize::MaximizeAndRestore:
        w.showMaximized();
        QTRY_VERIFY(w.height() > 500);
        w.showNormal();
        QTRY_COMPARE(w.size(), QSize(600, 500));
        break;
    }
    QCoreApplication::processEvents();
    memo->appendLine(kLine);
    QCoreApplication::processEvents();
    QCOMPARE(bar->value(), bar->maximum());
}

void WindowViewTest::historyListScrolledBackStaysThere()
{
    WindowFixture f;
    TForm1& w = f.open();
    showAt(w, QSize(600, 500));
    auto* memo = f.child<THistoryMemo>("Memo1");
    QScrollBar* bar = memo->verticalScrollBar();
    for (int i = 0; i < 100; ++i) memo->appendLine(kLine);
    QCoreApplication::processEvents();
    bar->setValue(10);
    w.resize(600, 420);
    memo->appendLine(kLine);
    QCoreApplication::processEvents();
    QCOMPARE(bar->value(), 10);
}

// Lines come a few at a time at the link's full rate. The list keeps to its
// end, and its scroll bars repaint only when their sliders move, not at
// every line, as Qt's own relayout of the bars would have them.
void WindowViewTest::historyListAppendsWithoutRepaintingItsScrollBars()
{
    WindowFixture f;
    TForm1& w = f.open();
    showAt(w, QSize(600, 500));
    auto* memo = f.child<THistoryMemo>("Memo1");
    QScrollBar* bar = memo->verticalScrollBar();
    for (int i = 0; i < 2000; ++i) memo->appendLine(kLine);  // the slider at its smallest
    runEventLoop(100);
    EventCounter vertical(bar, QEvent::Paint);
    EventCounter horizontal(memo->horizontalScrollBar(), QEvent::Paint);

    for (int pass = 0; pass < 20; ++pass) {
        for (int i = 0; i < 3; ++i) memo->appendLine(kLine);
        runEventLoop(20);
    }
    QCOMPARE(memo->lineCount(), 2060);
    QCOMPARE(bar->value(), bar->maximum());
    QCOMPARE(vertical.count, 0);
    QCOMPARE(horizontal.count, 0);

    bar->setValue(0);  // a slider that moves is drawn where it went
    QTRY_VERIFY(vertical.count > 0);
    QCOMPARE(horizontal.count, 0);
}

// A new reading asks for no new layout of the window while it fits the
// panel, whatever its digits' widths; one that does not fit widens it.
void WindowViewTest::valuePanelReadingsThatFitLayNothingOut()
{
    WindowFixture f;
    TForm1& w = f.open();
    showAt(w, QSize(584, 703));
    auto* panel = f.child<QLabel>("Panel1");
    auto* t3 = f.child<QLabel>("LbT3HM");
    const auto show = [panel, t3](const QString& reading) {
        panel->setText(reading);
        t3->setText(reading + QStringLiteral("\r\n54%"));
        runEventLoop(20);
    };
    show(QStringLiteral("37,5°C"));  // the first sample lays the panels out
    EventCounter layouts(&w, QEvent::LayoutRequest);

    const QStringList readings{QStringLiteral("37,1°C"), QStringLiteral("38,8°C"), QStringLiteral("37°C"),
                               QStringLiteral("11,1°C"), QStringLiteral("30,0°C")};
    for (const QString& reading : readings) show(reading);
    QCOMPARE(layouts.count, 0);

    panel->setText(QStringLiteral("-1234,56°C"));
    runEventLoop(50);
    QVERIFY2(panel->width() >= panel->sizeHint().width(),
             qPrintable(QStringLiteral("%1 px for a reading of %2 px").arg(panel->width()).arg(panel->sizeHint().width())));
}

void WindowViewTest::statusTextTooLongEndsInAnEllipsis()
{
    WindowFixture f;
    TForm1& w = f.open();
    showAt(w, QSize(584, 703));
    auto* panel = f.child<ElidedLabel>("StatusPanel1");
    const auto tooltipShown = [panel] {
        QHelpEvent asked(QEvent::ToolTip, QPoint(5, 5), panel->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(panel, &asked);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    const QString whole = QStringLiteral("Значения HeaterRise, LineNoisePercent раздела [Watch] из файла настроек "
                                         "не подходят, взяты значения по умолчанию");
    panel->setText(whole);
    QVERIFY(panel->elided());
    QCOMPARE(panel->text(), whole);
    QCOMPARE(tooltipShown(), whole);

    panel->setText(QStringLiteral("Порт открыт"));
    QVERIFY(!panel->elided());
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    QCOMPARE(tooltipShown(), QString());
}

void WindowViewTest::floatingWindowGoesWithThePointer_data()
{
    QTest::addColumn<PointerAway>("away");
    QTest::newRow("to the empty area below the legend") << PointerAway::BelowTheLegend;
    QTest::newRow("out of the window") << PointerAway::OutOfTheWindow;
    QTest::newRow("a modal dialog opens") << PointerAway::ModalDialog;
}

void WindowViewTest::floatingWindowGoesWithThePointer()
{
    QFETCH(PointerAway, away);
    WindowFixture f;
    f.writeConfig("[Temperature]\r\nShowWindow=1\r\n");
    TForm1& w = f.open();
    showAt(w, QSize(584, 703));
    for (int i = 0; i < 20; ++i) {
        const auto bytes = encodeFrame(0x02, 600, 585, 542, 0, false);
        w.ParsingUartStr(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + kPlainFrameLength));
    }
    auto* chart = f.child<TGraphM>("GraphM1");
    auto* hint = w.findChild<QWidget*>(QStringLiteral("FormHint"));
    const QPoint overTheNewest = pixelOf(chart, 148.8, 40);
    QTest::mouseMove(chart, overTheNewest);
    QTRY_VERIFY(hint->isVisible());

    QWidget elsewhere;
    QColorDialog dialog(&w);
    switch (away) {
    case PointerAway::BelowTheLegend: {
        auto* legend = f.child<QWidget>("Panel4");
        const QPoint below = legend->mapTo(&w, QPoint(legend->width() / 2, legend->height() + 10));
        QCOMPARE(w.childAt(below)->metaObject()->className(), "QWidget");  // no control there
        QTest::mouseMove(&w, below);
        break;
    }
    case PointerAway::OutOfTheWindow:
        elsewhere.setGeometry(w.geometry().translated(w.width() + 20, 0));
        elsewhere.show();
        QVERIFY(QTest::qWaitForWindowExposed(&elsewhere));
        QTest::mouseMove(&elsewhere, QPoint(10, 10));
        break;
    case PointerAway::ModalDialog:
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseMove(chart, overTheNewest + QPoint(1, 0));  // blocked: the window stays hidden
        break;
    }
    QTRY_VERIFY(!hint->isVisible());
}

void WindowViewTest::trayTooltipHasOneValuePerLine()
{
    WindowFixture f;
    TForm1& w = f.open();
    const auto bytes = encodeFrame(0x02, 600, 585, 542, 0, false);
    w.ParsingUartStr(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + kPlainFrameLength));
    const QStringList lines = w.trayIcon()->hint().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 4);  // T1, T2, T3 and the humidity under T3
    QVERIFY(lines[0].startsWith(QStringLiteral("T1=")));
    QVERIFY(lines[1].startsWith(QStringLiteral("T2=")));
    QVERIFY(lines[2].startsWith(QStringLiteral("T3=")));
    QVERIFY(!w.trayIcon()->hint().contains(QLatin1Char('\r')));
}

QTEST_MAIN(WindowViewTest)
#include "window_view_test.moc"
