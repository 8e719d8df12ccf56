// SPDX-License-Identifier: GPL-3.0-or-later
// Captions carry "&" before the letter of their Alt key, which Qt underlines
// instead of showing: the captions read as they always have.

#include "ui/window/window_menus.h"

#include "core/analysis/output_reports.h"
#include "ui/common/named_widget.h"
#include "ui/window/main_window.h"
#include "ui/window/window_layout.h"

#include <QMenu>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenuBar>

#include <utility>

namespace incubator {
namespace {

// The caption with "&" before the first `letter`: the letter's Alt key chooses it.
QString withAccelerator(QString caption, QChar letter)
{
    // The search is case-sensitive, so `letter` must be given as the caption spells it: "Анализ"
    // with 'л' is found at 3 and becomes "Ана&лиз". When the letter isn't there, `at` is -1 and
    // the caption stays without an Alt key.
    const qsizetype at = caption.indexOf(letter);
    if (at >= 0) caption.insert(at, QLatin1Char('&'));
    return caption;
}

// The Alt key of each report of the analysis menu, one letter each.
QChar reportAccelerator(char kind)
{
    // Case matters here, since withAccelerator looks for the exact character. The letters must
    // differ from one another and from the С of "Справка", which closes the same menu, or one Alt
    // key would fit two entries.
    constexpr std::pair<char, char16_t> letters[] = {{'L', u'П'}, {'H', u'В'}, {'D', u'Р'}, {'N', u'н'},
                                                     {'Z', u'З'}, {'O', u'А'}, {'A', u'л'}};
    for (const auto& [report, letter] : letters)
        if (report == kind) return QChar(letter);
    // A kind without a row gets a null character, which withAccelerator doesn't find in a caption,
    // so the entry appears without an Alt key.
    return {};
}

// Adds the window's menu entries, named as laid out.
class MenuBuilder {
public:
    // Holds only a reference, so the builder must not outlive the window. The building methods are
    // const because they change the window and its menus, not the builder.
    explicit MenuBuilder(TForm1& window) : window_(window) {}

    // `Handler` is a template parameter so that an entry can take either a TForm1 member function
    // or a lambda, as the reports do.
    template <typename Handler>
    QAction* item(QMenu* menu, const char* objectName, const QString& caption, Handler handler,
                  const QKeySequence& shortcut = {}) const
    {
        // The window is the connection's context object: a member function is called on it, and
        // the connection ends when it is destroyed.
        QAction* action = menu->addAction(caption, &window_, handler);
        // The name is copied into a QString, so `objectName` needs to live only for the call; the
        // report loop passes a temporary.
        action->setObjectName(QString::fromLatin1(objectName));
        action->setShortcut(shortcut);
        return action;
    }

    void menuBar() const;
    void chartMenus(const WindowControls& controls) const;
    WindowMenus trayMenu() const;

private:
    TForm1& window_;
};

void MenuBuilder::menuBar() const
{
    QMenuBar* bar = window_.menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("&Файл"));
    item(file, "NLoad1", QStringLiteral("&Открыть.."), &TForm1::NLoad1Click, QKeySequence(Qt::CTRL | Qt::Key_O));
    item(file, "NSave1", QStringLiteral("&Сохранить как.."), &TForm1::NSave1Click, QKeySequence(Qt::CTRL | Qt::Key_S));
    file->addSeparator();
    // The tray's N7 entry runs the same handler; the two actions keep different object names.
    item(file, "NExit", QStringLiteral("В&ыход"), &TForm1::N7Click, QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* edit = bar->addMenu(QStringLiteral("&Правка"));
    item(edit, "N21", QStringLiteral("&Сброс тревоги"), &TForm1::N21Click);
    edit->addSeparator();
    // These captions differ only at their end, so the Alt key is the distinguishing character: 1,
    // 2, 3 or M.
    item(edit, "NCopyT1", QStringLiteral("Копировать в буфер обмена Т&1"), &TForm1::NCopyT1Click);
    item(edit, "NCopyT2", QStringLiteral("Копировать в буфер обмена Т&2"), &TForm1::NCopyT2Click);
    item(edit, "NCopyT3", QStringLiteral("Копировать в буфер обмена Т&3"), &TForm1::NCopyT3Click);
    item(edit, "NCopyHM", QStringLiteral("Копировать в буфер обмена H&M"), &TForm1::NCopyHMClick);
    edit->addSeparator();
    item(edit, "NClear", QStringLiteral("&Очистить"), &TForm1::NClearClick);

    QMenu* analysis = bar->addMenu(QStringLiteral("&Анализ"));
    // Reports are named by position: the first is N13, the third N15. Reordering them moves the
    // names, and a ninth would be N21, the name the alarm reset already has.
    int number = 13;
    for (const ReportDescription& report : reportDescriptions()) {
        // The length is passed along, so the caption's bytes need no terminating zero.
        const QString caption = QString::fromUtf8(report.caption.data(), qsizetype(report.caption.size()));
        // The lambda copies the kind and refers to the window itself: the loop's `report` and this
        // builder are both gone by the time the entry is chosen.
        item(analysis, qPrintable(QStringLiteral("N%1").arg(number++)), withAccelerator(caption, reportAccelerator(report.kind)),
             [&window = window_, kind = report.kind] { window.openReport(kind); });
    }
    analysis->addSeparator();
    item(analysis, "N23", QStringLiteral("&Справка"), &TForm1::N23Click, QKeySequence(Qt::Key_F1));

    // The accelerator is р because "Правка" already takes П on this bar.
    QMenu* batch = bar->addMenu(QStringLiteral("Па&ртия"));
    item(batch, "NNewBatch", QStringLiteral("&Новая партия..."), &TForm1::NNewBatchClick);
    item(batch, "NBatch", QStringLiteral("&Изменить партию..."), &TForm1::NBatchClick);
    item(batch, "NBatchHistory", QStringLiteral("Ис&тория партии"), &TForm1::NBatchHistoryClick);
    batch->addSeparator();
    item(batch, "NEndBatch", QStringLiteral("&Завершить партию"), &TForm1::NEndBatchClick);

    QMenu* settings = bar->addMenu(QStringLiteral("&Настройки"));
    item(settings, "NComPort", QStringLiteral("&Ком порт"), &TForm1::NComPortClick);
    item(settings, "NLinkHealth", QStringLiteral("С&вязь..."), &TForm1::NLinkHealthClick);
    item(settings, "NSettings", QStringLiteral("&Настройки"), &TForm1::NSettingsClick);
    settings->addSeparator();
    item(settings, "NFont", QStringLiteral("&Шрифт"), &TForm1::NFontClick);
    settings->addSeparator();
    item(settings, "NAbout", QStringLiteral("О &программе"), &TForm1::NAboutClick);
}

void MenuBuilder::chartMenus(const WindowControls& controls) const
{
    // For when the curves have left the view; the key works wherever the focus is.
    window_.addAction(item(controls.PopupMenuCurves, "NFitToCurves", QStringLiteral("Вписать по данным"),
                           &TForm1::fitChartToCurves, QKeySequence(Qt::CTRL | Qt::Key_0)));

    QMenu* heaterCurveMenu = named<QMenu>("PopupMenuNagrev", &window_);
    item(heaterCurveMenu, "N10", QStringLiteral("&Цвет графика"), &TForm1::N10Click);
    const ChartControls& chart = controls.chart;
    // The casts give the list a single element type. All three widgets share one pop-up menu.
    for (QWidget* widget : {static_cast<QWidget*>(chart.ChBoxGrafNagrev), static_cast<QWidget*>(chart.EdOfsetNagreCurve),
                            static_cast<QWidget*>(chart.EdHeightNagreCurve)}) {
        // With this policy Qt emits customContextMenuRequested instead of opening the widget's own
        // context menu; without it the handler below would not run.
        widget->setContextMenuPolicy(Qt::CustomContextMenu);
        // The signal's position is relative to the widget while popup() expects screen
        // coordinates, hence mapToGlobal. The menu is the context object, so the connection ends
        // with it.
        QObject::connect(widget, &QWidget::customContextMenuRequested, heaterCurveMenu,
                         [heaterCurveMenu, widget](const QPoint& at) { heaterCurveMenu->popup(widget->mapToGlobal(at)); });
    }
}

WindowMenus MenuBuilder::trayMenu() const
{
    WindowMenus menus;
    menus.tray = named<QMenu>("PopupMenuTray", &window_);
    item(menus.tray, "N4", QStringLiteral("&Показать"), &TForm1::N4Click);
    item(menus.tray, "N5", QStringLiteral("&Скрыть"), &TForm1::N5Click);
    menus.tray->addSeparator();
    // The alarm acknowledged without opening the window.
    menus.trayAlarmReset = item(menus.tray, "NTrayAlarmReset", QStringLiteral("Сброс &тревоги"), &TForm1::N21Click);
    // Disabled from the start, as no latch has been reported yet; the action is returned in
    // WindowMenus so that its holder can switch it.
    menus.trayAlarmReset->setEnabled(false);
    menus.tray->addSeparator();
    item(menus.tray, "N7", QStringLiteral("В&ыход"), &TForm1::N7Click);
    return menus;
}

}  // namespace

// The controls must be laid out before this call: the curves' pop-up menu and the heater curve's
// widgets are used through their pointers without a null check.
WindowMenus buildWindowMenus(TForm1& window, const WindowControls& controls)
{
    const MenuBuilder builder(window);
    builder.menuBar();
    builder.chartMenus(controls);
    return builder.trayMenu();
}

}  // namespace incubator
