// SPDX-License-Identifier: GPL-3.0-or-later
// The serial link: the port's button and setup, and what the sample
// pipeline shows in the window.

#include "ui/window/main_window.h"

#include "core/link/link_texts.h"
#include "platform/common/text_conversion.h"
#include "platform/link/com_port.h"
#include "platform/mqtt/mqtt_publisher.h"
#include "platform/pipeline/sample_link.h"
#include "ui/history/history_memo.h"
#include "ui/history/statistics_commands.h"
#include "ui/link/port_setup_dialog.h"
#include "ui/window/tray_icon.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace incubator {

void TForm1::TimerSignalOFFDataTimer() { link_->TimerSignalOFFDataTimer(); }

void TForm1::SpBtnOpenComClick()
{
    // A port lost and being reopened counts as open: "Стоп" ends the retries.
    if (ComPort1->Connected() || ComPort1->Reconnecting()) {
        SpBtnOpenCom->setText(QStringLiteral("Старт"));
        link_->closePort();
        return;
    }
    pipeline_.portOpenedOrClosed();
    SpBtnOpenCom->setText(QStringLiteral("Стоп"));
    if (!ComPort1->Open()) {
        SpBtnOpenCom->setText(QStringLiteral("Старт"));
        const std::string why = openFailedText(ComPort1->Port().toStdString(), ComPort1->LastOpenFailure());
        TrayIcon1->ShowBalloonHint(kBalloonAttention, text(why), TTrayIcon::BalloonIcon::Warning,
                                   kOpenFailedBalloonSeconds);
        return;
    }
    ComPort1->SetDTR(true);
    ComPort1->SetRTS(false);
}

void TForm1::NComPortClick() { ShowSetupDialog(*ComPort1, this); }

std::size_t TForm1::historyLineCount() const { return static_cast<std::size_t>(Memo1->lineCount()); }

void TForm1::frameRejected()
{
    TrayIcon1->ShowBalloonHint(kBalloonDataError, kChecksumMismatchText, TTrayIcon::BalloonIcon::Warning,
                               kChecksumBalloonSeconds);
}

void TForm1::showSample(const DecodedSample& sample)
{
    Panel1->setText(text(temperaturePanelText(sample.t1)));
    Panel2->setText(text(temperaturePanelText(sample.t2)));
    LbT3HM->setText(text(t3HumidityPanelText(sample.t3, sample.humidity)));
    updateTrayHint();
}

// The list, the history bar at the newest line (the first line leaves it
// alone) and the chart ending there.
void TForm1::addLine(const std::string& line, std::size_t index, const AlarmLatch& latches)
{
    Memo1->appendLine(text(line));
    mqtt_->sampleRecorded(line, latches);
    const int newest = static_cast<int>(index);
    if (newest > 0) {
        ScrollBarAllGraf->setMaximum(newest);
        ScrollBarAllGraf->setValue(newest);
    }
    RebuildChart(newest);
}

void TForm1::emptyHistory(std::size_t keptLines) { Memo1->keepNewestLines(static_cast<int>(keptLines)); }

void TForm1::frameFailed() { setStatusText(QStringLiteral("Ошибка в обработке принятых данных!")); }

void TForm1::noData(const NoDataTick& tick)
{
    if (tick.warn)
        TrayIcon1->ShowBalloonHint(kBalloonAttention, text(tick.text), TTrayIcon::BalloonIcon::Warning,
                                   kNoDataBalloonSeconds);
}

// A failure in the status bar (and once in a balloon), and its end.
void TForm1::saveReported(const AutomaticSaveReport& report) { statistics_->showSaveReport(report); }

void TForm1::updateTrayHint()
{
    TrayIcon1->setHint(QStringLiteral("T1=") + Panel1->text() + QLatin1Char('\r') + QStringLiteral("T2=") + Panel2->text() +
                       QLatin1Char('\r') + QStringLiteral("T3=") + LbT3HM->text());
}

}  // namespace incubator
