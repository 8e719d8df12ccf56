// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The serial port's setup dialog "Ком порт": port, baud rate, data bits,
// stop bits, parity and flow control.

#include "core/settings/port_settings.h"

#include <QDialog>

class QComboBox;
class QSpinBox;

namespace incubator {

class TComPort;

// Shows the dialog for the port's settings; the port takes the values when
// the operator confirms. Returns whether they were taken.
bool ShowSetupDialog(TComPort& port, QWidget* parent);

class PortSetupDialog : public QDialog {
    Q_OBJECT

public:
    explicit PortSetupDialog(const PortSettings& settings, QWidget* parent = nullptr);

    // The values shown, to be taken when the dialog was accepted.
    PortSettings settings() const;

private:
    void presetFrom(const PortSettings& settings);
    bool customRateChosen() const;

    QComboBox* port_;
    QComboBox* baudRate_;
    QSpinBox* customBaudRate_;
    QComboBox* dataBits_;
    QComboBox* stopBits_;
    QComboBox* parity_;
    QComboBox* flowControl_;
};

}  // namespace incubator
