// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/sample_consumers.h"

#include "core/link/link_texts.h"
#include "platform/common/text_conversion.h"
#include "ui/window/tray_icon.h"

#include <QLabel>

namespace incubator {

ValuePanels::ValuePanels(QLabel& Panel1, QLabel& Panel2, QLabel& LbT3HM, TTrayIcon& tray)
    : Panel1(Panel1), Panel2(Panel2), LbT3HM(LbT3HM), tray_(tray)
{
    updateTrayHint();  // "T1=", "T2=", "T3=" before the first sample
}

void ValuePanels::showSample(const DecodedSample& sample)
{
    Panel1.setText(text(temperaturePanelText(sample.t1)));
    Panel2.setText(text(temperaturePanelText(sample.t2)));
    LbT3HM.setText(text(t3HumidityPanelText(sample.t3, sample.humidity)));
    updateTrayHint();
}

void ValuePanels::updateTrayHint()
{
    tray_.setHint(QStringLiteral("T1=") + Panel1.text() + QLatin1Char('\r') + QStringLiteral("T2=") + Panel2.text() +
                  QLatin1Char('\r') + QStringLiteral("T3=") + LbT3HM.text());
}

LinkNotices::LinkNotices(TTrayIcon& tray, std::function<void(const QString&)> setStatus)
    : tray_(tray), setStatus_(std::move(setStatus))
{
}

void LinkNotices::frameRejected()
{
    tray_.ShowBalloonHint(kBalloonDataError, kChecksumMismatchText, TTrayIcon::BalloonIcon::Warning,
                          kChecksumBalloonSeconds);
}

void LinkNotices::frameFailed() { setStatus_(QStringLiteral("Ошибка в обработке принятых данных!")); }

void LinkNotices::noData(const NoDataTick& tick)
{
    if (tick.warn)
        tray_.ShowBalloonHint(kBalloonAttention, text(tick.text), TTrayIcon::BalloonIcon::Warning,
                              kNoDataBalloonSeconds);
}

}  // namespace incubator
