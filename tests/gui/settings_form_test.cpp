// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog: what it shows on opening, what "Да" stores and hands
// the window, what any other way of closing leaves alone, and the test
// playback of the alarm sound.

#include "window_fixture.h"

#include "core/settings/autorun.h"
#include "ui/alarms/alarm_signalling.h"
#include "ui/settings/settings_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <sys/stat.h>

using namespace incubator;

// Checks the settings dialog at two levels. DialogFixture builds the dialog alone on scratch
// paths, so a test can compare the exact bytes of the configuration file, the autorun entry, and
// the signal sent on confirmation. The later tests open the dialog from the real window through
// withSettingsDialog and then read the window's runtime settings, timers and alarm enables. Both
// levels record sounds and messages instead of playing or showing them. The metatype declaration
// lets the confirmed settings travel in a QVariant, which is how the signal spy stores and returns
// them.
Q_DECLARE_METATYPE(incubator::ConfirmedSettings)

namespace {

// Reads without text translation, so CRLF and LF endings stay distinguishable in the comparisons.
// A file that cannot be opened gives an empty array, the same as an empty file; tests that care
// about existence ask QFile::exists instead.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A dialog on a scratch configuration file and autorun entry.
struct DialogFixture {
    // Members are destroyed in reverse order: the spy goes first, then the form, and only then the
    // sound and the dialogs the form was given by reference and pointer. Moving form above them
    // would leave it holding dead objects during its destruction.
    QTemporaryDir dir;
    TestDialogs dialogs;
    RecordedSound sound;
    std::unique_ptr<TFormSettings> form;
    // Counts the confirmations of the dialog opened last; open() replaces it together with the
    // form, so counts do not carry over.
    std::unique_ptr<QSignalSpy> confirmed;

    QString configPath() const { return dir.filePath(QStringLiteral("monitor.ini")); }
    // The first part is the executable the dialog takes for its own, the second the desktop entry
    // it reads and writes. Neither the entry nor its folder exists at first, so autorun starts out
    // off.
    AutorunPlace place() const
    {
        const QString entry = dir.filePath(QStringLiteral("autostart/incubator-monitor.desktop"));
        return {"/opt/incubator/incubator-monitor", entry.toStdString()};
    }
    // Replaces the whole file and writes the bytes as given, so a test chooses the line endings
    // itself. Call it before open(), since the dialog is expected to show the values stored when
    // it opens.
    void writeConfig(const QByteArray& text)
    {
        QFile file(configPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // The argument stands for the sound the program is using now, which is handed in separately
    // from the configuration file. Calling open() again builds a fresh dialog on the same paths,
    // which is how a test sees what a reopened dialog would show.
    TFormSettings& open(const std::string& alarmSoundFile = "Windows XP - ошибка.wav")
    {
        form = std::make_unique<TFormSettings>(
            SettingsFormContext{configPath().toStdString(), place(), alarmSoundFile, &dialogs}, sound);
        // Attached before the form is shown, so no confirmation can be missed.
        confirmed = std::make_unique<QSignalSpy>(form.get(), &TFormSettings::confirmed);
        form->show();
        return *form;
    }
    // Looks a control up by its object name, which is therefore part of what these tests depend
    // on. A wrong name or type gives a null pointer.
    template <typename T>
    T* child(const char* name) const
    {
        return form->findChild<T*>(QString::fromLatin1(name));
    }
    QCheckBox* box(const char* name) const { return child<QCheckBox>(name); }
    // Needs at least one confirmation: the tests compare the spy's size with 1 before calling it.
    ConfirmedSettings lastConfirmed() const { return confirmed->last().at(0).value<ConfirmedSettings>(); }
};

// Opens "Настройки" → "Настройки" in the window, lets `operate` work the
// dialog, and closes it unconfirmed if it is still open.
void withSettingsDialog(WindowFixture& f, const std::function<void(TFormSettings&)>& operate)
{
    // Set from inside the callback, so a menu action that opens no dialog fails the test instead
    // of skipping its checks unnoticed.
    bool opened = false;
    // Queued before the action is triggered, because trigger() does not return until the modal
    // dialog closes. The zero timer fires in the dialog's own event loop, when the dialog is
    // already the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TFormSettings*>(QApplication::activeModalWidget());
        if (form == nullptr) return;
        opened = true;
        operate(*form);
        // A confirmed dialog has hidden itself by now. One kept open by an error, or never
        // confirmed, must be rejected here, or trigger() below would never return.
        if (form->isVisible()) form->reject();
    });
    f.child<QAction>("NSettings")->trigger();
    QVERIFY(opened);
}

// The counterpart of DialogFixture::child for a dialog the window owns, where a test has only the
// reference passed to its callback.
template <typename T>
T* control(TFormSettings& form, const char* name)
{
    return form.findChild<T*>(QString::fromLatin1(name));
}

// The click is handled before this returns, so a caller can check straight afterwards whether the
// dialog has closed or stayed open.
void confirm(TFormSettings& form) { control<QPushButton>(form, "Button1")->click(); }

}  // namespace

// Qt Test runs the private slots in the order declared, except that initTestCase runs before them
// all wherever it stands. The slot ending in _data supplies the rows for the test of the same
// name.
class SettingsFormTest : public QObject {
    Q_OBJECT
private slots:
    void opensWithEveryDefaultWithoutAFile();
    void laidOutSizeGrowsOnlyToFitItsTexts();
    void opensWithTheStoredValues();
    void numberBoxesTakeOnlyWholeNumbersInRange();
    void noDataBoxEnablesAndClearsTheSoundBox();
    void minutesLabelTurnsRedAtZero();
    void confirmingStoresEveryOptionAndHandsThemOver();
    void closingAnyOtherWayChangesNothing_data();
    void closingAnyOtherWayChangesNothing();
    void anotherCopysAutorunShowsOffAndIsRemoved();
    void refusedConfigurationWriteKeepsTheDialogAndTheFile();
    void refusedAutorunAppliesOnlyTheOptions();
    void chooseSoundFileChangesOnlyTheBox();
    void playButtonRepeatsUntilReleased();
    void earlyWarningsAreShownAndStoredInTheirSection();

    // The dialog in the window.
    void initTestCase();
    void minutesStopAndStartTheSaveTimer();
    void confirmationAppliesAtOnce();
    void refusedAutorunLeavesSoundAndMenuMark();
    void cancelledDialogChangesNothingInTheWindow();
    void testPlaybackUsesTheAlarmSound();

private:
    // Shared by every window test of the run, so whatever one test leaves in it is seen by the
    // next. It is removed with the test object.
    QTemporaryDir xdgConfigHome_;
};

// These are the defaults of a first start: 7 of the 15 check boxes are on and the other 8 off. The
// total is checked as well, so a box added to the dialog must be entered here deliberately.
void SettingsFormTest::opensWithEveryDefaultWithoutAFile()
{
    DialogFixture f;
    TFormSettings& form = f.open();
    QCOMPARE(form.windowTitle(), QStringLiteral("Настойки"));
    const QStringList on = {QStringLiteral("ChBxOkruglenie"),       QStringLiteral("ChBoxT1_en"),
                            QStringLiteral("ChBoxT2_en"),           QStringLiteral("ChBoxHM_en"),
                            QStringLiteral("ChBoxWatchHeater"),     QStringLiteral("ChBoxWatchHumidifier"),
                            QStringLiteral("ChBoxWatchEmergency")};
    for (QCheckBox* box : form.findChildren<QCheckBox*>())
        QVERIFY2(box->isChecked() == on.contains(box->objectName()), qPrintable(box->objectName()));
    QCOMPARE(form.findChildren<QCheckBox*>().size(), 15);
    // Disabled because the no-data box it depends on is off by default.
    QVERIFY(!f.box("SignalOffDataSound")->isEnabled());
    QCOMPARE(f.child<QSpinBox>("EditTimSound")->value(), 3);
    QCOMPARE(f.child<QSpinBox>("Edit2")->value(), 10);
    // Ten minutes is not zero, so the label keeps the form's ordinary text colour rather than the
    // red of a switched-off save.
    QCOMPARE(f.child<QLabel>("Label3")->palette().color(QPalette::WindowText), form.palette().color(QPalette::WindowText));
    QCOMPARE(f.child<QLineEdit>("EditFileAlarmSound")->text(), QStringLiteral("Windows XP - ошибка.wav"));
    QVERIFY(!f.child<QTimer>("Timer1")->isActive());
    // Opening alone must not create the file; only a confirmation writes it.
    QVERIFY(!QFile::exists(f.configPath()));

    QCOMPARE(f.box("ChBoxVerSHT10")->toolTip(), f.box("ChBoxVerSHT10")->text());
    // The trailing space belongs to the expected text.
    QCOMPARE(f.box("ChBoxShowWinTemper")->text(), QStringLiteral("Показывать плавающее окно "));
    QCOMPARE(f.box("ChBoxT1_en")->text(), QString(QChar(0x0422)) + QLatin1Char('1'));  // Cyrillic Т
    QCOMPARE(f.box("ChBoxT2_en")->text(), QString(QChar(0x0422)) + QLatin1Char('2'));
    for (const char* name : {"Edit2", "Label3"})
        QCOMPARE(f.child<QWidget>(name)->toolTip(), QStringLiteral("0 - не сохранять"));
    QCOMPARE(f.child<QToolButton>("SpBtnFileAlarmSound")->text(), QStringLiteral("..."));
    QCOMPARE(f.child<QPushButton>("Button1")->text(), QStringLiteral("Да"));
}

// The base size is 334 by 403, and each dimension grows on its own: a size hint of 350 by 390
// would give 350 by 403. Fonts differ between machines, so the test compares with the hint instead
// of a fixed size.
void SettingsFormTest::laidOutSizeGrowsOnlyToFitItsTexts()
{
    DialogFixture f;
    TFormSettings& form = f.open();
    QVERIFY(form.width() >= 334 && form.height() >= 403);
    QCOMPARE(form.minimumSize(), form.maximumSize());  // a fixed border
    // Wider or taller than laid out only where a text needs it.
    QCOMPARE(form.size(), form.sizeHint().expandedTo(QSize(334, 403)));
    for (QWidget* widget : form.findChildren<QWidget*>()) {
        if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLabel*>(widget))
            QVERIFY2(widget->width() >= widget->minimumSizeHint().width(), qPrintable(widget->objectName()));
    }
}

// Most stored values are the opposite of their defaults, so a control that ignored the file would
// show up.
void SettingsFormTest::opensWithTheStoredValues()
{
    DialogFixture f;
    f.writeConfig("[ComPort1]\nOpenStart=1\nSignalOffData=1\nSignalOffDataSound=1\n"
                  "[Form]\nMinToTrey=1\nStartInTrey=1\n[Temperature]\nOkruglenie=0\nShowWindow=1\n"
                  "[Programm]\nSHT10=1\n[Alarm]\nT1_enable=0\nT2_enable=0\nHM_enable=0\nTimeSound=0\n"
                  "Sound=stored.wav\n[LogFile]\nTime=120\n");
    f.open("in use.wav");
    for (const char* name : {"ChBoxOpenComStart", "ChBoxSignalOffData", "SignalOffDataSound", "ChBoxMinToTrey",
                             "ChBoxStartInTrey", "ChBoxShowWinTemper", "ChBoxVerSHT10"})
        QVERIFY2(f.box(name)->isChecked(), name);
    for (const char* name : {"ChBxOkruglenie", "ChBoxT1_en", "ChBoxT2_en", "ChBoxHM_en", "ChBoxAutorun"})
        QVERIFY2(!f.box(name)->isChecked(), name);
    // Enabled because the stored no-data option is on.
    QVERIFY(f.box("SignalOffDataSound")->isEnabled());
    // Values beyond the spinners' ranges are shown at the nearest end.
    QCOMPARE(f.child<QSpinBox>("EditTimSound")->value(), 1);
    // The file holds 120 minutes and the box ends at 60; in the same way the stored 0 seconds
    // above is shown as 1.
    QCOMPARE(f.child<QSpinBox>("Edit2")->value(), 60);
    QCOMPARE(f.child<QLineEdit>("EditFileAlarmSound")->text(), QStringLiteral("in use.wav"));  // not the file's

    // A stored sound option counts for nothing while the no-data option is off: the box is shown
    // cleared as well as disabled.
    DialogFixture stale;
    stale.writeConfig("[ComPort1]\nSignalOffData=0\nSignalOffDataSound=1\n");
    stale.open();
    QVERIFY(!stale.box("SignalOffDataSound")->isChecked());
    QVERIFY(!stale.box("SignalOffDataSound")->isEnabled());
}

// Keys are typed one at a time, because the validator judges the text after each one. For "75" the
// 7 is accepted, 75 would exceed 60, so the 5 is dropped and 7 remains.
void SettingsFormTest::numberBoxesTakeOnlyWholeNumbersInRange()
{
    DialogFixture f;
    f.open();
    // A widget gets keyboard focus only in the active window, so the setFocus calls below depend
    // on this.
    QApplication::setActiveWindow(f.form.get());
    struct Typed {
        const char* box;
        const char* keys;
        int value;
    };
    // The order matters for EditTimSound: its "0" row expects the value from opening, 3, and so
    // must come before the rows that change it. In "100" the second zero would pass 99 and is
    // refused, which leaves 10.
    const Typed cases[] = {
        {"Edit2", "75", 7},       // the 5 would leave the range: refused
        {"Edit2", "60", 60},
        {"Edit2", "0", 0},
        {"Edit2", "-3", 3},       // no sign below the minimum 0
        {"Edit2", "1,5", 15},     // no decimals
        {"Edit2", "x4y", 4},
        {"EditTimSound", "0", 3}, // an invalid whole text goes back to the last value
        {"EditTimSound", "100", 10},
        {"EditTimSound", "99", 99},
    };
    for (const Typed& typed : cases) {
        auto* box = f.child<QSpinBox>(typed.box);
        box->setFocus();
        // With the old text selected, the first accepted key replaces it instead of being added to
        // it.
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(typed.keys));
        // Commits the typed text as leaving the box would; this is the step at which a lone 0,
        // below the minimum of 1, falls back to the last value.
        box->interpretText();
        QVERIFY2(box->value() == typed.value, typed.keys);
        if (typed.value == 99) {
            QTest::keyClick(box, Qt::Key_Up);  // the arrows stop at the ends too
            QCOMPARE(box->value(), 99);
        }
    }
}

// Turning the no-data box off clears the sound box, and turning it on again only enables it. The
// earlier tick does not come back.
void SettingsFormTest::noDataBoxEnablesAndClearsTheSoundBox()
{
    DialogFixture f;
    f.writeConfig("[ComPort1]\nSignalOffData=1\nSignalOffDataSound=1\n");
    f.open();
    QCheckBox* noData = f.box("ChBoxSignalOffData");
    QCheckBox* sound = f.box("SignalOffDataSound");
    noData->click();
    QVERIFY(!sound->isChecked());
    QVERIFY(!sound->isEnabled());
    noData->click();
    QVERIFY(sound->isEnabled());
    QVERIFY(!sound->isChecked());
}

// The colour must follow the value both on opening and on each change. The steps go 0, 5, 4, 0, so
// red appears at exactly zero and not merely on any decrease.
void SettingsFormTest::minutesLabelTurnsRedAtZero()
{
    DialogFixture f;
    f.writeConfig("[LogFile]\nTime=0\n");
    f.open();
    auto* label = f.child<QLabel>("Label3");
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::red));
    f.child<QSpinBox>("Edit2")->setValue(5);
    QCOMPARE(label->palette().color(QPalette::WindowText), f.form->palette().color(QPalette::WindowText));
    f.child<QSpinBox>("Edit2")->stepDown();
    QCOMPARE(label->palette().color(QPalette::WindowText), f.form->palette().color(QPalette::WindowText));
    f.child<QSpinBox>("Edit2")->setValue(0);
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::red));
}

// Each click flips a default: rounding and HM_en go off and the other six boxes go on. The
// expected file shows the result in full, including options nobody touched.
void SettingsFormTest::confirmingStoresEveryOptionAndHandsThemOver()
{
    DialogFixture f;
    f.writeConfig("; the operator's note\n[Alarm]\nT1_HI=385\n");
    TFormSettings& form = f.open();
    // ChBoxSignalOffData must come before SignalOffDataSound, since a disabled check box ignores
    // clicks.
    for (const char* name : {"ChBoxVerSHT10", "ChBoxAutorun", "ChBoxMinToTrey", "ChBoxSignalOffData",
                             "SignalOffDataSound", "ChBxOkruglenie", "ChBoxHM_en", "ChBoxShowWinTemper"})
        f.box(name)->click();
    f.child<QSpinBox>("Edit2")->setValue(5);
    f.child<QSpinBox>("EditTimSound")->setValue(7);
    f.child<QLineEdit>("EditFileAlarmSound")->setText(QStringLiteral("/sounds/bell.ogg"));
    f.child<QPushButton>("Button1")->click();

    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY(!form.isVisible());
    QVERIFY(f.dialogs.errors.isEmpty());
    // The operator's comment and the unrelated T1_HI line survive, new keys join the end of their
    // existing section, missing sections are appended, and the file keeps its LF endings. The
    // sound file is absent: it is handed over in the signal instead.
    QCOMPARE(contents(f.configPath()),
             QByteArray("; the operator's note\n[Alarm]\nT1_HI=385\nTimeSound=7\nT1_enable=1\nT2_enable=1\nHM_enable=0\n"
                        "\n[ComPort1]\nOpenStart=0\nSignalOffData=1\nSignalOffDataSound=1\n"
                        "\n[Form]\nStartInTrey=0\nMinToTrey=1\n\n[LogFile]\nTime=5\n"
                        "\n[Temperature]\nOkruglenie=0\nShowWindow=1\n\n[Programm]\nSHT10=1\n"
                        "\n[Watch]\nHeater=1\nHeaterMinutes=20\nHeaterRise=0,2\nHumidifier=1\nHumidifierMinutes=30\n"
                        "Emergency=1\nExposureLimit=0\nLineNoisePercent=5\n"));
    // Autorun has no key in the configuration; it lives only in the desktop entry.
    QVERIFY(autorunIsOn(f.place().executable, f.place().entry));
    QCOMPARE(f.confirmed->size(), 1);
    const ConfirmedSettings handed = f.lastConfirmed();
    QVERIFY(handed.complete);
    QCOMPARE(handed.alarmSoundFile, std::string("/sounds/bell.ogg"));
    QCOMPARE(handed.options.saveMinutes, 5);
    QCOMPARE(handed.options.soundSeconds, 7);
    QVERIFY(handed.options.minToTray && handed.options.showWindow && handed.options.sht10 && !handed.options.hmEnable);
    QVERIFY(f.sound.played.isEmpty());
}

void SettingsFormTest::closingAnyOtherWayChangesNothing_data()
{
    QTest::addColumn<int>("way");
    QTest::newRow("close box") << 0;
    QTest::newRow("Escape") << 1;
}

// Each kind of change is made first, including a running test playback, so that closing has
// something to discard. The autorun entry names another executable, which a confirmation with the
// box ticked would have replaced.
void SettingsFormTest::closingAnyOtherWayChangesNothing()
{
    QFETCH(int, way);
    DialogFixture f;
    const QByteArray before = "[LogFile]\nTime=10\n";
    f.writeConfig(before);
    writeAutorun("/elsewhere/incubator-monitor", f.place().entry);
    TFormSettings& form = f.open();
    f.box("ChBoxVerSHT10")->click();
    f.box("ChBoxAutorun")->click();
    f.child<QSpinBox>("Edit2")->setValue(0);
    f.child<QToolButton>("SpBtnPlayAlarm")->click();
    if (way == 0) form.close();
    else QTest::keyClick(&form, Qt::Key_Escape);

    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QCOMPARE(contents(f.configPath()), before);
    // The entry's command is read back with its quotation marks.
    QCOMPARE(readAutorun(f.place().entry), std::string("\"/elsewhere/incubator-monitor\""));
    QCOMPARE(f.confirmed->size(), 0);
    QVERIFY(!f.child<QTimer>("Timer1")->isActive());
}

// The box is ticked only when the entry names this very executable. An entry left by a copy
// elsewhere shows as off, and confirming with the box off deletes it.
void SettingsFormTest::anotherCopysAutorunShowsOffAndIsRemoved()
{
    DialogFixture f;
    writeAutorun("/moved/from/incubator-monitor", f.place().entry);
    f.open();
    QVERIFY(!f.box("ChBoxAutorun")->isChecked());
    f.child<QPushButton>("Button1")->click();
    QVERIFY(!QFile::exists(QString::fromStdString(f.place().entry.string())));

    // The same entry file with this program's own path reads as on in a newly built dialog.
    writeAutorun(f.place().executable, f.place().entry);
    f.open();
    QVERIFY(f.box("ChBoxAutorun")->isChecked());
}

// The file has no write bit: refused even for root.
void SettingsFormTest::refusedConfigurationWriteKeepsTheDialogAndTheFile()
{
    DialogFixture f;
    const QByteArray before = "[ComPort1]\nOpenStart=0\n";
    f.writeConfig(before);
    QVERIFY(::chmod(f.configPath().toLocal8Bit().constData(), 0444) == 0);
    TFormSettings& form = f.open();
    f.box("ChBoxOpenComStart")->click();
    f.box("ChBoxAutorun")->click();
    f.child<QPushButton>("Button1")->click();

    QCOMPARE(f.dialogs.errors, QStringList{QStringLiteral("Unable to write to ") + f.configPath()});
    QCOMPARE(contents(f.configPath()), before);
    // The configuration is written before autorun is touched, so a refused write leaves no entry
    // behind and sends no confirmation.
    QVERIFY(!QFile::exists(QString::fromStdString(f.place().entry.string())));
    QCOMPARE(f.confirmed->size(), 0);
    QVERIFY(form.isVisible());
}

// The reverse of the refused configuration write: the options are already stored when the entry
// fails. They are still handed over, but marked incomplete, and the dialog stays open.
void SettingsFormTest::refusedAutorunAppliesOnlyTheOptions()
{
    DialogFixture f;
    QFile blocker(f.dir.filePath(QStringLiteral("autostart")));  // a file where the folder should be
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TFormSettings& form = f.open();
    f.box("ChBoxAutorun")->click();
    f.child<QSpinBox>("Edit2")->setValue(0);
    f.child<QPushButton>("Button1")->click();

    QCOMPARE(f.dialogs.errors,
             QStringList{QStringLiteral("Failed to create key ") + QString::fromStdString(f.place().entry.string())});
    // A file created from nothing gets CRLF endings, unlike an existing LF file, which keeps its
    // own.
    QVERIFY(contents(f.configPath()).contains("[LogFile]\r\nTime=0\r\n"));
    QCOMPARE(f.confirmed->size(), 1);
    QVERIFY(!f.lastConfirmed().complete);
    QCOMPARE(f.lastConfirmed().options.saveMinutes, 0);
    QVERIFY(form.isVisible());
}

void SettingsFormTest::chooseSoundFileChangesOnlyTheBox()
{
    DialogFixture f;
    f.open("in use.wav");
    auto* edit = f.child<QLineEdit>("EditFileAlarmSound");
    edit->setText(QStringLiteral("typed.wav"));
    f.child<QToolButton>("SpBtnFileAlarmSound")->click();  // cancelled
    QCOMPARE(edit->text(), QStringLiteral("typed.wav"));
    // The chooser starts from the sound in use, not from the text typed into the box.
    QCOMPARE(f.dialogs.openPreset, QStringLiteral("in use.wav"));
    for (const char* pattern : {"*.wav", "*.oga", "*.ogg"}) QVERIFY(f.dialogs.openFilter.contains(QLatin1String(pattern)));

    f.dialogs.openPath = QStringLiteral("/usr/share/sounds/alarm.oga");
    f.child<QToolButton>("SpBtnFileAlarmSound")->click();
    QCOMPARE(edit->text(), QStringLiteral("/usr/share/sounds/alarm.oga"));
    // The chosen path is only a proposal in the box until the dialog is confirmed.
    QVERIFY(!QFile::exists(f.configPath()));
    QCOMPARE(f.confirmed->size(), 0);
}

// The first sound plays on the click itself, and the timer brings only the repeats. The interval
// is the seconds box times 1000, read again at each tick: after 3 becomes 5, the timer stays at
// 3000 until a tick sets 5000.
void SettingsFormTest::playButtonRepeatsUntilReleased()
{
    DialogFixture f;
    f.open();
    auto* play = f.child<QToolButton>("SpBtnPlayAlarm");
    auto* timer = f.child<QTimer>("Timer1");
    auto* seconds = f.child<QSpinBox>("EditTimSound");
    f.child<QLineEdit>("EditFileAlarmSound")->setText(QStringLiteral("bell.wav"));
    QVERIFY(play->isCheckable());

    play->click();
    QVERIFY(play->isChecked());
    QCOMPARE(f.sound.played, QStringList{QStringLiteral("bell.wav")});  // at once
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 3000);

    seconds->setValue(5);
    QCOMPARE(timer->interval(), 3000);  // from the next repeat on
    // Called directly, so the test need not wait three seconds for a real tick.
    f.form->Timer1Timer();  // the timer's tick
    QCOMPARE(f.sound.played.size(), 2);
    QCOMPARE(timer->interval(), 5000);

    play->click();
    QVERIFY(!play->isChecked());
    QVERIFY(!timer->isActive());
    QCOMPARE(f.sound.played.size(), 2);
}

// The autorun entry of the window's dialog goes to a scratch folder.
void SettingsFormTest::initTestCase()
{
    QVERIFY(xdgConfigHome_.isValid());
    // Must be set before a window opens its dialog, so that the window's autorun entry does not
    // land in the real user's folder. The dialog-only tests pass their own entry path and do not
    // depend on it.
    qputenv("XDG_CONFIG_HOME", xdgConfigHome_.path().toLocal8Bit());
}

// Zero minutes stops the running timer and a later non-zero value starts it again, without
// reopening the window. Five minutes become 5 * 60000 = 300000 ms.
void SettingsFormTest::minutesStopAndStartTheSaveTimer()
{
    WindowFixture f;
    f.open();
    auto* saveTimer = f.child<QTimer>("TimerSaveFile");
    QVERIFY(saveTimer->isActive());
    withSettingsDialog(f, [](TFormSettings& form) {
        control<QSpinBox>(form, "Edit2")->setValue(0);
        confirm(form);
    });
    QVERIFY(!saveTimer->isActive());
    QCOMPARE(f.window->runtime().AutoSaveMinutes, 0);
    QVERIFY(f.readConfig().contains(QStringLiteral("[LogFile]\r\nTime=0\r\n")));

    withSettingsDialog(f, [](TFormSettings& form) {
        control<QSpinBox>(form, "Edit2")->setValue(5);
        confirm(form);
    });
    QVERIFY(saveTimer->isActive());
    QCOMPARE(saveTimer->interval(), 5 * 60000);
    QCOMPARE(f.window->runtime().AutoSaveMinutes, 5);
}

void SettingsFormTest::confirmationAppliesAtOnce()
{
    WindowFixture f;
    // Replaced before open() so that the result does not depend on whether the test machine has a
    // tray.
    f.trayAvailable = [] { return true; };
    f.open();
    withSettingsDialog(f, [](TFormSettings& form) {
        // As in the dialog-only test, the no-data box precedes its sound box. Rounding and T2_en
        // start on, so their clicks turn them off; the rest turn on.
        for (const char* name : {"ChBoxMinToTrey", "ChBoxShowWinTemper", "ChBoxVerSHT10", "ChBxOkruglenie",
                                 "ChBoxSignalOffData", "SignalOffDataSound", "ChBoxT2_en"})
            control<QCheckBox>(form, name)->click();
        control<QSpinBox>(form, "EditTimSound")->setValue(9);
        control<QLineEdit>(form, "EditFileAlarmSound")->setText(QStringLiteral("/sounds/bell.ogg"));
        confirm(form);
    });
    const RuntimeSettings& runtime = f.window->runtime();
    QVERIFY(runtime.ShowWindow && runtime.SHT10 && !runtime.Okruglenie && runtime.SignalOffData &&
            runtime.SignalOffDataSound && !runtime.T2_enable && runtime.T1_enable && runtime.HM_enable);
    QCOMPARE(runtime.AlarmSoundFile, std::string("/sounds/bell.ogg"));
    QVERIFY(f.window->minimizesToTray());
    QVERIFY(f.child<QAction>("PMenuWindow")->isChecked());
    // The nine seconds reach the window's own alarm timer as 9000 ms.
    QCOMPARE(f.window->findChild<QTimer*>(QStringLiteral("TimerAlarmSound"))->interval(), 9000);
    const AlarmEnables enables = f.window->alarms()->enables();
    QVERIFY(enables.t1 && !enables.t2 && enables.hm && enables.noDataSound);
    QVERIFY(!f.readConfig().contains(QStringLiteral("\nSound=")));  // written when the window closes
}

// An incomplete confirmation is applied in part: the options reach the runtime settings and the
// alarm enables, while the sound file, the menu mark and the alarm timer's interval stay as they
// were.
void SettingsFormTest::refusedAutorunLeavesSoundAndMenuMark()
{
    WindowFixture f;
    f.open();
    QFile blocker(xdgConfigHome_.filePath(QStringLiteral("autostart")));  // a file where the folder should be
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const std::string soundBefore = f.window->runtime().AlarmSoundFile;
    withSettingsDialog(f, [](TFormSettings& form) {
        for (const char* name : {"ChBoxAutorun", "ChBoxShowWinTemper", "ChBoxHM_en"})
            control<QCheckBox>(form, name)->click();
        control<QSpinBox>(form, "EditTimSound")->setValue(9);
        control<QLineEdit>(form, "EditFileAlarmSound")->setText(QStringLiteral("/sounds/bell.ogg"));
        confirm(form);
        QVERIFY(form.isVisible());  // stays open after the error
    });
    // The folder is shared by the whole run, so a leftover blocker would make autorun fail in
    // later tests too.
    QVERIFY(blocker.remove());
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY(f.dialogs.errors.front().startsWith(QStringLiteral("Failed to create key ")));
    QVERIFY(f.window->runtime().ShowWindow);
    QVERIFY(!f.window->runtime().HM_enable);
    QVERIFY(!f.window->alarms()->enables().hm);
    QCOMPARE(f.window->runtime().AlarmSoundFile, soundBefore);
    QVERIFY(!f.child<QAction>("PMenuWindow")->isChecked());
    // Still the default 3 seconds, although 9 was entered.
    QCOMPARE(f.window->findChild<QTimer*>(QStringLiteral("TimerAlarmSound"))->interval(), 3000);
}

void SettingsFormTest::cancelledDialogChangesNothingInTheWindow()
{
    WindowFixture f;
    f.open();
    withSettingsDialog(f, [](TFormSettings& form) {
        control<QCheckBox>(form, "ChBoxShowWinTemper")->click();
        control<QSpinBox>(form, "Edit2")->setValue(0);
        QTest::keyClick(&form, Qt::Key_Escape);
    });
    QVERIFY(!f.window->runtime().ShowWindow);
    QVERIFY(f.child<QTimer>("TimerSaveFile")->isActive());
    // Neither opening the window nor cancelling the dialog creates the configuration file.
    QVERIFY(!QFile::exists(f.configPath()));
}

// The window hands its own sound player to the dialog, so the playback shows up in the window
// fixture's record. Just one entry is expected, because the dialog is closed long before the first
// repeat at three seconds.
void SettingsFormTest::testPlaybackUsesTheAlarmSound()
{
    WindowFixture f;
    f.open();
    withSettingsDialog(f, [](TFormSettings& form) {
        QCOMPARE(control<QLineEdit>(form, "EditFileAlarmSound")->text(), QStringLiteral("Windows XP - ошибка.wav"));
        control<QToolButton>(form, "SpBtnPlayAlarm")->click();
    });
    QCOMPARE(f.sound.played, QStringList{QStringLiteral("Windows XP - ошибка.wav")});
}

// Stored values are mixed with missing ones: the heater's 7 minutes and 0,5 rise come from the
// file, while the humidifier's 30 minutes and the 5 percent line noise are defaults.
void SettingsFormTest::earlyWarningsAreShownAndStoredInTheirSection()
{
    DialogFixture f;
    f.writeConfig("[Watch]\r\nHeaterMinutes=7\r\nHeaterRise=0,5\r\nEmergency=0\r\n");
    f.open();
    QCOMPARE(f.child<QSpinBox>("EditHeaterMinutes")->value(), 7);
    QCOMPARE(f.child<QLineEdit>("EditHeaterRise")->text(), QStringLiteral("0,5"));
    QVERIFY(!f.box("ChBoxWatchEmergency")->isChecked());
    QVERIFY(f.box("ChBoxWatchHeater")->isChecked());
    QCOMPARE(f.child<QSpinBox>("EditHumidifierMinutes")->value(), 30);
    QCOMPARE(f.child<QSpinBox>("EditLineNoisePercent")->value(), 5);

    // A rise that does not read keeps the dialog open and the file as it was.
    f.child<QLineEdit>("EditHeaterRise")->setText(QStringLiteral("0.5"));
    f.child<QPushButton>("Button1")->click();
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY(f.form->isVisible());
    QVERIFY(contents(f.configPath()).contains("HeaterRise=0,5\r\n"));

    // The same dialog, still open after the error, must accept the corrected value; no reopening
    // is needed.
    f.child<QLineEdit>("EditHeaterRise")->setText(QStringLiteral("1,5"));
    f.child<QSpinBox>("EditExposureLimit")->setValue(40);
    f.box("ChBoxWatchHumidifier")->setChecked(false);
    f.child<QPushButton>("Button1")->click();
    const QByteArray stored = contents(f.configPath());
    // Changed and untouched options are both checked, so a write that dropped the values nobody
    // edited would be noticed.
    for (const char* line : {"HeaterMinutes=7\r\n", "HeaterRise=1,5\r\n", "Humidifier=0\r\n", "Emergency=0\r\n",
                             "ExposureLimit=40\r\n", "LineNoisePercent=5\r\n"})
        QVERIFY2(stored.contains(line), line);
}

// Creates the QApplication that widgets need before any of them is built.
QTEST_MAIN(SettingsFormTest)
#include "settings_form_test.moc"
