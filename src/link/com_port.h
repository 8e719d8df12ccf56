#pragma once
// The main window's serial port over Qt Serial Port. Besides open, close,
// read and the modem lines it survives a port that vanishes while open (a
// USB adapter pulled out, the far end of a pseudo-terminal hung up): the
// port is closed and reopened every few seconds until it is back or the
// operator closes it.

#include "settings/port_settings.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>

#include <optional>


namespace incubator {

class TComPort : public QObject {
    Q_OBJECT

public:
    static constexpr int kDefaultReconnectIntervalMs = 3000;

    explicit TComPort(QObject* parent = nullptr);

    const PortSettings& settings() const { return settings_; }
    // Line parameters reach an open port at once as far as the device takes
    // them (an open pseudo-terminal refuses some data bits and parities);
    // all of them and a new port name apply from the next open on.
    void setSettings(const PortSettings& settings);
    // The section "ComPort1" of the configuration file. StoreSettings throws
    // PortSettingsError ("Failed to store settings") when the write is refused.
    void LoadSettings(const IniFile& ini);
    void StoreSettings(IniFile& ini) const;

    // Opens the configured port with its line parameters, ending any
    // reconnection attempts. Returns false when the port cannot be opened;
    // LastError() then names the port and the cause. An open port stays open.
    bool Open();
    // Opens the port as Open() does; when it cannot be opened, tries again
    // at the reconnection interval until it opens (linkRestored) or Close().
    bool OpenOrKeepTrying();
    // Closes the port and ends any reconnection attempts.
    void Close();
    bool Connected() const;
    // True from the loss of an open port until it is reopened or closed.
    bool Reconnecting() const;
    // The port name as configured: "ttyUSB0" means /dev/ttyUSB0, a path
    // starting with "/" is used as it stands.
    QString Port() const;
    QString LastError() const { return lastError_; }

    // The requested levels are kept and set again after every open. A line
    // the device cannot drive (a pseudo-terminal has none) is left alone.
    void SetDTR(bool on);
    void SetRTS(bool on);

    // All bytes waiting.
    QByteArray ReadBytes();
    // Discards the input and output buffers of the port and of this object.
    void ClearBuffers();

    void setReconnectInterval(int milliseconds) { reconnectTimer_.setInterval(milliseconds); }

signals:
    // Bytes are waiting; emitted on the thread that owns this object.
    void RxChar(int count);
    void connectionChanged(bool connected);
    // An open port was lost; reconnection attempts begin.
    void linkLost(const QString& portName);
    // A reconnection attempt succeeded.
    void linkRestored();

private:
    bool openPort();
    void applyLineSettings();
    void applyLineLevels();
    void onErrorOccurred(QSerialPort::SerialPortError error);
    void dropLostPort();
    void retryOpen();

    QSerialPort port_{this};
    QTimer reconnectTimer_{this};
    PortSettings settings_;
    std::optional<bool> dtr_;
    std::optional<bool> rts_;
    QString lastError_;
    bool lossPending_ = false;  // a lost port waits for its queued close
};

}  // namespace incubator
