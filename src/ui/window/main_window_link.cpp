// SPDX-License-Identifier: GPL-3.0-or-later
// The serial link: the port's button and setup.

#include "ui/window/main_window.h"

#include "core/link/link_texts.h"
#include "platform/common/text_conversion.h"
#include "platform/link/com_port.h"
#include "platform/pipeline/sample_link.h"
#include "ui/link/port_setup_dialog.h"
#include "ui/window/tray_icon.h"

#include <QPushButton>

namespace incubator {

void TForm1::TimerSignalOFFDataTimer() { link_->TimerSignalOFFDataTimer(); }

void TForm1::SpBtnOpenComClick()
{
    // A port lost and being reopened counts as open: "Стоп" ends the retries.
    if (ComPort1->Connected() || ComPort1->Reconnecting()) {
        ui_.SpBtnOpenCom->setText(QStringLiteral("Старт"));
        link_->closePort();
        return;
    }
    pipeline_.portOpenedOrClosed();
    ui_.SpBtnOpenCom->setText(QStringLiteral("Стоп"));
    if (!ComPort1->Open()) {
        ui_.SpBtnOpenCom->setText(QStringLiteral("Старт"));
        const std::string why = openFailedText(ComPort1->Port().toStdString(), ComPort1->LastOpenFailure());
        TrayIcon1->ShowBalloonHint(kBalloonAttention, text(why), TTrayIcon::BalloonIcon::Warning,
                                   kOpenFailedBalloonSeconds);
        return;
    }
    ComPort1->SetDTR(true);
    ComPort1->SetRTS(false);
}

void TForm1::NComPortClick() { ShowSetupDialog(*ComPort1, this); }

}  // namespace incubator
