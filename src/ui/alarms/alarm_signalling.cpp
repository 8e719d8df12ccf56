// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/alarms/alarm_signalling.h"

#include <QEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

namespace incubator {
namespace {

// Serves both to paint a panel and to recognise it as red, so setRed and isRed must use the same
// colour.
const QColor kAlarmRed(Qt::red);

// Channel values index the panels, palettes and reds directly, so their numbering must match the
// order of the panels.
std::size_t index(AlarmChannel channel) { return static_cast<std::size_t>(channel); }

QTimer* namedTimer(const char* name, QObject* parent)
{
    auto* timer = new QTimer(parent);
    timer->setObjectName(QString::fromLatin1(name));
    return timer;
}

// The left button let go over the control it was pressed on.
bool isClickOn(const QWidget& control, const QEvent& event)
{
    // The cast is valid only for mouse events; eventFilter checks the event type before calling.
    const auto& mouse = static_cast<const QMouseEvent&>(event);
    return mouse.button() == Qt::LeftButton && control.rect().contains(mouse.position().toPoint());
}

}  // namespace

AlarmSignalling::AlarmSignalling(AlarmLatch& latch, const bool& noDataLatch, AlarmSignalOutputs outputs, QObject* parent)
    : QObject(parent),
      latch_(latch),
      outputs_(std::move(outputs)),
      sound_(latch, noDataLatch, outputs_.sound, this),
      TimerAlarm(namedTimer("TimerAlarm", this))
{
    for (std::size_t i = 0; i < outputs_.panels.size(); ++i) {
        // Saved before any red is painted, since setRed builds each later palette from this copy.
        normalPalettes_[i] = outputs_.panels[i]->palette();
        outputs_.panels[i]->installEventFilter(this);
    }
    outputs_.humidityLabel->installEventFilter(this);
    connect(TimerAlarm, &QTimer::timeout, this, &AlarmSignalling::TimerAlarmTimer);
    TimerAlarm->start(kAlarmTickMs);
}

void AlarmSignalling::TimerAlarmTimer()
{
    PanelReds reds{};
    // The blink state is read back from the panels' palettes, and for all channels before the
    // tick's signals repaint them.
    for (const AlarmChannel channel : kAlarmChannels) reds[index(channel)] = isRed(channel);
    for (const ChannelSignal& signal : alarmTick(latch_, enables(), reds)) {
        if (signal.balloon)
            outputs_.showBalloon(std::string(alarmBalloonTitle(signal.channel)),
                                 std::string(alarmText(signal.channel, latch_)), kAlarmBalloonSeconds);
        if (signal.flashTaskbar) outputs_.flashTaskbar();
        setRed(signal.channel, signal.panelRed);
    }
    sayLatched();
}

void AlarmSignalling::Panel1DblClick(QObject* sender)
{
    for (const AlarmChannel channel : kAlarmTickOrder) {
        // A sender that is not one of the panels matches nothing, so no latch is acknowledged.
        if (sender != outputs_.panels[index(channel)]) continue;
        acknowledgeAlarm(latch_, channel);
        if (outputs_.withdrawBalloon) outputs_.withdrawBalloon(std::string(alarmBalloonTitle(channel)));
    }
    sayLatched();
}

void AlarmSignalling::balloonClicked(const std::string& title)
{
    if (const auto channel = alarmBalloonChannel(title)) Panel1DblClick(outputs_.panels[index(*channel)]);
}

void AlarmSignalling::sayLatched()
{
    if (anyLatched(latch_) == saidLatched_) return;
    // Updated before the signal, so a slot that acknowledges an alarm in turn sees the current
    // state. With two channels latched, clearing the first emits nothing and clearing the second
    // emits false.
    saidLatched_ = !saidLatched_;
    emit latchedChanged(saidLatched_);
}

void AlarmSignalling::LbT3HMClick() { Panel1DblClick(outputs_.panels[index(AlarmChannel::HM)]); }

void AlarmSignalling::N21Click()
{
    for (const AlarmChannel channel : kAlarmChannels) Panel1DblClick(outputs_.panels[index(channel)]);
}

bool AlarmSignalling::eventFilter(QObject* watched, QEvent* event)
{
    // The label is left out because it acknowledges on a single click, handled at button release
    // below.
    if (event->type() == QEvent::MouseButtonDblClick && watched != outputs_.humidityLabel) Panel1DblClick(watched);
    if (event->type() == QEvent::MouseButtonRelease && watched == outputs_.humidityLabel &&
        isClickOn(*outputs_.humidityLabel, *event))
        LbT3HMClick();
    // The base class returns false, so the widgets still receive the events acted on here.
    return QObject::eventFilter(watched, event);
}

bool AlarmSignalling::isRed(AlarmChannel channel) const
{
    const QWidget* panel = outputs_.panels[index(channel)];
    return panel->palette().color(panel->backgroundRole()) == kAlarmRed;
}

void AlarmSignalling::setRed(AlarmChannel channel, bool red)
{
    QWidget* panel = outputs_.panels[index(channel)];
    // Starting from the saved palette means that red off restores the panel's normal look without
    // a separate step.
    QPalette palette = normalPalettes_[index(channel)];
    if (red) palette.setColor(panel->backgroundRole(), kAlarmRed);
    panel->setPalette(palette);
    // Runs on either blink phase, so a watch channel's indicator stays visible while latched and
    // disappears at the next call after its latch clears.
    if (isWatchChannel(channel)) panel->setVisible(latched(latch_, channel));
}

}  // namespace incubator
