// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/link/link_health_dialog.h"

#include "core/common/decimal_text.h"
#include "ui/common/named_widget.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace incubator {
namespace {

// Shows seven link figures in a form and renews them on a timer. The constructor builds one label
// per figure, starts the timer and calls refresh() once; from then on each tick calls refresh()
// again. The labels are tied to the figures only by their index in values_, so the constructor's
// arrays and refresh() must keep the same order.
constexpr int kRefreshMs = 1000;

QString number(std::uint64_t value) { return QString::number(value); }

// Takes a value that is already a percentage and rounds it to one decimal: 2.345 becomes 23.45,
// then 23, then 2.3.
QString percent(double value)
{
    return QString::fromStdString(formatShortest(std::round(value * 10) / 10)) + QStringLiteral(" %");
}

}  // namespace

// `health` must be callable already here, since the constructor ends with a refresh, and whatever
// it refers to has to outlive the dialog. The timer is a child of the dialog and is destroyed with
// it.
LinkHealthDialog::LinkHealthDialog(std::function<LinkHealth()> health, int noisePercent, QWidget* parent)
    : QDialog(parent), health_(std::move(health)), noisePercent_(noisePercent), refreshTimer_(new QTimer(this))
{
    setObjectName(QStringLiteral("LinkHealthDialog"));
    setWindowTitle(QStringLiteral("Связь"));
    auto* form = new QFormLayout;
    const char* names[] = {"LbFrames", "LbCheckFailures", "LbPartialDropped", "LbBytesDiscarded",
                           "LbReconnects", "LbLongestGap", "LbHourFailures"};
    const QString captions[] = {QStringLiteral("Кадров принято:"), QStringLiteral("Ошибок контрольного байта:"),
                                QStringLiteral("Неполных кадров сброшено при паузе:"),
                                QStringLiteral("Байтов отброшено:"), QStringLiteral("Переподключений порта:"),
                                QStringLiteral("Самый долгий перерыв между кадрами:"),
                                QStringLiteral("Ошибки за последний час:")};
    // Both arrays need an entry for every element of values_; a shorter one would be read past its
    // end.
    for (std::size_t k = 0; k < values_.size(); ++k) {
        values_[k] = named<QLabel>(names[k]);
        values_[k]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(captions[k], values_[k]);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Закрыть"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    // The share is fixed when the dialog is built, so this note is not touched by refresh(). Zero
    // or less reads as switched off.
    auto* note = named<QLabel>("LbNoiseLimit", noisePercent_ > 0
                                                   ? QStringLiteral("Тревога «Помехи на линии» — больше %1 % ошибок за час.")
                                                         .arg(noisePercent_)
                                                   : QStringLiteral("Тревога «Помехи на линии» выключена."));
    note->setWordWrap(true);
    column->addWidget(note);
    column->addWidget(buttons);
    connect(refreshTimer_, &QTimer::timeout, this, &LinkHealthDialog::refresh);
    refreshTimer_->start(kRefreshMs);
    // Fills the labels at once; otherwise they would stay blank until the first tick.
    refresh();
}

void LinkHealthDialog::refresh()
{
    // One copy serves all the rows, so they belong to the same call; `receiver` refers into it.
    const LinkHealth health = health_();
    const ReceiverCounters& receiver = health.receiver;
    values_[0]->setText(number(receiver.framesHandedOver));
    values_[1]->setText(number(receiver.checkByteFailures));
    values_[2]->setText(number(receiver.partialFramesDropped));
    values_[3]->setText(number(receiver.bytesDiscarded));
    values_[4]->setText(number(health.reconnects));
    values_[5]->setText(QStringLiteral("%1 с").arg(health.longestGapSeconds));
    // All three texts go in by one arg() call, so the percent sign inside the last one is not
    // searched for further markers.
    values_[6]->setText(QStringLiteral("%1 из %2 (%3)")
                            .arg(number(health.hourFailures), number(health.hourFrames), percent(health.hourFailurePercent)));
}

}  // namespace incubator
