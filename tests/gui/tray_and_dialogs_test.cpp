// SPDX-License-Identifier: GPL-3.0-or-later
// The platform's side of the texts: line breaks for Qt's tray, balloons that
// wait for the tray to place the icon, Qt's own texts in Russian and message
// boxes wide enough for their captions.

#include "ui/common/user_dialogs.h"
#include "ui/window/tray_icon.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

using namespace incubator;

using OpenBox = std::function<void(UserDialogs&)>;
// The "open" column of the message box test carries this function type inside a QVariant, which
// needs the type declared to Qt's meta-object system, at global scope.
Q_DECLARE_METATYPE(OpenBox)

namespace {

// One Cyrillic letter anywhere is enough, so mixed texts pass; an empty text gives false.
bool isCyrillic(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
}

}  // namespace

class TrayAndDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void lineBreaksForQt_data();
    void lineBreaksForQt();
    void balloonsWaitForThePlacedIcon();
    void balloonsGoOutWhenTheWaitRunsOut();
    void qtTextsAreRussian_data();
    void qtTextsAreRussian();
    void messageBoxesShowTheirCaptionWhole_data();
    void messageBoxesShowTheirCaptionWhole();
};

void TrayAndDialogsTest::initTestCase()
{
    QApplication::setApplicationDisplayName(QStringLiteral("Инкубатор"));
    // Both the translated texts and the Russian button names below depend on this. When it fails
    // here, QtTest skips the test functions instead of failing them one by one.
    QVERIFY2(installQtTranslations(*qApp), "qtbase_ru.qm (Debian package qt6-translations-l10n) is missing");
}

void TrayAndDialogsTest::lineBreaksForQt_data()
{
    QTest::addColumn<QString>("windowsText");
    QTest::addColumn<QString>("qtText");
    // Holds both kinds of break: a lone \r and the pair \r\n each become a single \n, so the four
    // values stay four lines with no blank one between.
    QTest::newRow("tooltip") << "T1=37,5°C\rT2=37,5°C\rT3=30,1°C\r\n56%" << "T1=37,5°C\nT2=37,5°C\nT3=30,1°C\n56%";
    QTest::newRow("no-data balloon") << "Нет данных от инкубатора.\rНе открыт ком порт \"COM1\"."
                                     << "Нет данных от инкубатора.\nНе открыт ком порт \"COM1\".";
    QTest::newRow("one line") << "Не могу открыть порт: COM1" << "Не могу открыть порт: COM1";
}

void TrayAndDialogsTest::lineBreaksForQt()
{
    QFETCH(QString, windowsText);
    QFETCH(QString, qtText);
    QCOMPARE(withQtLineBreaks(windowsText), qtText);
}

void TrayAndDialogsTest::balloonsWaitForThePlacedIcon()
{
    bool placed = false;
    QStringList shown;
    // The queue reads the flag through a reference, so setting it later is seen without another
    // call. The one-minute limit is far beyond this test's waits, which leaves the flag as the
    // only thing that can release the balloons.
    BalloonQueue queue([&placed] { return placed; }, [&shown](const TrayBalloon& b) { shown << b.text; },
                       std::chrono::minutes(1));
    queue.post({QStringLiteral("Внимание!"), QStringLiteral("first"), QSystemTrayIcon::Warning, 50000});
    queue.post({QStringLiteral("Внимание!"), QStringLiteral("second"), QSystemTrayIcon::Warning, 10000});
    QTest::qWait(200);
    QVERIFY(shown.isEmpty());

    placed = true;
    QTRY_COMPARE(shown, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    queue.post({QStringLiteral("Внимание!"), QStringLiteral("third"), QSystemTrayIcon::Warning, 10000});
    // No event loop runs between the post and this check, so the third balloon must be shown
    // inside post itself.
    QCOMPARE(shown.size(), 3);  // once placed, at once
}

void TrayAndDialogsTest::balloonsGoOutWhenTheWaitRunsOut()
{
    QStringList shown;
    // The icon is never reported as placed, so only the 200 ms limit can let the first balloon
    // out.
    BalloonQueue queue([] { return false; }, [&shown](const TrayBalloon& b) { shown << b.text; },
                       std::chrono::milliseconds(200));
    queue.post({QStringLiteral("Внимание!"), QStringLiteral("first"), QSystemTrayIcon::Warning, 50000});
    QVERIFY(shown.isEmpty());
    QTRY_COMPARE(shown, QStringList{QStringLiteral("first")});
    queue.post({QStringLiteral("Внимание!"), QStringLiteral("second"), QSystemTrayIcon::Warning, 10000});
    // Checked without waiting: once the limit has run out, later balloons are no longer held,
    // though the icon is still not placed.
    QCOMPARE(shown.size(), 2);
}

// Context and source must both match Qt's own strings exactly, ampersand included, since the
// lookup goes by the pair.
void TrayAndDialogsTest::qtTextsAreRussian_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::newRow("message box: Yes") << "QPlatformTheme" << "&Yes";
    QTest::newRow("message box: Cancel") << "QPlatformTheme" << "Cancel";
    QTest::newRow("colour dialog") << "QColorDialog" << "Select Color";
    QTest::newRow("font dialog") << "QFontDialog" << "Select Font";
    QTest::newRow("file dialog") << "QFileDialog" << "Look in:";
    QTest::newRow("edit field menu") << "QLineEdit" << "&Copy";
    QTest::newRow("history list menu") << "QWidgetTextControl" << "Select All";
}

void TrayAndDialogsTest::qtTextsAreRussian()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    // For an unknown pair translate returns the source text itself, whose Latin letters then fail
    // the Cyrillic check.
    const QString translated = QCoreApplication::translate(context.toLatin1().constData(), source.toLatin1().constData());
    QVERIFY2(isCyrillic(translated), qPrintable(translated));
}

void TrayAndDialogsTest::messageBoxesShowTheirCaptionWhole_data()
{
    using Open = OpenBox;
    QTest::addColumn<Open>("open");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("close question") << Open([](UserDialogs& d) {
        d.ask(nullptr, QStringLiteral("Завершение работы"), QStringLiteral("Сохранить статистику?"), true);
    }) << "Завершение работы — Инкубатор" << QStringList{"&Да", "&Нет", "Отмена"};
    QTest::newRow("error") << Open([](UserDialogs& d) { d.showError(nullptr, QStringLiteral("Ошибка!")); })
                           << "Инкубатор" << QStringList{"OK"};
    QTest::newRow("message") << Open([](UserDialogs& d) { d.showMessage(nullptr, QStringLiteral("Готово")); })
                             << "Инкубатор" << QStringList{"OK"};
}

void TrayAndDialogsTest::messageBoxesShowTheirCaptionWhole()
{
    QFETCH(OpenBox, open);
    QFETCH(QString, caption);
    QFETCH(QStringList, buttons);
    int width = 0;
    QStringList shownButtons;
    // Opening a box blocks in its own event loop, so the inspection is queued beforehand and runs
    // inside that loop. The locals captured by reference are still alive then.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        width = box->width();
        for (QAbstractButton* button : box->buttons()) shownButtons << button->text();
        // Ends the box's loop; without it the call to open below would not return.
        box->done(0);
    });
    QtUserDialogs dialogs;
    open(dialogs);

    // Measures the caption in the bold title bar font, since the box's own text font could give a
    // smaller width. A caption of 250 px, for example, needs a box at least 350 px wide.
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    const int captionWidth = QFontMetrics(titleFont).horizontalAdvance(caption);
    const int titleBarButtons = 100;  // icon, minimize, maximize, close
    QVERIFY2(width >= captionWidth + titleBarButtons, qPrintable(QStringLiteral("box %1 px wide").arg(width)));
    // Both lists are sorted because the order of the buttons may differ by platform; only the set
    // of texts counts.
    shownButtons.sort();
    buttons.sort();
    QCOMPARE(shownButtons, buttons);
}

QTEST_MAIN(TrayAndDialogsTest)
#include "tray_and_dialogs_test.moc"
