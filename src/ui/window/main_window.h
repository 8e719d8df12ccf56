// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: it owns the sample pipeline, the serial port, the tray
// icon and the history, lays out its controls (window_layout.h) and
// registers its consumers on the pipeline: the history list, the value
// panels, the chart, the balloons, the automatic save's reports and MQTT.
// Its handlers are short and leave the work to them and to the core.

#include "core/alarms/alarm_latch.h"
#include "core/history/sample_history.h"
#include "core/pipeline/sample_pipeline.h"
#include "core/settings/file_locations.h"
#include "core/settings/runtime_settings.h"
#include "ui/chart/chart_controller.h"
#include "ui/window/window_appearance.h"
#include "ui/window/window_layout.h"

#include <QMainWindow>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

class QAction;
class QTimer;

namespace incubator {

class AlarmSignalling;
class BatchLine;
struct BatchSettings;
struct ConfirmedSettings;
class IniFile;
class LinkNotices;
class MqttPublisher;
class SampleLink;
class SoundOutput;
class StatisticsCommands;
class TComPort;
class TTrayIcon;
class UserDialogs;
class ValuePanels;
class WatchReadout;
class WindowPlacement;

// What the window is given from outside: where its files live, how it asks
// questions, and the clock.
struct MainWindowEnvironment {
    std::filesystem::path configPath;
    std::filesystem::path logFolder;  // the day files of the automatic save
    std::filesystem::path stateFolder = userStateFolder();  // unsaved lines when the configuration's folder refuses them
    UserDialogs* dialogs = nullptr;
    std::function<LocalDateTime()> clock;
    SoundOutput* sound = nullptr;  // the alarm sound; none: the desktop's, through libcanberra
    std::function<bool()> trayAvailable;  // none: ask the desktop whether it has a system tray
};

// The window keeps the names its controls, menu items and handlers have
// always had, so that each can be traced to what it does. The numbered menu
// items: N4 "Показать", N5 "Скрыть" and N7 "Выход" of the tray menu; N10
// the heater curve's colour; N13 ... N19 the analysis menu's seven reports;
// N21 "Сброс тревоги"; N23 "Справка", the legend of the outputs.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(MainWindowEnvironment environment, QWidget* parent = nullptr);
    ~TForm1() override;

    // Whether the window is to be shown at start (false: only the tray icon).
    bool ShowMainForm() const { return showMainForm_; }

    // Closes as a logout or service stop does: no question, pending lines
    // saved, the close handler's keys written.
    void closeWithoutQuestions();

    // Opens the demo controller's pseudo-terminal; the stored port setting is kept.
    void startDemo(const QString& portPath);

    // State that tests and the benchmark read.
    const SampleHistory& samples() const { return samples_; }
    const AlarmThresholds& thresholds() const { return thresholds_; }
    const AlarmLatch& latches() const { return pipeline_.latch(); }
    const RuntimeSettings& runtime() const { return Runtime; }
    const ReceiverCounters& receiverCounters() const { return pipeline_.receiverCounters(); }
    bool noDataLatched() const { return pipeline_.noDataLatch(); }
    const std::string& pendingLogText() const { return pipeline_.pendingLogText(); }
    int beginPointIndex() const { return chart_->beginPointIndex(); }
    int endPointIndex() const { return chart_->endPointIndex(); }
    TComPort* comPort() const { return ComPort1; }
    TTrayIcon* trayIcon() const { return TrayIcon1; }
    AlarmSignalling* alarms() const { return alarms_.get(); }
    bool minimizesToTray() const { return minimizeToTray_; }
    QString statusText() const;

    // Link: the port's events and the timers' ticks (SampleLink) go to the sample pipeline.
    void ParsingUartStr(std::span<const std::uint8_t> frame) { pipeline_.frameReceived(frame); }
    void TimerSignalOFFDataTimer();
    void SpBtnOpenComClick();
    void NComPortClick();

    // Settings dialog
    void NSettingsClick();
    void applySettings(const ConfirmedSettings& confirmed);

    // History and statistics
    void TimerSaveFileTimer() { pipeline_.flush(); }
    void NSave1Click();
    void NLoad1Click();
    void NClearClick();
    void NCopyT1Click();
    void NCopyT2Click();
    void NCopyT3Click();
    void NCopyHMClick();
    void Memo1Click();
    bool FormCloseQuery();

    // Chart: the chart controller's
    void RebuildChart(int newestLine) { chart_->RebuildChart(newestLine); }
    void ResetChartZoom() { chart_->ResetChartZoom(); }
    void ScrollBarGainYChange() { chart_->ScrollBarGainYChange(); }
    void ScrollBarXScaleChange() { chart_->ScrollBarXScaleChange(); }
    void ScrollBarAllGrafScroll() { chart_->ScrollBarAllGrafScroll(); }
    void ScrollBarAllGrafChange() { chart_->ScrollBarAllGrafChange(); }
    void SpBtnDetailsClick() { chart_->SpBtnDetailsClick(); }
    void ChBoxGrafNagrevClick() { chart_->ChBoxGrafNagrevClick(); }
    void GraphM1MouseMove(int x, int y) { chart_->GraphM1MouseMove(x, y); }
    void FormMouseMove();
    void fitChartToCurves() { chart_->fitChartToCurves(); }  // "Вписать по данным"
    void PMenuWindowClick();

    // The batch ("Партия"): a new one, the one running changed, its end
    void NNewBatchClick();
    void NBatchClick();
    void NEndBatchClick();
    void NBatchHistoryClick();  // "История партии"

    // The early warnings: "Связь", the link's health
    void NLinkHealthClick();

    // Output analysis
    void openReport(char kind);  // N13Click ... N19Click
    void N23Click();
    void N21Click();  // "Сброс тревоги"

    // Colours and fonts: the appearance's
    void LbColorT1Click() { appearance_->LbColorT1Click(); }
    void LbColorT2Click() { appearance_->LbColorT2Click(); }
    void LbColorT3Click() { appearance_->LbColorT3Click(); }
    void LbHmColorClick() { appearance_->LbHmColorClick(); }
    void N10Click() { appearance_->N10Click(); }
    void LbColorFonClick() { appearance_->LbColorFonClick(); }
    void LbGirdColorClick() { appearance_->LbGirdColorClick(); }
    void NFontClick() { appearance_->NFontClick(); }
    void Label1Click() { appearance_->Label1Click(); }

    // Thresholds
    void EditT1HChange();

    // Lifecycle
    void FormCreate();
    void FormClose();
    void NAboutClick();
    void TrayIcon1Click();
    void TrayIcon1BalloonHintClick(const QString& title);  // an alarm balloon acknowledges its channel
    void N4Click();  // tray menu: show
    void N5Click();  // tray menu: hide
    void N7Click();  // tray menu and file menu: exit

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void buildTray();
    void buildAlarms();
    void buildConsumers();
    void connectHandlers();

    bool TrayIcon1Startup();
    bool trayAvailable() const;
    void passAlarmSettings();
    void restoreFromConfiguration(IniFile& ini);
    void restoreThresholds(IniFile& ini);
    void restoreBatch(const IniFile& ini);
    void editBatch(const BatchSettings& preset);
    void storeBatch(const BatchSettings& batch);
    void batchClockTick();
    void restoreWatch(const IniFile& ini);
    void recoverUnsavedLines();
    std::optional<QString> flushPending(bool mayAsk);
    void setAsideLeftLines(const QString& failure, bool mayShow);
    void showMainWindow();
    void showBalloonInWindow(const QString& title, const QString& text, int seconds);
    void setStatusText(const QString& text);
    void reportError(const std::exception& error);

    MainWindowEnvironment env_;
    bool showMainForm_ = true;
    bool closing_ = false;
    int exitStatus_ = 0;  // 1 when lines did not reach the day file at close
    bool minimizeToTray_ = false;  // MinimizeToTray of the tray icon
    std::optional<std::string> storedPort_;  // the configured port while the demo runs
    char ReportKind = 0;  // the report the analysis window builds: L, H, D, N, Z, O or A

    SampleHistory samples_;
    AlarmThresholds thresholds_;
    RuntimeSettings Runtime;
    SamplePipeline pipeline_;  // receiver, decoding, latches, PendingLogText, the day file

    TComPort* ComPort1 = nullptr;
    WindowControls ui_;  // the controls, named as laid out
    QAction* trayAlarmReset_ = nullptr;  // "Сброс тревоги" of the tray menu
    TTrayIcon* TrayIcon1 = nullptr;
    StatisticsCommands* statistics_ = nullptr;  // load, clear, copies, readout, the automatic save's reports
    MqttPublisher* mqtt_ = nullptr;  // states to a broker, when the configuration names one
    WindowAppearance* appearance_ = nullptr;  // colours and the history list's font
    WindowPlacement* placement_ = nullptr;  // the stored rectangle, fitted to the screens
    QTimer* balloonBannerTimer_ = nullptr;
    QTimer* batchClock_ = nullptr;  // the batch's day and no-turn alarm while no sample comes
    // The consumers and what holds references into the pipeline: deleted before it.
    std::unique_ptr<ChartController> chart_;
    std::unique_ptr<ValuePanels> panels_;
    std::unique_ptr<LinkNotices> notices_;
    std::unique_ptr<BatchLine> batchLine_;
    std::unique_ptr<WatchReadout> watchReadout_;
    std::unique_ptr<SampleLink> link_;  // TimerResetRxUart, TimerSignalOFFData, TimerSaveFile
    std::unique_ptr<AlarmSignalling> alarms_;  // TimerAlarm, TimerAlarmSound and the acknowledgements
};

}  // namespace incubator
