// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: owner of the history, the chart, the value panels, the
// threshold edits, the serial port, the tray icon and every timer. Its
// handlers are short and leave the rules to the core.

#include "core/alarms/alarm_latch.h"
#include "core/chart/chart_math.h"
#include "core/history/sample_history.h"
#include "core/pipeline/sample_pipeline.h"
#include "core/settings/runtime_settings.h"
#include "core/window/window_geometry.h"

#include <QKeySequence>
#include <QMainWindow>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

class QAction;
class QCheckBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;
class QStatusBar;
class QTimer;

namespace incubator {

class AlarmSignalling;
struct ConfirmedSettings;
class IniFile;
struct IntKey;
class MqttPublisher;
class SampleLink;
class TComLed;
class TComPort;
class TFormHint;
class TGraphM;
class SoundOutput;
class StatisticsCommands;
class THistoryMemo;
class TTrayIcon;
class UserDialogs;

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
class TForm1 : public QMainWindow, private SampleListener {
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
    int beginPointIndex() const { return BeginPointIndex; }
    int endPointIndex() const { return EndPointIndex; }
    TComPort* comPort() const { return ComPort1; }
    TTrayIcon* trayIcon() const { return TrayIcon1; }
    AlarmSignalling* alarms() const { return alarms_; }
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

    // Chart
    void RebuildChart(int newestLine);
    void ResetChartZoom();
    void ScrollBarGainYChange();
    void ScrollBarXScaleChange();
    void ScrollBarAllGrafScroll();
    void ScrollBarAllGrafChange();
    void SpBtnDetailsClick();
    void ChBoxGrafNagrevClick();
    void Label1Click();
    void GraphM1MouseMove(int x, int y);
    void FormMouseMove();
    void PMenuWindowClick();
    void fitChartToCurves();  // "Вписать по данным"

    // Output analysis
    void openReport(char kind);  // N13Click ... N19Click
    void N23Click();

    // Colours and fonts
    void LbColorT1Click();
    void LbColorT2Click();
    void LbColorT3Click();
    void LbHmColorClick();
    void N10Click();
    void LbColorFonClick();
    void LbGirdColorClick();
    void NFontClick();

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
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // What the sample pipeline asks of the window and tells it.
    std::size_t historyLineCount() const;
    void frameRejected() override;
    void showSample(const DecodedSample& sample) override;
    void addLine(const std::string& line, std::size_t index, const AlarmLatch& latches) override;
    void emptyHistory(std::size_t keptLines) override;
    void frameFailed() override;
    void noData(const NoDataTick& tick) override;
    void saveReported(const AutomaticSaveReport& report) override;

    void buildLayout();
    QWidget* buildChartArea();
    QWidget* buildBottomArea();
    void addThresholdGroups(QGridLayout& grid, int row);
    void addValuePanels(QGridLayout& grid, int row);
    void addPortAndLegend(QGridLayout& grid, int row);
    QWidget* windowSurface();
    void buildMenus();
    // A menu entry named as laid out, with an optional shortcut.
    template <typename Handler>
    QAction* menuItem(QMenu* menu, const char* objectName, const QString& caption, Handler handler,
                      const QKeySequence& shortcut = {});
    void buildTimers();
    void buildTray();
    void buildAlarms();
    void buildMqtt();
    void connectHandlers();

    bool TrayIcon1Startup();
    bool trayAvailable() const;
    void passAlarmSettings();
    void restoreFromConfiguration(IniFile& ini);
    void restoreGeometry(IniFile& ini);
    void applyFittedGeometry(const DesktopRect& stored, const FrameMargins& frame);
    void fitFrameToScreens();
    void restoreThresholds(IniFile& ini);
    void recoverUnsavedLines();
    void buildStatisticsCommands();
    std::optional<QString> flushPending(bool mayAsk);
    void setAsideLeftLines(const QString& failure, bool mayShow);
    void applyColours(IniFile& ini);
    void showMainWindow();
    void showBalloonInWindow(const QString& title, const QString& text, int seconds);
    void setStatusText(const QString& text);
    void updateTrayHint();
    void chooseColour(QColor current, const std::function<void(QColor)>& apply, const IntKey& key);
    void chooseCurveColour(QLabel* label, int curve, const IntKey& key);
    bool refillChart(const ChartWindow& window, const ChartFill& fill);
    bool slideChart(const ChartWindow& window, const ChartFill& fill);
    bool appendChartSample(int position, int line, const ChartFill& fill);
    int linesWithSamples() const;
    bool chartSlides(int newestLine, const ChartFill& fill) const;
    void rememberChart(const std::optional<DrawnChart>& drawn);
    void clearChartReadout();
    void historyTextChanged(int position, int charsRemoved);
    void applyMemoFont(const QFont& font);
    void reportError(const std::exception& error);

    MainWindowEnvironment env_;
    bool showMainForm_ = true;
    bool closing_ = false;
    bool frameFitted_ = false;  // fitted to the screens with the window manager's frame
    int exitStatus_ = 0;  // 1 when lines did not reach the day file at close
    bool minimizeToTray_ = false;  // MinimizeToTray of the tray icon
    std::optional<std::string> storedPort_;  // the configured port while the demo runs

    // Shared state of the window.
    SampleHistory samples_;
    AlarmThresholds thresholds_;
    RuntimeSettings Runtime;
    SamplePipeline pipeline_;  // receiver, decoding, latches, PendingLogText, the day file
    int BeginPointIndex = 0;
    int EndPointIndex = 0;
    // The chart as the last rebuild drew it, while nothing else changed its
    // curves or the history lines it shows: the next line may slide it.
    struct SlidableChart {
        DrawnChart drawn;
        std::array<std::uint64_t, 5> revisions{};  // of the rebuilt curves
        int historyEnd = 0;  // history text from here on is not in the chart
    };
    std::optional<SlidableChart> slidableChart_;
    char ReportKind = 0;  // the report the analysis window builds: L, H, D, N, Z, O or A

    // Controls, named as laid out.
    TGraphM* GraphM1 = nullptr;
    QScrollBar* ScrollBarGainY = nullptr;
    QScrollBar* ScrollBarPosY = nullptr;
    QScrollBar* ScrollBarAllGraf = nullptr;
    QScrollBar* ScrollBarXScale = nullptr;
    QLabel* LabelBeginPoint = nullptr;
    QLabel* LabelEndPoint = nullptr;
    QPushButton* SpBtnDetails = nullptr;
    QLabel* LbCurrentStr = nullptr;
    QCheckBox* ChBoxGrafNagrev = nullptr;
    QLineEdit* EdOfsetNagreCurve = nullptr;
    QLineEdit* EdHeightNagreCurve = nullptr;
    THistoryMemo* Memo1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QLineEdit* EditT1H = nullptr;
    QLineEdit* EditT1L = nullptr;
    QLineEdit* EditT2H = nullptr;
    QLineEdit* EditT2L = nullptr;
    QLineEdit* EditT3H = nullptr;
    QLineEdit* EditT3L = nullptr;
    QLabel* Panel1 = nullptr;
    QLabel* Panel2 = nullptr;
    QFrame* Panel3 = nullptr;
    QLabel* LbT3HM = nullptr;
    QPushButton* SpBtnOpenCom = nullptr;
    TComLed* ComLed1 = nullptr;
    QFrame* Panel4 = nullptr;
    QLabel* LbColorT1 = nullptr;
    QLabel* LbColorT2 = nullptr;
    QLabel* LbColorT3 = nullptr;
    QLabel* LbHmColor = nullptr;
    QLabel* LbColorFon = nullptr;
    QLabel* LbGirdColor = nullptr;
    QLabel* Label1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* balloonBanner_ = nullptr;  // balloons when the desktop has no tray
    QLabel* statusPanel_ = nullptr;

    // Menus.
    QMenu* PopupMenuCurves = nullptr;
    QAction* PMenuT1 = nullptr;
    QAction* PMenuT2 = nullptr;
    QAction* PMenuT3 = nullptr;
    QAction* PMenuHm = nullptr;
    QAction* PMenuWindow = nullptr;
    QAction* PMenuPerekrestie = nullptr;
    QMenu* heaterCurveMenu_ = nullptr;
    QAction* trayAlarmReset_ = nullptr;  // "Сброс тревоги" of the tray menu

    // Components.
    TComPort* ComPort1 = nullptr;
    TTrayIcon* TrayIcon1 = nullptr;
    StatisticsCommands* statistics_ = nullptr;  // load, clear, copies, readout, the automatic save's reports
    AlarmSignalling* alarms_ = nullptr;  // TimerAlarm, TimerAlarmSound and the acknowledgements
    TFormHint* FormHint = nullptr;
    SampleLink* link_ = nullptr;  // TimerResetRxUart, TimerSignalOFFData, TimerSaveFile
    MqttPublisher* mqtt_ = nullptr;  // states to a broker, when the configuration names one
    QTimer* balloonBannerTimer_ = nullptr;
};

}  // namespace incubator
