// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/chart/chart_controller.h"

#include "core/common/decimal_text.h"
#include "core/history/record_readers.h"
#include "core/history/sample_history.h"
#include "core/settings/config_keys.h"
#include "platform/common/text_conversion.h"
#include "ui/chart/floating_value_window.h"
#include "ui/chart/graph_m.h"
#include "ui/history/history_memo.h"

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace incubator {
namespace {

// The curves a rebuild fills, in the order it clears them.
constexpr std::array<int, 5> kRebuiltCurves{CurveT1, CurveT2, CurveT3, CurveHeater, CurveHm};

const QString kChartError = QStringLiteral("Ошибка при построении графиков!");
const QString kFloatingWindowError = QStringLiteral("Ошибка плавающего окна!");

// Each new tooltip is announced to the widget and its accessibility at once;
// at every sample the same date would be announced again.
void setToolTipIfChanged(QWidget* widget, const QString& tip)
{
    if (widget->toolTip() != tip) widget->setToolTip(tip);
}

// The operator's heater-trace edits: a decimal comma, nothing else.
std::optional<double> decimalEdit(const QLineEdit* edit) { return parseDecimalComma(edit->text().toStdString()); }

}  // namespace

// The pointers in `controls` must all be set, as they are used without a test. The memo and the
// samples are kept by reference and have to outlive the controller.
ChartController::ChartController(ChartControls controls, THistoryMemo& memo, const SampleHistory& samples,
                                 ChartHooks hooks, QWidget& window)
    : ui_(controls), memo_(memo), samples_(samples), hooks_(std::move(hooks)), FormHint(new TFormHint(&window))
{
    clearChartReadout();
    connectControls();
}

void ChartController::connectControls()
{
    connect(ui_.ScrollBarGainY, &QScrollBar::valueChanged, this, &ChartController::ScrollBarGainYChange);
    connect(ui_.ScrollBarPosY, &QScrollBar::valueChanged, this, &ChartController::ScrollBarGainYChange);
    connect(ui_.ScrollBarXScale, &QScrollBar::valueChanged, this, &ChartController::ScrollBarXScaleChange);
    // Only the user's actions on the bar lead to a rebuild: setValue() does not emit
    // actionTriggered, so addLine() and showLoadedHistory() can place the bar and rebuild once
    // themselves.
    connect(ui_.ScrollBarAllGraf, &QScrollBar::actionTriggered, this, [this] {
        // The action's new position is applied after this signal.
        QTimer::singleShot(0, this, &ChartController::ScrollBarAllGrafScroll);
    });
    connect(ui_.ScrollBarAllGraf, &QScrollBar::sliderReleased, this, &ChartController::ScrollBarAllGrafScroll);
    connect(ui_.ScrollBarAllGraf, &QScrollBar::valueChanged, this, &ChartController::ScrollBarAllGrafChange);
    connect(ui_.SpBtnDetails, &QPushButton::clicked, this, &ChartController::SpBtnDetailsClick);
    connect(ui_.ChBoxGrafNagrev, &QCheckBox::clicked, this, &ChartController::ChBoxGrafNagrevClick);
    for (QLineEdit* edit : {ui_.EdOfsetNagreCurve, ui_.EdHeightNagreCurve}) edit->installEventFilter(this);
    connect(ui_.GraphM1, &TGraphM::mouseMoved, this, &ChartController::GraphM1MouseMove);
    connect(&memo_, &THistoryMemo::linesChanged, this, &ChartController::historyLinesChanged);
}

// The memo and the sample arrays must already hold this line, because RebuildChart() reads both by
// index. The bar's maximum grows before its value is set, as the bar would otherwise clamp the
// value to the old maximum.
void ChartController::addLine(const std::string&, std::size_t index, const AlarmLatch&)
{
    const int newest = static_cast<int>(index);
    if (newest > 0) {
        ui_.ScrollBarAllGraf->setMaximum(newest);
        ui_.ScrollBarAllGraf->setValue(newest);
    }
    RebuildChart(newest);
}

// Redraws the window that ends at `newestLine`: labels and indices first, then the curves, either
// slid by one line or refilled, and last a note of what was drawn for the next call to compare
// with. An offset that is not a number ends the call before any of this, so the old chart stays
// and the status panel shows the error.
void ChartController::RebuildChart(int newestLine)
{
    const auto offset = decimalEdit(ui_.EdOfsetNagreCurve);
    if (!offset) {
        hooks_.setStatus(kChartError);
        return;
    }
    const ChartWindow window = chartWindow(newestLine, chartWindowLength(ui_.ScrollBarXScale->value()));
    const std::string newest = memo_.line(newestLine).toStdString();
    ui_.LabelEndPoint->setText(text(get_time(newest)));
    setToolTipIfChanged(ui_.LabelEndPoint, text(get_date(newest)));
    BeginPointIndex = EndPointIndex = window.endPointIndex;
    if (window.hasBeginLine()) {
        const std::string first = memo_.line(window.firstLine).toStdString();
        ui_.LabelBeginPoint->setText(text(get_time(first)));
        setToolTipIfChanged(ui_.LabelBeginPoint, text(get_date(first)));
        BeginPointIndex = window.beginPointIndex;
    }

    const bool heaterTrace = ui_.ChBoxGrafNagrev->isChecked();
    // The settings that decide which points are drawn are gathered in one value, so that
    // chartSlides() can hold it against the last drawn chart. The height is read only for a
    // visible heater trace; an unreadable one is no error while the trace is off.
    const ChartFill fill{window.length, ui_.PMenuT1->isChecked(), ui_.PMenuT2->isChecked(), ui_.PMenuT3->isChecked(),
                         ui_.PMenuHm->isChecked(), heaterTrace, *offset,
                         heaterTrace ? decimalEdit(ui_.EdHeightNagreCurve) : std::nullopt};
    TCurves& curves = ui_.GraphM1->Curves();
    curves.BeginUpdate();
    // Asked before the curves are touched, as it compares their revisions with the remembered
    // ones. Both ways of drawing report a bad height by returning false, so EndUpdate() still
    // follows BeginUpdate().
    const bool slides = chartSlides(newestLine, fill);
    const bool drawn = slides ? slideChart(window, fill) : refillChart(window, fill);
    curves.EndUpdate();
    rememberChart(drawn ? std::optional<DrawnChart>({newestLine, fill}) : std::nullopt);
    if (!drawn) hooks_.setStatus(kChartError);
}

// The window's curves emptied and filled again, sample by sample.
bool ChartController::refillChart(const ChartWindow& window, const ChartFill& fill)
{
    // Only the five history curves are emptied; the crosshair stays. The span is limited with
    // linesWithSamples() because appendChartSample() indexes the sample arrays directly.
    TCurves& curves = ui_.GraphM1->Curves();
    for (const int curve : kRebuiltCurves) curves[curve].clear();
    const PositionSpan span = window.positionsWithLines(linesWithSamples());
    for (int d = span.first; d < span.end; ++d) {
        if (lineIsEmpty(window.lineAt(d))) continue;  // an empty line leaves a gap
        if (!appendChartSample(d, window.lineAt(d), fill)) return false;
    }
    return true;
}

// The window moved on by one line: every point one position left, the
// oldest out, the new line's sample in. The same points as a refill.
bool ChartController::slideChart(const ChartWindow& window, const ChartFill& fill)
{
    // In a window of 60 lines the points at 0 to 59 move to -1 to 58, the one at -1 is dropped and
    // position 59 is free for the new sample.
    TCurves& curves = ui_.GraphM1->Curves();
    for (const int curve : kRebuiltCurves) {
        curves[curve].shiftX(-1);
        curves[curve].dropBefore(0);
    }
    const int newest = window.newestLine;
    // The test for a negative line comes before lineIsEmpty(), which converts to an unsigned
    // index. A line with nothing to draw still counts as success: the curves have moved and the
    // last position stays a gap.
    if (newest < 0 || newest >= linesWithSamples() || lineIsEmpty(newest)) return true;
    return appendChartSample(window.length - 1, newest, fill);
}

// The points of line `line` at window position `position`; false when the
// heater trace is on and its height is not a number (the other curves have
// their points then).
bool ChartController::appendChartSample(int position, int line, const ChartFill& fill)
{
    TCurves& curves = ui_.GraphM1->Curves();
    const auto i = static_cast<std::size_t>(line);
    if (fill.t1) curves[CurveT1].append(position, samples_.t1()[i]);
    if (fill.t2) curves[CurveT2].append(position, samples_.t2()[i]);
    if (fill.t3) curves[CurveT3].append(position, samples_.t3()[i]);
    if (fill.humidity) curves[CurveHm].append(position, samples_.humidity()[i]);
    if (!fill.heaterTrace) return true;
    if (!fill.heaterHeight) return false;
    // The heater sample is scaled to the chart's values: with offset 20 and height 5, a sample of
    // 0 is drawn at 20 and a sample of 1 at 25.
    curves[CurveHeater].append(position, fill.heaterOffset + *fill.heaterHeight * samples_.heater()[i]);
    return true;
}

// Lines past the sample arrays (a long loaded file) have no samples to draw.
int ChartController::linesWithSamples() const
{
    return std::min(memo_.lineCount(), static_cast<int>(HistoryCapacity));
}

// The next rebuild may slide the curves while nothing but the rebuilds
// changed them and the history changed only after the newest line shown.
bool ChartController::chartSlides(int newestLine, const ChartFill& fill) const
{
    if (!slidableChart_ || !slidesByOneLine(slidableChart_->drawn, newestLine, fill)) return false;
    // Curves can change without rememberChart() hearing of it; clear(), for one, empties them and
    // leaves slidableChart_ alone. A revision that differs from the remembered one forces a
    // refill.
    for (std::size_t i = 0; i < kRebuiltCurves.size(); ++i)
        if (ui_.GraphM1->Curves()[kRebuiltCurves[i]].revision() != slidableChart_->revisions[i]) return false;
    return true;
}

void ChartController::rememberChart(const std::optional<DrawnChart>& drawn)
{
    // A failed drawing, or a newest line outside the memo such as -1 for an empty history, leaves
    // nothing to slide.
    if (!drawn || drawn->newestLine < 0 || drawn->newestLine >= memo_.lineCount()) {
        slidableChart_.reset();
        return;
    }
    SlidableChart chart{*drawn, {}};
    for (std::size_t i = 0; i < kRebuiltCurves.size(); ++i)
        chart.revisions[i] = ui_.GraphM1->Curves()[kRebuiltCurves[i]].revision();
    slidableChart_ = chart;
}

// An edit, a load or a clear of the lines the chart shows makes the next rebuild a refill.
void ChartController::historyLinesChanged(int firstLine)
{
    if (slidableChart_ && firstLine <= slidableChart_->drawn.newestLine) slidableChart_.reset();
}

bool ChartController::lineIsEmpty(int line) const { return memo_.lines().line(static_cast<std::size_t>(line)).empty(); }

void ChartController::clearChartReadout()
{
    for (QLabel* time : {ui_.LabelBeginPoint, ui_.LabelEndPoint}) {
        time->setText(QStringLiteral("00:00:00"));
        time->setToolTip({});
    }
    ui_.LbCurrentStr->clear();
}

void ChartController::restore(const IniFile& ini)
{
    ui_.ChBoxGrafNagrev->setChecked(read(ini, keys::FormChBoxGrafNagrev));
    // setChecked() does not emit clicked, so the handler is called here to bring the enabled state
    // of the two edits in line.
    ChBoxGrafNagrevClick();
    for (const auto& [bar, key] : {std::pair{ui_.ScrollBarGainY, &keys::ScrollBarGainY},
                                   {ui_.ScrollBarPosY, &keys::ScrollBarPosY}, {ui_.ScrollBarXScale, &keys::ScrollBarXScale}})
        bar->setValue(read(ini, *key, bar->value()));
    ui_.EdOfsetNagreCurve->setText(text(read(ini, keys::ScrollBarOfsetNagreCurve)));
    ui_.EdHeightNagreCurve->setText(text(read(ini, keys::ScrollBarHeightNagreCurve)));
}

// The six keys are the ones restore() reads, so a new setting has to be added in both. The edits
// are stored as typed, even when they hold no number.
std::vector<IniEntry> ChartController::storedEntries() const
{
    return {entryOf(keys::FormChBoxGrafNagrev, booleanText(ui_.ChBoxGrafNagrev->isChecked())),
            entryOf(keys::ScrollBarGainY, integerText(ui_.ScrollBarGainY->value())),
            entryOf(keys::ScrollBarPosY, integerText(ui_.ScrollBarPosY->value())),
            entryOf(keys::ScrollBarXScale, integerText(ui_.ScrollBarXScale->value())),
            entryOf(keys::ScrollBarOfsetNagreCurve, utf8(ui_.EdOfsetNagreCurve->text())),
            entryOf(keys::ScrollBarHeightNagreCurve, utf8(ui_.EdHeightNagreCurve->text()))};
}

void ChartController::clear()
{
    TCurves& curves = ui_.GraphM1->Curves();
    curves.BeginUpdate();
    for (int curve = 0; curve < curves.count(); ++curve) curves[curve].clear();
    curves.EndUpdate();
    clearChartReadout();
}

void ChartController::showLoadedHistory()
{
    const int newest = memo_.lineCount() - 1;
    RebuildChart(newest);
    if (newest >= 1) {
        ui_.ScrollBarAllGraf->setMaximum(newest);
        ui_.ScrollBarAllGraf->setValue(newest);
    }
    ui_.GraphM1->setMaxXValue(chartWindowLength(ui_.ScrollBarXScale->value()));
    ResetChartZoom();
}

void ChartController::ResetChartZoom()
{
    // The second scale differs from the first, so whatever scale was set before, at least one of
    // the two calls asks for a different one.
    ui_.GraphM1->setNewScale(FullScalePercent);
    ui_.GraphM1->setNewScale(FullScalePercent + 1);
}

void ChartController::ScrollBarGainYChange()
{
    const AxisRange range = chartValueRange(ui_.ScrollBarGainY->value(), ui_.ScrollBarPosY->value());
    ui_.GraphM1->setMinYValue(range.min);
    ui_.GraphM1->setMaxYValue(range.max);
    ResetChartZoom();
}

// The value bars set so that the drawn curves fill the chart, and the
// mouse's zoom undone.
void ChartController::fitChartToCurves()
{
    // The crosshair is left out, as its lines run to the chart's limits and not the data's. Moving
    // a bar runs ScrollBarGainYChange(), so the range may pass through the new gain with the old
    // level before the second move settles it. Without a span the bars stay, and the zoom is reset
    // all the same.
    std::vector<std::vector<double>> values;
    for (const int curve : kRebuiltCurves) values.push_back(ui_.GraphM1->Curves()[curve].yValues());
    if (const auto span = showableSpan(values)) {
        const ValueBarPositions bars = valueBarsShowing(*span);
        ui_.ScrollBarGainY->setValue(bars.gain);
        ui_.ScrollBarPosY->setValue(bars.level);
    }
    ResetChartZoom();
}

void ChartController::ScrollBarXScaleChange()
{
    ui_.GraphM1->setMaxXValue(chartWindowLength(ui_.ScrollBarXScale->value()));
    ResetChartZoom();
    // The step is the bar's own value, 50 below the window's length: at 100 the window has 150
    // lines and a page is 100, so neighbouring pages share 50.
    ui_.ScrollBarAllGraf->setPageStep(ui_.ScrollBarXScale->value());
}

void ChartController::ScrollBarAllGrafScroll()
{
    QScrollBar* bar = ui_.ScrollBarAllGraf;
    const HistoryBarScroll scroll = historyBarScroll(bar->value(), bar->maximum(), memo_.lineCount());
    // The corrected position raises valueChanged, which only refreshes the hint, so no second
    // rebuild follows. Without a newest line the chart stays as it is.
    if (scroll.position != bar->value()) bar->setValue(scroll.position);
    if (scroll.newestLine) RebuildChart(*scroll.newestLine);
}

void ChartController::ScrollBarAllGrafChange()
{
    QScrollBar* bar = ui_.ScrollBarAllGraf;
    const int position = bar->value();
    const auto hint = historyBarHint(memo_.line(position).toStdString(), position, bar->maximum(), memo_.lineCount());
    if (hint) setToolTipIfChanged(bar, text(*hint));
}

void ChartController::SpBtnDetailsClick() { ui_.GraphM1->setDetails(!ui_.GraphM1->Details()); }

void ChartController::ChBoxGrafNagrevClick()
{
    const bool on = ui_.ChBoxGrafNagrev->isChecked();
    ui_.EdOfsetNagreCurve->setEnabled(on);
    ui_.EdHeightNagreCurve->setEnabled(on);
}

void ChartController::GraphM1MouseMove(int x, int y)
{
    // Qt does not support exceptions leaving a slot, so a failure during a mouse move ends as a
    // status text.
    try {
        TGraphM& chart = *ui_.GraphM1;
        const QPointF value = chart.pixelToValue(QPointF(x, y));
        // Just above the cursor, or below it near the chart's top edge.
        const int top = y > FormHint->height() ? y - 25 : y + FormHint->height();
        // With a hint 40 pixels high, a cursor at y = 100 puts its top at 75, and one at y = 10
        // puts it at 50.
        FormHint->move(chart.mapToGlobal(QPoint(x + 20, top)));

        TCurves& curves = chart.Curves();
        curves.BeginUpdate();
        // Cleared before the menu is asked, so switching the crosshair off removes the old lines
        // at the next move. These two curves are not among those whose revisions chartSlides()
        // checks, so moving the mouse does not cost the next line its slide.
        curves[CrosshairVertical].clear();
        curves[CrosshairHorizontal].clear();
        if (ui_.PMenuPerekrestie->isChecked()) {
            curves[CrosshairVertical].append(value.x(), 0);
            curves[CrosshairVertical].append(value.x(), chart.MaxYValue());
            curves[CrosshairHorizontal].append(0, value.y());
            curves[CrosshairHorizontal].append(chart.MaxXValue(), value.y());
        }
        curves.EndUpdate();

        FormHint->setLevelText(text(cursorLevelText(value.y())));
        const CursorReadout readout = cursorReadout(BeginPointIndex, EndPointIndex, chart.MaxXValue(), value.x());
        const QString line = readout.line ? memo_.line(*readout.line) : QString();
        if (readout.line) {
            FormHint->fillFromLine(line);
            if (hooks_.showsFloatingWindow()) FormHint->show();
        } else {
            FormHint->hide();
        }
        ui_.LbCurrentStr->setText(text(currentStrCaption(readout, line.toStdString(), value.y())));
    } catch (const std::exception&) {
        hooks_.setStatus(kFloatingWindowError);
    }
}

void ChartController::FormMouseMove() { FormHint->hide(); }

// The heater trace's edits take "." as the decimal comma.
bool ChartController::eventFilter(QObject* watched, QEvent* event)
{
    // This class installs the filter only on the two line edits, which makes the cast below valid.
    // decimalEdit() wants a comma, so a typed point is swallowed and a comma goes in at the cursor
    // instead; a point left in the offset would stop RebuildChart().
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->text() == QStringLiteral(".")) {
        static_cast<QLineEdit*>(watched)->insert(QStringLiteral(","));
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace incubator
