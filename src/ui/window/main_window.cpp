// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's controls, menus and consumers, and their wiring.

#include "ui/window/main_window.h"

#include "core/analysis/output_reports.h"
#include "core/history/statistics_texts.h"
#include "platform/alarms/canberra_sound_output.h"
#include "platform/common/text_conversion.h"
#include "platform/link/com_port.h"
#include "platform/mqtt/mqtt_publisher.h"
#include "platform/pipeline/sample_link.h"
#include "ui/alarms/alarm_signalling.h"
#include "ui/alarms/threshold_edits.h"
#include "ui/analysis/analysis_window.h"
#include "ui/common/frame_pacer.h"
#include "ui/common/user_dialogs.h"
#include "ui/history/history_memo.h"
#include "ui/history/statistics_commands.h"
#include "ui/window/app_icon.h"
#include "ui/window/sample_consumers.h"
#include "ui/window/tray_icon.h"
#include "ui/window/window_menus.h"
#include "ui/window/window_placement.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace incubator {
namespace {

// Puts the main window together and joins its parts. The constructor makes the port, the controls,
// the chart and the tray icon, then the alarms and the consumers, each step using what earlier
// ones left in members. From then on the link feeds the port's data to pipeline_, which serves the
// registered listeners; what they report comes back through callbacks as status texts, balloons
// and MQTT events. The handlers after that mostly pass a click on to the part it concerns.
constexpr int kMinimumWidth = 557;
constexpr int kMinimumHeight = 400;
constexpr int kWindowFontPoints = 8;
// At most 20 repaints a second, however fast samples come.
constexpr int kFrameIntervalMs = 50;

}  // namespace

// env_ is declared before pipeline_, so the pipeline's paths and clock are read from it; the
// parameter has been moved from by then. The lambda looks up Memo1 when called, not here: ui_ is a
// later member and gets its controls from layOutWindow(), so the line count must not be asked for
// before that.
TForm1::TForm1(MainWindowEnvironment environment, QWidget* parent)
    : QMainWindow(parent),
      env_(std::move(environment)),
      pipeline_({env_.logFolder, unsavedLinesFiles(env_.configPath, env_.stateFolder), env_.clock, &samples_,
                 [this] { return static_cast<std::size_t>(ui_.Memo1->lineCount()); }},
                Runtime, thresholds_)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Инкубатор"));
    setWindowIcon(applicationIcon());
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(584, 703);
    // The design's 8 points, narrowed to the width of the design's font so
    // that the controls leave the history list a whole record line.
    QFont windowFont = font();
    windowFont.setPointSize(kWindowFontPoints);
    windowFont.setStretch(QFont::SemiCondensed);
    setFont(windowFont);

    new FramePacer(*this, kFrameIntervalMs);

    ComPort1 = new TComPort(this);
    ComPort1->setObjectName(QStringLiteral("ComPort1"));
    // The port has to exist by now, as it is passed by reference. The callback may run before
    // chart_ is made, which FormMouseMove() allows for.
    ui_ = layOutWindow(*this, *ComPort1, [this] { FormMouseMove(); });
    chart_ = std::make_unique<ChartController>(
        ui_.chart, *ui_.Memo1, samples_,
        ChartHooks{[this](const QString& text) { setStatusText(text); }, [this] { return Runtime.ShowWindow; }}, *this);
    appearance_ = new WindowAppearance(ui_.appearance, env_.configPath, *env_.dialogs, *this);
    placement_ = new WindowPlacement(*this);
    // These steps depend on each other: buildAlarms() connects to trayAlarmReset_, set by
    // buildTray(), and buildConsumers() uses TrayIcon1, alarms_ and chart_. FormCreate() follows
    // when the handlers are connected.
    buildTray();
    buildAlarms();
    buildConsumers();
    connectHandlers();

    showMainForm_ = TrayIcon1Startup();
    FormCreate();
}

// Defined here because the header only declares several classes held by unique_ptr, and deleting
// them needs their full definitions.
TForm1::~TForm1() = default;

void TForm1::buildTray()
{
    TrayIcon1 = new TTrayIcon(this);
    TrayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
    const WindowMenus menus = buildWindowMenus(*this, ui_);
    // Kept for buildAlarms(), which lets the latches enable and disable this menu item.
    trayAlarmReset_ = menus.trayAlarmReset;
    TrayIcon1->setMenu(menus.tray);
    connect(TrayIcon1, &TTrayIcon::balloonFallback, this, &TForm1::showBalloonInWindow);
    connect(TrayIcon1, &TTrayIcon::doubleClicked, this, &TForm1::showMainWindow);
    connect(TrayIcon1, &TTrayIcon::balloonClicked, this, &TForm1::TrayIcon1BalloonHintClick);
    connect(TrayIcon1, &TTrayIcon::clicked, this, &TForm1::TrayIcon1Click);
}

// The alarm's signals and the threshold edits' typing rules, handed what
// they act on.
void TForm1::buildAlarms()
{
    // A sound output from the environment is used as it is and stays its owner's. Without one the
    // window makes a player, whose failures appear in the status bar; an output passed in gets no
    // such connection here.
    SoundOutput* sound = env_.sound;
    if (sound == nullptr) {
        auto* player = new CanberraSoundOutput(
            {QCoreApplication::applicationDirPath().toStdString(), env_.configPath.parent_path()}, this);
        connect(player, &CanberraSoundOutput::cannotPlay, this, &TForm1::setStatusText);
        sound = player;
    }
    AlarmSignalOutputs outputs{
        .panels = {ui_.Panel1, ui_.Panel2, ui_.Panel3, ui_.LbBatch, ui_.watchIndicators[0], ui_.watchIndicators[1],
                   ui_.watchIndicators[2], ui_.watchIndicators[3], ui_.watchIndicators[4], ui_.watchIndicators[5]},
        .humidityLabel = ui_.LbT3HM,
        .showBalloon =
            [this](const std::string& title, const std::string& message, int seconds) {
                TrayIcon1->ShowBalloonHint(text(title), text(message), TTrayIcon::BalloonIcon::Warning, seconds);
            },
        .flashTaskbar = [this] { QApplication::alert(this); },
        .sound = sound,
        .withdrawBalloon = [this](const std::string& title) { TrayIcon1->withdrawBalloon(text(title)); },
    };
    alarms_ = std::make_unique<AlarmSignalling>(pipeline_.latch(), pipeline_.noDataLatch(), std::move(outputs), this);
    connect(alarms_.get(), &AlarmSignalling::latchedChanged, trayAlarmReset_, &QAction::setEnabled);
    const auto showMessage = [this](const QString& message) { env_.dialogs->showMessage(this, message); };
    const auto showError = [this](const QString& message) { env_.dialogs->showError(this, message); };
    new ThresholdEdits(*this, {ui_.EditT1H, ui_.EditT1L, ui_.EditT2H, ui_.EditT2L, ui_.EditT3H, ui_.EditT3L},
                       {showMessage, showError}, this);
}

// Each consumer registers on the pipeline; the chart reads the line the
// history list has just taken, so it comes after the list.
void TForm1::buildConsumers()
{
    StatisticsWiring wiring{
        .window = this,
        .memo = ui_.Memo1,
        .samples = &samples_,
        .statusBar = ui_.StatusBar1,
        .dialogs = env_.dialogs,
        .setStatus = [this](const QString& text) { setStatusText(text); },
        .historyLoaded = [this] { chart_->showLoadedHistory(); },
        .balloon =
            [this](const QString& title, const QString& text, bool warning) {
                const auto icon = warning ? TTrayIcon::BalloonIcon::Warning : TTrayIcon::BalloonIcon::Info;
                TrayIcon1->ShowBalloonHint(title, text, icon, kSaveBalloonSeconds);
            },
    };
    statistics_ = new StatisticsCommands(std::move(wiring), this);
    // Its connection state is the status bar's tooltip; "ack" from the broker is "Сброс тревоги".
    mqtt_ = new MqttPublisher(this);
    connect(mqtt_, &MqttPublisher::statusChanged, ui_.StatusBar1, &QWidget::setToolTip);
    // Needs alarms_, so buildAlarms() has to run before this method.
    connect(mqtt_, &MqttPublisher::acknowledgeRequested, alarms_.get(), &AlarmSignalling::N21Click);
    mqtt_->followBatch(&pipeline_.batch());
    panels_ = std::make_unique<ValuePanels>(*ui_.Panel1, *ui_.Panel2, *ui_.LbT3HM, *TrayIcon1);
    notices_ = std::make_unique<LinkNotices>(*TrayIcon1, [this](const QString& text) { setStatusText(text); });
    batchLine_ = std::make_unique<BatchLine>(*ui_.LbBatch, *TrayIcon1, pipeline_.latch(),
                                             [this](std::string_view channel, const std::string& text) {
                                                 // The clock is read when the event is reported, so
                                                 // that is the time it carries.
                                                 mqtt_->eventSaid(env_.clock(), channel, text);
                                             });
    mqtt_->followWatch(&pipeline_);
    watchReadout_ = std::make_unique<WatchReadout>(*ui_.exposurePanel, pipeline_.watch(),
                                                   [this](std::string_view channel, const std::string& text) {
                                                       mqtt_->eventSaid(env_.clock(), channel, text);
                                                   });
    // The element type is written out because the pointers differ in type and share only the
    // SampleListener base. The pipeline takes references, so a new consumer must be built above
    // this loop and stored where it outlives the call.
    for (SampleListener* consumer : std::initializer_list<SampleListener*>{ui_.Memo1, mqtt_, chart_.get(), panels_.get(),
                                                                           notices_.get(), statistics_, batchLine_.get(),
                                                                           watchReadout_.get()})
        pipeline_.addListener(*consumer);
    connect(ComPort1, &TComPort::linkRestored, this, [this] { pipeline_.portReconnected(); });
    // Made last, so that the listeners are in place before the port's data is led to the pipeline.
    link_ = std::make_unique<SampleLink>(*ComPort1, pipeline_, this);
}

void TForm1::connectHandlers()
{
    connect(ui_.SpBtnOpenCom, &QPushButton::clicked, this, &TForm1::SpBtnOpenComClick);
    // The six edits share one handler, which takes no argument and so is not told which of them
    // changed. textChanged also fires when code sets the text, not just on typing.
    for (QLineEdit* edit : {ui_.EditT1H, ui_.EditT1L, ui_.EditT2H, ui_.EditT2L, ui_.EditT3H, ui_.EditT3L})
        connect(edit, &QLineEdit::textChanged, this, &TForm1::EditT1HChange);
    connect(ui_.PMenuWindow, &QAction::triggered, this, &TForm1::PMenuWindowClick);
    connect(ui_.Memo1, &THistoryMemo::clicked, this, &TForm1::Memo1Click);
    balloonBannerTimer_ = new QTimer(this);
    balloonBannerTimer_->setSingleShot(true);
    connect(balloonBannerTimer_, &QTimer::timeout, ui_.balloonBanner, &QWidget::hide);
    // Unlike the banner's timer this one repeats. Its tick uses batchLine_, so buildConsumers()
    // must have run before it starts.
    batchClock_ = new QTimer(this);
    batchClock_->setObjectName(QStringLiteral("TimerBatch"));
    connect(batchClock_, &QTimer::timeout, this, &TForm1::batchClockTick);
    batchClock_->start(kBatchClockMs);
}

// N13Click ... N19Click: the report the item names, in a modal analysis window.
void TForm1::openReport(char kind)
{
    ReportKind = kind;
    TFormLog form(ReportKind, ui_.Memo1->lines(), env_.configPath, *env_.dialogs, this);
    // exec() runs an event loop of its own, so timers and port events go on while the report is
    // open.
    form.exec();  // closed, it is destroyed with this call
}

// The legend of the output mask's characters.
void TForm1::N23Click()
{
    QStringList legend;
    // A string_view need not end in a zero byte, so its length is passed along.
    for (const std::string_view line : outputLegend()) legend << QString::fromUtf8(line.data(), qsizetype(line.size()));
    env_.dialogs->showMessage(this, legend.join(QStringLiteral("\r\n")));
}

void TForm1::N21Click() { alarms_->N21Click(); }

QString TForm1::statusText() const { return ui_.statusPanel->text(); }

// The panel holds one text: a new message replaces the one before.
void TForm1::setStatusText(const QString& text) { ui_.statusPanel->setText(text); }

void TForm1::showBalloonInWindow(const QString& title, const QString& text, int seconds)
{
    // Escaping comes first and the line breaks second; the other way round the inserted breaks
    // would be escaped too and shown as text. One arg() call fills both places in a single pass,
    // so a "%2" inside the title is left alone.
    ui_.balloonBanner->setText(QStringLiteral("<b>%1</b> %2").arg(title.toHtmlEscaped(), text.toHtmlEscaped().replace(QLatin1Char('\r'), QStringLiteral("<br>"))));
    ui_.balloonBanner->show();
    // Starting a running timer begins it anew: a 10-second balloon that arrives 3 seconds into
    // another stays its full 10000 ms.
    balloonBannerTimer_->start(seconds * 1000);
}

// The chart reads this flag through its hook, so the choice holds without telling the chart.
void TForm1::PMenuWindowClick() { Runtime.ShowWindow = ui_.PMenuWindow->isChecked(); }

// The floating window goes with the pointer when it leaves the window, and
// never stays over a modal dialog; an error box during creation may come
// before the chart.
void TForm1::FormMouseMove()
{
    if (chart_) chart_->FormMouseMove();
}

bool TForm1::event(QEvent* event)
{
    // The event is only observed here and still goes to QMainWindow, whose answer is returned.
    if (event->type() == QEvent::Leave || event->type() == QEvent::WindowBlocked) FormMouseMove();
    return QMainWindow::event(event);
}

}  // namespace incubator
