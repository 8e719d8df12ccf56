// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/settings_form.h"

#include "core/settings/autorun.h"
#include "platform/alarms/sound_output.h"
#include "platform/common/text_conversion.h"
#include "ui/common/named_widget.h"
#include "ui/common/user_dialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace incubator {
namespace {

// The client area as laid out; it grows where the platform's font needs more.
constexpr QSize kLaidOutSize(334, 403);
constexpr int kIndent = 20;  // the no-data sound box sits under its parent box
// The sound service plays Ogg sounds as well as WAV files.
const QString kSoundFilter = QStringLiteral("wav, ogg (*.wav *.oga *.ogg)");

// The range is set at creation because QSpinBox starts with 0 to 99 and clamps each later
// setValue() to the range in force at that moment.
QSpinBox* numberBox(const char* objectName, int minimum, int maximum)
{
    auto* box = named<QSpinBox>(objectName);
    box->setRange(minimum, maximum);
    return box;
}

}  // namespace

// The order matters: the handlers need the widgets, FormCreate() fills both, and the size is fixed
// last, from the finished layout. The larger of each dimension wins, so a hint of 600 by 380 gives
// 600 by 403.
TFormSettings::TFormSettings(SettingsFormContext context, SoundOutput& sound, QWidget* parent)
    : QDialog(parent), context_(std::move(context)), sound_(sound)
{
    setObjectName(QStringLiteral("FormSettings"));
    setWindowTitle(QStringLiteral("Настойки"));
    buildLayout();
    connectHandlers();
    FormCreate();
    setFixedSize(sizeHint().expandedTo(kLaidOutSize));
}

// Creates the widgets without a parent; adding them to a layout installed on the dialog gives them
// one, and with it their owner. The timer is in no layout, so it gets the dialog as parent
// directly. States set here are only starting values, which FormCreate() replaces with the stored
// ones.
void TFormSettings::buildLayout()
{
    ChBoxVerSHT10 =
        named<QCheckBox>("ChBoxVerSHT10", QStringLiteral("Программа используется для прошивки с датчиком SHT10"));
    ChBoxVerSHT10->setToolTip(ChBoxVerSHT10->text());
    ChBoxAutorun = named<QCheckBox>("ChBoxAutorun", QStringLiteral("Автозапуск программы"));
    ChBoxStartInTrey = named<QCheckBox>("ChBoxStartInTrey", QStringLiteral("Скрывать в трей при запуске"));
    ChBoxMinToTrey = named<QCheckBox>("ChBoxMinToTrey", QStringLiteral("Сворачивать в трей"));
    ChBoxOpenComStart = named<QCheckBox>("ChBoxOpenComStart", QStringLiteral("Открывать порт при запуске"));
    ChBxOkruglenie = named<QCheckBox>("ChBxOkruglenie", QStringLiteral("Округлять температуру до десятых"));
    ChBxOkruglenie->setChecked(true);
    ChBoxShowWinTemper = named<QCheckBox>("ChBoxShowWinTemper", QStringLiteral("Показывать плавающее окно "));
    ChBoxSignalOffData =
        named<QCheckBox>("ChBoxSignalOffData", QStringLiteral("Сигнализировать при отсутствии данных от инкубатора"));
    SignalOffDataSound = named<QCheckBox>("SignalOffDataSound", QStringLiteral("Подавать звуковой сигнал"));
    Button1 = named<QPushButton>("Button1", QStringLiteral("Да"));
    Timer1 = named<QTimer>("Timer1", this);

    auto* columns = new QHBoxLayout(this);
    auto* column = new QVBoxLayout;
    // Attached to the dialog's layout before it is filled, so widgets added to the column become
    // the dialog's children at once.
    columns->addLayout(column);
    columns->addWidget(buildWatch(), 0, Qt::AlignTop);
    column->setSpacing(2);  // rows as close as laid out
    // The order of this list is the order of the rows on screen. ChBoxSignalOffData comes last so
    // that its dependent sound box follows directly below it.
    for (QCheckBox* box : {ChBoxVerSHT10, ChBoxAutorun, ChBoxStartInTrey, ChBoxMinToTrey, ChBoxOpenComStart,
                           ChBxOkruglenie, ChBoxShowWinTemper, ChBoxSignalOffData})
        column->addWidget(box);
    auto* indented = new QHBoxLayout;
    indented->addSpacing(kIndent);
    indented->addWidget(SignalOffDataSound);
    column->addLayout(indented);
    column->addWidget(buildSaveMinutesRow());
    column->addWidget(buildAlarmEnables());
    column->addWidget(buildAlarmSound());
    // Takes up the spare height when the watch group beside it is taller, keeping the rows
    // together and the button at the bottom.
    column->addStretch();
    column->addWidget(Button1, 0, Qt::AlignHCenter);
}

// Returns a row without a parent; the caller must add it to a layout, which then takes it over.
QWidget* TFormSettings::buildSaveMinutesRow()
{
    Edit2 = numberBox("Edit2", kSaveMinutesMin, kSaveMinutesMax);
    Label3 = named<QLabel>("Label3", QStringLiteral("Через сколько минут сохранять статистику"));
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Edit2);
    layout->addWidget(Label3, 1);
    // The casts give both entries one type, without which the braced list could not be deduced.
    // The hint shows over the label as well as the box.
    for (QWidget* widget : {static_cast<QWidget*>(Edit2), static_cast<QWidget*>(Label3)})
        widget->setToolTip(QStringLiteral("0 - не сохранять"));
    return row;
}

QGroupBox* TFormSettings::buildAlarmEnables()
{
    GroupBox2 = named<QGroupBox>("GroupBox2", QStringLiteral("Разрешить тревогу от"));
    ChBoxT1_en = named<QCheckBox>("ChBoxT1_en", QStringLiteral("Т1"));  // Cyrillic Т, as everywhere on screen
    ChBoxT2_en = named<QCheckBox>("ChBoxT2_en", QStringLiteral("Т2"));
    ChBoxHM_en = named<QCheckBox>("ChBoxHM_en", QStringLiteral("Влажности"));
    auto* layout = new QHBoxLayout(GroupBox2);
    for (QCheckBox* box : {ChBoxT1_en, ChBoxT2_en, ChBoxHM_en}) {
        box->setChecked(true);
        layout->addWidget(box);
    }
    layout->addStretch();
    return GroupBox2;
}

QGroupBox* TFormSettings::buildAlarmSound()
{
    GroupBox1 = named<QGroupBox>("GroupBox1", QStringLiteral("Звук тревоги"));
    EditFileAlarmSound = named<QLineEdit>("EditFileAlarmSound");
    SpBtnFileAlarmSound = named<QToolButton>("SpBtnFileAlarmSound");
    SpBtnFileAlarmSound->setText(QStringLiteral("..."));
    SpBtnPlayAlarm = named<QToolButton>("SpBtnPlayAlarm");
    // Checkable, so the button itself remembers whether the sound is being repeated;
    // SpBtnPlayAlarmClick() reads that state and no separate flag is kept.
    SpBtnPlayAlarm->setCheckable(true);
    SpBtnPlayAlarm->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    EditTimSound = numberBox("EditTimSound", kSoundSecondsMin, kSoundSecondsMax);
    EditTimSound->setValue(3);

    auto* layout = new QVBoxLayout(GroupBox1);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(EditFileAlarmSound, 1);
    fileRow->addWidget(SpBtnFileAlarmSound);
    layout->addLayout(fileRow);
    auto* repeatRow = new QHBoxLayout;
    repeatRow->addWidget(SpBtnPlayAlarm);
    repeatRow->addSpacing(kIndent);
    repeatRow->addWidget(new QLabel(QStringLiteral("Повтор звука через")));
    repeatRow->addWidget(EditTimSound);
    repeatRow->addWidget(new QLabel(QStringLiteral("сек.")));
    repeatRow->addStretch();
    layout->addLayout(repeatRow);
    return GroupBox1;
}

// The early warnings beside the rest: each switch with its limits.
QGroupBox* TFormSettings::buildWatch()
{
    GroupBoxWatch = named<QGroupBox>("GroupBoxWatch", QStringLiteral("Ранние предупреждения"));
    ChBoxWatchHeater = named<QCheckBox>("ChBoxWatchHeater", QStringLiteral("Нагрев включён, а температура не растёт"));
    EditHeaterMinutes = numberBox("EditHeaterMinutes", kMinWatchMinutes, kMaxWatchMinutes);
    EditHeaterRise = named<QLineEdit>("EditHeaterRise");
    // Room for five characters in the current font plus 12 pixels, so the field scales with the
    // font.
    EditHeaterRise->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00,00")) + 12);
    ChBoxWatchHumidifier =
        named<QCheckBox>("ChBoxWatchHumidifier", QStringLiteral("Увлажнение включено, а влажность не растёт"));
    EditHumidifierMinutes = numberBox("EditHumidifierMinutes", kMinWatchMinutes, kMaxWatchMinutes);
    ChBoxWatchEmergency =
        named<QCheckBox>("ChBoxWatchEmergency", QStringLiteral("Включение аварийного охлаждения и аварийного реле"));
    // The minimum is 0 because that value switches this alarm off; there is no checkbox for it.
    // The line noise limit below works the same way.
    EditExposureLimit = numberBox("EditExposureLimit", 0, kMaxExposureLimit);
    EditExposureLimit->setToolTip(QStringLiteral("Градусо-минуты T1 выше и ниже порогов за сутки; 0 — без тревоги"));
    EditLineNoisePercent = numberBox("EditLineNoisePercent", 0, 100);
    EditLineNoisePercent->setToolTip(QStringLiteral("Доля кадров с ошибкой контрольного байта за час; 0 — без тревоги"));

    auto* form = new QGridLayout(GroupBoxWatch);
    int row = 0;
    // Puts caption, field and unit in one grid row, then moves on: `row` is captured by reference
    // and raised only with the third cell. The heater switch takes row 0, its two limits rows 1
    // and 2, the humidifier switch row 3, and so on to line noise in row 7.
    const auto line = [&](QWidget* field, const QString& before, const QString& after) {
        form->addWidget(new QLabel(before), row, 0);
        form->addWidget(field, row, 1);
        form->addWidget(new QLabel(after), row++, 2);
    };
    form->addWidget(ChBoxWatchHeater, row++, 0, 1, 3);
    line(EditHeaterMinutes, QStringLiteral("    дольше"), QStringLiteral("мин."));
    line(EditHeaterRise, QStringLiteral("    подъём меньше"), QStringLiteral("°C"));
    form->addWidget(ChBoxWatchHumidifier, row++, 0, 1, 3);
    line(EditHumidifierMinutes, QStringLiteral("    дольше"), QStringLiteral("мин."));
    form->addWidget(ChBoxWatchEmergency, row++, 0, 1, 3);
    line(EditExposureLimit, QStringLiteral("Вне диапазона за сутки больше"), QStringLiteral("°C·мин"));
    line(EditLineNoisePercent, QStringLiteral("Помехи на линии: ошибок больше"), QStringLiteral("% за час"));
    // The last column takes the extra width, so the fields stay next to their captions.
    form->setColumnStretch(2, 1);
    return GroupBoxWatch;
}

// The counterpart of shownWatch(): a setting added to one must be added to the other, or it is
// shown and not saved, or saved and not shown.
void TFormSettings::showWatch(const WatchSettings& watch)
{
    ChBoxWatchHeater->setChecked(watch.heater);
    EditHeaterMinutes->setValue(watch.heaterMinutes);
    // The rise is held as a whole number of tenths and shown as text with a decimal comma, so 0,2
    // °C is 2 in the settings.
    EditHeaterRise->setText(text(heaterRiseText(watch.heaterRiseTenths)));
    ChBoxWatchHumidifier->setChecked(watch.humidifier);
    EditHumidifierMinutes->setValue(watch.humidifierMinutes);
    ChBoxWatchEmergency->setChecked(watch.emergency);
    EditExposureLimit->setValue(watch.exposureLimit);
    EditLineNoisePercent->setValue(watch.lineNoisePercent);
}

// Gives nothing when the rise cannot be parsed. It is the only free text among these fields; the
// spin boxes hold their values within range and the checkboxes cannot be wrong.
std::optional<WatchSettings> TFormSettings::shownWatch() const
{
    WatchSettings watch;
    const auto rise = parseHeaterRise(utf8(EditHeaterRise->text()));
    if (!rise) return std::nullopt;
    watch.heater = ChBoxWatchHeater->isChecked();
    watch.heaterMinutes = EditHeaterMinutes->value();
    watch.heaterRiseTenths = *rise;
    watch.humidifier = ChBoxWatchHumidifier->isChecked();
    watch.humidifierMinutes = EditHumidifierMinutes->value();
    watch.emergency = ChBoxWatchEmergency->isChecked();
    watch.exposureLimit = EditExposureLimit->value();
    watch.lineNoisePercent = EditLineNoisePercent->value();
    return watch;
}

void TFormSettings::connectHandlers()
{
    connect(Button1, &QPushButton::clicked, this, &TFormSettings::Button1Click);
    // clicked() follows the user's clicks only, not setChecked(), so code that sets this box must
    // call the handler itself, as FormCreate() does.
    connect(ChBoxSignalOffData, &QCheckBox::clicked, this, &TFormSettings::ChBoxSignalOffDataClick);
    connect(Edit2, &QSpinBox::valueChanged, this, &TFormSettings::Edit2Change);
    connect(SpBtnFileAlarmSound, &QToolButton::clicked, this, &TFormSettings::SpBtnFileAlarmSoundClick);
    connect(SpBtnPlayAlarm, &QToolButton::clicked, this, &TFormSettings::SpBtnPlayAlarmClick);
    connect(Timer1, &QTimer::timeout, this, &TFormSettings::Timer1Timer);
}

// Fills the form from its sources: autorun from the actual autorun entry, the options and watch
// limits from the configuration file, and the sound file from the context.
void TFormSettings::FormCreate()
{
    ChBoxAutorun->setChecked(autorunIsOn(context_.autorun.executable, context_.autorun.entry));
    const IniFile ini(context_.configPath);
    showOptions(readSettingsOptions(ini));
    showWatch(readWatchSettings(ini).settings);
    // Must come after showOptions(), since it reads the box set there. If the no-data signal is
    // off, this also clears a sound option that was stored as on.
    ChBoxSignalOffDataClick();
    EditFileAlarmSound->setText(text(context_.alarmSoundFile));
    // valueChanged() is silent when the stored number equals the one already in the box, so the
    // label's colour is set explicitly here.
    Edit2Change();
}

void TFormSettings::showOptions(const SettingsOptions& options)
{
    ChBoxOpenComStart->setChecked(options.openComStart);
    ChBoxSignalOffData->setChecked(options.signalOffData);
    SignalOffDataSound->setChecked(options.signalOffDataSound);
    ChBoxMinToTrey->setChecked(options.minToTray);
    ChBoxStartInTrey->setChecked(options.startInTray);
    ChBxOkruglenie->setChecked(options.okruglenie);
    ChBoxShowWinTemper->setChecked(options.showWindow);
    ChBoxVerSHT10->setChecked(options.sht10);
    ChBoxT1_en->setChecked(options.t1Enable);
    ChBoxT2_en->setChecked(options.t2Enable);
    ChBoxHM_en->setChecked(options.hmEnable);
    EditTimSound->setValue(options.soundSeconds);  // the boxes keep values within their ranges
    Edit2->setValue(options.saveMinutes);
}

// Reads back what showOptions() displays. An option left out here would be saved with its default
// value, whatever the user ticked.
SettingsOptions TFormSettings::shownOptions() const
{
    SettingsOptions options;
    options.openComStart = ChBoxOpenComStart->isChecked();
    options.signalOffData = ChBoxSignalOffData->isChecked();
    options.signalOffDataSound = SignalOffDataSound->isChecked();
    options.startInTray = ChBoxStartInTrey->isChecked();
    options.minToTray = ChBoxMinToTrey->isChecked();
    options.soundSeconds = EditTimSound->value();
    options.saveMinutes = Edit2->value();
    options.t1Enable = ChBoxT1_en->isChecked();
    options.t2Enable = ChBoxT2_en->isChecked();
    options.hmEnable = ChBoxHM_en->isChecked();
    options.okruglenie = ChBxOkruglenie->isChecked();
    options.showWindow = ChBoxShowWinTemper->isChecked();
    options.sht10 = ChBoxVerSHT10->isChecked();
    return options;
}

// Checks first, then writes, then tells the listeners, and closes only if everything was stored.
// On each failure the dialog stays open with the user's entries in place.
void TFormSettings::Button1Click()
{
    // The watch limits are checked before anything is written, so a mistyped rise leaves the
    // configuration file untouched, and the focus goes to the field to correct.
    const std::optional<WatchSettings> watch = shownWatch();
    if (!watch) {
        context_.dialogs->showError(this, QStringLiteral("Подъём температуры при нагреве: число от 0,1 до 10 с запятой, например 0,2"));
        EditHeaterRise->setFocus();
        return;
    }
    const SettingsOptions options = shownOptions();
    IniFile ini(context_.configPath);
    const StoreResult stored = storeSettings(ini, options, ChBoxAutorun->isChecked(), context_.autorun);
    // The configuration was not accepted, so the watch entries are not written and `confirmed` is
    // not emitted.
    if (stored.outcome == StoreOutcome::ConfigurationRefused) {
        context_.dialogs->showError(this, text(stored.error));
        return;
    }
    // writeEntries() reports failure by exception. It is caught here because an exception must not
    // leave a slot and pass through Qt's event loop.
    try {
        ini.writeEntries(watchEntries(*watch));
    } catch (const std::exception& error) {
        context_.dialogs->showError(this, QString::fromUtf8(error.what()));
        return;
    }
    const bool complete = stored.outcome == StoreOutcome::Stored;
    // Emitted for a partly stored result too, with `complete` false, so listeners can apply what
    // was saved. The sound file travels beside the options because SettingsOptions is filled
    // without it.
    emit confirmed({options, utf8(EditFileAlarmSound->text()), complete});
    if (!complete) {
        context_.dialogs->showError(this, text(stored.error));
        return;
    }
    accept();
}

// Keeps the sound box subordinate: with the signal off it is both cleared and disabled. Switching
// the signal back on enables it but does not restore the tick.
void TFormSettings::ChBoxSignalOffDataClick()
{
    const bool on = ChBoxSignalOffData->isChecked();
    if (!on) SignalOffDataSound->setChecked(false);
    SignalOffDataSound->setEnabled(on);
}

// Turns the caption red at 0 minutes, when statistics are not saved. The normal colour is taken
// from the dialog's palette, since the label's own may still be red from the previous value.
void TFormSettings::Edit2Change()
{
    QPalette look = Label3->palette();
    look.setColor(QPalette::WindowText, Edit2->value() == 0 ? QColor(Qt::red) : palette().color(QPalette::WindowText));
    Label3->setPalette(look);
}

void TFormSettings::SpBtnFileAlarmSoundClick()
{
    // The dialog opens at the sound file from the context, not at a path typed since. An empty
    // answer keeps the field's text.
    const QString chosen = context_.dialogs->openFileName(this, text(context_.alarmSoundFile), kSoundFilter);
    if (!chosen.isEmpty()) EditFileAlarmSound->setText(chosen);
}

void TFormSettings::SpBtnPlayAlarmClick()
{
    // A checkable button changes state before clicked() is emitted, so this is already the new
    // state: unchecked means the user has just asked for silence.
    if (!SpBtnPlayAlarm->isChecked()) {
        Timer1->stop();
        return;
    }
    // The timer first fires after a full interval, so the handler is called directly to sound at
    // once. With 3 seconds set, the sound starts at about 0, 3 and 6 seconds.
    Timer1->start(soundIntervalMs());
    Timer1Timer();
}

// The seconds are read again at every repeat, so a change applies from the next one.
void TFormSettings::Timer1Timer()
{
    // Plays the path now in the field, so a sound can be tried before it is saved.
    sound_.play(utf8(EditFileAlarmSound->text()));
    Timer1->setInterval(soundIntervalMs());
}

// accept(), reject() and closing the window all come through here. Without the stop, a dialog that
// is hidden but not yet destroyed would go on repeating the sound.
void TFormSettings::done(int result)
{
    Timer1->stop();
    QDialog::done(result);
}

// QTimer counts in milliseconds, the box in seconds: 3 becomes 3000.
int TFormSettings::soundIntervalMs() const { return EditTimSound->value() * 1000; }

}  // namespace incubator
