// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, closing, the automatic save and the tray's window handling.

#include "ui/window/main_window.h"

#include "core/alarms/stored_thresholds.h"
#include "core/history/statistics_texts.h"
#include "core/settings/config_keys.h"
#include "core/settings/settings_options.h"
#include "platform/common/text_conversion.h"
#include "platform/link/com_port.h"
#include "platform/mqtt/mqtt_publisher.h"
#include "platform/pipeline/sample_link.h"
#include "ui/alarms/alarm_signalling.h"
#include "ui/common/user_dialogs.h"
#include "ui/history/history_memo.h"
#include "ui/window/about_box.h"
#include "ui/window/tray_icon.h"
#include "ui/window/window_placement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLineEdit>
#include <QSaveFile>
#include <QSystemTrayIcon>
#include <QTimer>

#include <algorithm>
#include <iterator>

namespace incubator {

bool TForm1::TrayIcon1Startup()
{
    // Starting hidden needs a tray to come back from.
    const bool startInTray = read(IniFile(env_.configPath), keys::FormStartInTrey);
    return !(startInTray && trayAvailable());
}

bool TForm1::trayAvailable() const
{
    return env_.trayAvailable ? env_.trayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
}

void TForm1::FormCreate()
{
    TrayIcon1->setIconVisible(true);
    if (!trayAvailable())
        setStatusText(QStringLiteral("Нет области уведомлений: окно не прячется, сообщения показываются в окне"));
    recoverUnsavedLines();
    try {
        IniFile ini(env_.configPath);
        ComPort1->LoadSettings(ini);
        restoreFromConfiguration(ini);
        mqtt_->configure(ini);
        restoreBatch(ini);  // after the broker's settings: its first lines are published too
        restoreWatch(ini);
    } catch (const std::exception& error) {
        reportError(error);
    }
    // The axis length, and the history bar's page step that otherwise keeps its
    // laid-out 1 until the scale bar first moves.
    ScrollBarXScaleChange();
    ScrollBarGainYChange();
    ui_.PMenuWindow->setChecked(Runtime.ShowWindow);
}

// The configuration's values, in the order the window has always applied them.
void TForm1::restoreFromConfiguration(IniFile& ini)
{
    placement_->restore(ini);
    minimizeToTray_ = read(ini, keys::FormMinToTrey);
    chart_->restore(ini);
    restoreThresholds(ini);

    Runtime = readRuntimeSettings(ini);
    passAlarmSettings();
    alarms_->setSoundInterval(read(ini, keys::AlarmTimeSound));

    appearance_->restore(ini);

    if (read(ini, keys::ComPort1OpenStart)) SpBtnOpenComClick();
    link_->setAutoSaveMinutes(Runtime.AutoSaveMinutes);
}

// Each text set runs the recompute of the limits.
void TForm1::restoreThresholds(IniFile& ini)
{
    const StoredThresholds stored = readStoredThresholds(ini);
    QLineEdit* const edits[] = {ui_.EditT1H, ui_.EditT1L, ui_.EditT2H, ui_.EditT2L, ui_.EditT3H, ui_.EditT3L};
    for (std::size_t i = 0; i < stored.texts.size(); ++i) edits[i]->setText(text(stored.texts[i]));
    if (!stored.replacedKeys.empty()) setStatusText(text(replacedThresholdsText(stored.replacedKeys)));
}

// Lines that the last close could not write go to the day file before any new one.
void TForm1::recoverUnsavedLines()
{
    const RecoveryResult recovered = pipeline_.recoverUnsavedLines();
    if (const std::string said = recoveryResultText(recovered); !said.empty()) setStatusText(text(said));
    for (const RecoveryFailure& failure : recovered.failures) setStatusText(text(recoveryFailureText(failure)));
}

void TForm1::FormClose()
{
    IniFile ini(env_.configPath);
    if (storedPort_) {
        PortSettings configured = ComPort1->settings();
        configured.port = *storedPort_;
        ComPort1->setSettings(configured);
    }
    ComPort1->StoreSettings(ini);
    std::vector<IniEntry> entries = placement_->storedEntries();
    std::ranges::copy(chart_->storedEntries(), std::back_inserter(entries));
    const auto add = [&entries](const auto& key, std::string value) { entries.push_back(entryOf(key, std::move(value))); };
    add(keys::AlarmT1Hi, integerText(thresholds_.t1High));
    add(keys::AlarmT1Low, integerText(thresholds_.t1Low));
    add(keys::AlarmT2Hi, integerText(thresholds_.t2High));
    add(keys::AlarmT2Low, integerText(thresholds_.t2Low));
    add(keys::AlarmT3Hi, integerText(thresholds_.hmHigh));
    add(keys::AlarmT3Low, integerText(thresholds_.hmLow));
    add(keys::AlarmSound, Runtime.AlarmSoundFile);
    ini.writeEntries(entries);
}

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
    FormMouseMove();
    TrayIcon1->setIconVisible(false);
    event->accept();
    QTimer::singleShot(0, qApp, [status = exitStatus_] { QCoreApplication::exit(status); });
}

// Lines the day file refuses before the question are asked about; given up
// on, they stay pending while the question is open, so that Cancel leaves
// them to the automatic save, in order. Only once the port is closed and
// what it received is written do the lines left go aside.
bool TForm1::FormCloseQuery()
{
    const bool writtenBefore = !flushPending(true);
    if (ui_.Memo1->isModified()) {
        const auto answer = env_.dialogs->ask(this, QStringLiteral("Завершение работы"),
                                              QStringLiteral("Сохранить статистику?"), true);
        if (answer == UserDialogs::Answer::Cancel) return false;
        if (answer == UserDialogs::Answer::Yes) NSave1Click();
    }
    link_->closePort();
    if (const auto failure = flushPending(writtenBefore)) setAsideLeftLines(*failure, true);
    return true;
}

void TForm1::closeWithoutQuestions()
{
    link_->closePort();
    if (const auto failure = flushPending(false)) setAsideLeftLines(*failure, false);
    closing_ = true;
    close();
}

void TForm1::N7Click() { close(); }

void TForm1::startDemo(const QString& portPath)
{
    PortSettings demo = ComPort1->settings();
    storedPort_ = demo.port;
    demo.port = portPath.toStdString();
    ComPort1->setSettings(demo);
    if (!ComPort1->Connected()) SpBtnOpenComClick();
}

// The close path's flush, with what the port's thread read so far. While
// lines are left and `mayAsk`, the operator may try again. Returns why lines
// are left, if they are.
std::optional<QString> TForm1::flushPending(bool mayAsk)
{
    link_->ComPort1RxChar();
    AutomaticSaveReport flushed = pipeline_.flush();
    const auto failure = [&] { return text(closingFlushFailureText(flushed.dayFile, flushed.error)); };
    const QString retryQuestion =
        QStringLiteral("\nПовторить? Если пропустить, строки будут сохранены отдельно и дописаны при следующем запуске.");
    const auto allWritten = [this] { return pipeline_.pendingLogText().empty(); };
    while (!allWritten() && mayAsk &&
           env_.dialogs->retryOrGiveUp(this, QStringLiteral("Сохранение статистики"), failure() + retryQuestion))
        flushed = pipeline_.flush();
    if (allWritten()) return std::nullopt;
    return failure();
}

// What still cannot reach the day file at close waits in an unsaved-lines
// file for the next start. The failure is never silent: shown in a normal
// close when even that file refuses them, written to stderr in a stop the
// system asked for, where no one may answer a box.
void TForm1::setAsideLeftLines(const QString& failure, bool mayShow)
{
    exitStatus_ = 1;
    const SpillResult spill = pipeline_.spillPending();
    const QString said = failure + QLatin1Char(' ') + text(spillResultText(spill));
    if (!mayShow) qWarning("%s", qUtf8Printable(said));
    else if (spill.error) env_.dialogs->showError(this, said);
}

void TForm1::NSave1Click()
{
    const LocalDateTime today = env_.clock();
    const QString proposed = QString::asprintf("%04d-%02d-%02d.txt", today.year, today.month, today.day);
    const QString path = env_.dialogs->saveFileName(this, proposed, QStringLiteral("*.txt"), QStringLiteral("txt"));
    if (path.isEmpty()) return;
    if (QFile::exists(path) &&
        env_.dialogs->ask(this, QStringLiteral("Совпадение имен."), QStringLiteral("Такой файл есть.  Продолжить?"),
                          false) != UserDialogs::Answer::Yes)
        return;

    QSaveFile file(path);
    const QByteArray content = ui_.Memo1->linesWithCrLf().toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        env_.dialogs->showError(this, QStringLiteral("Unable to write to %1").arg(path));
        return;
    }
    ui_.Memo1->setModified(false);
}

void TForm1::EditT1HChange()
{
    ThresholdTexts texts;
    const QLineEdit* edits[] = {ui_.EditT1H, ui_.EditT1L, ui_.EditT2H, ui_.EditT2L, ui_.EditT3H, ui_.EditT3L};
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = utf8(edits[i]->text());
    recomputeThresholds(texts, thresholds_);
}

// The alarm's copy of the runtime settings it reads.
void TForm1::passAlarmSettings()
{
    alarms_->setEnables({Runtime.T1_enable, Runtime.T2_enable, Runtime.HM_enable, Runtime.SignalOffDataSound});
    alarms_->setSoundName(Runtime.AlarmSoundFile);
}

void TForm1::showMainWindow()
{
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

// A hidden window stays hidden.
void TForm1::TrayIcon1Click()
{
    if (!isVisible()) return;
    raise();
    activateWindow();
}

void TForm1::TrayIcon1BalloonHintClick(const QString& title)
{
    alarms_->balloonClicked(utf8(title));
    showMainWindow();
}

void TForm1::N4Click() { showMainWindow(); }

void TForm1::N5Click() { hide(); }

void TForm1::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized() && minimizeToTray_ && trayAvailable())
        QTimer::singleShot(0, this, &QWidget::hide);
}

void TForm1::NAboutClick()
{
    TfAbout about(this);
    about.exec();
}

void TForm1::reportError(const std::exception& error) { env_.dialogs->showError(this, QString::fromUtf8(error.what())); }

}  // namespace incubator
