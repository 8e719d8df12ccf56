// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's layout, menus, timers and wiring.

#include "ui/window/main_window.h"

#include "core/analysis/output_reports.h"
#include "core/chart/chart_math.h"
#include "platform/alarms/canberra_sound_output.h"
#include "platform/common/text_conversion.h"
#include "platform/link/com_port.h"
#include "platform/mqtt/mqtt_publisher.h"
#include "platform/pipeline/sample_link.h"
#include "ui/alarms/alarm_signalling.h"
#include "ui/alarms/threshold_edits.h"
#include "ui/analysis/analysis_window.h"
#include "ui/chart/floating_value_window.h"
#include "ui/chart/graph_m.h"
#include "ui/common/frame_pacer.h"
#include "ui/common/named_widget.h"
#include "ui/common/steady_layout.h"
#include "ui/common/steady_scroll_bar.h"
#include "ui/common/user_dialogs.h"
#include "ui/history/history_memo.h"
#include "ui/link/com_led.h"
#include "ui/window/app_icon.h"
#include "ui/window/tray_icon.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

namespace incubator {
namespace {

constexpr int kMinimumWidth = 557;
constexpr int kMinimumHeight = 400;
constexpr int kWindowFontPoints = 8;
// At most 20 repaints a second, however fast samples come.
constexpr int kFrameIntervalMs = 50;

// First view of the value bars: 20...70, where T1, T2, T3, the humidity and
// every threshold but the highest humidity ones are seen at once. Stored
// positions still win.
constexpr int kFirstGainPosition = 0;
constexpr int kFirstLevelPosition = 300;

// The history list's own font: the design's 8 points, narrowed so that a
// whole record line fits the list at the window's first size. DejaVu comes
// with fontconfig on Debian; a missing narrow face is narrowed by Qt.
const char* const kHistoryFontFamily = "DejaVu Sans";
constexpr int kHistoryFontPoints = 8;
constexpr int kHistoryFontStretch = 68;

// The window's own surface between its controls: moves over it hide the
// floating value window, as the form's background did.
class WindowSurface final : public QWidget {
public:
    explicit WindowSurface(std::function<void()> pointerMoved) : pointerMoved_(std::move(pointerMoved))
    {
        setMouseTracking(true);
    }

protected:
    void mouseMoveEvent(QMouseEvent* event) override
    {
        pointerMoved_();
        QWidget::mouseMoveEvent(event);
    }

private:
    std::function<void()> pointerMoved_;
};

QScrollBar* scrollBar(const char* objectName, Qt::Orientation orientation, int maximum, int position)
{
    auto* bar = named<SteadyScrollBar>(objectName, orientation);
    bar->setRange(0, maximum);
    bar->setValue(position);
    return bar;
}

// A value panel's bold digits, read anew at every sample: they need no
// shaping (ligatures, kerning), which would cost more than the sample.
QFont readingFont(QFont font, int points)
{
    font.setPointSize(points);
    font.setBold(true);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

QLabel* valuePanel(const char* objectName)
{
    auto* panel = named<QLabel>(objectName);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAlignment(Qt::AlignCenter);
    panel->setAutoFillBackground(true);
    panel->setFont(readingFont(panel->font(), 12));
    panel->setMinimumWidth(panel->fontMetrics().horizontalAdvance(QStringLiteral("00,0°C")) + 6);
    return panel;
}

// A panel whose reading changes at every sample, held so that a new
// reading that fits as the old one did leaves the window's layout alone.
QWidget* steadyHolder(QWidget* panel)
{
    auto* holder = new QWidget;
    auto* layout = new SteadyLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    return holder;
}

QGroupBox* thresholdGroup(const char* objectName, const QString& title, QLineEdit* high, QLineEdit* low)
{
    auto* group = named<QGroupBox>(objectName, title);
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(3, 1, 3, 1);
    grid->setSpacing(2);
    grid->addWidget(new QLabel(QStringLiteral("Выше")), 0, 0);
    grid->addWidget(high, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Ниже")), 1, 0);
    grid->addWidget(low, 1, 1);
    return group;
}

QLabel* legendLabel(const char* objectName, const QString& text)
{
    auto* label = named<QLabel>(objectName, text);
    label->setCursor(Qt::PointingHandCursor);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// The caption with "&" before the first `letter`: the letter's Alt key chooses it.
QString withAccelerator(QString caption, QChar letter)
{
    const qsizetype at = caption.indexOf(letter);
    if (at >= 0) caption.insert(at, QLatin1Char('&'));
    return caption;
}

// The Alt key of each report of the analysis menu, one letter each.
QChar reportAccelerator(char kind)
{
    constexpr std::pair<char, char16_t> letters[] = {{'L', u'П'}, {'H', u'В'}, {'D', u'Р'}, {'N', u'н'},
                                                     {'Z', u'З'}, {'O', u'А'}, {'A', u'л'}};
    for (const auto& [report, letter] : letters)
        if (report == kind) return QChar(letter);
    return {};
}

QAction* checkItem(QMenu* menu, const char* objectName, const QString& text, bool checked)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(objectName));
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}

}  // namespace

template <typename Handler>
QAction* TForm1::menuItem(QMenu* menu, const char* objectName, const QString& caption, Handler handler,
                          const QKeySequence& shortcut)
{
    QAction* action = menu->addAction(caption, this, handler);
    action->setObjectName(QString::fromLatin1(objectName));
    action->setShortcut(shortcut);
    return action;
}

TForm1::TForm1(MainWindowEnvironment environment, QWidget* parent)
    : QMainWindow(parent),
      env_(std::move(environment)),
      pipeline_({env_.logFolder, unsavedLinesFiles(env_.configPath, env_.stateFolder), env_.clock, &samples_,
                 [this] { return historyLineCount(); }},
                Runtime, thresholds_)
{
    pipeline_.addListener(*this);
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
    buildLayout();
    buildMenus();
    buildTimers();
    buildTray();
    buildAlarms();
    connectHandlers();
    buildStatisticsCommands();
    buildMqtt();

    showMainForm_ = TrayIcon1Startup();
    FormCreate();
    FormHint = new TFormHint(this);
}

TForm1::~TForm1() = default;

QWidget* TForm1::windowSurface()
{
    return new WindowSurface([this] { FormMouseMove(); });
}

void TForm1::buildLayout()
{
    QWidget* central = windowSurface();
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(4, 4, 4, 0);
    column->setSpacing(3);

    balloonBanner_ = named<QLabel>("BalloonBanner");
    balloonBanner_->setWordWrap(true);
    balloonBanner_->setStyleSheet(QStringLiteral("background:#fff3b0; border:1px solid #c8a000; padding:4px;"));
    balloonBanner_->hide();
    column->addWidget(balloonBanner_);

    column->addWidget(buildChartArea(), 3);
    column->addWidget(buildBottomArea(), 2);
    setCentralWidget(central);

    StatusBar1 = named<QStatusBar>("StatusBar1");
    statusPanel_ = named<QLabel>("StatusPanel1");
    statusPanel_->setMinimumWidth(50);
    StatusBar1->addWidget(statusPanel_, 1);
    setStatusBar(StatusBar1);
}

QWidget* TForm1::buildChartArea()
{
    QWidget* area = windowSurface();
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);

    GraphM1 = named<TGraphM>("GraphM1");
    GraphM1->setToolTip(QStringLiteral("Щелчок левой кнопкой — приблизить, правой — отдалить.\n"
                                       "Колесо мыши от себя — приблизить, на себя — отдалить.\n"
                                       "Перетаскивание сдвигает приближенный график.\n"
                                       "Ctrl+0 — вписать по данным."));
    ScrollBarGainY = scrollBar("ScrollBarGainY", Qt::Vertical, GainBarMaximum, kFirstGainPosition);
    ScrollBarGainY->setToolTip(QStringLiteral("Масштаб по вертикали: ниже — крупнее"));
    ScrollBarPosY = scrollBar("ScrollBarPosY", Qt::Vertical, LevelBarMaximum, kFirstLevelPosition);
    ScrollBarPosY->setToolTip(QStringLiteral("Сдвиг по вертикали: выше — большие значения"));
    grid->addWidget(GraphM1, 0, 0, 1, 3);
    grid->addWidget(ScrollBarGainY, 0, 3);
    grid->addWidget(ScrollBarPosY, 0, 4);

    LabelBeginPoint = named<QLabel>("LabelBeginPoint");
    LabelEndPoint = named<QLabel>("LabelEndPoint");
    ScrollBarAllGraf = scrollBar("ScrollBarAllGraf", Qt::Horizontal, 1, 0);
    ScrollBarAllGraf->setPageStep(1);
    ScrollBarAllGraf->setSingleStep(1);
    // Replaced by the line at the bar's position from its first move on.
    ScrollBarAllGraf->setToolTip(QStringLiteral("Прокрутка истории: какие строки показывает график"));
    grid->addWidget(LabelBeginPoint, 1, 0);
    grid->addWidget(ScrollBarAllGraf, 1, 1);
    grid->addWidget(LabelEndPoint, 1, 2, 1, 3);

    auto* controls = new QHBoxLayout;
    ScrollBarXScale = scrollBar("ScrollBarXScale", Qt::Horizontal, 5000, 100);
    ScrollBarXScale->setMinimumWidth(120);
    ScrollBarXScale->setToolTip(QStringLiteral("Длина графика: правее — больше отсчётов"));
    SpBtnDetails = named<QPushButton>("SpBtnDetails", QStringLiteral("Тчк"));
    SpBtnDetails->setCheckable(true);
    SpBtnDetails->setMaximumWidth(40);
    ChBoxGrafNagrev = named<QCheckBox>("ChBoxGrafNagrev");
    ChBoxGrafNagrev->setToolTip(QStringLiteral("Выводить график включения нагревателя"));
    EdOfsetNagreCurve = named<QLineEdit>("EdOfsetNagreCurve", QStringLiteral("38,0"));
    EdOfsetNagreCurve->setToolTip(QStringLiteral("Смещение графика нагрева"));
    EdHeightNagreCurve = named<QLineEdit>("EdHeightNagreCurve", QStringLiteral("0,5"));
    EdHeightNagreCurve->setToolTip(QStringLiteral("Высота графика нагрева"));
    for (QLineEdit* edit : {EdOfsetNagreCurve, EdHeightNagreCurve}) edit->setMaximumWidth(48);
    controls->addWidget(ScrollBarXScale, 1);
    controls->addWidget(SpBtnDetails);
    controls->addWidget(ChBoxGrafNagrev);
    controls->addWidget(EdOfsetNagreCurve);
    controls->addWidget(EdHeightNagreCurve);
    grid->addLayout(controls, 2, 0, 1, 5);

    LbCurrentStr = named<QLabel>("LbCurrentStr");
    LbCurrentStr->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    clearChartReadout();
    grid->addWidget(LbCurrentStr, 3, 0, 1, 5);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(0, 1);
    return area;
}

QWidget* TForm1::buildBottomArea()
{
    QWidget* area = windowSurface();
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    Memo1 = named<THistoryMemo>("Memo1");
    QFont historyFont(QString::fromLatin1(kHistoryFontFamily), kHistoryFontPoints);
    historyFont.setStretch(kHistoryFontStretch);
    // Record lines need no ligatures or kerning; shaping each appended and
    // each repainted line would cost more than the sample behind it.
    historyFont.setStyleStrategy(QFont::PreferNoShaping);
    Memo1->setFont(historyFont);
    row->addWidget(Memo1, 1);

    // Three columns: the threshold groups over the value panels over the
    // port button and the legend, as narrow as their texts allow so that the
    // history list gets the width of a whole record line.
    auto* right = new QGridLayout;
    right->setSpacing(2);
    addThresholdGroups(*right, 0);
    addValuePanels(*right, 1);
    addPortAndLegend(*right, 2);
    right->setRowStretch(3, 1);
    row->addLayout(right);
    return area;
}

void TForm1::addThresholdGroups(QGridLayout& grid, int row)
{
    const int editWidth = fontMetrics().horizontalAdvance(QStringLiteral("00,00")) + 12;
    const auto edit = [editWidth](const char* objectName) {
        auto* created = named<QLineEdit>(objectName);
        created->setMaximumWidth(editWidth);
        created->setProperty(kTagProperty, kThresholdEditTag);  // a member of the Enter ring
        return created;
    };
    EditT1H = edit("EditT1H");
    EditT1L = edit("EditT1L");
    EditT2H = edit("EditT2H");
    EditT2L = edit("EditT2L");
    EditT3H = edit("EditT3H");
    EditT3L = edit("EditT3L");
    GroupBox1 = thresholdGroup("GroupBox1", QStringLiteral("Т1 Тревога"), EditT1H, EditT1L);
    GroupBox2 = thresholdGroup("GroupBox2", QStringLiteral("Т2 Тревога"), EditT2H, EditT2L);
    GroupBox3 = thresholdGroup("GroupBox3", QStringLiteral("Влажность"), EditT3H, EditT3L);
    int column = 0;
    for (QGroupBox* group : {GroupBox1, GroupBox2, GroupBox3}) grid.addWidget(group, row, column++);
}

void TForm1::addValuePanels(QGridLayout& grid, int row)
{
    Panel1 = valuePanel("Panel1");
    Panel2 = valuePanel("Panel2");
    Panel3 = named<QFrame>("Panel3");
    Panel3->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel3->setAutoFillBackground(true);
    LbT3HM = named<QLabel>("LbT3HM");
    LbT3HM->setAlignment(Qt::AlignCenter);
    LbT3HM->setFont(readingFont(LbT3HM->font(), 10));
    auto* inner = new SteadyLayout(Panel3);
    inner->setContentsMargins(1, 1, 1, 1);
    inner->addWidget(LbT3HM);
    int column = 0;
    for (QFrame* panel : {static_cast<QFrame*>(Panel1), static_cast<QFrame*>(Panel2), Panel3}) {
        panel->setMinimumHeight(44);
        grid.addWidget(panel == Panel3 ? panel : steadyHolder(panel), row, column++);
    }
}

void TForm1::addPortAndLegend(QGridLayout& grid, int row)
{
    auto* port = new QHBoxLayout;
    port->setSpacing(3);
    SpBtnOpenCom = named<QPushButton>("SpBtnOpenCom", QStringLiteral("Старт"));
    // As wide as "Старт" needs, not the style's 80 pixels.
    SpBtnOpenCom->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("Старт")) + 16);
    ComLed1 = named<TComLed>("ComLed1");
    ComLed1->setComPort(ComPort1);
    port->addWidget(SpBtnOpenCom, 1);
    port->addWidget(ComLed1);
    grid.addLayout(port, row, 0);

    Panel4 = named<QFrame>("Panel4");
    Panel4->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel4->setAutoFillBackground(true);
    Panel4->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* legend = new QHBoxLayout(Panel4);
    legend->setContentsMargins(3, 1, 3, 1);
    legend->setSpacing(4);
    LbColorT1 = legendLabel("LbColorT1", QStringLiteral("T1"));
    LbColorT2 = legendLabel("LbColorT2", QStringLiteral("T2"));
    LbColorT3 = legendLabel("LbColorT3", QStringLiteral("T3"));
    LbHmColor = legendLabel("LbHmColor", QStringLiteral("HM"));
    LbColorFon = legendLabel("LbColorFon", QStringLiteral("Фон"));
    LbGirdColor = legendLabel("LbGirdColor", QStringLiteral("Сет"));
    Label1 = legendLabel("Label1", QStringLiteral("  V  "));
    for (QLabel* label : {LbColorT1, LbColorT2, LbColorT3, LbHmColor, LbColorFon, LbGirdColor, Label1}) {
        legend->addWidget(label);
        label->installEventFilter(this);
    }
    grid.addWidget(Panel4, row, 1, 1, 2);
}

// Captions carry "&" before the letter of their Alt key, which Qt underlines
// instead of showing: the captions read as they always have.
void TForm1::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Файл"));
    menuItem(file, "NLoad1", QStringLiteral("&Открыть.."), &TForm1::NLoad1Click, QKeySequence(Qt::CTRL | Qt::Key_O));
    menuItem(file, "NSave1", QStringLiteral("&Сохранить как.."), &TForm1::NSave1Click, QKeySequence(Qt::CTRL | Qt::Key_S));
    file->addSeparator();
    menuItem(file, "NExit", QStringLiteral("В&ыход"), &TForm1::N7Click, QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Правка"));
    menuItem(edit, "N21", QStringLiteral("&Сброс тревоги"), [this] { alarms_->N21Click(); });
    edit->addSeparator();
    menuItem(edit, "NCopyT1", QStringLiteral("Копировать в буфер обмена Т&1"), &TForm1::NCopyT1Click);
    menuItem(edit, "NCopyT2", QStringLiteral("Копировать в буфер обмена Т&2"), &TForm1::NCopyT2Click);
    menuItem(edit, "NCopyT3", QStringLiteral("Копировать в буфер обмена Т&3"), &TForm1::NCopyT3Click);
    menuItem(edit, "NCopyHM", QStringLiteral("Копировать в буфер обмена H&M"), &TForm1::NCopyHMClick);
    edit->addSeparator();
    menuItem(edit, "NClear", QStringLiteral("&Очистить"), &TForm1::NClearClick);

    QMenu* analysis = menuBar()->addMenu(QStringLiteral("&Анализ"));
    int item = 13;
    for (const ReportDescription& report : reportDescriptions()) {
        const QString caption = QString::fromUtf8(report.caption.data(), qsizetype(report.caption.size()));
        menuItem(analysis, qPrintable(QStringLiteral("N%1").arg(item++)), withAccelerator(caption, reportAccelerator(report.kind)),
                 [this, kind = report.kind] { openReport(kind); });
    }
    analysis->addSeparator();
    menuItem(analysis, "N23", QStringLiteral("&Справка"), &TForm1::N23Click, QKeySequence(Qt::Key_F1));

    QMenu* settings = menuBar()->addMenu(QStringLiteral("&Настройки"));
    menuItem(settings, "NComPort", QStringLiteral("&Ком порт"), &TForm1::NComPortClick);
    menuItem(settings, "NSettings", QStringLiteral("&Настройки"), &TForm1::NSettingsClick);
    settings->addSeparator();
    menuItem(settings, "NFont", QStringLiteral("&Шрифт"), &TForm1::NFontClick);
    settings->addSeparator();
    menuItem(settings, "NAbout", QStringLiteral("О &программе"), &TForm1::NAboutClick);

    PopupMenuCurves = named<QMenu>("PopupMenuCurves", this);
    PMenuT1 = checkItem(PopupMenuCurves, "PMenuT1", QStringLiteral("T1"), true);
    PMenuT2 = checkItem(PopupMenuCurves, "PMenuT2", QStringLiteral("T2"), true);
    PMenuT3 = checkItem(PopupMenuCurves, "PMenuT3", QStringLiteral("T3"), true);
    PMenuHm = checkItem(PopupMenuCurves, "PMenuHm", QStringLiteral("Влажн."), true);
    PMenuWindow = checkItem(PopupMenuCurves, "PMenuWindow", QStringLiteral("Окно Т"), false);
    PMenuPerekrestie = checkItem(PopupMenuCurves, "PMenuPerekrestie", QStringLiteral("+"), false);
    PopupMenuCurves->addSeparator();
    // For when the curves have left the view; the key works wherever the focus is.
    addAction(menuItem(PopupMenuCurves, "NFitToCurves", QStringLiteral("Вписать по данным"), &TForm1::fitChartToCurves,
                       QKeySequence(Qt::CTRL | Qt::Key_0)));

    heaterCurveMenu_ = named<QMenu>("PopupMenuNagrev", this);
    menuItem(heaterCurveMenu_, "N10", QStringLiteral("&Цвет графика"), &TForm1::N10Click);
    for (QWidget* widget : {static_cast<QWidget*>(ChBoxGrafNagrev), static_cast<QWidget*>(EdOfsetNagreCurve),
                            static_cast<QWidget*>(EdHeightNagreCurve)}) {
        widget->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(widget, &QWidget::customContextMenuRequested, this,
                [this, widget](const QPoint& at) { heaterCurveMenu_->popup(widget->mapToGlobal(at)); });
    }
}

void TForm1::buildTimers()
{
    link_ = new SampleLink(*ComPort1, pipeline_, this);
    balloonBannerTimer_ = new QTimer(this);
    balloonBannerTimer_->setSingleShot(true);
    connect(balloonBannerTimer_, &QTimer::timeout, balloonBanner_, &QWidget::hide);
}

void TForm1::buildTray()
{
    TrayIcon1 = new TTrayIcon(this);
    TrayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
    auto* menu = named<QMenu>("PopupMenuTray", this);
    menuItem(menu, "N4", QStringLiteral("&Показать"), &TForm1::N4Click);
    menuItem(menu, "N5", QStringLiteral("&Скрыть"), &TForm1::N5Click);
    menu->addSeparator();
    // The alarm acknowledged without opening the window; usable while a latch is set.
    trayAlarmReset_ = menuItem(menu, "NTrayAlarmReset", QStringLiteral("Сброс &тревоги"), [this] { alarms_->N21Click(); });
    trayAlarmReset_->setEnabled(false);
    menu->addSeparator();
    menuItem(menu, "N7", QStringLiteral("В&ыход"), &TForm1::N7Click);
    TrayIcon1->setMenu(menu);
    connect(TrayIcon1, &TTrayIcon::balloonFallback, this, &TForm1::showBalloonInWindow);
    connect(TrayIcon1, &TTrayIcon::doubleClicked, this, &TForm1::showMainWindow);
    connect(TrayIcon1, &TTrayIcon::balloonClicked, this, &TForm1::TrayIcon1BalloonHintClick);
    connect(TrayIcon1, &TTrayIcon::clicked, this, &TForm1::TrayIcon1Click);
    updateTrayHint();  // "T1=", "T2=", "T3=" before the first sample
}

// The alarm's signals and the threshold edits' typing rules, handed what
// they act on.
void TForm1::buildAlarms()
{
    SoundOutput* sound = env_.sound;
    if (sound == nullptr) {
        auto* player = new CanberraSoundOutput(
            {QCoreApplication::applicationDirPath().toStdString(), env_.configPath.parent_path()}, this);
        connect(player, &CanberraSoundOutput::cannotPlay, this, &TForm1::setStatusText);
        sound = player;
    }
    AlarmSignalOutputs outputs{
        .panels = {Panel1, Panel2, Panel3},
        .humidityLabel = LbT3HM,
        .showBalloon =
            [this](const std::string& title, const std::string& message, int seconds) {
                TrayIcon1->ShowBalloonHint(text(title), text(message), TTrayIcon::BalloonIcon::Warning, seconds);
            },
        .flashTaskbar = [this] { QApplication::alert(this); },
        .sound = sound,
        .withdrawBalloon = [this](const std::string& title) { TrayIcon1->withdrawBalloon(text(title)); },
    };
    alarms_ = new AlarmSignalling(pipeline_.latch(), pipeline_.noDataLatch(), std::move(outputs), this);
    connect(alarms_, &AlarmSignalling::latchedChanged, trayAlarmReset_, &QAction::setEnabled);
    const auto showMessage = [this](const QString& message) { env_.dialogs->showMessage(this, message); };
    const auto showError = [this](const QString& message) { env_.dialogs->showError(this, message); };
    new ThresholdEdits(*this, {EditT1H, EditT1L, EditT2H, EditT2L, EditT3H, EditT3L}, {showMessage, showError}, this);
}

// Its connection state is the status bar's tooltip; "ack" from the broker
// is "Сброс тревоги".
void TForm1::buildMqtt()
{
    mqtt_ = new MqttPublisher(this);
    connect(mqtt_, &MqttPublisher::statusChanged, StatusBar1, &QWidget::setToolTip);
    connect(mqtt_, &MqttPublisher::acknowledgeRequested, alarms_, &AlarmSignalling::N21Click);
}

void TForm1::connectHandlers()
{
    connect(SpBtnOpenCom, &QPushButton::clicked, this, &TForm1::SpBtnOpenComClick);
    for (QLineEdit* edit : {EditT1H, EditT1L, EditT2H, EditT2L, EditT3H, EditT3L})
        connect(edit, &QLineEdit::textChanged, this, &TForm1::EditT1HChange);

    connect(ScrollBarGainY, &QScrollBar::valueChanged, this, &TForm1::ScrollBarGainYChange);
    connect(ScrollBarPosY, &QScrollBar::valueChanged, this, &TForm1::ScrollBarGainYChange);
    connect(ScrollBarXScale, &QScrollBar::valueChanged, this, &TForm1::ScrollBarXScaleChange);
    connect(ScrollBarAllGraf, &QScrollBar::actionTriggered, this, [this] {
        // The action's new position is applied after this signal.
        QTimer::singleShot(0, this, &TForm1::ScrollBarAllGrafScroll);
    });
    connect(ScrollBarAllGraf, &QScrollBar::sliderReleased, this, &TForm1::ScrollBarAllGrafScroll);
    connect(ScrollBarAllGraf, &QScrollBar::valueChanged, this, &TForm1::ScrollBarAllGrafChange);
    connect(SpBtnDetails, &QPushButton::clicked, this, &TForm1::SpBtnDetailsClick);
    connect(ChBoxGrafNagrev, &QCheckBox::clicked, this, &TForm1::ChBoxGrafNagrevClick);
    for (QLineEdit* edit : {EdOfsetNagreCurve, EdHeightNagreCurve}) edit->installEventFilter(this);
    connect(GraphM1, &TGraphM::mouseMoved, this, [this](int x, int y) { GraphM1MouseMove(x, y); });
    connect(Memo1->document(), &QTextDocument::contentsChange, this,
            [this](int position, int removed, int) { historyTextChanged(position, removed); });
    connect(PMenuWindow, &QAction::triggered, this, &TForm1::PMenuWindowClick);
    connect(Panel4, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenuCurves->popup(Panel4->mapToGlobal(at)); });
}

// N13Click ... N19Click: the report the item names, in a modal analysis window.
void TForm1::openReport(char kind)
{
    ReportKind = kind;
    TFormLog form(ReportKind, *Memo1, env_.configPath, *env_.dialogs, this);
    form.exec();  // closed, it is destroyed with this call
}

// The legend of the output mask's characters.
void TForm1::N23Click()
{
    QStringList legend;
    for (const std::string_view line : outputLegend()) legend << QString::fromUtf8(line.data(), qsizetype(line.size()));
    env_.dialogs->showMessage(this, legend.join(QStringLiteral("\r\n")));
}

QString TForm1::statusText() const { return statusPanel_->text(); }

void TForm1::setStatusText(const QString& text) { statusPanel_->setText(text); }

void TForm1::showBalloonInWindow(const QString& title, const QString& text, int seconds)
{
    balloonBanner_->setText(QStringLiteral("<b>%1</b> %2").arg(title.toHtmlEscaped(), text.toHtmlEscaped().replace(QLatin1Char('\r'), QStringLiteral("<br>"))));
    balloonBanner_->show();
    balloonBannerTimer_->start(seconds * 1000);
}

}  // namespace incubator
