// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "История партии": every day file of a folder (or of the running batch)
// on one time axis, loaded in the background with a progress bar and a
// cancel, and the daily summary beside it.

#include "core/alarms/alarm_latch.h"
#include "core/batch/batch_settings.h"
#include "core/overview/day_summary.h"
#include "core/overview/history_loader.h"
#include "ui/overview/history_chart.h"

#include <QWidget>

#include <atomic>

#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QTimer;

namespace incubator {

class UserDialogs;

struct HistoryWindowSetup {
    std::filesystem::path folder;          // the day files
    std::optional<BatchSettings> batch;    // running: only its days, its lockdown humidity
    AlarmThresholds thresholds;            // the bands of every day
    HistoryColours colours;
    UserDialogs* dialogs = nullptr;
};

class HistoryWindow : public QWidget {
    Q_OBJECT
public:
    explicit HistoryWindow(HistoryWindowSetup setup, QWidget* parent = nullptr);
    ~HistoryWindow() override;

    // Loads the day files of `folder` (the batch's only, with one running).
    void load(const std::filesystem::path& folder);
    void cancelLoad();
    bool loading() const { return worker_.joinable(); }

    HistoryChart* chart() const { return chart_; }
    QTableWidget* summaryTable() const { return table_; }
    QString statusText() const;
    // The summary as the copy and the save give it.
    QString summaryAsText() const;
    QString summaryAsCsv() const;

    void chooseFolder();
    void copySummary();
    void saveSummary();

private:
    void buildLayout();
    void pollLoad();
    void finishLoad();
    void showSummary();
    std::vector<std::filesystem::path> filesToLoad(const std::filesystem::path& folder) const;

    HistoryWindowSetup setup_;
    HistoryChart* chart_ = nullptr;
    QTableWidget* table_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QLabel* folderLabel_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QTimer* poll_ = nullptr;

    std::unique_ptr<LoadControl> control_;
    std::unique_ptr<HistoryLoad> result_;  // written by the worker, read after it is joined
    std::atomic<bool> done_{false};
    std::thread worker_;
    std::shared_ptr<HistoryStore> store_;
    std::vector<DaySummary> summary_;
};

}  // namespace incubator
