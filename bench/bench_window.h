// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window as the window benchmarks time it: shown at 800 x 700 on a
// temporary configuration file and log folder, with a fixed clock and the
// dialogs the benchmark answers with.

#include "ui/common/user_dialogs.h"
#include "ui/history/history_memo.h"
#include "ui/window/main_window.h"

#include <QApplication>
#include <QTemporaryDir>

#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace incubator {

// The process's resident memory (VmRSS).
inline long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

struct BenchWindow {
    QTemporaryDir dir;
    std::unique_ptr<UserDialogs> dialogs;
    std::unique_ptr<TForm1> form;
    THistoryMemo* memo = nullptr;

    explicit BenchWindow(std::unique_ptr<UserDialogs> answers = std::make_unique<QtUserDialogs>())
        : dialogs(std::move(answers))
    {
        MainWindowEnvironment environment;
        environment.configPath = configPath();
        environment.logFolder = dir.filePath(QStringLiteral("log")).toStdString();
        environment.stateFolder = dir.filePath(QStringLiteral("state")).toStdString();
        environment.dialogs = dialogs.get();
        environment.clock = [] { return LocalDateTime{2026, 12, 16, 12, 0, 0}; };
        form = std::make_unique<TForm1>(environment);
        form->resize(800, 700);
        form->show();
        memo = form->findChild<THistoryMemo*>(QStringLiteral("Memo1"));
        QApplication::processEvents();
    }

    std::string configPath() const { return dir.filePath(QStringLiteral("bench.ini")).toStdString(); }

    // The history list holding `lines` copies of `line`.
    void fillTo(int lines, const QString& line)
    {
        memo->replaceLines(std::vector<std::string>(static_cast<std::size_t>(lines), line.toStdString()));
    }
};

}  // namespace incubator
