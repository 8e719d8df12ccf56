// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/window_layout.h"

#include "ui/alarms/threshold_edits.h"
#include "ui/chart/graph_m.h"
#include "ui/common/elided_label.h"
#include "ui/common/named_widget.h"
#include "ui/common/steady_layout.h"
#include "ui/common/steady_scroll_bar.h"
#include "ui/history/history_memo.h"
#include "ui/link/com_led.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace incubator {
namespace {

// First view of the value bars: 20...70, where T1, T2, T3, the humidity and
// every threshold but the highest humidity ones are seen at once. Stored
// positions still win.
constexpr int kFirstGainPosition = 0;
// A position of ScrollBarPosY, so it has to lie within 0 to LevelBarMaximum; Qt would pull it to
// the nearer end otherwise.
constexpr int kFirstLevelPosition = 300;

// The history list's own font: the design's 8 points, narrowed so that a
// whole record line fits the list at the window's first size. DejaVu comes
// with fontconfig on Debian; a missing narrow face is narrowed by Qt.
const char* const kHistoryFontFamily = "DejaVu Sans";
constexpr int kHistoryFontPoints = 8;
// In percent of the font's normal width: a character 10 pixels wide comes out at about 7.
// WindowAppearance::applyMemoFont keeps this value when another font is chosen.
constexpr int kHistoryFontStretch = 68;

// The window's own surface between its controls: moves over it hide the
// floating value window, as the form's background did.
class WindowSurface final : public QWidget {
public:
    // Keeps its own copy of the function, as the surface lives on after the builder and its
    // reference are gone.
    explicit WindowSurface(std::function<void()> pointerMoved) : pointerMoved_(std::move(pointerMoved))
    {
        // Without tracking, Qt reports moves only while a mouse button is held.
        setMouseTracking(true);
    }

protected:
    // QWidget's handler ignores the event, so Qt passes a move over the chart area or the bottom
    // area on to the central surface as well. One move can therefore call pointerMoved_ twice, and
    // the function must bear being repeated.
    void mouseMoveEvent(QMouseEvent* event) override
    {
        pointerMoved_();
        QWidget::mouseMoveEvent(event);
    }

private:
    std::function<void()> pointerMoved_;
};

// The range has to be set before the position. A new bar reaches from 0 to 99, so a first level
// position of 300 set too early would be cut to 99 and stay there.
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

// The font is set before the width is measured, since the bold 12 point digits are wider than the
// default ones. The minimum is the width of "00,0°C" plus 6 pixels, so going from a one-digit
// reading to a two-digit one asks for no more room.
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
    // The holder goes into the window's grid in the panel's place and becomes the panel's parent,
    // so a change of the panel's text meets the SteadyLayout first.
    auto* holder = new QWidget;
    auto* layout = new SteadyLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    return holder;
}

// The edits come ready made; adding them to the group's grid makes the group their parent. The
// upper limit stands above the lower one.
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

// The hand cursor shows that the label takes clicks, which WindowAppearance::eventFilter handles.
QLabel* legendLabel(const char* objectName, const QString& text)
{
    auto* label = named<QLabel>(objectName, text);
    label->setCursor(Qt::PointingHandCursor);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// The menu owns the action. The tick is set while the window is being built, so a handler
// connected after layOutWindow returns does not hear of it.
QAction* checkItem(QMenu* menu, const char* objectName, const QString& text, bool checked)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(objectName));
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}

// Builds the controls into `c`, area by area.
class LayoutBuilder {
public:
    // Both arguments are kept by reference, so the builder must not outlive the call that made it;
    // layOutWindow uses it as a local.
    LayoutBuilder(QMainWindow& window, const std::function<void()>& pointerMoved)
        : window_(window), pointerMoved_(pointerMoved)
    {
    }

    void build(TComPort& port);
    WindowControls c;

private:
    QWidget* surface() { return new WindowSurface(pointerMoved_); }
    QWidget* chartArea();
    QWidget* bottomArea(TComPort& port);
    void addThresholdGroups(QGridLayout& grid, int row);
    void addValuePanels(QGridLayout& grid, int row);
    void addPortAndLegend(QGridLayout& grid, int row, TComPort& comPort);
    void addCurvesMenu();
    void addBatchLine(QGridLayout& grid, int row);
    void addWatchIndicators(QGridLayout& grid, int row);

    QMainWindow& window_;
    const std::function<void()>& pointerMoved_;
};

// The areas come first, as they create the controls that the last lines copy into c.appearance.
// The legend's own entries there are filled by addPortAndLegend, so c.appearance is complete only
// when this returns.
void LayoutBuilder::build(TComPort& port)
{
    QWidget* central = surface();
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(4, 4, 4, 0);
    column->setSpacing(3);

    c.balloonBanner = named<QLabel>("BalloonBanner");
    c.balloonBanner->setWordWrap(true);
    c.balloonBanner->setStyleSheet(QStringLiteral("background:#fff3b0; border:1px solid #c8a000; padding:4px;"));
    // An explicit hide holds when the window is shown later. While hidden, the banner takes no
    // height and the chart begins at the top.
    c.balloonBanner->hide();
    column->addWidget(c.balloonBanner);

    // Spare height is shared 3 to 2: of 100 extra pixels the chart area gets about 60 and the
    // bottom area 40, as far as their own limits allow.
    column->addWidget(chartArea(), 3);
    column->addWidget(bottomArea(port), 2);
    window_.setCentralWidget(central);

    c.StatusBar1 = named<QStatusBar>("StatusBar1");
    c.statusPanel = named<ElidedLabel>("StatusPanel1");
    // An explicit minimum replaces the label's own size hint in the layout, so a long status text
    // does not force the window wider.
    c.statusPanel->setMinimumWidth(50);
    c.StatusBar1->addWidget(c.statusPanel, 1);
    c.exposurePanel = named<QLabel>("LbExposure");
    // A permanent widget stands at the bar's right end, where the bar's temporary messages do not
    // cover it.
    c.StatusBar1->addPermanentWidget(c.exposurePanel);
    window_.setStatusBar(c.StatusBar1);
    addCurvesMenu();
    c.appearance.GraphM1 = c.chart.GraphM1;
    c.appearance.Memo1 = c.Memo1;
    c.appearance.PopupMenuCurves = c.PopupMenuCurves;
}

// Lays the chart on a grid of five columns: the chart over columns 0 to 2, the two value bars in 3
// and 4. The rows below hold the history bar between its two end labels, the controls, and the
// text line across the full width.
QWidget* LayoutBuilder::chartArea()
{
    ChartControls& chart = c.chart;
    QWidget* area = surface();
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);

    chart.GraphM1 = named<TGraphM>("GraphM1");
    chart.GraphM1->setToolTip(QStringLiteral("Щелчок левой кнопкой — приблизить, правой — отдалить.\n"
                                             "Колесо мыши от себя — приблизить, на себя — отдалить.\n"
                                             "Перетаскивание сдвигает приближенный график.\n"
                                             "Ctrl+0 — вписать по данным."));
    chart.ScrollBarGainY = scrollBar("ScrollBarGainY", Qt::Vertical, GainBarMaximum, kFirstGainPosition);
    chart.ScrollBarGainY->setToolTip(QStringLiteral("Масштаб по вертикали: ниже — крупнее"));
    chart.ScrollBarPosY = scrollBar("ScrollBarPosY", Qt::Vertical, LevelBarMaximum, kFirstLevelPosition);
    chart.ScrollBarPosY->setToolTip(QStringLiteral("Сдвиг по вертикали: выше — большие значения"));
    grid->addWidget(chart.GraphM1, 0, 0, 1, 3);
    grid->addWidget(chart.ScrollBarGainY, 0, 3);
    grid->addWidget(chart.ScrollBarPosY, 0, 4);

    chart.LabelBeginPoint = named<QLabel>("LabelBeginPoint");
    chart.LabelEndPoint = named<QLabel>("LabelEndPoint");
    // Starts with the smallest range that can move, 0 to 1. Qt's default page step of 10 would be
    // far beyond it; with both steps at 1, a click beside the slider moves it as little as an
    // arrow does.
    chart.ScrollBarAllGraf = scrollBar("ScrollBarAllGraf", Qt::Horizontal, 1, 0);
    chart.ScrollBarAllGraf->setPageStep(1);
    chart.ScrollBarAllGraf->setSingleStep(1);
    // Replaced by the line at the bar's position from its first move on.
    chart.ScrollBarAllGraf->setToolTip(QStringLiteral("Прокрутка истории: какие строки показывает график"));
    grid->addWidget(chart.LabelBeginPoint, 1, 0);
    grid->addWidget(chart.ScrollBarAllGraf, 1, 1);
    grid->addWidget(chart.LabelEndPoint, 1, 2, 1, 3);

    // A row of its own, so that these controls do not take their widths from the grid's columns.
    auto* controls = new QHBoxLayout;
    chart.ScrollBarXScale = scrollBar("ScrollBarXScale", Qt::Horizontal, 5000, 100);
    chart.ScrollBarXScale->setMinimumWidth(120);
    chart.ScrollBarXScale->setToolTip(QStringLiteral("Длина графика: правее — больше отсчётов"));
    chart.SpBtnDetails = named<QPushButton>("SpBtnDetails", QStringLiteral("Тчк"));
    chart.SpBtnDetails->setCheckable(true);
    chart.SpBtnDetails->setMaximumWidth(40);
    chart.ChBoxGrafNagrev = named<QCheckBox>("ChBoxGrafNagrev");
    chart.ChBoxGrafNagrev->setToolTip(QStringLiteral("Выводить график включения нагревателя"));
    // These first texts have a decimal comma, so the code that reads the two edits must accept
    // one.
    chart.EdOfsetNagreCurve = named<QLineEdit>("EdOfsetNagreCurve", QStringLiteral("38,0"));
    chart.EdOfsetNagreCurve->setToolTip(QStringLiteral("Смещение графика нагрева"));
    chart.EdHeightNagreCurve = named<QLineEdit>("EdHeightNagreCurve", QStringLiteral("0,5"));
    chart.EdHeightNagreCurve->setToolTip(QStringLiteral("Высота графика нагрева"));
    for (QLineEdit* edit : {chart.EdOfsetNagreCurve, chart.EdHeightNagreCurve}) edit->setMaximumWidth(48);
    controls->addWidget(chart.ScrollBarXScale, 1);
    controls->addWidget(chart.SpBtnDetails);
    controls->addWidget(chart.ChBoxGrafNagrev);
    controls->addWidget(chart.EdOfsetNagreCurve);
    controls->addWidget(chart.EdHeightNagreCurve);
    grid->addLayout(controls, 2, 0, 1, 5);

    chart.LbCurrentStr = named<QLabel>("LbCurrentStr");
    chart.LbCurrentStr->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(chart.LbCurrentStr, 3, 0, 1, 5);
    // Column 1 and row 0 alone stretch. The chart covers both and so takes the spare room, while
    // the bars, labels and controls around it keep their natural size.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(0, 1);
    return area;
}

QWidget* LayoutBuilder::bottomArea(TComPort& port)
{
    QWidget* area = surface();
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    c.Memo1 = named<THistoryMemo>("Memo1");
    // Built from scratch and not from the widget's font, so the desktop's font settings do not
    // change how much of a record line fits.
    QFont historyFont(QString::fromLatin1(kHistoryFontFamily), kHistoryFontPoints);
    historyFont.setStretch(kHistoryFontStretch);
    // Record lines need no ligatures or kerning; shaping each appended and
    // each repainted line would cost more than the sample behind it.
    historyFont.setStyleStrategy(QFont::PreferNoShaping);
    c.Memo1->setFont(historyFont);
    // The stretch of 1 gives the list the spare width; the right column is added without one.
    row->addWidget(c.Memo1, 1);

    // Three columns: the threshold groups over the value panels over the
    // port button and the legend, as narrow as their texts allow so that the
    // history list gets the width of a whole record line.
    auto* right = new QGridLayout;
    right->setSpacing(2);
    addThresholdGroups(*right, 0);
    addValuePanels(*right, 1);
    addBatchLine(*right, 2);
    addWatchIndicators(*right, 3);
    addPortAndLegend(*right, 4, port);
    // Row 5 is empty and takes up the spare height, which keeps rows 0 to 4 together at the top.
    // The hidden batch line and warnings in rows 2 and 3 leave no height behind.
    right->setRowStretch(5, 1);
    // The widgets collected in `right`, and in the layouts nested in it, get `area` as their
    // parent here; until then they have none.
    row->addLayout(right);
    return area;
}

void LayoutBuilder::addThresholdGroups(QGridLayout& grid, int row)
{
    // Room for five characters such as "37,50" plus 12 pixels. This limits what is seen at once,
    // not what can be typed.
    const int editWidth = window_.fontMetrics().horizontalAdvance(QStringLiteral("00,00")) + 12;
    const auto edit = [editWidth](const char* objectName) {
        auto* created = named<QLineEdit>(objectName);
        created->setMaximumWidth(editWidth);
        created->setProperty(kTagProperty, kThresholdEditTag);  // a member of the Enter ring
        return created;
    };
    c.EditT1H = edit("EditT1H");
    c.EditT1L = edit("EditT1L");
    c.EditT2H = edit("EditT2H");
    c.EditT2L = edit("EditT2L");
    c.EditT3H = edit("EditT3H");
    c.EditT3L = edit("EditT3L");
    grid.addWidget(thresholdGroup("GroupBox1", QStringLiteral("Т1 Тревога"), c.EditT1H, c.EditT1L), row, 0);
    grid.addWidget(thresholdGroup("GroupBox2", QStringLiteral("Т2 Тревога"), c.EditT2H, c.EditT2L), row, 1);
    // The edits named T3 stand in the humidity group, as its title says, not in a group for a
    // third temperature.
    grid.addWidget(thresholdGroup("GroupBox3", QStringLiteral("Влажность"), c.EditT3H, c.EditT3L), row, 2);
}

void LayoutBuilder::addValuePanels(QGridLayout& grid, int row)
{
    c.Panel1 = valuePanel("Panel1");
    c.Panel2 = valuePanel("Panel2");
    c.Panel3 = named<QFrame>("Panel3");
    c.Panel3->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    c.Panel3->setAutoFillBackground(true);
    c.LbT3HM = named<QLabel>("LbT3HM");
    c.LbT3HM->setAlignment(Qt::AlignCenter);
    c.LbT3HM->setFont(readingFont(c.LbT3HM->font(), 10));
    // Panel3 gets its SteadyLayout directly, because the text that changes is in the label inside
    // it. That is why the loop below wraps Panel1 and Panel2 in a holder but not Panel3.
    auto* inner = new SteadyLayout(c.Panel3);
    inner->setContentsMargins(1, 1, 1, 1);
    inner->addWidget(c.LbT3HM);
    int column = 0;
    // The casts give the list one element type; QLabel* and QFrame* mixed would not compile.
    for (QFrame* panel : {static_cast<QFrame*>(c.Panel1), static_cast<QFrame*>(c.Panel2), c.Panel3}) {
        panel->setMinimumHeight(44);
        grid.addWidget(panel == c.Panel3 ? panel : steadyHolder(panel), row, column++);
    }
}

// Where the batch stands, under the panels; its panel blinks for the trays'
// alarm. Hidden while no batch runs; it wraps rather than widen the column.
void LayoutBuilder::addBatchLine(QGridLayout& grid, int row)
{
    // Spans the three columns and starts hidden, so the code that shows it must also give it its
    // text first.
    c.LbBatch = named<QLabel>("LbBatch");
    c.LbBatch->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    c.LbBatch->setAlignment(Qt::AlignCenter);
    c.LbBatch->setAutoFillBackground(true);
    c.LbBatch->setWordWrap(true);
    c.LbBatch->setFont(readingFont(c.LbBatch->font(), 9));
    c.LbBatch->hide();
    grid.addWidget(c.LbBatch, row, 0, 1, 3);
}

// Under the batch's line, one line each, hidden while quiet; they wrap
// rather than widen the column.
void LayoutBuilder::addWatchIndicators(QGridLayout& grid, int row)
{
    auto* stack = new QVBoxLayout;
    stack->setSpacing(2);
    // The index ties a label to its channel: watchIndicators[k] belongs to kWatchChannels[k], so
    // the array needs a place for each channel. Object names count from 1, so k = 0 gives
    // "LbWatch1".
    for (std::size_t k = 0; k < kWatchChannels.size(); ++k) {
        const std::string_view warning = alarmText(kWatchChannels[k], {});
        // The text of qPrintable lives only until the end of this statement, so the name has to be
        // copied within the call. The warning is passed with its size because a string_view need
        // not end in a zero.
        auto* indicator = named<QLabel>(qPrintable(QStringLiteral("LbWatch%1").arg(k + 1)),
                                        QString::fromUtf8(warning.data(), qsizetype(warning.size())));
        indicator->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        indicator->setAlignment(Qt::AlignCenter);
        indicator->setAutoFillBackground(true);
        indicator->setWordWrap(true);
        indicator->setFont(readingFont(indicator->font(), 9));
        indicator->setToolTip(QStringLiteral("Двойной щелчок — сброс тревоги"));
        indicator->hide();
        stack->addWidget(indicator);
        c.watchIndicators[k] = indicator;
    }
    grid.addLayout(stack, row, 0, 1, 3);
}

// The button and the LED share column 0, and the legend takes columns 1 and 2. The legend's labels
// go straight into c.appearance, from which WindowAppearance works.
void LayoutBuilder::addPortAndLegend(QGridLayout& grid, int row, TComPort& comPort)
{
    auto* port = new QHBoxLayout;
    port->setSpacing(3);
    c.SpBtnOpenCom = named<QPushButton>("SpBtnOpenCom", QStringLiteral("Старт"));
    // As wide as "Старт" needs, not the style's 80 pixels.
    c.SpBtnOpenCom->setFixedWidth(window_.fontMetrics().horizontalAdvance(QStringLiteral("Старт")) + 16);
    c.ComLed1 = named<TComLed>("ComLed1");
    // The LED gets the address of the caller's port; the port does not become part of the window's
    // controls.
    c.ComLed1->setComPort(&comPort);
    port->addWidget(c.SpBtnOpenCom, 1);
    port->addWidget(c.ComLed1);
    grid.addLayout(port, row, 0);

    AppearanceControls& a = c.appearance;
    a.Panel4 = named<QFrame>("Panel4");
    a.Panel4->setFrameStyle(QFrame::Panel | QFrame::Raised);
    a.Panel4->setAutoFillBackground(true);
    // Makes a right click on the legend emit customContextMenuRequested, to which WindowAppearance
    // answers with the curves menu.
    a.Panel4->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* legend = new QHBoxLayout(a.Panel4);
    legend->setContentsMargins(3, 1, 3, 1);
    legend->setSpacing(4);
    a.LbColorT1 = legendLabel("LbColorT1", QStringLiteral("T1"));
    a.LbColorT2 = legendLabel("LbColorT2", QStringLiteral("T2"));
    a.LbColorT3 = legendLabel("LbColorT3", QStringLiteral("T3"));
    a.LbHmColor = legendLabel("LbHmColor", QStringLiteral("HM"));
    a.LbColorFon = legendLabel("LbColorFon", QStringLiteral("Фон"));
    a.LbGirdColor = legendLabel("LbGirdColor", QStringLiteral("Сет"));
    // The blanks belong to the label and widen the area that takes the click.
    a.Label1 = legendLabel("Label1", QStringLiteral("  V  "));
    for (QLabel* label : {a.LbColorT1, a.LbColorT2, a.LbColorT3, a.LbHmColor, a.LbColorFon, a.LbGirdColor, a.Label1})
        legend->addWidget(label);
    grid.addWidget(a.Panel4, row, 1, 1, 2);
}

// The four curves start ticked, the two other items not. PMenuWindow is kept in `c` itself, the
// rest in the chart's controls.
void LayoutBuilder::addCurvesMenu()
{
    c.PopupMenuCurves = named<QMenu>("PopupMenuCurves", &window_);
    c.chart.PMenuT1 = checkItem(c.PopupMenuCurves, "PMenuT1", QStringLiteral("T1"), true);
    c.chart.PMenuT2 = checkItem(c.PopupMenuCurves, "PMenuT2", QStringLiteral("T2"), true);
    c.chart.PMenuT3 = checkItem(c.PopupMenuCurves, "PMenuT3", QStringLiteral("T3"), true);
    c.chart.PMenuHm = checkItem(c.PopupMenuCurves, "PMenuHm", QStringLiteral("Влажн."), true);
    c.PMenuWindow = checkItem(c.PopupMenuCurves, "PMenuWindow", QStringLiteral("Окно Т"), false);
    c.chart.PMenuPerekrestie = checkItem(c.PopupMenuCurves, "PMenuPerekrestie", QStringLiteral("+"), false);
    // Items added later stand below this line. Until there are some, QMenu by default does not
    // draw a separator at the menu's end.
    c.PopupMenuCurves->addSeparator();
}

}  // namespace

// The result is a set of plain pointers. The widgets belong to their Qt parents under `window`, so
// the pointers are valid no longer than the window's controls. The surfaces have copied
// `pointerMoved`, so the caller need not keep it, but whatever it refers to must live as long as
// they do.
WindowControls layOutWindow(QMainWindow& window, TComPort& port, const std::function<void()>& pointerMoved)
{
    LayoutBuilder builder(window, pointerMoved);
    builder.build(port);
    return builder.c;
}

}  // namespace incubator
