// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/window_appearance.h"

#include "core/settings/config_keys.h"
#include "platform/common/text_conversion.h"
#include "ui/chart/chart_controller.h"
#include "ui/chart/graph_m.h"
#include "ui/common/colour_ref.h"
#include "ui/common/user_dialogs.h"
#include "ui/history/history_memo.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

namespace incubator {
namespace {

// Humidity is drawn apart from T1's black until a colour is stored for it.
const QColor kFirstHumidityColour(200, 100, 0);

// Changes one role in a copy of the label's palette and sets it back, so its other colours stay.
// The label then holds the colour that textColour reads, which restore uses to colour the curves.
void setTextColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QColor textColour(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

// Qt paints a child's Window colour where the widget fills its own background; the layout turns
// that on for Panel4, and without it the colour would not show.
void setBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

}  // namespace

// Every control that is listened to here must already exist, so this runs after the layout is
// built. As a child of `window` the object is deleted with it.
WindowAppearance::WindowAppearance(AppearanceControls controls, std::filesystem::path configPath, UserDialogs& dialogs,
                                   QWidget& window)
    : QObject(&window), ui_(controls), configPath_(std::move(configPath)), dialogs_(dialogs), window_(window)
{
    // A QLabel has no click signal, so its events are watched and eventFilter picks out the
    // clicks.
    for (QLabel* label : {ui_.LbColorT1, ui_.LbColorT2, ui_.LbColorT3, ui_.LbHmColor, ui_.LbColorFon, ui_.LbGirdColor,
                          ui_.Label1})
        label->installEventFilter(this);
    // Qt emits this signal only under the CustomContextMenu policy, which the layout sets on
    // Panel4. The point comes in Panel4's coordinates, while popup wants screen coordinates.
    connect(ui_.Panel4, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ui_.PopupMenuCurves->popup(ui_.Panel4->mapToGlobal(at)); });
}

// Sets the legend labels first and copies their colours to the curves, so that the two agree. The
// heater curve has no label and takes its stored colour directly.
void WindowAppearance::restore(const IniFile& ini)
{
    TCurves& curves = ui_.GraphM1->Curves();
    const std::pair<QLabel*, const IntKey*> legend[] = {
        {ui_.LbColorT1, &keys::ColorT1}, {ui_.LbColorT2, &keys::ColorT2}, {ui_.LbColorT3, &keys::ColorT3}};
    for (const auto& [label, key] : legend) setTextColour(label, colourFromRef(read(ini, *key)));
    setTextColour(ui_.LbHmColor, colourFromRef(read(ini, keys::ColorHm, colourRef(kFirstHumidityColour))));
    curves[CurveT1].setColorGraph(textColour(ui_.LbColorT1));
    curves[CurveT2].setColorGraph(textColour(ui_.LbColorT2));
    curves[CurveT3].setColorGraph(textColour(ui_.LbColorT3));
    curves[CurveHeater].setColorGraph(colourFromRef(read(ini, keys::ColorNagrev)));
    curves[CurveHm].setColorGraph(textColour(ui_.LbHmColor));

    const QColor background = colourFromRef(read(ini, keys::ColorFon));
    setBackground(ui_.Panel4, background);
    ui_.GraphM1->setColor(background);
    setTextColour(ui_.LbGirdColor, colourFromRef(read(ini, keys::ColorGird)));
    ui_.GraphM1->setColorGrid(textColour(ui_.LbGirdColor));

    // The list's present family and size serve as defaults, so a configuration without font
    // entries leaves the list as it was laid out.
    QFont font = ui_.Memo1->font();
    font.setFamily(text(read(ini, keys::FontName, utf8(font.family()))));
    font.setPointSize(read(ini, keys::FontSize, font.pointSize()));
    applyMemoFont(font);
}

// Shows the colour dialog preset with `current`; a chosen colour is applied
// at once and then stored.
void WindowAppearance::chooseColour(QColor current, const std::function<void(QColor)>& apply, const IntKey& key)
{
    // An empty result means that no colour was chosen: nothing is applied or stored.
    const auto chosen = dialogs_.chooseColour(&window_, current);
    if (!chosen) return;
    apply(*chosen);
    // The new colour is already on screen at this point. When the file cannot be written, the
    // error is shown and the colour stays for this run, but the next start reads the old one.
    try {
        IniFile ini(configPath_);
        write(ini, key, colourRef(*chosen));
    } catch (const std::exception& error) {
        reportError(error);
    }
}

// `label` may be null, for a curve without a place in the legend. The dialog starts from the
// curve's own colour, which such a curve has too. The lambda's reference to the curve is used
// before chooseColour returns, not kept.
void WindowAppearance::chooseCurveColour(QLabel* label, int curve, const IntKey& key)
{
    TCurve& target = ui_.GraphM1->Curves()[curve];
    chooseColour(target.ColorGraph(), [label, &target](QColor colour) {
        if (label) setTextColour(label, colour);
        target.setColorGraph(colour);
    }, key);
}

void WindowAppearance::LbColorT1Click() { chooseCurveColour(ui_.LbColorT1, CurveT1, keys::ColorT1); }
void WindowAppearance::LbColorT2Click() { chooseCurveColour(ui_.LbColorT2, CurveT2, keys::ColorT2); }
void WindowAppearance::LbColorT3Click() { chooseCurveColour(ui_.LbColorT3, CurveT3, keys::ColorT3); }
void WindowAppearance::LbHmColorClick() { chooseCurveColour(ui_.LbHmColor, CurveHm, keys::ColorHm); }
void WindowAppearance::N10Click() { chooseCurveColour(nullptr, CurveHeater, keys::ColorNagrev); }

// Panel4 and the chart share one background, here as in restore, so the legend's colours are seen
// against the same ground as the curves.
void WindowAppearance::LbColorFonClick()
{
    chooseColour(ui_.GraphM1->Color(), [this](QColor colour) {
        setBackground(ui_.Panel4, colour);
        ui_.GraphM1->setColor(colour);
    }, keys::ColorFon);
}

void WindowAppearance::LbGirdColorClick()
{
    chooseColour(ui_.GraphM1->ColorGrid(), [this](QColor colour) {
        setTextColour(ui_.LbGirdColor, colour);
        ui_.GraphM1->setColorGrid(colour);
    }, keys::ColorGird);
}

void WindowAppearance::NFontClick()
{
    const auto chosen =
        dialogs_.chooseFont(&window_, ui_.Memo1->font(), [this](const QFont& font) { applyMemoFont(font); });
    if (!chosen) return;
    try {
        IniFile ini(configPath_);
        // Family and size go out in one call, as the pair that restore reads back.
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
void WindowAppearance::applyMemoFont(const QFont& font)
{
    // Starts from the list's own font rather than from `font`, since the stretch and the
    // no-shaping strategy set by the layout would otherwise be lost.
    QFont listFont = ui_.Memo1->font();
    listFont.setFamily(font.family());
    // QFont gives -1 points for a font sized in pixels; the list then keeps its size.
    if (font.pointSize() > 0) listFont.setPointSize(font.pointSize());
    ui_.Memo1->setFont(listFont);
}

// A click on the label brings no position along, so the menu opens at the legend's top left
// corner, not at the pointer as for a right click.
void WindowAppearance::Label1Click() { ui_.PopupMenuCurves->popup(ui_.Panel4->mapToGlobal(QPoint(0, 0))); }

// A left click on a label of the legend.
bool WindowAppearance::eventFilter(QObject* watched, QEvent* event)
{
    // The type is tested first because the cast to QMouseEvent is valid for mouse events alone.
    if (event->type() != QEvent::MouseButtonRelease || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return QObject::eventFilter(watched, event);
    const std::pair<QObject*, void (WindowAppearance::*)()> clicks[] = {
        {ui_.LbColorT1, &WindowAppearance::LbColorT1Click}, {ui_.LbColorT2, &WindowAppearance::LbColorT2Click},
        {ui_.LbColorT3, &WindowAppearance::LbColorT3Click}, {ui_.LbHmColor, &WindowAppearance::LbHmColorClick},
        {ui_.LbColorFon, &WindowAppearance::LbColorFonClick}, {ui_.LbGirdColor, &WindowAppearance::LbGirdColorClick},
        {ui_.Label1, &WindowAppearance::Label1Click}};
    for (const auto& [control, handler] : clicks)
        if (watched == control) {
            (this->*handler)();
            // The click is used up here and does not reach the label.
            return true;
        }
    return QObject::eventFilter(watched, event);
}

void WindowAppearance::reportError(const std::exception& error)
{
    dialogs_.showError(&window_, QString::fromUtf8(error.what()));
}

}  // namespace incubator
