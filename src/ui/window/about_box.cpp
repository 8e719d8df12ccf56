// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/about_box.h"

#include "core/common/program_info.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtGlobal>

namespace incubator {

// Builds a dialog with a column of text lines above a close button and fixes its size. The button
// and a mouse press that reaches the dialog both end in accept(), so either closes it with the
// same result.
TfAbout::TfAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fAbout"));
    setWindowTitle(QStringLiteral("О программе"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    const QString lines[] = {
        QStringLiteral("<b>Монитор инкубатора</b> (incubator-monitor)"),
        QStringLiteral("Версия %1").arg(QString::fromLatin1(kProgramVersion)),
        QStringLiteral("Лицензия: GNU GPL версии 3 или более поздней (GPL-3.0-or-later)"),
        QStringLiteral("Работает на Qt %1").arg(QString::fromLatin1(qVersion())),
    };
    for (const QString& line : lines) {
        auto* label = new QLabel(line);
        label->setTextFormat(Qt::RichText);
        // With no interaction a label ignores a mouse press, which then passes to the dialog and
        // closes it; selectable text would keep the press.
        label->setTextInteractionFlags(Qt::NoTextInteraction);
        column->addWidget(label);
    }
    auto* close = new QPushButton(QStringLiteral("Закрыть"));
    close->setObjectName(QStringLiteral("CloseButton"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    column->addWidget(close, 0, Qt::AlignRight);
    // Width and height are raised separately: a hint of 340 by 120 gives 340 by 153. It comes last
    // so that the hint counts the widgets added above.
    setFixedSize(sizeHint().expandedTo(QSize(298, 153)));
}

void TfAbout::mousePressEvent(QMouseEvent* /*event*/) { accept(); }

}  // namespace incubator
