/*
 * Shows the serial port settings as a form and reads them back. Each list entry carries its
 * setting's value as integer item data, so presetFrom() finds entries by value and settings()
 * casts the chosen data back without parsing a label. The baud rate is split between a list and a
 * spin box, and the list's last entry hands the choice to the spin box. Nothing is applied here:
 * the caller takes settings() when it wants the result.
 */
#include "link/port_setup_dialog.h"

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

constexpr int kCustomRate = 0;  // data of the "Custom" entry of the baud rates
constexpr int kMinCustomRate = 50;
constexpr int kMaxCustomRate = 4'000'000;

QString latin(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

template <typename Value, std::size_t N>
QComboBox* comboOf(const char* objectName, const std::array<PortChoice<Value>, N>& choices)
{
    // Created without a parent; the dialog takes ownership when the widget is placed in its form
    // layout.
    auto* combo = new QComboBox;
    combo->setObjectName(QLatin1String(objectName));
    for (const auto& [name, value] : choices) combo->addItem(latin(name), static_cast<int>(value));
    return combo;
}

QComboBox* baudRateCombo()
{
    QComboBox* combo = comboOf("baudRateCombo", kStandardBaudRates);
    combo->addItem(latin(kCustomBaudRateName), kCustomRate);
    return combo;
}

template <typename Value>
void select(QComboBox* combo, Value value)
{
    // findData() gives -1 for a value not in the list, and max() turns that into entry 0, so the
    // combo never ends up without a selection.
    combo->setCurrentIndex(std::max(0, combo->findData(static_cast<int>(value))));
}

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
    // Must come before presetFrom(): a spin box starts with an upper limit of 99 and would clamp a
    // rate such as 9600 to it.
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

    // Connected after the lists are filled, so that only later choices, including those made by
    // presetFrom(), switch the spin box.
    connect(baudRate_, &QComboBox::currentIndexChanged, this,
            [this] { customBaudRate_->setEnabled(customRateChosen()); });
    presetFrom(settings);
}

PortSettings PortSetupDialog::settings() const
{
    PortSettings settings;
    // Taken from the edit text rather than the item data, so a typed path counts as much as a
    // listed one; surrounding blanks are removed.
    settings.port = port_->currentText().trimmed().toStdString();
    settings.customBaudRate = customRateChosen();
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
    // With 9600 in the list and no custom flag, 9600 is selected; a rate missing from the list
    // selects the custom entry and appears in the spin box.
    select(baudRate_, custom ? kCustomRate : settings.baudRate);
    // Set for a listed rate too, so switching to the custom entry starts from the rate in use.
    // Values outside 50 to 4,000,000 are clamped.
    customBaudRate_->setValue(settings.baudRate);
    // Needed besides the signal: selecting the entry that is already current emits nothing, and
    // the spin box would stay enabled beside a listed rate.
    customBaudRate_->setEnabled(custom);
    select(dataBits_, settings.dataBits);
    select(stopBits_, settings.stopBits);
    select(parity_, settings.parity);
    select(flowControl_, settings.flowControl);
}

bool PortSetupDialog::customRateChosen() const { return chosen<int>(baudRate_) == kCustomRate; }

}  // namespace incubator
