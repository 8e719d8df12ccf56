// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/user_dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QPushButton>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

namespace incubator {
namespace {

// Room the window manager takes beside a caption: the window's icon and its
// three title-bar buttons.
constexpr int kTitleBarControlsWidth = 110;

// The caption as title bars show it: Qt adds the application's name.
QString shownCaption(const QString& caption)
{
    const QString name = QGuiApplication::applicationDisplayName();
    // A caption that already ends in the name is left as it is, so showError's, which is the name
    // itself, does not count it twice.
    return name.isEmpty() || caption.endsWith(name) ? caption : caption + QStringLiteral(" \u2014 ") + name;
}

// A message box is as wide as its text; the window manager then cuts a
// longer caption. An invisible spacer widens the box to its whole caption.
int exec(QMessageBox& box)
{
    // The window manager draws the real title bar, so its font is approximated by the one Qt uses
    // for the titles of inner windows, in bold.
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    const int captionWidth = QFontMetrics(titleFont).horizontalAdvance(shownCaption(box.windowTitle()));
    // The spacer gets a row of its own below the others and spans every column: a caption 300
    // pixels wide asks for 300 + 110 = 410 pixels. The grid owns the spacer. A box whose layout is
    // no grid keeps its usual width.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(captionWidth + kTitleBarControlsWidth, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    return box.exec();
}

}  // namespace

bool installQtTranslations(QCoreApplication& application)
{
    // installTranslator does not take ownership, so the application as parent keeps the translator
    // alive until the program ends.
    auto* translator = new QTranslator(&application);
    if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

void QtUserDialogs::showError(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), text, QMessageBox::Ok, parent);
    exec(box);
}

void QtUserDialogs::showMessage(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok, parent);
    exec(box);
}

UserDialogs::Answer QtUserDialogs::ask(QWidget* parent, const QString& caption, const QString& text, bool withCancel)
{
    auto buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel) buttons |= QMessageBox::Cancel;
    QMessageBox box(QMessageBox::Question, caption, text, buttons, parent);
    // Escape gives Cancel when that button is there and No when it is not, so the default branch
    // is reached through Cancel.
    switch (exec(box)) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

bool QtUserDialogs::retryOrGiveUp(QWidget* parent, const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Retry | QMessageBox::Ignore, parent);
    // Enter retries; any result other than Retry counts as giving up.
    box.setDefaultButton(QMessageBox::Retry);
    return exec(box) == QMessageBox::Retry;
}

QString QtUserDialogs::saveFileName(QWidget* parent, const QString& proposedName, const QString& filter,
                                    const QString& defaultSuffix)
{
    QFileDialog dialog(parent, {}, proposedName, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);  // the caller asks its own question
    dialog.selectFile(proposedName);
    // value(0) of an empty list is an empty string, which callers read as a cancel.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString QtUserDialogs::openFileName(QWidget* parent, const QString& presetName, const QString& filter)
{
    // A preset file that does not exist yet (today's, before the first save)
    // only picks the folder.
    const QFileInfo preset(presetName);
    // For /data/day.txt the dialog opens in /data, whether or not the file exists.
    QFileDialog dialog(parent, {}, preset.absolutePath(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The bare name is enough, as the dialog already stands in the file's folder.
    if (preset.isFile()) dialog.selectFile(preset.fileName());
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString QtUserDialogs::existingFolder(QWidget* parent, const QString& presetFolder)
{
    QFileDialog dialog(parent, {}, presetFolder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

std::optional<QColor> QtUserDialogs::chooseColour(QWidget* parent, const QColor& current)
{
    // getColor reports a cancel as an invalid colour, which becomes nullopt here.
    const QColor chosen = QColorDialog::getColor(current, parent);
    return chosen.isValid() ? std::optional<QColor>(chosen) : std::nullopt;
}

std::optional<QFont> QtUserDialogs::chooseFont(QWidget* parent, const QFont& current,
                                               const std::function<void(const QFont&)>& apply)
{
    QFontDialog dialog(current, parent);
    dialog.setOption(QFontDialog::DontUseNativeDialog);  // the apply button lives in Qt's own dialog
    // QFontDialog gives no access to its button box, so it is looked up by type among the
    // children. Without `apply` the search is skipped and the dialog keeps its usual buttons.
    if (auto* buttons = apply ? dialog.findChild<QDialogButtonBox*>() : nullptr) {
        QPushButton* applyButton = buttons->addButton(QDialogButtonBox::Apply);
        // The references stay valid because exec() below does not return before the dialog is
        // closed. Apply leaves the dialog open, so `apply` may run several times, and a cancel
        // afterwards returns nullopt without undoing what it did.
        QObject::connect(applyButton, &QPushButton::clicked, &dialog, [&dialog, &apply] { apply(dialog.currentFont()); });
    }
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.selectedFont();
}

// Blocks until the dialog is closed. The caller keeps ownership and can read the dialog's fields
// afterwards.
bool UserDialogs::runDialog(QDialog& dialog) { return dialog.exec() == QDialog::Accepted; }

}  // namespace incubator
