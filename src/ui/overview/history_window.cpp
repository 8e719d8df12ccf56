// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/overview/history_window.h"

#include "core/common/durable_file.h"
#include "core/overview/day_bands.h"
#include "core/overview/day_summary.h"
#include "core/overview/event_marks.h"
#include "core/history/statistics_file.h"
#include "ui/common/user_dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace incubator {
namespace fs = std::filesystem;
namespace {

// Decodes the text as UTF-8, so the strings passed in must hold UTF-8 for Cyrillic to show.
QString qText(const std::string& text) { return QString::fromStdString(text); }

// Event lines the recorder wrote, saved beside the day files as *.events.
std::vector<EventMark> eventsBeside(const fs::path& folder, std::int64_t origin, bool& found)
{
    std::vector<EventMark> events;
    std::error_code error;
    // With an error code given, a folder that cannot be opened yields the end iterator: the loop
    // is skipped and the result is empty.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().extension() != ".events") continue;
        std::string text;
        // A file that fails to read is passed over before `found` is set, so a folder with only
        // unreadable event files counts as having no events.
        if (readStatisticsFile(entry.path(), text)) continue;
        found = true;
        // Each file is read against the same origin, so marks from different files can be merged
        // on one axis.
        auto more = readEventMarks(text, origin);
        events.insert(events.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    // Directory order is unspecified, so time order is made here. Marks of the same second keep
    // the order they were read in.
    std::stable_sort(events.begin(), events.end(), [](const EventMark& a, const EventMark& b) { return a.second < b.second; });
    return events;
}

}  // namespace

// Builds an empty window; nothing is read until load() is called. The layout comes first because
// the chart must exist before it can take the colours.
HistoryWindow::HistoryWindow(HistoryWindowSetup setup, QWidget* parent)
    : QWidget(parent, Qt::Window), setup_(std::move(setup))
{
    setWindowTitle(QStringLiteral("История партии"));
    // Closing deletes the window, so a close during a load goes through the destructor and its
    // join.
    setAttribute(Qt::WA_DeleteOnClose);
    buildLayout();
    chart_->setColours(setup_.colours);
    poll_ = new QTimer(this);
    poll_->setInterval(50);
    connect(poll_, &QTimer::timeout, this, &HistoryWindow::pollLoad);
    resize(1200, 700);
}

// The worker uses this object's members and must end before they go; destroying a joinable
// std::thread would also terminate the program. The cancel flag is set first to shorten the wait
// in join().
HistoryWindow::~HistoryWindow()
{
    if (control_) control_->cancel = true;
    if (worker_.joinable()) worker_.join();
}

void HistoryWindow::buildLayout()
{
    auto* top = new QHBoxLayout;
    folderLabel_ = new QLabel(this);
    auto* choose = new QPushButton(QStringLiteral("Папка..."), this);
    progress_ = new QProgressBar(this);
    // Thousandths, not bytes: pollLoad() scales to them, so byte counts need not fit the bar's
    // int.
    progress_->setRange(0, 1000);
    progress_->setMaximumWidth(240);
    progress_->hide();
    cancel_ = new QPushButton(QStringLiteral("Отмена"), this);
    cancel_->setObjectName(QStringLiteral("cancelLoad"));
    cancel_->hide();
    top->addWidget(folderLabel_, 1);
    top->addWidget(progress_);
    top->addWidget(cancel_);
    top->addWidget(choose);
    connect(choose, &QPushButton::clicked, this, &HistoryWindow::chooseFolder);
    connect(cancel_, &QPushButton::clicked, this, &HistoryWindow::cancelLoad);

    chart_ = new HistoryChart(this);
    table_ = new QTableWidget(this);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    auto* summaryPage = new QWidget(this);
    auto* summaryLayout = new QVBoxLayout(summaryPage);
    auto* buttons = new QHBoxLayout;
    auto* copy = new QPushButton(QStringLiteral("Копировать"), summaryPage);
    auto* save = new QPushButton(QStringLiteral("Сохранить CSV..."), summaryPage);
    connect(copy, &QPushButton::clicked, this, &HistoryWindow::copySummary);
    connect(save, &QPushButton::clicked, this, &HistoryWindow::saveSummary);
    buttons->addWidget(copy);
    buttons->addWidget(save);
    buttons->addStretch();
    summaryLayout->addWidget(table_);
    summaryLayout->addLayout(buttons);

    tabs_ = new QTabWidget(this);
    tabs_->addTab(chart_, QStringLiteral("График"));
    tabs_->addTab(summaryPage, QStringLiteral("Сводка по дням"));
    status_ = new QLabel(this);
    status_->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(tabs_, 1);
    layout->addWidget(status_);
}

std::vector<fs::path> HistoryWindow::filesToLoad(const fs::path& folder) const
{
    std::vector<fs::path> files = dayFilesIn(folder);
    // With a batch running, files of days outside it are dropped. The dereference needs
    // dayFilesIn() to return only files whose names give a date.
    if (setup_.batch && setup_.batch->running())
        std::erase_if(files, [&](const fs::path& file) { return !batchHasDay(*setup_.batch, *dayFileDate(file)); });
    return files;
}

// Starts a load on the worker thread and returns at once; pollLoad() later picks up the result. A
// load still in progress is cancelled and waited for first, since the members reset below are
// shared with its thread.
void HistoryWindow::load(const fs::path& folder)
{
    cancelLoad();
    if (worker_.joinable()) worker_.join();
    setup_.folder = folder;
    const std::vector<fs::path> files = filesToLoad(folder);
    folderLabel_->setText(QStringLiteral("%1 — дневных файлов: %2").arg(qText(folder.string())).arg(files.size()));
    status_->setText(QStringLiteral("Загрузка..."));
    control_ = std::make_unique<LoadControl>();
    result_.reset();
    done_ = false;
    progress_->setValue(0);
    progress_->show();
    cancel_->show();
    // The file list is copied, but `control` is a bare pointer into control_, which stays valid
    // because control_ is replaced only after a join. The worker touches no widget, as Qt allows
    // those only on the GUI thread.
    worker_ = std::thread([this, files, control = control_.get()] {
        auto load = std::make_unique<HistoryLoad>(loadDayFiles(files, *control));
        bool eventsFound = false;
        if (!load->cancelled) load->store.events() = eventsBeside(setup_.folder, load->store.origin(), eventsFound);
        if (!load->cancelled) setDayBands(load->store, setup_.thresholds, setup_.batch ? &*setup_.batch : nullptr);
        load->eventsRead = eventsFound;
        result_ = std::move(load);
        // Set last: once the GUI thread sees it, result_ is complete.
        done_ = true;
    });
    poll_->start();
}

// Only raises the flag and does not wait. The progress bar and status stay as they are until the
// worker ends and pollLoad() sees done_.
void HistoryWindow::cancelLoad()
{
    if (control_) control_->cancel = true;
}

void HistoryWindow::pollLoad()
{
    if (done_) return finishLoad();
    // At least 1, so a load with no bytes to read does not divide by zero. With 300 of 1200 bytes
    // done the bar is set to 250.
    const std::size_t total = std::max<std::size_t>(1, control_->bytesTotal);
    progress_->setValue(int(1000.0 * double(control_->bytesDone) / double(total)));
}

// Runs on the GUI thread once the worker has set done_, so the join is brief. It also makes
// loading() false again.
void HistoryWindow::finishLoad()
{
    poll_->stop();
    worker_.join();
    progress_->hide();
    cancel_->hide();
    // A cancelled load leaves store_, the chart and the table as the previous load left them.
    if (result_->cancelled) {
        status_->setText(QStringLiteral("Загрузка отменена."));
        return;
    }
    QStringList notes;
    notes << QStringLiteral("Строк: %1, дней: %2").arg(result_->store.samples().size()).arg(result_->store.days().size());
    for (const FileFailure& failure : result_->failures)
        notes << QStringLiteral("Не удалось прочитать %1: %2")
                     .arg(qText(failure.file.filename().string()), qText(failure.error.message()));
    if (const std::string skipped = skippedLinesText(*result_); !skipped.empty()) notes << qText(skipped);
    status_->setText(notes.join(QStringLiteral(". ")));
    // Taken out, like the counts in the notes above, before the store is moved away and result_ is
    // dropped.
    const bool eventsRead = result_->eventsRead;
    store_ = std::make_shared<HistoryStore>(std::move(result_->store));
    result_.reset();
    summary_ = summarizeDays(*store_, eventsRead);
    chart_->setStore(store_);
    showSummary();
}

void HistoryWindow::showSummary()
{
    const std::vector<std::string> header = summaryHeader();
    // Removes the old items and headers but not the dimensions, which are set anew below.
    table_->clear();
    table_->setColumnCount(int(header.size()));
    table_->setRowCount(int(summary_.size()));
    QStringList titles;
    for (const auto& title : header) titles << qText(title);
    table_->setHorizontalHeaderLabels(titles);
    for (std::size_t row = 0; row < summary_.size(); ++row) {
        const auto cells = summaryCells(summary_[row]);
        for (std::size_t column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(qText(cells[column]));
            // The first column keeps the default left alignment; the others are right-aligned so
            // figures line up.
            if (column > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(int(row), int(column), item);
        }
    }
    table_->resizeColumnsToContents();
}

QString HistoryWindow::statusText() const { return status_->text(); }
QString HistoryWindow::summaryAsText() const { return qText(summaryText(summary_)); }
QString HistoryWindow::summaryAsCsv() const { return qText(summaryCsv(summary_)); }

void HistoryWindow::chooseFolder()
{
    // A day file of the folder is picked: the open dialog is the one the program has.
    const QString preset = qText((setup_.folder / "").string());
    const QString file = setup_.dialogs->openFileName(this, preset, QStringLiteral("Дневные файлы (*.txt)"));
    // Only the folder of the picked file matters: its day files are loaded together. An empty
    // answer leaves the present history alone.
    if (!file.isEmpty()) load(fs::path(file.toStdString()).parent_path());
}

void HistoryWindow::copySummary() { QApplication::clipboard()->setText(summaryAsText()); }

void HistoryWindow::saveSummary()
{
    const QString name = setup_.dialogs->saveFileName(this, QStringLiteral("сводка.csv"),
                                                      QStringLiteral("CSV (*.csv)"), QStringLiteral("csv"));
    if (name.isEmpty()) return;
    // The CSV bytes go to the file as summaryCsv() made them, without a detour through QString. A
    // failure is shown and the summary stays in memory for another try.
    const std::error_code error = replaceFileDurably(name.toStdString(), summaryCsv(summary_));
    if (error)
        setup_.dialogs->showError(this, QStringLiteral("Не удалось сохранить %1: %2").arg(name, qText(error.message())));
}

}  // namespace incubator
