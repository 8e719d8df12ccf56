// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Scripted answers for the window's dialogs, and a record of what was asked.

#include "ui/common/user_dialogs.h"

#include <QDialog>
#include <QStringList>

#include <deque>

namespace incubator {

class TestDialogs final : public UserDialogs {
public:
    QStringList errors;
    QStringList messages;
    QStringList questions;
    std::deque<Answer> answers;           // next answers to questions; No when empty
    std::function<void()> whileAsked;     // what goes on before the operator answers
    QStringList retryQuestions;
    std::deque<bool> retries;             // next answers to retry-or-give-up; give up when empty
    std::function<void()> whileRetryAsked;  // what the operator mends before answering
    QString savePath;                     // empty: the save dialog is cancelled
    QString openPath;                     // empty: the open dialog is cancelled
    QString openPreset;                   // what the open dialog was preset with
    QString openFilter;
    QString folderPath;                   // empty: the folder dialog is cancelled
    QString folderPreset;                 // where the folder dialog opened
    std::optional<QColor> colour;         // nothing: the colour dialog is cancelled
    std::optional<QFont> font;            // nothing: the font dialog is cancelled
    std::optional<QFont> appliedFont;     // pressed "Apply" with this font first
    QColor presetColour;
    QFont presetFont;
    QStringList dialogTitles;               // the program's own dialogs shown
    std::function<bool(QDialog&)> fillDialog;  // what the operator does in one; none: cancels it

    void showError(QWidget*, const QString& text) override { errors << text; }
    void showMessage(QWidget*, const QString& text) override { messages << text; }
    Answer ask(QWidget*, const QString& caption, const QString& text, bool) override
    {
        questions << caption + QLatin1Char('|') + text;
        if (whileAsked) whileAsked();
        if (answers.empty()) return Answer::No;
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    bool retryOrGiveUp(QWidget*, const QString& caption, const QString& text) override
    {
        retryQuestions << caption + QLatin1Char('|') + text;
        if (whileRetryAsked) whileRetryAsked();
        if (retries.empty()) return false;
        const bool retry = retries.front();
        retries.pop_front();
        return retry;
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return savePath; }
    QString openFileName(QWidget*, const QString& presetName, const QString& filter) override
    {
        openPreset = presetName;
        openFilter = filter;
        return openPath;
    }
    QString existingFolder(QWidget*, const QString& presetFolder) override
    {
        folderPreset = presetFolder;
        return folderPath;
    }
    std::optional<QColor> chooseColour(QWidget*, const QColor& current) override
    {
        presetColour = current;
        return colour;
    }
    std::optional<QFont> chooseFont(QWidget*, const QFont& current, const std::function<void(const QFont&)>& apply) override
    {
        presetFont = current;
        if (appliedFont && apply) apply(*appliedFont);
        return font;
    }
    bool runDialog(QDialog& dialog) override
    {
        dialogTitles << dialog.windowTitle();
        return fillDialog && fillDialog(dialog);
    }
};

}  // namespace incubator
