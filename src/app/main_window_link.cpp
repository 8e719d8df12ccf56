// The serial link: reception, decoding into the window, link supervision.

#include "app/main_window.h"

#include "app/text_conversion.h"
#include "app/tray_icon.h"
#include "history/history_memo.h"
#include "link/com_port.h"
#include "link/link_texts.h"
#include "link/port_setup_dialog.h"
#include "link/telemetry_frame.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace incubator {

// Both timers are stopped during the work and started again after it, so they measure the silence
// since the latest delivery.
void TForm1::ComPort1RxChar(int /*count*/)
{
    TimerSignalOFFData->stop();
    TimerResetRxUart->stop();
    const QByteArray bytes = ComPort1->ReadBytes();
    const auto delivery = receiver_.bytesDelivered(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())),
        Runtime.SHT10);
    // The frame buffer may be longer than its content, so just the first frameLength bytes are
    // passed on.
    if (delivery.frameReady) ParsingUartStr(std::span(delivery.frame).first(delivery.frameLength));
    TimerSignalOFFData->start();
    TimerResetRxUart->start();
    // Any delivery ends the no-data state, even one that completes no frame.
    NoDataLatch = false;
}

void TForm1::ParsingUartStr(std::span<const std::uint8_t> frame)
{
    const auto decoded = decodeFrame(frame, {Runtime.SHT10, Runtime.Okruglenie});
    if (!decoded) {
        TrayIcon1->ShowBalloonHint(kBalloonDataError, kChecksumMismatchText, TTrayIcon::BalloonIcon::Warning,
                                   kChecksumBalloonSeconds);
        return;
    }
    try {
        // The count before the append is the index of the coming line, so sample and memo line
        // share it: with 10 lines held, the sample goes to slot 10 and newest is 10.
        const int n = Memo1->lineCount();
        samples_.store(static_cast<std::size_t>(n), decoded->sample());
        Panel1->setText(text(temperaturePanelText(decoded->t1)));
        Panel2->setText(text(temperaturePanelText(decoded->t2)));
        LbT3HM->setText(text(t3HumidityPanelText(decoded->t3, decoded->humidity)));
        // The hint is built from the panels' texts, so they must be set first.
        updateTrayHint();

        const std::string line = recordLine(*decoded, env_.clock());
        latchAlarms(*decoded, thresholds_, latch_);
        if (Runtime.AutoSaveMinutes != 0) PendingLogText += "\r\n" + line;
        Memo1->appendLine(text(line));

        const int newest = n;  // the line count after the append, minus one
        // The maximum is raised first, since a scroll bar cuts a value above its maximum. With one
        // record there is nothing to scroll.
        if (newest > 0) {
            ScrollBarAllGraf->setMaximum(newest);
            ScrollBarAllGraf->setValue(newest);
        }
        RebuildChart(newest);
        // A full history is flushed to the log before the memo is cleared, and the sample index
        // follows the memo's line count.
        if (Memo1->lineCount() >= static_cast<int>(HistoryCapacity)) {
            TimerSaveFileTimer();
            Memo1->clear();
        }
    } catch (const std::exception&) {
        setStatusText(QStringLiteral("Ошибка в обработке принятых данных!"));
    }
}

// Buffers are emptied and the timer stopped only when the receiver asks for it, judging by the
// silence and the connection state.
void TForm1::TimerResetRxUartTimer()
{
    if (receiver_.silenceTimerFired(ComPort1->Connected())) {
        ComPort1->ClearBuffers();
        TimerResetRxUart->stop();
    }
}

// The receiver is told even when the operator has switched the warnings off.
void TForm1::TimerSignalOFFDataTimer()
{
    receiver_.noDataTimerFired();
    if (!Runtime.SignalOffData) return;
    TrayIcon1->ShowBalloonHint(kBalloonAttention, text(noDataWarningText(ComPort1->Connected(), ComPort1->Port().toStdString())),
                               TTrayIcon::BalloonIcon::Warning, kNoDataBalloonSeconds);
    // Stays set until ComPort1RxChar gets bytes again.
    if (Runtime.SignalOffDataSound) NoDataLatch = true;
}

// One button starts and stops. The receiver is told first in both directions, so bytes from before
// do not join those that follow.
void TForm1::SpBtnOpenComClick()
{
    receiver_.portOpenedOrClosed();
    // A port lost and being reopened counts as open: "Стоп" ends the retries.
    if (ComPort1->Connected() || ComPort1->Reconnecting()) {
        SpBtnOpenCom->setText(QStringLiteral("Старт"));
        ComPort1->Close();
        return;
    }
    // The caption names what the next press does; a failed opening puts it back.
    SpBtnOpenCom->setText(QStringLiteral("Стоп"));
    if (!ComPort1->Open()) {
        SpBtnOpenCom->setText(QStringLiteral("Старт"));
        TrayIcon1->ShowBalloonHint(kBalloonAttention, text(openFailedText(ComPort1->Port().toStdString())),
                                   TTrayIcon::BalloonIcon::Warning, kOpenFailedBalloonSeconds);
        return;
    }
    ComPort1->SetDTR(true);
    ComPort1->SetRTS(false);
}

void TForm1::NComPortClick() { ShowSetupDialog(*ComPort1, this); }

void TForm1::updateTrayHint()
{
    // Reads the three panels, so it must follow their update; setHint cuts the joined text to its
    // limit.
    TrayIcon1->setHint(QStringLiteral("T1=") + Panel1->text() + QLatin1Char('\r') + QStringLiteral("T2=") + Panel2->text() +
                       QLatin1Char('\r') + QStringLiteral("T3=") + LbT3HM->text());
}

}  // namespace incubator
