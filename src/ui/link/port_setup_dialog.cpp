// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/link/port_setup_dialog.h"

#include "platform/link/com_port.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QSerialPortInfo>
#include <QSpinBox>

#include <algorithm>
#include <array>

namespace incubator {
namespace {

// Lets the operator edit a port's settings in a form and hands them back as one PortSettings. Each
// fixed choice is a combo box whose entries carry their value as an integer; select() finds an
// entry by that integer and chosen() reads it back, so captions and order have no effect on the
// result. The baud rate has one extra entry that hands the rate over to a spin box.
// ShowSetupDialog() ties it together: preset from the port, run, and write back only on
// confirmation.
constexpr int kCustomRate = 0;  // data of the custom entry ("Другая") of the baud rates
constexpr int kMinCustomRate = 50;
constexpr int kMaxCustomRate = 4'000'000;

// The names of the Russian Windows port settings; the configuration keeps
// the English ones.
QString shownName(Parity parity)
{
    switch (parity) {
    case Parity::None: return QStringLiteral("Нет");
    case Parity::Odd: return QStringLiteral("Нечёт");
    case Parity::Even: return QStringLiteral("Чёт");
    case Parity::Mark: return QStringLiteral("Маркер");
    case Parity::Space: return QStringLiteral("Пробел");
    }
    // Reached only by a value outside the enumeration, which gets an empty caption.
    return {};
}

QString shownName(FlowControl flow)
{
    switch (flow) {
    case FlowControl::Hardware: return QStringLiteral("Аппаратное");
    case FlowControl::Software: return QStringLiteral("Xon / Xoff");
    case FlowControl::None: return QStringLiteral("Нет");
    case FlowControl::Custom: return QStringLiteral("Особое");
    }
    return {};
}

QString shownName(StopBits stopBits)
{
    return stopBits == StopBits::OneAndHalf ? QStringLiteral("1,5") : QString::number(stopBits == StopBits::One ? 1 : 2);
}

// Serves baud rates and data bits. It has to stay above comboOf(): for a plain int the template
// finds only overloads declared before it.
QString shownName(int number) { return QString::number(number); }

// The type of the choice's value picks the shownName() overload for the caption.
template <typename Value, std::size_t N>
QComboBox* comboOf(const char* objectName, const std::array<PortChoice<Value>, N>& choices)
{
    auto* combo = new QComboBox;
    combo->setObjectName(QLatin1String(objectName));
    for (const auto& choice : choices) combo->addItem(shownName(choice.value), static_cast<int>(choice.value));
    return combo;
}

QComboBox* baudRateCombo()
{
    QComboBox* combo = comboOf("baudRateCombo", kStandardBaudRates);
    combo->addItem(QStringLiteral("Другая"), kCustomRate);
    return combo;
}

// findData() gives -1 for a value without an entry; the max turns that into index 0, so the first
// entry is shown and settings() would then return it.
template <typename Value>
void select(QComboBox* combo, Value value)
{
    combo->setCurrentIndex(std::max(0, combo->findData(static_cast<int>(value))));
}

// The reverse of select(). With no current entry the data is invalid and converts to 0.
template <typename Value>
Value chosen(const QComboBox* combo)
{
    return static_cast<Value>(combo->currentData().toInt());
}

// The ports the system lists, by full path; any other path can be typed.
QComboBox* portCombo()
{
    auto* combo = new QComboBox;
    combo->setObjectName(QStringLiteral("portCombo"));
    combo->setEditable(true);
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) combo->addItem(info.systemLocation());
    return combo;
}

}  // namespace

PortSetupDialog::PortSetupDialog(const PortSettings& settings, QWidget* parent)
    : QDialog(parent),
      port_(portCombo()),
      baudRate_(baudRateCombo()),
      customBaudRate_(new QSpinBox),
      dataBits_(comboOf("dataBitsCombo", kDataBitsChoices)),
      stopBits_(comboOf("stopBitsCombo", kStopBitsChoices)),
      parity_(comboOf("parityCombo", kParityChoices)),
      flowControl_(comboOf("flowControlCombo", kFlowControlChoices))
{
    setWindowTitle(QStringLiteral("Ком порт"));
    customBaudRate_->setObjectName(QStringLiteral("customBaudRateSpin"));
    // The range has to be set before presetFrom() sets the value: a spin box cuts values to its
    // range, and the default maximum of 99 would turn 9600 into 99.
    customBaudRate_->setRange(kMinCustomRate, kMaxCustomRate);

    auto* rateRow = new QHBoxLayout;
    rateRow->addWidget(baudRate_);
    rateRow->addWidget(customBaudRate_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Порт"), port_);
    form->addRow(QStringLiteral("Скорость"), rateRow);
    form->addRow(QStringLiteral("Биты данных"), dataBits_);
    form->addRow(QStringLiteral("Стоповые биты"), stopBits_);
    form->addRow(QStringLiteral("Чётность"), parity_);
    form->addRow(QStringLiteral("Управление потоком"), flowControl_);
    form->addRow(buttons);

    connect(baudRate_, &QComboBox::currentIndexChanged, this,
            [this] { customBaudRate_->setEnabled(customRateChosen()); });
    presetFrom(settings);
}

PortSettings PortSetupDialog::settings() const
{
    PortSettings settings;
    // Blanks around a typed path are dropped.
    settings.port = port_->currentText().trimmed().toStdString();
    settings.customBaudRate = customRateChosen();
    // The marker 0 never gets into baudRate: with the custom entry chosen, the rate comes from the
    // spin box, which holds at least 50.
    settings.baudRate = settings.customBaudRate ? customBaudRate_->value() : chosen<int>(baudRate_);
    settings.dataBits = chosen<int>(dataBits_);
    settings.stopBits = chosen<StopBits>(stopBits_);
    settings.parity = chosen<Parity>(parity_);
    settings.flowControl = chosen<FlowControl>(flowControl_);
    return settings;
}

void PortSetupDialog::presetFrom(const PortSettings& settings)
{
    port_->setCurrentText(QString::fromStdString(settings.port));
    // A rate outside the list can only be shown as a custom one.
    const bool custom = settings.customBaudRate || baudRate_->findData(settings.baudRate) < 0;
    select(baudRate_, custom ? kCustomRate : settings.baudRate);
    // Set for a listed rate too, so that switching to the custom entry starts from the present
    // rate. A rate below 50 shows as 50.
    customBaudRate_->setValue(settings.baudRate);
    // Needed besides the connected signal, because the combo box sends none when the index stays
    // the same, as it does for the entry that is already current after filling.
    customBaudRate_->setEnabled(custom);
    select(dataBits_, settings.dataBits);
    select(stopBits_, settings.stopBits);
    select(parity_, settings.parity);
    select(flowControl_, settings.flowControl);
}

bool PortSetupDialog::customRateChosen() const { return chosen<int>(baudRate_) == kCustomRate; }

// exec() blocks until the dialog closes. On cancel the port's settings stay untouched.
bool ShowSetupDialog(TComPort& port, QWidget* parent)
{
    PortSetupDialog dialog(port.settings(), parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    port.setSettings(dialog.settings());
    return true;
}

}  // namespace incubator
