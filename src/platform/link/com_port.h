// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's serial port over Qt Serial Port. The port is read on a
// thread of its own, through Qt Serial Port's own notifications: each
// delivery is kept with the time it arrived, so that the silence rule
// follows the line and not how busy the owner's thread is, and handed over
// to the thread that owns this object. An owner whose thread has nothing
// else to do (the recorder) has the port read on that thread instead: a
// frame then wakes one thread, not two. Besides open, close, read and the
// modem lines it survives a port that vanishes while open (a USB adapter
// pulled out, the far end of a pseudo-terminal hung up): the port is closed
// and reopened every few seconds until it is back or the operator closes it.

#include "core/link/port_open_failure.h"
#include "core/settings/port_settings.h"
#include "platform/common/thread_mailbox.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

namespace incubator {

// Bytes read from the port at one time.
struct PortDelivery {
    QByteArray bytes;
    std::chrono::steady_clock::time_point arrival;
};

enum class PortReading {
    OnItsOwnThread,
    OnOwnersThread,  // for an owner whose thread is never held up
};

class TComPort : public QObject {
    Q_OBJECT

public:
    static constexpr int kDefaultReconnectIntervalMs = 3000;
    // Less often than a window repaints (at most every 50 ms), so that each
    // hand-over is drawn in the turn of the event loop that takes it.
    static constexpr std::chrono::milliseconds kHandOverInterval{72};

    explicit TComPort(QObject* parent = nullptr, PortReading reading = PortReading::OnItsOwnThread);
    ~TComPort() override;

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
    // LastError() then names the port and the cause, LastOpenFailure() the
    // cause in an operator's terms. An open port stays open.
    bool Open();
    // Opens the port as Open() does; when it cannot be opened, tries again
    // at the reconnection interval until it opens (linkRestored) or Close().
    bool OpenOrKeepTrying();
    // Closes the port and ends any reconnection attempts. What the port had
    // received stays waiting for TakeDeliveries.
    void Close();
    bool Connected() const { return open_; }
    // True from the loss of an open port until it is reopened or closed.
    bool Reconnecting() const;
    // The port name as configured: "ttyUSB0" means /dev/ttyUSB0, a path
    // starting with "/" is used as it stands.
    QString Port() const;
    QString LastError() const { return lastError_; }
    const PortOpenFailure& LastOpenFailure() const { return lastOpenFailure_; }

    // The requested levels are kept and set again after every open. A line
    // the device cannot drive (a pseudo-terminal has none) is left alone.
    void SetDTR(bool on);
    void SetRTS(bool on);

    // The deliveries waiting, oldest first.
    std::vector<PortDelivery> TakeDeliveries();

    void setReconnectInterval(int milliseconds) { reconnectTimer_.setInterval(milliseconds); }
    // The device as the reading thread has set it up, for reading its line
    // parameters after a call of this object has returned.
    const QSerialPort& serialPort() const { return *port_; }

signals:
    // Deliveries wait (TakeDeliveries); emitted on the thread that owns this object.
    void RxChar();
    void connectionChanged(bool connected);
    // An open port was lost; reconnection attempts begin.
    void linkLost(const QString& portName);
    // A reconnection attempt succeeded.
    void linkRestored();

private:
    template <typename Work>
    auto onReadingThread(Work work);
    bool openPort();
    void readDelivery();
    void keepDelivery(QByteArray bytes);
    void handOver();
    void tellOwner();
    void onErrorOccurred(QSerialPort::SerialPortError error);
    void dropLostPort(unsigned generation);
    void portLost(unsigned generation);
    void retryOpen();

    QThread thread_;     // not started when the port is read on the owner's thread
    QSerialPort* port_;  // lives on the reading thread
    ThreadMailbox* portMailbox_;   // work for the reading thread
    ThreadMailbox* ownerMailbox_;  // news for the thread that owns this object
    QTimer* handOverTimer_;        // on the reading thread
    std::chrono::steady_clock::time_point lastHandOver_;  // on the reading thread
    QString devicePath_;  // on the reading thread: the node of the port opened last
    QTimer reconnectTimer_{this};
    PortSettings settings_;
    std::optional<bool> dtr_;
    std::optional<bool> rts_;
    QString lastError_;
    PortOpenFailure lastOpenFailure_;
    bool open_ = false;
    unsigned generation_ = 0;   // on the reading thread: counts the opens, so that a late loss of an earlier one is ignored
    bool lossPending_ = false;  // on the reading thread: a lost port waits for its queued close

    std::mutex deliveriesMutex_;
    std::vector<PortDelivery> deliveries_;
    bool ownerTold_ = false;  // RxChar is on its way for the deliveries waiting
};

}  // namespace incubator
