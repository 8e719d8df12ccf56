/*
 * Implements the program's questions and choosers with Qt's modal dialogs. Each call blocks until
 * the operator has answered, and a cancelled chooser gives an empty result for the caller to test.
 * Nothing is kept between calls.
 */
#include "app/user_dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QPushButton>
#include <QFileDialog>
#include <QMessageBox>

namespace incubator {

void QtUserDialogs::showError(QWidget* parent, const QString& text)
{
    QMessageBox::critical(parent, QApplication::applicationDisplayName(), text);
}

void QtUserDialogs::showMessage(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok, parent);
    box.exec();
}

UserDialogs::Answer QtUserDialogs::ask(QWidget* parent, const QString& caption, const QString& text, bool withCancel)
{
    auto buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel) buttons |= QMessageBox::Cancel;
    // Any result other than Yes or No counts as Cancel, so callers should compare with the answer
    // they need.
    switch (QMessageBox::question(parent, caption, text, buttons)) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

// Returns an empty string when cancelled, which NSave1Click takes as giving up.
QString QtUserDialogs::saveFileName(QWidget* parent, const QString& proposedName, const QString& filter,
                                    const QString& defaultSuffix)
{
    QFileDialog dialog(parent, {}, proposedName, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);  // the caller asks its own question
    dialog.selectFile(proposedName);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

std::optional<QColor> QtUserDialogs::chooseColour(QWidget* parent, const QColor& current)
{
    // Qt returns an invalid colour when the dialog is cancelled; that becomes nullopt.
    const QColor chosen = QColorDialog::getColor(current, parent);
    return chosen.isValid() ? std::optional<QColor>(chosen) : std::nullopt;
}

std::optional<QFont> QtUserDialogs::chooseFont(QWidget* parent, const QFont& current,
                                               const std::function<void(const QFont&)>& apply)
{
    QFontDialog dialog(current, parent);
    dialog.setOption(QFontDialog::DontUseNativeDialog);  // the apply button lives in Qt's own dialog
    // Without a button box the dialog still works, just without Apply.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        QPushButton* applyButton = buttons->addButton(QDialogButtonBox::Apply);
        // Apply leaves the dialog open and may be pressed many times. Capturing by reference works
        // because exec() below does not return before the dialog closes.
        QObject::connect(applyButton, &QPushButton::clicked, &dialog, [&dialog, &apply] { apply(dialog.currentFont()); });
    }
    // Cancelling after Apply also returns nullopt; what apply did is not undone here.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.selectedFont();
}

}  // namespace incubator
