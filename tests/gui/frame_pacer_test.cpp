// SPDX-License-Identifier: GPL-3.0-or-later
// The window's repaints are paced: a burst of changes is drawn at most once
// per interval, and the last change is always drawn.

#include "ui/common/frame_pacer.h"

#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

using namespace incubator;

namespace {

constexpr int kInterval = 50;

class CountingWidget : public QWidget {
public:
    int paints = 0;
    int drawnGeneration = -1;
    int generation = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        drawnGeneration = generation;
    }
};

}  // namespace

class FramePacerTest : public QObject {
    Q_OBJECT
private slots:
    void burstIsDrawnAtMostOncePerIntervalAndItsLastChangeIsDrawn();
};

void FramePacerTest::burstIsDrawnAtMostOncePerIntervalAndItsLastChangeIsDrawn()
{
    CountingWidget window;
    window.resize(200, 100);
    new FramePacer(window, kInterval);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(window.paints > 0);
    window.paints = 0;

    // Changes every 5 ms for 400 ms, as samples far faster than anyone reads.
    QElapsedTimer burst;
    burst.start();
    while (burst.elapsed() < 400) {
        ++window.generation;
        window.update();
        QTest::qWait(5);
    }
    const qint64 burstMs = burst.elapsed();

    QTRY_COMPARE(window.drawnGeneration, window.generation);
    // Without pacing every change would be drawn: about 80 paints.
    QVERIFY2(window.paints <= burstMs / kInterval + 2, qPrintable(QString::number(window.paints)));
}

QTEST_MAIN(FramePacerTest)
#include "frame_pacer_test.moc"
