// Start-up, closing, the automatic save and the tray's window handling.

#include "app/main_window.h"

#include "app/text_conversion.h"
#include "alarms/threshold_entry.h"
#include "app/about_box.h"
#include "app/colour_ref.h"
#include "app/tray_icon.h"
#include "app/user_dialogs.h"
#include "chart/chart_math.h"
#include "chart/floating_value_window.h"
#include "chart/graph_m.h"
#include "history/day_file.h"
#include "history/history_memo.h"
#include "link/com_port.h"
#include "settings/config_keys.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSaveFile>
#include <QScrollBar>
#include <QSystemTrayIcon>
#include <QTimer>

namespace incubator {
namespace {

// Full screen counts as normal here, because the maximized and minimized states are the two that
// are tested.
bool isNormalState(const QWidget& window) { return !(window.isMaximized() || window.isMinimized()); }

}  // namespace

// Returns true when the window should appear at start: false needs both the stored flag and a
// working tray, so a desktop without a tray ignores the flag.
bool TForm1::TrayIcon1Startup()
{
    // Starting hidden needs a tray to come back from.
    const bool startInTray = read(IniFile(env_.configPath), keys::FormStartInTrey);
    return !(startInTray && QSystemTrayIcon::isSystemTrayAvailable());
}

// Restoring stops at the first exception: values applied before it stay, and the rest keep what
// they had. The three calls after the try block run either way, so the chart's scale and the
// menu's check mark match whatever was reached.
void TForm1::FormCreate()
{
    // Shown before restoring, because restoring may open the port, and a failed opening is
    // reported by a balloon that goes to the tray only while the icon is visible.
    TrayIcon1->setIconVisible(true);
    try {
        IniFile ini(env_.configPath);
        ComPort1->LoadSettings(ini);
        restoreFromConfiguration(ini);
    } catch (const std::exception& error) {
        reportError(error);
    }
    GraphM1->setMaxXValue(chartWindowLength(ScrollBarXScale->value()));
    ScrollBarGainYChange();
    PMenuWindow->setChecked(Runtime.ShowWindow);
}

// The configuration's values, in the order the window has always applied them.
void TForm1::restoreFromConfiguration(IniFile& ini)
{
    move(read(ini, keys::FormLeft), read(ini, keys::FormTop));
    resize(read(ini, keys::FormWidth), read(ini, keys::FormHeight));
    minimizeToTray_ = read(ini, keys::FormMinToTrey);
    // Set after the move and resize, so that these give the geometry the window returns to when it
    // is no longer maximized.
    setWindowState(read(ini, keys::FormInitMax) ? Qt::WindowMaximized : Qt::WindowNoState);

    ChBoxGrafNagrev->setChecked(read(ini, keys::FormChBoxGrafNagrev));
    // setChecked does not emit clicked, so the handler is called by hand.
    ChBoxGrafNagrevClick();
    ScrollBarGainY->setValue(read(ini, keys::ScrollBarGainY, ScrollBarGainY->value()));
    ScrollBarPosY->setValue(read(ini, keys::ScrollBarPosY, ScrollBarPosY->value()));
    ScrollBarXScale->setValue(read(ini, keys::ScrollBarXScale, ScrollBarXScale->value()));

    // These integers are the ones FormClose writes from thresholds_. The T1 and T2 limits are
    // turned into temperature texts, while the T3 pair, filled from hmHigh and hmLow, is shown as
    // plain numbers.
    EditT1H->setText(text(temperatureThresholdText(read(ini, keys::AlarmT1Hi))));
    EditT1L->setText(text(temperatureThresholdText(read(ini, keys::AlarmT1Low))));
    EditT2H->setText(text(temperatureThresholdText(read(ini, keys::AlarmT2Hi))));
    EditT2L->setText(text(temperatureThresholdText(read(ini, keys::AlarmT2Low))));
    EditT3H->setText(QString::number(read(ini, keys::AlarmT3Hi)));
    EditT3L->setText(QString::number(read(ini, keys::AlarmT3Low)));

    Runtime.AlarmSoundFile = read(ini, keys::AlarmSound);
    Runtime.T1_enable = read(ini, keys::AlarmT1Enable);
    Runtime.T2_enable = read(ini, keys::AlarmT2Enable);
    Runtime.HM_enable = read(ini, keys::AlarmHmEnable);
    Runtime.SignalOffDataSound = read(ini, keys::ComPort1SignalOffDataSound);
    Runtime.Okruglenie = read(ini, keys::TemperatureOkruglenie);
    Runtime.ShowWindow = read(ini, keys::TemperatureShowWindow);
    Runtime.SHT10 = read(ini, keys::ProgrammSht10);

    applyColours(ini);
    QFont font = Memo1->font();
    font.setFamily(text(read(ini, keys::FontName, utf8(font.family()))));
    font.setPointSize(read(ini, keys::FontSize, font.pointSize()));
    applyMemoFont(font);

    // SpBtnOpenComClick is a toggle, so this relies on the port still being closed. The flags that
    // decoding reads, SHT10 and Okruglenie, are set by now.
    if (read(ini, keys::ComPort1OpenStart)) SpBtnOpenComClick();
    Runtime.SignalOffData = read(ini, keys::ComPort1SignalOffData);
    Runtime.AutoSaveMinutes = read(ini, keys::LogFileTime);
    // The timer takes milliseconds: 5 minutes become 300000.
    TimerSaveFile->setInterval(Runtime.AutoSaveMinutes * 60000);
    // Zero switches the automatic save off; ParsingUartStr tests the same value before it collects
    // lines for the log.
    if (Runtime.AutoSaveMinutes != 0) TimerSaveFile->start();
    else TimerSaveFile->stop();

    EdOfsetNagreCurve->setText(text(read(ini, keys::ScrollBarOfsetNagreCurve)));
    EdHeightNagreCurve->setText(text(read(ini, keys::ScrollBarHeightNagreCurve)));
}

// Gathers the window's values in one list and writes them with one call; an exception goes up to
// closeEvent.
void TForm1::FormClose()
{
    IniFile ini(env_.configPath);
    // startDemo has put its own path in the port settings. The configured port is put back before
    // StoreSettings, so the demo's path does not reach the configuration, while the other settings
    // are stored as they are now.
    if (storedPort_) {
        PortSettings configured = ComPort1->settings();
        configured.port = *storedPort_;
        ComPort1->setSettings(configured);
    }
    ComPort1->StoreSettings(ini);
    // The position is taken with the frame and the size below without it, matching what move() and
    // resize() expect at the next start. Mixing them would shift or grow the window at every run.
    const QRect frame = frameGeometry();
    std::vector<IniEntry> entries = {
        {keys::FormTop.section, keys::FormTop.key, integerText(frame.top())},
        {keys::FormLeft.section, keys::FormLeft.key, integerText(frame.left())},
    };
    // The size of a maximized or minimized window is not one to return to, so it is left out of
    // the entries.
    if (isNormalState(*this)) {
        entries.push_back({keys::FormWidth.section, keys::FormWidth.key, integerText(width())});
        entries.push_back({keys::FormHeight.section, keys::FormHeight.key, integerText(height())});
    }
    // Generic because the keys stand for values of different types; the text form is made by the
    // caller.
    const auto add = [&entries](const auto& key, const std::string& value) {
        entries.push_back({key.section, key.key, value});
    };
    add(keys::FormChBoxGrafNagrev, booleanText(ChBoxGrafNagrev->isChecked()));
    add(keys::FormInitMax, booleanText(isMaximized()));
    add(keys::ScrollBarGainY, integerText(ScrollBarGainY->value()));
    add(keys::ScrollBarPosY, integerText(ScrollBarPosY->value()));
    add(keys::ScrollBarXScale, integerText(ScrollBarXScale->value()));
    add(keys::AlarmT1Hi, integerText(thresholds_.t1High));
    add(keys::AlarmT1Low, integerText(thresholds_.t1Low));
    add(keys::AlarmT2Hi, integerText(thresholds_.t2High));
    add(keys::AlarmT2Low, integerText(thresholds_.t2Low));
    add(keys::AlarmT3Hi, integerText(thresholds_.hmHigh));
    add(keys::AlarmT3Low, integerText(thresholds_.hmLow));
    add(keys::AlarmSound, Runtime.AlarmSoundFile);
    add(keys::ScrollBarOfsetNagreCurve, utf8(EdOfsetNagreCurve->text()));
    add(keys::ScrollBarHeightNagreCurve, utf8(EdHeightNagreCurve->text()));
    ini.writeEntries(entries);
}

// A refused event leaves the window and the port as they were, apart from the log flush that
// FormCloseQuery does first. With closing_ set, the query is skipped.
void TForm1::closeEvent(QCloseEvent* event)
{
    if (!closing_ && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    try {
        FormClose();
    } catch (const std::exception& error) {
        // The port is closed already; the program still ends. A stop asked
        // for by the system must not wait on a message box.
        if (closing_) qWarning("%s", error.what());
        else reportError(error);
    }
    FormHint->hide();
    TrayIcon1->setIconVisible(false);
    event->accept();
    // Posted rather than called, so the close event is finished before the event loop ends.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

// Cancel is the one answer that stops the closing, and it returns before the port is closed, so
// reception goes on. The pending log is written before the question, whatever the answer.
bool TForm1::FormCloseQuery()
{
    TimerSaveFileTimer();
    if (Memo1->isModified()) {
        const auto answer = env_.dialogs->ask(this, QStringLiteral("Завершение работы"),
                                              QStringLiteral("Сохранить статистику?"), true);
        if (answer == UserDialogs::Answer::Cancel) return false;
        if (answer == UserDialogs::Answer::Yes) NSave1Click();
    }
    ComPort1->Close();
    return true;
}

// Does the flush and the port closing itself, since closeEvent skips FormCloseQuery here. The flag
// must be set before close(), which runs closeEvent before it returns.
void TForm1::closeWithoutQuestions()
{
    TimerSaveFileTimer();
    ComPort1->Close();
    closing_ = true;
    close();
}

void TForm1::N7Click() { close(); }

// Keeps the configured port in storedPort_ for FormClose before replacing it. A second call would
// keep the first call's path instead.
void TForm1::startDemo(const QString& portPath)
{
    PortSettings demo = ComPort1->settings();
    storedPort_ = demo.port;
    demo.port = portPath.toStdString();
    ComPort1->setSettings(demo);
    // Checked first because the click handler would stop a connected port.
    if (!ComPort1->Connected()) SpBtnOpenComClick();
}

// Runs on the timer, at closing and when the history is full. When the flush has started a new day
// file, the memo is emptied too, so it starts along with that file.
void TForm1::TimerSaveFileTimer()
{
    if (flushPendingLog(env_.logFolder, env_.clock(), PendingLogText).dayFileCreated) Memo1->clear();
}

void TForm1::NSave1Click()
{
    const LocalDateTime today = env_.clock();
    // The fields are zero-padded: 7 March 2024 gives 2024-03-07.txt, so names sort by date.
    const QString proposed = QString::asprintf("%04d-%02d-%02d.txt", today.year, today.month, today.day);
    const QString path = env_.dialogs->saveFileName(this, proposed, QStringLiteral("*.txt"), QStringLiteral("txt"));
    if (path.isEmpty()) return;
    // The file dialog does not ask about overwriting, so the question is put here; any answer but
    // Yes leaves the file alone.
    if (QFile::exists(path) &&
        env_.dialogs->ask(this, QStringLiteral("Совпадение имен."), QStringLiteral("Такой файл есть.  Продолжить?"),
                          false) != UserDialogs::Answer::Yes)
        return;

    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed write
    // leaves an existing file intact.
    QSaveFile file(path);
    const QByteArray content = Memo1->linesWithCrLf().toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        env_.dialogs->showError(this, QStringLiteral("Unable to write to %1").arg(path));
        return;
    }
    // Reached only after a successful commit; after a failure the memo stays marked and
    // FormCloseQuery asks again.
    Memo1->setModified(false);
}

// Rereads all six fields whichever one changed. The array's order is the order of the texts handed
// to recomputeThresholds, so the two must change together.
void TForm1::EditT1HChange()
{
    ThresholdTexts texts;
    const QLineEdit* edits[] = {EditT1H, EditT1L, EditT2H, EditT2L, EditT3H, EditT3L};
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = utf8(edits[i]->text());
    recomputeThresholds(texts, thresholds_);
}

void TForm1::showMainWindow()
{
    // Clears just the minimized bit, so a window minimized while maximized comes back maximized.
    // show() alone would leave it minimized.
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TForm1::N4Click() { showMainWindow(); }

void TForm1::N5Click() { hide(); }

void TForm1::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Without a tray the window stays minimized, as there would be no icon to bring it back.
    // Hiding is posted so that it happens after the state change has been handled.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && minimizeToTray_ &&
        QSystemTrayIcon::isSystemTrayAvailable())
        QTimer::singleShot(0, this, &QWidget::hide);
}

void TForm1::NAboutClick()
{
    TfAbout about(this);
    about.exec();
}

// The exception's text is taken as UTF-8.
void TForm1::reportError(const std::exception& error) { env_.dialogs->showError(this, QString::fromUtf8(error.what())); }

}  // namespace incubator
