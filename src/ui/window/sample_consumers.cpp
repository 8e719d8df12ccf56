// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/sample_consumers.h"

#include "core/link/link_texts.h"
#include "core/recorder/recorder_events.h"
#include "platform/common/text_conversion.h"
#include "ui/window/tray_icon.h"

#include <QLabel>

namespace incubator {
namespace {

constexpr int kBatchBalloonSeconds = 10;

}  // namespace

// Keeps references to the labels and the tray icon, so all four must outlive this object.
ValuePanels::ValuePanels(QLabel& Panel1, QLabel& Panel2, QLabel& LbT3HM, TTrayIcon& tray)
    : Panel1(Panel1), Panel2(Panel2), LbT3HM(LbT3HM), tray_(tray)
{
    updateTrayHint();  // "T1=", "T2=", "T3=" before the first sample
}

void ValuePanels::showSample(const DecodedSample& sample)
{
    // The labels are set first because updateTrayHint() reads its values back from them; called
    // earlier, it would show the previous sample.
    Panel1.setText(text(temperaturePanelText(sample.t1)));
    Panel2.setText(text(temperaturePanelText(sample.t2)));
    LbT3HM.setText(text(t3HumidityPanelText(sample.t3, sample.humidity)));
    updateTrayHint();
}

void ValuePanels::batchNews(const BatchNews& news)
{
    // Only a Stand text describes a lasting state; any other kind leaves the remembered line as it
    // was. An empty Stand text takes the line out of the hint.
    if (news.kind != BatchNews::Kind::Stand) return;
    batchLine_ = text(news.text);
    updateTrayHint();
}

void ValuePanels::updateTrayHint()
{
    // The third line carries humidity as well, since LbT3HM holds T3 and humidity in one text.
    QString hint = QStringLiteral("T1=") + Panel1.text() + QLatin1Char('\r') + QStringLiteral("T2=") + Panel2.text() +
                   QLatin1Char('\r') + QStringLiteral("T3=") + LbT3HM.text();
    if (!batchLine_.isEmpty()) hint += QLatin1Char('\r') + batchLine_;
    tray_.setHint(hint);
}

BatchLine::BatchLine(QLabel& line, TTrayIcon& tray, const AlarmLatch& latch, Publish publish)
    : line_(line), tray_(tray), latch_(latch), publish_(std::move(publish))
{
}

// A new phase and moved limits are never silent: a balloon says them.
void BatchLine::batchNews(const BatchNews& news)
{
    // A Stand goes to the label alone, with neither publishing nor a balloon, and an empty text
    // hides the label.
    if (news.kind == BatchNews::Kind::Stand) {
        line_.setText(text(news.text));
        line_.setVisible(!news.text.empty());
        return;
    }
    // Every kind other than Stand is published, but only the two below also raise a balloon.
    publish_(kBatchChannel, news.text);
    if (news.kind == BatchNews::Kind::PhaseBegan || news.kind == BatchNews::Kind::LimitsMoved)
        tray_.ShowBalloonHint(QStringLiteral("Партия"), text(news.text), TTrayIcon::BalloonIcon::Info,
                              kBatchBalloonSeconds);
}

void BatchLine::alarmChanged(AlarmChannel channel, AlarmChange change)
{
    // Acts on the turn alarm at the moment it latches; other channels and other changes pass
    // without a message.
    if (channel == AlarmChannel::Turn && change == AlarmChange::Latched)
        publish_(alarmChannelName(channel), std::string(alarmText(channel, latch_)));
}

void BatchLine::showDetails(const BatchWatch& batch)
{
    // Without a stand the tooltip keeps its previous text.
    if (!batch.stand()) return;
    line_.setToolTip(text(batchDescription(batch.settings()) + "\nПоворотов лотков сегодня: " +
                          std::to_string(batch.turnsToday()) +
                          "\nДвойной щелчок — сброс тревоги лотков"));
}

WatchReadout::WatchReadout(QLabel& exposurePanel, const EarlyWatch& watch, Publish publish)
    : panel_(exposurePanel), watch_(watch), publish_(std::move(publish))
{
    // shown_ is not set here, so the first addLine() still fills the panel.
    panel_.setToolTip(text(exposureText({})));
}

// The tooltip's tenths change a few times a minute at most while out of band.
void WatchReadout::addLine(const std::string&, std::size_t, const AlarmLatch&)
{
    // The arguments go unused: the call is only a signal to reread watch_, so a line counts here
    // only once watch_ has taken it in.
    const DayExposure& today = watch_.exposure();
    std::string full = exposureText(today);
    if (const auto& yesterday = watch_.exposureYesterday()) full += "\n" + exposureText(*yesterday, "Вчера");
    // Panel and tooltip change together, and only when the full text differs from the last one
    // shown.
    if (full == shown_) return;
    shown_ = std::move(full);
    // The cast drops the fraction, so 12.9 degree-minutes reads as 12.
    panel_.setText(text("Вне диапазона: " + std::to_string(static_cast<long long>(today.degreeMinutes())) +
                        " °C·мин, HM " + std::to_string(today.humidityOutSeconds / 60) + " мин"));
    panel_.setToolTip(text(shown_));
}

void WatchReadout::alarmChanged(AlarmChannel channel, AlarmChange change)
{
    // No latch is held here, so the text comes from a default one and depends on the channel
    // alone.
    if (isWatchChannel(channel) && change == AlarmChange::Latched)
        publish_(kWatchChannel, std::string(alarmText(channel, AlarmLatch{})));
}

LinkNotices::LinkNotices(TTrayIcon& tray, std::function<void(const QString&)> setStatus)
    : tray_(tray), setStatus_(std::move(setStatus))
{
}

void LinkNotices::frameRejected()
{
    // Each rejected frame raises its own balloon; nothing here limits the rate.
    tray_.ShowBalloonHint(kBalloonDataError, kChecksumMismatchText, TTrayIcon::BalloonIcon::Warning,
                          kChecksumBalloonSeconds);
}

void LinkNotices::frameFailed() { setStatus_(QStringLiteral("Ошибка в обработке принятых данных!")); }

void LinkNotices::noData(const NoDataTick& tick)
{
    // The tick decides when to warn; one without the flag is dropped.
    if (tick.warn)
        tray_.ShowBalloonHint(kBalloonAttention, text(tick.text), TTrayIcon::BalloonIcon::Warning,
                              kNoDataBalloonSeconds);
}

}  // namespace incubator
