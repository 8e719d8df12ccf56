// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/analysis/analysis_window.h"

#include "core/analysis/output_reports.h"
#include "core/history/history_lines.h"
#include "core/settings/config_keys.h"
#include "platform/common/text_conversion.h"
#include "ui/common/user_dialogs.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QVBoxLayout>

#include <string>
#include <vector>

namespace incubator {
namespace {

constexpr int kOuterWidth = 543;
constexpr int kOuterHeight = 455;
constexpr int kDesignFontPoints = 8;
constexpr int kLargestFontPoints = 200;  // a stored size above any the font dialog offers is ignored

// The list keeps its last state until the report is complete; one redraw then.
class RedrawPause {
public:
    explicit RedrawPause(QWidget* widget) : widget_(widget) { widget_->setUpdatesEnabled(false); }
    ~RedrawPause() { widget_->setUpdatesEnabled(true); }
    RedrawPause(const RedrawPause&) = delete;
    RedrawPause& operator=(const RedrawPause&) = delete;

private:
    QWidget* widget_;
};

// Every line followed by a line break, as the list shows a report.
QString reportText(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text.append(line).push_back('\n');
    return QString::fromStdString(text);
}

}  // namespace

TFormLog::TFormLog(char& reportKind, const HistoryLines& history, std::filesystem::path configPath,
                   UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent), reportKind_(reportKind), history_(history), configPath_(std::move(configPath)), dialogs_(dialogs)
{
    setObjectName(QStringLiteral("FormLog"));
    setWindowTitle(QStringLiteral("Данные"));
    buildReportList();
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Memo1);
    layout->addWidget(StatusBar1);
    buildMenu();

    // The outer size counts the frame, which is not known before the window
    // is shown: the main window's frame stands for it.
    const QSize frame = parent ? parent->frameGeometry().size() - parent->geometry().size() : QSize();
    resize(kOuterWidth - frame.width(), kOuterHeight - frame.height());

    FormCreate();
}

void TFormLog::buildReportList()
{
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont designFont = Memo1->font();  // the platform's face stands in for MS Sans Serif
    designFont.setPointSize(kDesignFontPoints);
    Memo1->setFont(designFont);
}

void TFormLog::buildMenu()
{
    auto* bar = new QMenuBar(this);
    layout()->setMenuBar(bar);
    QMenu* analysis = bar->addMenu(QStringLiteral("Анализ"));
    int item = 2;
    for (const ReportDescription& report : reportDescriptions()) {
        QAction* action = analysis->addAction(text(std::string(report.caption)), this,
                                              [this, kind = report.kind] { selectReport(kind); });
        action->setObjectName(QStringLiteral("N%1").arg(item++));
    }
    analysis->addSeparator();
    analysis->addAction(QStringLiteral("Выход"), this, &TFormLog::N10Click)->setObjectName(QStringLiteral("N10"));

    QMenu* edit = bar->addMenu(QStringLiteral("Правка"));
    edit->addAction(QStringLiteral("Копировать все"), this, &TFormLog::N12Click)->setObjectName(QStringLiteral("N12"));
    edit->addSeparator();
    edit->addAction(QStringLiteral("Шрифт"), this, &TFormLog::N13Click)->setObjectName(QStringLiteral("N13"));
}

void TFormLog::FormCreate()
{
    const IniFile ini(configPath_);
    const QFont current = Memo1->font();
    applyReportFont(text(read(ini, keys::FontNameLog, utf8(current.family()))),
                    read(ini, keys::FontSizeLog, current.pointSize()));
    BuildSelectedReport();
}

void TFormLog::BuildSelectedReport()
{
    const RedrawPause pause(Memo1);
    if (const auto report = findReport(reportKind_)) Memo1->setPlainText(reportText(report->build(history_.copy())));
}

void TFormLog::selectReport(char kind)
{
    reportKind_ = kind;
    BuildSelectedReport();
}

void TFormLog::N10Click() { close(); }

// The whole text, typed additions included, with the line breaks of the
// program's other copies (CR LF); it stays selected.
void TFormLog::N12Click()
{
    Memo1->selectAll();
    QGuiApplication::clipboard()->setText(Memo1->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
}

void TFormLog::N13Click()
{
    const auto chosen = dialogs_.chooseFont(this, Memo1->font(), {});
    if (!chosen) return;
    applyReportFont(chosen->family(), chosen->pointSize());
    try {
        IniFile ini(configPath_);
        ini.writeEntries(std::vector<IniEntry>{
            {keys::FontNameLog.section, keys::FontNameLog.key, utf8(Memo1->font().family())},
            {keys::FontSizeLog.section, keys::FontSizeLog.key, integerText(Memo1->font().pointSize())}});
    } catch (const std::exception& error) {
        dialogs_.showError(this, QString::fromUtf8(error.what()));
    }
}

// Only the face and the size apply; style and colour stay the list's.
void TFormLog::applyReportFont(const QString& family, int pointSize)
{
    QFont font = Memo1->font();
    font.setFamily(family);
    if (pointSize > 0 && pointSize <= kLargestFontPoints) font.setPointSize(pointSize);
    Memo1->setFont(font);
}

}  // namespace incubator
