// SPDX-License-Identifier: GPL-3.0-or-later
// The history window: a gap is empty pixels, the tool's PNG is the widget's
// picture, and a load runs in the background, can be cancelled, and fills
// the chart and the summary.

#include "core/history/record_line.h"
#include "core/overview/history_loader.h"
#include "test_dialogs.h"
#include "ui/overview/history_chart.h"
#include "ui/overview/history_window.h"

#include <QImage>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <fstream>

namespace incubator {
namespace {

// Four clearly different colours, so that a curve can be recognised in a picture by exact pixel
// value.
const QColor kT1(255, 0, 0), kT2(0, 0, 255), kT3(0, 160, 0), kHumidity(255, 0, 255);

// Sets only the four curve colours; the other members keep their defaults.
HistoryColours testColours()
{
    HistoryColours colours;
    colours.t1 = kT1;
    colours.t2 = kT2;
    colours.t3 = kT3;
    colours.humidity = kHumidity;
    return colours;
}

// Seconds [0, 100) and [400, 500) of a day, one sample a second.
std::string linesWithGap(int day = 14)
{
    std::string text;
    for (int s = 0; s < 500; ++s) {
        // Leaves out 300 of the 500 seconds, so each call gives 200 lines. The last one before the
        // gap is at 12:01:39 and the first after it at 12:06:40.
        if (s >= 100 && s < 400) continue;
        const double t1 = 37.5 + (s % 7) / 10.0;
        text += recordLine(RecordFields{t1, t1 - 1, 29.0, 55 + s % 3, std::uint8_t(s % 2 ? 0x02 : 0)}, 1,
                           LocalDateTime{2026, 12, day, 12, s / 60, s % 60}) + "\r\n";
    }
    return text;
}

// Draws into a fixed pixel format, so that two pictures of the same size can be compared directly.
QImage rendered(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_RGB32);
    widget.render(&image);
    return image;
}

// Counts exact matches over the full height, in the columns from `fromX` up to but not including
// `toX`.
int pixelsOf(const QImage& image, const QColor& colour, int fromX, int toX)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = fromX; x < toX; ++x) count += image.pixelColor(x, y) == colour;
    return count;
}

void writeFile(const QString& path, const std::string& text)
{
    // Binary mode keeps the CR LF endings as they are. The temporary stream is destroyed at the
    // end of the statement, so the file is closed before anything reads it.
    std::ofstream(path.toStdString(), std::ios::binary) << text;
}

}  // namespace

class HistoryWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Runs before each test function. Changing the variable is not enough by itself: tzset()
        // makes the C library take up the new zone for local times.
        qputenv("TZ", "UTC");
        tzset();
    }

    void aGapIsEmptyPixels()
    {
        auto store = std::make_shared<HistoryStore>(loadDayText(linesWithGap()).store);
        HistoryChart chart;
        // The plot is the width less 46 px on the left and 36 px on the right. With 500 px for 500
        // seconds, second s falls at column 46 + s.
        chart.resize(46 + 500 + 36, 300);  // one second a pixel
        chart.setColours(testColours());
        chart.setStore(store);
        chart.setView({0, 500});
        const QImage image = rendered(chart);
        const int plotLeft = 46;
        for (const QColor& colour : {kT1, kT2, kT3, kHumidity}) {
            QVERIFY(pixelsOf(image, colour, plotLeft + 5, plotLeft + 95) > 0);
            // The checks stay a little away from the gap's edges, because the end of a curve may
            // touch the border column.
            QCOMPARE(pixelsOf(image, colour, plotLeft + 101, plotLeft + 399), 0);
            QVERIFY(pixelsOf(image, colour, plotLeft + 405, plotLeft + 495) > 0);
        }
        // Zoomed out so far that the gap is a few columns: still empty.
        chart.resize(46 + 250 + 36, 300);
        // At two seconds a column the gap from 100 to 400 covers plot columns 50 to 200, so the
        // check starts at 51 and stops before 199.
        chart.setView({0, 500});  // two seconds a column
        const QImage narrow = rendered(chart);
        QCOMPARE(pixelsOf(narrow, kT1, plotLeft + 51, plotLeft + 199), 0);
        QVERIFY(pixelsOf(narrow, kT1, plotLeft, plotLeft + 49) > 0);
    }

    void plotDrawsWhatTheWidgetDraws()
    {
        QTemporaryDir dir;
        const QString day = dir.filePath(QStringLiteral("2026-12-14.txt"));
        writeFile(day, linesWithGap());
        const QString png = dir.filePath(QStringLiteral("plot.png"));
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The tool runs as a process of its own and must work in the same time zone as this one.
        env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral(INCUBATOR_TOOL_PATH),
                   {QStringLiteral("plot"), day, QStringLiteral("--png"), png, QStringLiteral("--size"),
                    QStringLiteral("640x300"), QStringLiteral("--from"), QStringLiteral("2026-12-14 12:00:30"),
                    QStringLiteral("--to"), QStringLiteral("2026-12-14 12:07:00")});
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitCode(), 0);
        // Brings the PNG to the format rendered() uses, so that the final comparison is about
        // pixels and not about storage format.
        const QImage fromTool = QImage(png).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(fromTool.size(), QSize(640, 300));

        LoadControl control;
        auto store = std::make_shared<HistoryStore>(loadDayFiles({day.toStdString()}, control).store);
        HistoryChart chart;
        chart.resize(640, 300);
        // No colours are set here, so the tool's picture has to match the chart's default ones.
        chart.setStore(store);
        // The view is given in seconds on the samples' own scale. The data starts at 12:00:00, so
        // 12:00:30 is 30 seconds in, and 12:07:00 is 420, which makes the span 390.
        const double from = 30 - store->samples().front().second;
        chart.setView({from, from + 390});
        QCOMPARE(rendered(chart), fromTool);
    }

    void loadsInTheBackgroundAndCancels()
    {
        QTemporaryDir dir;
        std::string big;
        // Forty copies of 200 lines in each of four files make 32,000 lines, to give the load real
        // work before it is cancelled.
        for (int i = 0; i < 40; ++i) big += linesWithGap();
        for (int day = 10; day <= 13; ++day) writeFile(dir.filePath(QStringLiteral("2026-12-%1.txt").arg(day)), big);
        TestDialogs dialogs;
        HistoryWindow window(HistoryWindowSetup{dir.path().toStdString(), std::nullopt, {}, {}, &dialogs});
        window.load(dir.path().toStdString());
        window.cancelLoad();
        // Keeps handling events until the load has ended, since the cancelled load finishes in the
        // background. Afterwards the chart must hold no store at all, not a partly filled one.
        QTRY_VERIFY(!window.loading());
        QCOMPARE(window.statusText(), QStringLiteral("Загрузка отменена."));
        QVERIFY(!window.chart()->store());
    }

    void loadFillsChartAndSummary()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("2026-12-14.txt")), linesWithGap(14));
        // The first line is no valid record, so it must be skipped and counted against this file
        // without stopping the load. The two days still give 2 × 200 = 400 lines.
        writeFile(dir.filePath(QStringLiteral("2026-12-15.txt")), "garbage\r\n" + linesWithGap(15));
        writeFile(dir.filePath(QStringLiteral("recorder.events")),
                  "2026-12-15 12:00:10\tport\tНе совпадает контрольная сумма.\n"
                  "2026-12-15 12:00:20\tT1\tЗа пределами допустимых значений!\n");
        // Declared before the window, which receives a pointer to it, so it is destroyed after the
        // window.
        TestDialogs dialogs;
        const AlarmThresholds thresholds{378, 374, 0, 0, 60, 40};
        HistoryWindow window(HistoryWindowSetup{dir.path().toStdString(), std::nullopt, thresholds, {}, &dialogs});
        window.show();
        window.load(dir.path().toStdString());
        QTRY_VERIFY(!window.loading());
        QVERIFY2(window.statusText().contains(QStringLiteral("Строк: 400, дней: 2")), qPrintable(window.statusText()));
        QVERIFY(window.statusText().contains(QStringLiteral("Пропущено строк: 1 (2026-12-15.txt: 1)")));
        QVERIFY(window.chart()->store());
        QCOMPARE(window.chart()->store()->events().size(), std::size_t(2));
        QCOMPARE(window.summaryTable()->rowCount(), 2);
        QCOMPARE(window.summaryTable()->item(1, 0)->text(), QStringLiteral("2026-12-15"));
        // Rows follow the dates, so row 1 is the 15th. The garbage line and both events belong to
        // that day only, and the 14th must show 0 in the same column.
        QCOMPARE(window.summaryTable()->item(1, 14)->text(), QStringLiteral("1"));
        QCOMPARE(window.summaryTable()->item(0, 14)->text(), QStringLiteral("0"));
        QVERIFY(window.summaryAsCsv().startsWith(QStringLiteral("День;Строк;")));
        QVERIFY(window.summaryAsText().contains(QStringLiteral("2026-12-15")));
    }
};

}  // namespace incubator

// Stands outside the namespace because it defines main(), hence the qualified class name.
QTEST_MAIN(incubator::HistoryWindowTest)
#include "history_window_test.moc"
