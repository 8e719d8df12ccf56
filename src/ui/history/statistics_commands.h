// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The history list's file and edit commands: load a statistics file, clear,
// copy one channel to the clipboard, the line readout, and what the
// automatic save reports (it listens to the sample pipeline for them). The
// window hands over its list, samples and dialogs, and keeps only the wiring.

#include "core/history/automatic_save.h"
#include "core/history/sample_history.h"
#include "core/pipeline/sample_pipeline.h"

#include <QObject>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QStatusBar;
class QWidget;

namespace incubator {

class THistoryMemo;
class UserDialogs;

struct StatisticsWiring {
    QWidget* window = nullptr;  // parent of the dialogs
    THistoryMemo* memo = nullptr;
    SampleHistory* samples = nullptr;
    QStatusBar* statusBar = nullptr;        // gets a panel for the automatic save's failures
    UserDialogs* dialogs = nullptr;
    std::function<void(const QString&)> setStatus;  // the status panel
    std::function<void()> historyLoaded;  // the chart is to show the loaded history
    std::function<void(const QString& title, const QString& text, bool warning)> balloon;
};

enum class Channel { T1, T2, T3, HM };

class StatisticsCommands : public QObject, public SampleListener {
    Q_OBJECT
public:
    StatisticsCommands(StatisticsWiring wiring, QObject* parent = nullptr);

    // Asks for a file (the open dialog preset with `presetPath`) and loads it.
    void chooseAndLoad(const QString& presetPath);
    // Replaces the history by the file at `path` and refills the samples.
    void load(const QString& path);
    // Empties the history list and the status panel.
    void clear();
    // One channel of every history line, each followed by CR LF, to the clipboard.
    void copyChannel(Channel channel);
    // "Строка N" for the line that holds the caret.
    void showCaretLine();

    // Says what a flush of the automatic save changed: a failure in the status bar (and once in a
    // balloon), and its end.
    void saveReported(const AutomaticSaveReport& report) override;

private:
    QString channelText(Channel channel) const;
    void storeSamples(const std::vector<std::string>& lines);

    StatisticsWiring ui_;
    QLabel* saveFailurePanel_;
};

}  // namespace incubator
