// SPDX-License-Identifier: GPL-3.0-or-later
// The threshold edits' event filter on a window that is destroyed: the
// edits' last events come while they are no longer edits. Built with the
// sanitizer's check of downcasts, which stops the test at a wrong one.

#include "ui/alarms/threshold_edits.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace incubator;

class ThresholdEditsTest : public QObject {
    Q_OBJECT
private slots:
    void aDestroyedWindowLeavesTheFilterQuiet();
};

void ThresholdEditsTest::aDestroyedWindowLeavesTheFilterQuiet()
{
    QStringList said;
    auto window = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(window.get());
    std::array<QLineEdit*, 6> edits{};
    for (QLineEdit*& edit : edits) {
        edit = new QLineEdit;
        edit->setProperty(kTagProperty, kThresholdEditTag);
        column->addWidget(edit);
    }
    const auto say = [&said](const QString& text) { said << text; };
    new ThresholdEdits(*window, edits, {say, say}, window.get());
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    edits[0]->setFocus();
    QTest::keyClicks(edits[0], QStringLiteral("60.0"));
    QCOMPARE(edits[0]->text(), QStringLiteral("60,0"));

    window.reset();
    QCOMPARE(said, QStringList());
}

QTEST_MAIN(ThresholdEditsTest)
#include "threshold_edits_test.moc"
