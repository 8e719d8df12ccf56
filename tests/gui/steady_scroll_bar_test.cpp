// SPDX-License-Identifier: GPL-3.0-or-later
// A steady scroll bar puts itself together from pictures the style drew
// before; it must look exactly as a plain scroll bar in the same state, at
// every slider place, while the slider is pressed and when disabled.

#include "ui/common/steady_scroll_bar.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <memory>

using namespace incubator;

namespace {

struct BarState {
    int minimum = 0;
    int maximum = 0;
    int pageStep = 1;
    int value = 0;
    bool enabled = true;
};

void apply(QScrollBar& bar, const BarState& state)
{
    bar.setRange(state.minimum, state.maximum);
    bar.setPageStep(state.pageStep);
    bar.setValue(state.value);
    bar.setEnabled(state.enabled);
}

QImage picture(QScrollBar& bar)
{
    QCoreApplication::processEvents();  // the steady bar looks at changes when the loop comes round
    return bar.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

class SteadyScrollBarTest : public QObject {
    Q_OBJECT
private slots:
    void looksAsAPlainBar_data();
    void looksAsAPlainBar();
};

void SteadyScrollBarTest::looksAsAPlainBar_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<QSize>("size");
    for (const QString& style : QStyleFactory::keys()) {
        const QByteArray name = style.toLatin1();
        QTest::newRow(name + " horizontal") << style << Qt::Horizontal << QSize(421, 16);
        QTest::newRow(name + " vertical") << style << Qt::Vertical << QSize(16, 230);
    }
}

void SteadyScrollBarTest::looksAsAPlainBar()
{
    QFETCH(QString, style);
    QFETCH(Qt::Orientation, orientation);
    QFETCH(QSize, size);
    const std::unique_ptr<QStyle> theStyle(QStyleFactory::create(style));
    SteadyScrollBar steady(orientation);
    QScrollBar plain(orientation);
    for (QScrollBar* bar : {static_cast<QScrollBar*>(&steady), &plain}) {
        bar->setStyle(theStyle.get());
        bar->resize(size);
    }

    // A growing history followed to its end, a jump back, the ends, a
    // disabled bar, and back to a state drawn before.
    std::vector<BarState> states;
    for (int lines = 0; lines < 400; lines += 37) states.push_back({0, lines, 20, lines});
    states.push_back({0, 5000, 20, 1200});
    states.push_back({0, 5000, 20, 0});
    states.push_back({0, 5000, 20, 2600, false});
    states.push_back({0, 0, 20, 0, false});
    states.push_back({0, 5000, 20, 4999});
    states.push_back({0, 5000, 20, 5000});
    states.push_back({0, 370, 20, 370});
    states.push_back({0, 5000, 20, 2500});
    for (const BarState& state : states) {
        apply(steady, state);
        apply(plain, state);
        QCOMPARE(picture(steady), picture(plain));
    }

    // Pressed on the slider, on an arrow, and let go again.
    const QPoint arrow = orientation == Qt::Horizontal ? QPoint(size.width() - 4, size.height() / 2)
                                                       : QPoint(size.width() / 2, size.height() - 4);
    for (const QPoint at : {plain.rect().center(), arrow}) {
        for (QScrollBar* bar : {static_cast<QScrollBar*>(&steady), &plain}) QTest::mousePress(bar, Qt::LeftButton, {}, at);
        QCOMPARE(picture(steady), picture(plain));
        for (QScrollBar* bar : {static_cast<QScrollBar*>(&steady), &plain}) QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
        QCOMPARE(picture(steady), picture(plain));
    }
}

QTEST_MAIN(SteadyScrollBarTest)
#include "steady_scroll_bar_test.moc"
