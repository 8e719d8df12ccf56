// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The analysis window: one output transition report of the history list as
// editable text, a menu to switch between the seven reports, a copy of the
// whole report and the report font, which the configuration file keeps.

#include <QDialog>

#include <filesystem>

class QPlainTextEdit;
class QStatusBar;

namespace incubator {

class HistoryLines;
class UserDialogs;

class TFormLog : public QDialog {
    Q_OBJECT
public:
    // `reportKind` is the program's choice of report, shared with the main
    // window's menu; `history` is the main window's history list's lines,
    // read at every build. The report is built before the window is shown.
    TFormLog(char& reportKind, const HistoryLines& history, std::filesystem::path configPath,
             UserDialogs& dialogs, QWidget* parent = nullptr);

    // Replaces the report by the one `reportKind` names; any other letter
    // leaves the report list as it was.
    void BuildSelectedReport();

    // Menu handlers.
    void selectReport(char kind);  // "Анализ": N2 ... N8
    void N10Click();               // "Выход"
    void N12Click();               // "Копировать все"
    void N13Click();               // "Шрифт"

private:
    void FormCreate();
    void buildReportList();
    void buildMenu();
    void applyReportFont(const QString& family, int pointSize);

    char& reportKind_;
    const HistoryLines& history_;
    std::filesystem::path configPath_;
    UserDialogs& dialogs_;
    QPlainTextEdit* Memo1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
};

}  // namespace incubator
