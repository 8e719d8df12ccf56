// SPDX-License-Identifier: GPL-3.0-or-later
// The history chart, its scroll bars, the cursor readout, colours and fonts.

#include "ui/window/main_window.h"

#include "core/chart/chart_math.h"
#include "core/common/decimal_text.h"
#include "core/history/record_readers.h"
#include "core/settings/config_keys.h"
#include "platform/common/text_conversion.h"
#include "ui/chart/floating_value_window.h"
#include "ui/chart/graph_m.h"
#include "ui/common/colour_ref.h"
#include "ui/common/user_dialogs.h"
#include "ui/history/history_memo.h"

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>
#include <array>

namespace incubator {
namespace {

enum Curve { CurveT1 = 0, CurveT2 = 1, CurveT3 = 2, CurveHeater = 3, CrosshairVertical = 4, CrosshairHorizontal = 5, CurveHm = 6 };

// The curves a rebuild fills, in the order it clears them.
constexpr std::array<int, 5> kRebuiltCurves{CurveT1, CurveT2, CurveT3, CurveHeater, CurveHm};

// Humidity is drawn apart from T1's black until a colour is stored for it.
const QColor kFirstHumidityColour(200, 100, 0);

const QString kChartError = QStringLiteral("Ошибка при построении графиков!");
const QString kFloatingWindowError = QStringLiteral("Ошибка плавающего окна!");

void setTextColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

void setBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

// Each new tooltip is announced to the widget and its accessibility at once;
// at every sample the same date would be announced again.
void setToolTipIfChanged(QWidget* widget, const QString& tip)
{
    if (widget->toolTip() != tip) widget->setToolTip(tip);
}

// The operator's heater-trace edits: a decimal comma, nothing else.
std::optional<double> decimalEdit(const QLineEdit* edit) { return parseDecimalComma(edit->text().toStdString()); }

}  // namespace

void TForm1::RebuildChart(int newestLine)
{
    const auto offset = decimalEdit(EdOfsetNagreCurve);
    if (!offset) {
        setStatusText(kChartError);
        return;
    }
    const ChartWindow window = chartWindow(newestLine, chartWindowLength(ScrollBarXScale->value()));
    const std::string newest = Memo1->line(newestLine).toStdString();
    LabelEndPoint->setText(text(get_time(newest)));
    setToolTipIfChanged(LabelEndPoint, text(get_date(newest)));
    BeginPointIndex = EndPointIndex = window.endPointIndex;
    if (window.hasBeginLine()) {
        const std::string first = Memo1->line(window.firstLine).toStdString();
        LabelBeginPoint->setText(text(get_time(first)));
        setToolTipIfChanged(LabelBeginPoint, text(get_date(first)));
        BeginPointIndex = window.beginPointIndex;
    }

    const ChartFill fill{window.length, PMenuT1->isChecked(), PMenuT2->isChecked(), PMenuT3->isChecked(),
                         PMenuHm->isChecked(), ChBoxGrafNagrev->isChecked(), *offset,
                         ChBoxGrafNagrev->isChecked() ? decimalEdit(EdHeightNagreCurve) : std::nullopt};
    TCurves& curves = GraphM1->Curves();
    curves.BeginUpdate();
    const bool slides = chartSlides(newestLine, fill);
    const bool drawn = slides ? slideChart(window, fill) : refillChart(window, fill);
    curves.EndUpdate();
    rememberChart(drawn ? std::optional<DrawnChart>({newestLine, fill}) : std::nullopt);
    if (!drawn) setStatusText(kChartError);
}

// The window's curves emptied and filled again, sample by sample.
bool TForm1::refillChart(const ChartWindow& window, const ChartFill& fill)
{
    TCurves& curves = GraphM1->Curves();
    for (const int curve : kRebuiltCurves) curves[curve].clear();
    const PositionSpan span = window.positionsWithLines(linesWithSamples());
    QTextBlock block = Memo1->document()->findBlockByNumber(window.lineAt(span.first));
    for (int d = span.first; d < span.end; ++d, block = block.next()) {
        if (block.length() <= 1) continue;  // an empty line leaves a gap
        if (!appendChartSample(d, window.lineAt(d), fill)) return false;
    }
    return true;
}

// The window moved on by one line: every point one position left, the
// oldest out, the new line's sample in. The same points as a refill.
bool TForm1::slideChart(const ChartWindow& window, const ChartFill& fill)
{
    TCurves& curves = GraphM1->Curves();
    for (const int curve : kRebuiltCurves) {
        curves[curve].shiftX(-1);
        curves[curve].dropBefore(0);
    }
    const int newest = window.newestLine;
    if (newest < 0 || newest >= linesWithSamples() || Memo1->document()->findBlockByNumber(newest).length() <= 1)
        return true;
    return appendChartSample(window.length - 1, newest, fill);
}

// The points of line `line` at window position `position`; false when the
// heater trace is on and its height is not a number (the other curves have
// their points then).
bool TForm1::appendChartSample(int position, int line, const ChartFill& fill)
{
    TCurves& curves = GraphM1->Curves();
    const auto i = static_cast<std::size_t>(line);
    if (fill.t1) curves[CurveT1].append(position, samples_.t1()[i]);
    if (fill.t2) curves[CurveT2].append(position, samples_.t2()[i]);
    if (fill.t3) curves[CurveT3].append(position, samples_.t3()[i]);
    if (fill.humidity) curves[CurveHm].append(position, samples_.humidity()[i]);
    if (!fill.heaterTrace) return true;
    if (!fill.heaterHeight) return false;
    curves[CurveHeater].append(position, fill.heaterOffset + *fill.heaterHeight * samples_.heater()[i]);
    return true;
}

// Lines past the sample arrays (a long loaded file) have no samples to draw.
int TForm1::linesWithSamples() const { return std::min(Memo1->lineCount(), static_cast<int>(HistoryCapacity)); }

// The next rebuild may slide the curves while nothing but the rebuilds
// changed them and the history changed only after the newest line shown.
bool TForm1::chartSlides(int newestLine, const ChartFill& fill) const
{
    if (!slidableChart_ || !slidesByOneLine(slidableChart_->drawn, newestLine, fill)) return false;
    for (std::size_t i = 0; i < kRebuiltCurves.size(); ++i)
        if (GraphM1->Curves()[kRebuiltCurves[i]].revision() != slidableChart_->revisions[i]) return false;
    return true;
}

void TForm1::rememberChart(const std::optional<DrawnChart>& drawn)
{
    const QTextBlock newest = drawn ? Memo1->document()->findBlockByNumber(drawn->newestLine) : QTextBlock();
    if (!newest.isValid()) {
        slidableChart_.reset();
        return;
    }
    // The end of its text; for an empty line the start of the next, so that text typed into it counts.
    SlidableChart chart{*drawn, {}, newest.position() + std::max(1, newest.length() - 1)};
    for (std::size_t i = 0; i < kRebuiltCurves.size(); ++i)
        chart.revisions[i] = GraphM1->Curves()[kRebuiltCurves[i]].revision();
    slidableChart_ = chart;
}

// An edit, a load or a clear of the lines the chart shows makes the next rebuild a refill.
void TForm1::historyTextChanged(int position, int charsRemoved)
{
    if (slidableChart_ && (charsRemoved > 0 || position < slidableChart_->historyEnd)) slidableChart_.reset();
}

// The times and the cursor readout as at start, for a history that is gone.
void TForm1::clearChartReadout()
{
    for (QLabel* time : {LabelBeginPoint, LabelEndPoint}) {
        time->setText(QStringLiteral("00:00:00"));
        time->setToolTip({});
    }
    LbCurrentStr->clear();
}

void TForm1::ResetChartZoom()
{
    GraphM1->setNewScale(FullScalePercent);
    GraphM1->setNewScale(FullScalePercent + 1);
}

void TForm1::ScrollBarGainYChange()
{
    const AxisRange range = chartValueRange(ScrollBarGainY->value(), ScrollBarPosY->value());
    GraphM1->setMinYValue(range.min);
    GraphM1->setMaxYValue(range.max);
    ResetChartZoom();
}

// The value bars set so that the drawn curves fill the chart, and the
// mouse's zoom undone.
void TForm1::fitChartToCurves()
{
    std::vector<std::vector<double>> values;
    for (const int curve : kRebuiltCurves) values.push_back(GraphM1->Curves()[curve].yValues());
    if (const auto span = showableSpan(values)) {
        const ValueBarPositions bars = valueBarsShowing(*span);
        ScrollBarGainY->setValue(bars.gain);
        ScrollBarPosY->setValue(bars.level);
    }
    ResetChartZoom();
}

void TForm1::ScrollBarXScaleChange()
{
    GraphM1->setMaxXValue(chartWindowLength(ScrollBarXScale->value()));
    ResetChartZoom();
    ScrollBarAllGraf->setPageStep(ScrollBarXScale->value());
}

void TForm1::ScrollBarAllGrafScroll()
{
    const HistoryBarScroll scroll = historyBarScroll(ScrollBarAllGraf->value(), ScrollBarAllGraf->maximum(), Memo1->lineCount());
    if (scroll.position != ScrollBarAllGraf->value()) ScrollBarAllGraf->setValue(scroll.position);
    if (scroll.newestLine) RebuildChart(*scroll.newestLine);
}

void TForm1::ScrollBarAllGrafChange()
{
    const int position = ScrollBarAllGraf->value();
    const auto hint = historyBarHint(Memo1->line(position).toStdString(), position, ScrollBarAllGraf->maximum(),
                                     Memo1->lineCount());
    if (hint) setToolTipIfChanged(ScrollBarAllGraf, text(*hint));
}

void TForm1::SpBtnDetailsClick() { GraphM1->setDetails(!GraphM1->Details()); }

void TForm1::ChBoxGrafNagrevClick()
{
    const bool on = ChBoxGrafNagrev->isChecked();
    EdOfsetNagreCurve->setEnabled(on);
    EdHeightNagreCurve->setEnabled(on);
}

void TForm1::Label1Click() { PopupMenuCurves->popup(Panel4->mapToGlobal(QPoint(0, 0))); }

void TForm1::GraphM1MouseMove(int x, int y)
{
    try {
        const QPointF value = GraphM1->pixelToValue(QPointF(x, y));
        // Just above the cursor, or below it near the chart's top edge.
        const int top = y > FormHint->height() ? y - 25 : y + FormHint->height();
        FormHint->move(GraphM1->mapToGlobal(QPoint(x + 20, top)));

        TCurves& curves = GraphM1->Curves();
        curves.BeginUpdate();
        curves[CrosshairVertical].clear();
        curves[CrosshairHorizontal].clear();
        if (PMenuPerekrestie->isChecked()) {
            curves[CrosshairVertical].append(value.x(), 0);
            curves[CrosshairVertical].append(value.x(), GraphM1->MaxYValue());
            curves[CrosshairHorizontal].append(0, value.y());
            curves[CrosshairHorizontal].append(GraphM1->MaxXValue(), value.y());
        }
        curves.EndUpdate();

        FormHint->setLevelText(text(cursorLevelText(value.y())));
        const CursorReadout readout = cursorReadout(BeginPointIndex, EndPointIndex, GraphM1->MaxXValue(), value.x());
        const QString line = readout.line ? Memo1->line(*readout.line) : QString();
        if (readout.line) {
            FormHint->fillFromLine(line);
            if (Runtime.ShowWindow) FormHint->show();
        } else {
            FormHint->hide();
        }
        LbCurrentStr->setText(text(currentStrCaption(readout, line.toStdString(), value.y())));
    } catch (const std::exception&) {
        setStatusText(kFloatingWindowError);
    }
}

void TForm1::FormMouseMove()
{
    if (FormHint) FormHint->hide();  // an error box during creation comes before the floating window
}

void TForm1::PMenuWindowClick() { Runtime.ShowWindow = PMenuWindow->isChecked(); }

void TForm1::applyColours(IniFile& ini)
{
    TCurves& curves = GraphM1->Curves();
    const std::pair<QLabel*, const IntKey*> legend[] = {
        {LbColorT1, &keys::ColorT1}, {LbColorT2, &keys::ColorT2}, {LbColorT3, &keys::ColorT3}};
    for (const auto& [label, key] : legend) setTextColour(label, colourFromRef(read(ini, *key)));
    setTextColour(LbHmColor, colourFromRef(read(ini, keys::ColorHm, colourRef(kFirstHumidityColour))));
    curves[CurveT1].setColorGraph(LbColorT1->palette().color(QPalette::WindowText));
    curves[CurveT2].setColorGraph(LbColorT2->palette().color(QPalette::WindowText));
    curves[CurveT3].setColorGraph(LbColorT3->palette().color(QPalette::WindowText));
    curves[CurveHeater].setColorGraph(colourFromRef(read(ini, keys::ColorNagrev)));
    curves[CurveHm].setColorGraph(LbHmColor->palette().color(QPalette::WindowText));

    const QColor background = colourFromRef(read(ini, keys::ColorFon));
    setBackground(Panel4, background);
    GraphM1->setColor(background);
    setTextColour(LbGirdColor, colourFromRef(read(ini, keys::ColorGird)));
    GraphM1->setColorGrid(LbGirdColor->palette().color(QPalette::WindowText));
}

// Shows the colour dialog preset with `current`; a chosen colour is applied
// at once and then stored.
void TForm1::chooseColour(QColor current, const std::function<void(QColor)>& apply, const IntKey& key)
{
    const auto chosen = env_.dialogs->chooseColour(this, current);
    if (!chosen) return;
    apply(*chosen);
    try {
        IniFile ini(env_.configPath);
        write(ini, key, colourRef(*chosen));
    } catch (const std::exception& error) {
        reportError(error);
    }
}

void TForm1::chooseCurveColour(QLabel* label, int curve, const IntKey& key)
{
    TCurve& target = GraphM1->Curves()[curve];
    chooseColour(target.ColorGraph(), [label, &target](QColor colour) {
        if (label) setTextColour(label, colour);
        target.setColorGraph(colour);
    }, key);
}

void TForm1::LbColorT1Click() { chooseCurveColour(LbColorT1, CurveT1, keys::ColorT1); }
void TForm1::LbColorT2Click() { chooseCurveColour(LbColorT2, CurveT2, keys::ColorT2); }
void TForm1::LbColorT3Click() { chooseCurveColour(LbColorT3, CurveT3, keys::ColorT3); }
void TForm1::LbHmColorClick() { chooseCurveColour(LbHmColor, CurveHm, keys::ColorHm); }
void TForm1::N10Click() { chooseCurveColour(nullptr, CurveHeater, keys::ColorNagrev); }

void TForm1::LbColorFonClick()
{
    chooseColour(GraphM1->Color(), [this](QColor colour) {
        setBackground(Panel4, colour);
        GraphM1->setColor(colour);
    }, keys::ColorFon);
}

void TForm1::LbGirdColorClick()
{
    chooseColour(GraphM1->ColorGrid(), [this](QColor colour) {
        setTextColour(LbGirdColor, colour);
        GraphM1->setColorGrid(colour);
    }, keys::ColorGird);
}

void TForm1::NFontClick()
{
    const auto chosen = env_.dialogs->chooseFont(this, Memo1->font(), [this](const QFont& font) { applyMemoFont(font); });
    if (!chosen) return;
    try {
        IniFile ini(env_.configPath);
        ini.writeEntries(std::vector<IniEntry>{
            {keys::FontName.section, keys::FontName.key, chosen->family().toStdString()},
            {keys::FontSize.section, keys::FontSize.key, integerText(chosen->pointSize())}});
    } catch (const std::exception& error) {
        reportError(error);  // stored first, applied second: the list keeps its font
        return;
    }
    applyMemoFont(*chosen);
}

// Only the name and the size of a chosen font apply; the list keeps its narrowing.
void TForm1::applyMemoFont(const QFont& font)
{
    QFont listFont = Memo1->font();
    listFont.setFamily(font.family());
    if (font.pointSize() > 0) listFont.setPointSize(font.pointSize());
    Memo1->setFont(listFont);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const std::pair<QObject*, void (TForm1::*)()> clicks[] = {
            {LbColorT1, &TForm1::LbColorT1Click}, {LbColorT2, &TForm1::LbColorT2Click},
            {LbColorT3, &TForm1::LbColorT3Click}, {LbHmColor, &TForm1::LbHmColorClick},
            {LbColorFon, &TForm1::LbColorFonClick}, {LbGirdColor, &TForm1::LbGirdColorClick},
            {Label1, &TForm1::Label1Click}};
        for (const auto& [control, handler] : clicks)
            if (watched == control && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                (this->*handler)();
                return true;
            }
    }
    if (event->type() == QEvent::KeyPress && (watched == EdOfsetNagreCurve || watched == EdHeightNagreCurve) &&
        static_cast<QKeyEvent*>(event)->text() == QStringLiteral(".")) {
        static_cast<QLineEdit*>(watched)->insert(QStringLiteral(","));  // the decimal comma
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// The floating window goes with the pointer when it leaves the window, and
// never stays over a modal dialog.
bool TForm1::event(QEvent* event)
{
    if (event->type() == QEvent::Leave || event->type() == QEvent::WindowBlocked) FormMouseMove();
    return QMainWindow::event(event);
}

}  // namespace incubator
