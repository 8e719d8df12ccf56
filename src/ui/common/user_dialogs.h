// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every message box and file dialog of the program goes through this small
// interface, so tests can answer them without a person.

#include <QColor>
#include <QFont>
#include <QString>

#include <functional>
#include <optional>

class QCoreApplication;
class QDialog;
class QWidget;

namespace incubator {

class UserDialogs {
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~UserDialogs() = default;

    // The standard error box for an error a handler did not handle itself.
    virtual void showError(QWidget* parent, const QString& text) = 0;
    // A plain message with one OK button and no icon.
    virtual void showMessage(QWidget* parent, const QString& text) = 0;
    // A question with Yes and No, or Yes, No and Cancel.
    virtual Answer ask(QWidget* parent, const QString& caption, const QString& text, bool withCancel) = 0;
    // A failure that may pass, with Retry and Ignore: true to try again.
    virtual bool retryOrGiveUp(QWidget* parent, const QString& caption, const QString& text) = 0;
    // The save dialog; an empty result means the operator cancelled.
    virtual QString saveFileName(QWidget* parent, const QString& proposedName, const QString& filter,
                                 const QString& defaultSuffix) = 0;
    // The open dialog for an existing file, in the folder of `presetName`
    // with that file chosen when it exists, limited by `filter` (Qt's
    // "Name (*.ext)" form); empty when cancelled.
    virtual QString openFileName(QWidget* parent, const QString& presetName, const QString& filter) = 0;
    // The dialog for an existing folder, opened at `presetFolder`; empty
    // when cancelled.
    virtual QString existingFolder(QWidget* parent, const QString& presetFolder) = 0;
    // The colour dialog preset with `current`; nothing when cancelled.
    virtual std::optional<QColor> chooseColour(QWidget* parent, const QColor& current) = 0;
    // The font dialog, with an apply button that calls `apply` when one is
    // given; nothing when cancelled.
    virtual std::optional<QFont> chooseFont(QWidget* parent, const QFont& current,
                                            const std::function<void(const QFont&)>& apply) = 0;
    // A dialog of the program's own, shown modally: true when the operator
    // confirmed it. Shown as it is unless a test answers it.
    virtual bool runDialog(QDialog& dialog);
};

// Qt's own texts (standard buttons, dialogs, context menus) in Russian,
// whatever the system's language: the program's own texts are Russian.
// False when Qt's Russian translation is not installed.
bool installQtTranslations(QCoreApplication& application);

// The real dialogs of Qt Widgets.
class QtUserDialogs final : public UserDialogs {
public:
    void showError(QWidget* parent, const QString& text) override;
    void showMessage(QWidget* parent, const QString& text) override;
    Answer ask(QWidget* parent, const QString& caption, const QString& text, bool withCancel) override;
    bool retryOrGiveUp(QWidget* parent, const QString& caption, const QString& text) override;
    QString saveFileName(QWidget* parent, const QString& proposedName, const QString& filter,
                         const QString& defaultSuffix) override;
    QString openFileName(QWidget* parent, const QString& presetName, const QString& filter) override;
    QString existingFolder(QWidget* parent, const QString& presetFolder) override;
    std::optional<QColor> chooseColour(QWidget* parent, const QColor& current) override;
    std::optional<QFont> chooseFont(QWidget* parent, const QFont& current,
                                    const std::function<void(const QFont&)>& apply) override;
};

}  // namespace incubator
