// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/batch/batch_dialog.h"

#include "core/batch/batch_stand.h"
#include "core/common/decimal_text.h"
#include "platform/common/text_conversion.h"
#include "ui/common/named_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace incubator {
namespace {

// Edits one batch in a form and reads it back: the constructor lays out the widgets and fills them
// from a preset, and settings() turns them into a BatchSettings again. The widgets themselves hold
// the edited values; beside them only the fixed moment now_ is kept. The change signals are
// connected before the fields are filled, so filling runs the same handlers as the user's edits.
// Those handlers pull dependent limits along and rewrite the stand line from settings().
QSpinBox* numberBox(const char* objectName, int minimum, int maximum)
{
    auto* box = named<QSpinBox>(objectName);
    box->setRange(minimum, maximum);
    return box;
}

// "37,5–37,8 °C; влажность: закладка 45–55 %, вывод 65–75 %".
QString recommendedText()
{
    const RecommendedBands& bands = kRecommendedBands;
    const auto band = [](const std::string& low, const std::string& high, const char* unit) {
        return low + "–" + high + unit;
    };
    // Dividing by 10.0 keeps the tenth: 375 becomes 37.5, while an integer division would give 37.
    return text("Рекомендуется: " +
                band(formatShortest(bands.temperatureLow / 10.0), formatShortest(bands.temperatureHigh / 10.0), " °C") +
                "; влажность: закладка " +
                band(std::to_string(bands.settingHumidityLow), std::to_string(bands.settingHumidityHigh), " %") +
                ", вывод " +
                band(std::to_string(bands.lockdownHumidityLow), std::to_string(bands.lockdownHumidityHigh), " %"));
}

QHBoxLayout* inRow(std::initializer_list<QWidget*> widgets)
{
    auto* row = new QHBoxLayout;
    for (QWidget* widget : widgets) row->addWidget(widget);
    row->addStretch(1);
    return row;
}

}  // namespace

// now_ has to be set before fill(), which falls back on it for the set time and works out the
// stand line with it. It is not refreshed while the dialog is open.
BatchDialog::BatchDialog(const BatchSettings& preset, const LocalDateTime& now, QWidget* parent)
    : QDialog(parent), now_(now)
{
    setObjectName(QStringLiteral("FormBatch"));
    setWindowTitle(QStringLiteral("Партия"));
    buildLayout();
    fill(preset);
}

// The widget pointers have no initial value, so the handlers are connected only at the end, when
// the widgets they read exist and have their ranges.
void BatchDialog::buildLayout()
{
    CbSpecies = named<QComboBox>("CbSpecies");
    for (const Species& species : speciesTable()) CbSpecies->addItem(text(std::string(species.name)));
    CbSpecies->addItem(text(std::string(kCustomSpecies)));
    EdSetTime = named<QDateTimeEdit>("EdSetTime");
    EdSetTime->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    EdSetTime->setCalendarPopup(true);
    EdName = named<QLineEdit>("EdName");
    SpEggs = numberBox("SpEggs", 0, kMaxEggs);
    SpEggs->setSpecialValueText(QStringLiteral("не указано"));
    SpDays = numberBox("SpDays", kMinDays, kMaxDays);
    SpLockdownDay = numberBox("SpLockdownDay", 1, kMaxDays);
    ChPhaseLimits = named<QCheckBox>("ChPhaseLimits", QStringLiteral("На выводе влажность от"));
    SpHumLow = numberBox("SpHumLow", 0, 99);
    SpHumHigh = numberBox("SpHumHigh", 1, 100);
    ChTurnAlarm = named<QCheckBox>("ChTurnAlarm", QStringLiteral("Тревога, если лотки не поворачивались дольше"));
    SpTurnMinutes = numberBox("SpTurnMinutes", kMinTurnMinutes, kMaxTurnMinutes);
    SpTurnMinutes->setSuffix(QStringLiteral(" мин"));
    ChLockdownTurnAlarm =
        named<QCheckBox>("ChLockdownTurnAlarm", QStringLiteral("Тревога, если лотки поворачиваются после перекладки"));
    LbStand = named<QLabel>("LbStand");
    auto* recommended = named<QLabel>("LbRecommended", recommendedText());

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Вид:"), CbSpecies);
    form->addRow(QStringLiteral("Заложена:"), EdSetTime);
    form->addRow(QStringLiteral("Название:"), EdName);
    form->addRow(QStringLiteral("Яиц:"), SpEggs);
    form->addRow(QStringLiteral("Дней до вывода:"), SpDays);
    form->addRow(QStringLiteral("Перекладка с дня:"), SpLockdownDay);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addLayout(inRow({ChPhaseLimits, SpHumLow, new QLabel(QStringLiteral("до")), SpHumHigh,
                             new QLabel(QStringLiteral("%"))}));
    column->addLayout(inRow({ChTurnAlarm, SpTurnMinutes}));
    column->addWidget(ChLockdownTurnAlarm);
    column->addWidget(recommended);
    column->addWidget(LbStand);
    column->addWidget(buttons);
    column->setSizeConstraint(QLayout::SetFixedSize);  // as large as the texts need, no more

    connect(CbSpecies, &QComboBox::currentIndexChanged, this, &BatchDialog::speciesChosen);
    for (QSpinBox* box : {SpDays, SpLockdownDay, SpHumLow})
        connect(box, &QSpinBox::valueChanged, this, &BatchDialog::keepRangesTogether);
    connect(EdSetTime, &QDateTimeEdit::dateTimeChanged, this, &BatchDialog::showStand);
    connect(ChPhaseLimits, &QCheckBox::toggled, SpHumLow, &QWidget::setEnabled);
    connect(ChPhaseLimits, &QCheckBox::toggled, SpHumHigh, &QWidget::setEnabled);
    connect(ChTurnAlarm, &QCheckBox::toggled, SpTurnMinutes, &QWidget::setEnabled);
}

void BatchDialog::fill(const BatchSettings& preset)
{
    // The species goes in first: a changed selection makes speciesChosen() put the table's days
    // into the boxes, and the preset's own days then replace them. In the opposite order a batch
    // with adjusted days would lose them.
    CbSpecies->setCurrentText(text(preset.species));
    const LocalDateTime set = preset.setTime.value_or(now_);
    EdSetTime->setDateTime(QDateTime(QDate(set.year, set.month, set.day), QTime(set.hour, set.minute)));
    EdName->setText(text(preset.name));
    SpEggs->setValue(preset.eggs);
    // Days go in before the lockdown day, since their change lets keepRangesTogether() move the
    // lockdown box's maximum. With a maximum of 18 still standing, a lockdown day of 25 would be
    // cut to 18.
    SpDays->setValue(preset.days);
    SpLockdownDay->setValue(preset.lockdownDay);
    ChPhaseLimits->setChecked(preset.phaseLimits);
    SpHumLow->setValue(preset.lockdownHumLow);
    SpHumHigh->setValue(preset.lockdownHumHigh);
    ChTurnAlarm->setChecked(preset.turnAlarm);
    SpTurnMinutes->setValue(preset.turnMaxMinutes);
    ChLockdownTurnAlarm->setChecked(preset.lockdownTurnAlarm);
    // setValue() signals only a real change, so the boxes may have been filled without their
    // limits being set. This call sets them in any case and shows the line for the complete
    // preset.
    keepRangesTogether();
    // toggled is emitted only when the state changes, so a check box that starts and stays
    // unticked would leave its fields enabled without these lines.
    SpHumLow->setEnabled(preset.phaseLimits);
    SpHumHigh->setEnabled(preset.phaseLimits);
    SpTurnMinutes->setEnabled(preset.turnAlarm);
}

// A species of the table brings its days; "своя" keeps what is there.
void BatchDialog::speciesChosen()
{
    if (const Species* species = findSpecies(utf8(CbSpecies->currentText()))) {
        SpDays->setValue(species->days);
        SpLockdownDay->setValue(species->lockdownDay);
    }
    // Needed for "своя" too, where no box changes and so no other signal refreshes the line.
    showStand();
}

void BatchDialog::keepRangesTogether()
{
    SpLockdownDay->setMaximum(SpDays->value());
    // The upper limit stays at least one above the lower: raising the lower to 70 with the upper
    // at 65 pushes the upper to 71. The lower box stops at 99, so the minimum set here is at most
    // 100.
    SpHumHigh->setMinimum(SpHumLow->value() + 1);
    showStand();
}

void BatchDialog::showStand()
{
    const BatchSettings batch = settings();
    LbStand->setText(QStringLiteral("Сейчас: ") + text(standText(batch, batchStand(batch, now_))));
}

// The result starts from a fresh BatchSettings and is active whatever the preset was, so a field
// not assigned here comes back with its default, not the preset's value. Limits behind an unticked
// box are still returned, so unticking does not lose them.
BatchSettings BatchDialog::settings() const
{
    BatchSettings batch;
    batch.active = true;
    batch.species = utf8(CbSpecies->currentText());
    const QDateTime set = EdSetTime->dateTime();
    batch.setTime = LocalDateTime{set.date().year(), set.date().month(), set.date().day(), set.time().hour(),
                                  set.time().minute(), 0};
    batch.name = utf8(EdName->text().trimmed());
    batch.eggs = SpEggs->value();
    batch.days = SpDays->value();
    batch.lockdownDay = SpLockdownDay->value();
    batch.phaseLimits = ChPhaseLimits->isChecked();
    batch.lockdownHumLow = SpHumLow->value();
    batch.lockdownHumHigh = SpHumHigh->value();
    batch.turnAlarm = ChTurnAlarm->isChecked();
    batch.turnMaxMinutes = SpTurnMinutes->value();
    batch.lockdownTurnAlarm = ChLockdownTurnAlarm->isChecked();
    return batch;
}

}  // namespace incubator
