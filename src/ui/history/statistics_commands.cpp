// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history/statistics_commands.h"

#include "core/analysis/output_reports.h"
#include "core/history/record_readers.h"
#include "core/history/statistics_file.h"
#include "core/history/statistics_texts.h"
#include "platform/common/text_conversion.h"
#include "ui/common/user_dialogs.h"
#include "ui/history/history_memo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QStatusBar>

namespace incubator {
namespace {

// Carries out the operator's statistics commands: loading a file, clearing the list, copying one
// channel as a column, and showing the caret's line or the outcome of an automatic save. A load
// passes from readStatisticsFile through historyListLines to the memo, and the same lines then go
// to storeSamples, so a sample's index is its line's index in the list. The window, dialogs, memo
// and sample store are all reached through ui_, which the constructor takes over.
std::string channelField(Channel channel, std::string_view line)
{
    switch (channel) {
    case Channel::T1: return get_T1(line);
    case Channel::T2: return get_T2(line);
    case Channel::T3: return get_T3(line);
    case Channel::HM: return get_HM(line);
    }
    return {};
}

}  // namespace

StatisticsCommands::StatisticsCommands(StatisticsWiring wiring, QObject* parent)
    : QObject(parent), ui_(std::move(wiring))
{
    saveFailurePanel_ = new QLabel;
    saveFailurePanel_->setObjectName(QStringLiteral("SaveFailurePanel"));
    saveFailurePanel_->setStyleSheet(QStringLiteral("color:#b00000;"));
    // As wide as the status bar allows, never widening the window; the hint
    // holds the whole text.
    saveFailurePanel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    saveFailurePanel_->hide();
    // The label was made without a parent; the status bar becomes its parent here and deletes it.
    ui_.statusBar->addPermanentWidget(saveFailurePanel_, 8);
}

void StatisticsCommands::chooseAndLoad(const QString& presetPath)
{
    const QString path = ui_.dialogs->openFileName(ui_.window, presetPath, QString::fromUtf8(kOpenFileFilter));
    if (!path.isEmpty()) load(path);
}

void StatisticsCommands::load(const QString& path)
{
    ui_.setStatus(path);
    std::string bytes;
    // A failed read returns before the list or the samples are touched, so the old history stays,
    // though the status already shows the new path.
    if (const std::error_code error = readStatisticsFile(utf8(path), bytes)) {
        ui_.dialogs->showError(ui_.window, text(fileReadErrorText(utf8(path), error)));
        return;
    }
    // The samples come from the lines as the list holds them.
    const std::vector<std::string> lines = historyListLines(bytes);
    ui_.memo->replaceLines(lines);
    ui_.memo->setModified(false);
    storeSamples(lines);
}

// A field that does not convert ends the load at its line, before the chart is redrawn.
void StatisticsCommands::storeSamples(const std::vector<std::string>& lines)
{
    const StatisticsWalk walk = walkStatisticsLines(lines);
    // An entry without a sample is skipped but still counts in i, so later samples keep their own
    // line's index.
    for (std::size_t i = 0; i < walk.samples.size(); ++i)
        if (walk.samples[i]) ui_.samples->store(i, *walk.samples[i]);
    if (walk.capacityExceeded) ui_.dialogs->showMessage(ui_.window, QString::fromUtf8(kTooManyLinesText));
    if (walk.failure) {
        ui_.dialogs->showError(ui_.window, text(conversionErrorText(walk.failure->lineIndex + 1, walk.failure->text)));
        return;
    }
    ui_.historyLoaded();
}

void StatisticsCommands::clear()
{
    ui_.memo->clear();
    ui_.setStatus({});
}

QString StatisticsCommands::channelText(Channel channel) const
{
    std::string column;
    const HistoryLines& lines = ui_.memo->lines();
    // Each list line gives one row, even if its field is empty, so row n of the column belongs to
    // line n.
    for (std::size_t i = 0; i < lines.size(); ++i) column.append(channelField(channel, lines.line(i))).append("\r\n");
    return text(column);
}

void StatisticsCommands::copyChannel(Channel channel) { QGuiApplication::clipboard()->setText(channelText(channel)); }

void StatisticsCommands::showCaretLine()
{
    ui_.setStatus(QString::fromUtf8(kLineReadoutPrefix) + QString::number(ui_.memo->caretLine() + 1));
}

void StatisticsCommands::saveReported(const AutomaticSaveReport& report)
{
    if (report.written) {
        saveFailurePanel_->hide();
        // A balloon appears only when writing resumes or a failure begins; reports in between just
        // hide or renew the panel.
        if (report.writingResumed)
            ui_.balloon(QString::fromUtf8(kSaveResumedTitle),
                        text(saveResumedBalloonText(report.dayFile.string(), report.droppedLines)), false);
        return;
    }
    saveFailurePanel_->setText(text(saveFailureStatusText(report.error, report.droppedLines)));
    // Reads the text back from the label, so it must follow setText.
    saveFailurePanel_->setToolTip(saveFailurePanel_->text() + QLatin1Char('\n') +
                                  text(saveFailureHint(report.dayFile.string(), report.pendingLines,
                                                       report.movedLines, report.spillFile.string())));
    saveFailurePanel_->show();
    if (report.failureBegan)
        ui_.balloon(QString::fromUtf8(kSaveFailingTitle), text(saveFailingBalloonText(report.error, report.dayFile.string())),
                    true);
}

}  // namespace incubator
