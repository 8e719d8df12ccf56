// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/link/com_port.h"

#include <QFile>
#include <QMetaObject>

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <utility>

namespace incubator {
namespace {

constexpr std::string_view kSection = "ComPort1";

QSerialPort::StopBits toQt(StopBits stopBits)
{
    switch (stopBits) {
    case StopBits::OneAndHalf: return QSerialPort::OneAndHalfStop;
    case StopBits::Two: return QSerialPort::TwoStop;
    case StopBits::One: break;
    }
    return QSerialPort::OneStop;
}

QSerialPort::Parity toQt(Parity parity)
{
    switch (parity) {
    case Parity::Odd: return QSerialPort::OddParity;
    case Parity::Even: return QSerialPort::EvenParity;
    case Parity::Mark: return QSerialPort::MarkParity;
    case Parity::Space: return QSerialPort::SpaceParity;
    case Parity::None: break;
    }
    return QSerialPort::NoParity;
}

// "Custom" flow control has no lines of its own to drive here.
QSerialPort::FlowControl toQt(FlowControl flowControl)
{
    switch (flowControl) {
    case FlowControl::Hardware: return QSerialPort::HardwareControl;
    case FlowControl::Software: return QSerialPort::SoftwareControl;
    case FlowControl::None:
    case FlowControl::Custom: break;
    }
    return QSerialPort::NoFlowControl;
}

QSerialPort::DataBits toQtDataBits(int dataBits)
{
    return static_cast<QSerialPort::DataBits>(std::clamp(dataBits, 5, 8));
}

// Before opening these are only recorded; open() applies them all.
void applyLineSettings(QSerialPort& port, const PortSettings& settings)
{
    port.setBaudRate(settings.baudRate);
    port.setDataBits(toQtDataBits(settings.dataBits));
    port.setStopBits(toQt(settings.stopBits));
    port.setParity(toQt(settings.parity));
    port.setFlowControl(toQt(settings.flowControl));
}

void applyLineLevels(QSerialPort& port, std::optional<bool> dtr, std::optional<bool> rts)
{
    if (!port.isOpen()) return;
    // Refusals (no modem lines, RTS under hardware flow control) do not
    // affect reception, so the stale error is cleared and ignored.
    if (dtr) port.setDataTerminalReady(*dtr);
    if (rts) port.setRequestToSend(*rts);
    port.clearError();
}

// Qt Serial Port reports a busy device (locked, or opened for exclusive use)
// as a permission error too.
PortRefusal portRefusal(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::DeviceNotFoundError: return PortRefusal::NotFound;
    case QSerialPort::PermissionError: return PortRefusal::Permission;
    default: return PortRefusal::Other;
    }
}

// Errors that say nothing about the device: a refused setting, a wait that
// timed out.
bool mayMeanPortLost(QSerialPort::SerialPortError error)
{
    return error != QSerialPort::NoError && error != QSerialPort::UnsupportedOperationError &&
           error != QSerialPort::TimeoutError && error != QSerialPort::NotOpenError;
}

// Qt Serial Port reports a read that found nothing as an error, whether the
// device hung up or only had nothing to give (a wake-up whose bytes someone
// else took). Only a hang-up (a USB adapter pulled out, the far end of a
// pseudo-terminal closed) or a removed device node means the port is gone.
bool deviceGone(const QSerialPort& port, const QString& path)
{
    pollfd watched{static_cast<int>(port.handle()), POLLIN, 0};
    if (::poll(&watched, 1, 0) < 0) return errno == EBADF;
    if ((watched.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return true;
    struct stat node {};
    return ::stat(QFile::encodeName(path).constData(), &node) != 0 && errno == ENOENT;
}

}  // namespace

TComPort::TComPort(QObject* parent, PortReading reading)
    : QObject(parent),
      port_(new QSerialPort),
      portMailbox_(new ThreadMailbox(port_)),
      ownerMailbox_(new ThreadMailbox(this)),
      handOverTimer_(new QTimer(port_))
{
    handOverTimer_->setSingleShot(true);
    connect(handOverTimer_, &QTimer::timeout, port_, [this] { tellOwner(); });
    if (reading == PortReading::OnItsOwnThread) {
        thread_.setObjectName(QStringLiteral("serial port"));
        port_->moveToThread(&thread_);
        thread_.start();
    }
    reconnectTimer_.setInterval(kDefaultReconnectIntervalMs);
    connect(&reconnectTimer_, &QTimer::timeout, this, &TComPort::retryOpen);
    connect(port_, &QSerialPort::readyRead, port_, [this] { readDelivery(); });
    connect(port_, &QSerialPort::errorOccurred, port_, [this](QSerialPort::SerialPortError error) { onErrorOccurred(error); });
}

// Everything that touches the device runs on its thread; the caller waits
// for the result.
template <typename Work>
auto TComPort::onReadingThread(Work work)
{
    return portMailbox_->call(std::move(work));
}

// The port is closed and handed back on its own thread: its notifiers belong there.
TComPort::~TComPort()
{
    QThread* const owner = thread();
    onReadingThread([this, owner] {
        port_->close();
        port_->moveToThread(owner);
    });
    thread_.quit();
    thread_.wait();
    delete port_;
}

void TComPort::setSettings(const PortSettings& settings)
{
    settings_ = settings;
    onReadingThread([this, settings] {
        if (port_->isOpen()) applyLineSettings(*port_, settings);
    });
}

void TComPort::LoadSettings(const IniFile& ini) { loadPortSettings(ini, kSection, settings_); }

void TComPort::StoreSettings(IniFile& ini) const { storePortSettings(ini, kSection, settings_); }

bool TComPort::Open()
{
    if (open_) return true;
    reconnectTimer_.stop();
    if (!openPort()) return false;
    emit connectionChanged(true);
    return true;
}

bool TComPort::OpenOrKeepTrying()
{
    if (Open()) return true;
    reconnectTimer_.start();
    return false;
}

// What the port received before the close is kept, not dropped: the owner
// takes it with the deliveries before it.
void TComPort::Close()
{
    reconnectTimer_.stop();
    if (!open_) return;
    open_ = false;  // already for an owner told at once, on its own thread
    onReadingThread([this] {
        port_->waitForReadyRead(0);  // bytes the notifier has not yet reported
        keepDelivery(port_->readAll());
        port_->close();
        tellOwner();
    });
    emit connectionChanged(false);
}

bool TComPort::Reconnecting() const { return reconnectTimer_.isActive(); }

QString TComPort::Port() const { return QString::fromStdString(settings_.port); }

void TComPort::SetDTR(bool on)
{
    dtr_ = on;
    onReadingThread([this, dtr = dtr_, rts = rts_] { applyLineLevels(*port_, dtr, rts); });
}

void TComPort::SetRTS(bool on)
{
    rts_ = on;
    onReadingThread([this, dtr = dtr_, rts = rts_] { applyLineLevels(*port_, dtr, rts); });
}

std::vector<PortDelivery> TComPort::TakeDeliveries()
{
    const std::lock_guard lock(deliveriesMutex_);
    ownerTold_ = false;
    return std::exchange(deliveries_, {});
}

// What crosses to the reading thread and back is of the standard library:
// a QString shared by both threads would be freed inside Qt, where the
// thread sanitizer cannot see its reference count.
bool TComPort::openPort()
{
    struct Refusal {
        std::string text;  // empty: opened
        QSerialPort::SerialPortError error = QSerialPort::NoError;
        std::string devicePath;
    };
    const Refusal refusal = onReadingThread([this, name = settings_.port, settings = settings_, dtr = dtr_, rts = rts_] {
        // QSerialPort maps a bare name to /dev/<name> and takes a path as it is.
        const QString portName = QString::fromStdString(name);
        port_->setPortName(portName);
        devicePath_ = portName.startsWith(QLatin1Char('/')) ? portName : QStringLiteral("/dev/") + portName;
        applyLineSettings(*port_, settings);
        if (!port_->open(QIODevice::ReadWrite))
            return Refusal{port_->errorString().toStdString(), port_->error(), QFile::encodeName(devicePath_).toStdString()};
        ++generation_;
        lossPending_ = false;
        applyLineLevels(*port_, dtr, rts);
        return Refusal{};
    });
    const bool opened = refusal.text.empty();
    lastError_ = opened ? QString()
                        : QStringLiteral("Cannot open port %1: %2").arg(Port(), QString::fromStdString(refusal.text));
    if (!opened) lastOpenFailure_ = explainPortOpenFailure(refusal.devicePath, portRefusal(refusal.error), refusal.text);
    open_ = opened;
    return opened;
}

// On the reading thread, woken by the port's notifier.
void TComPort::readDelivery()
{
    keepDelivery(port_->readAll());
    handOver();
}

// On the reading thread.
void TComPort::keepDelivery(QByteArray bytes)
{
    if (bytes.isEmpty()) return;
    const std::lock_guard lock(deliveriesMutex_);
    deliveries_.push_back({std::move(bytes), std::chrono::steady_clock::now()});
}

// On the reading thread. While frames stream, the owner is woken at most
// every kHandOverInterval for what came in meanwhile: waking a thread costs
// more than the frame it brings. The first delivery after a quiet spell goes
// at once, so at the usual rates nothing waits.
void TComPort::handOver()
{
    const auto sinceLast = std::chrono::steady_clock::now() - lastHandOver_;
    if (sinceLast >= kHandOverInterval) {
        tellOwner();
    } else if (!handOverTimer_->isActive()) {
        handOverTimer_->start(std::chrono::ceil<std::chrono::milliseconds>(kHandOverInterval - sinceLast));
    }
}

// On the reading thread: the owner hears of waiting deliveries once until it
// takes them. Read on the owner's thread, it hears at once: a turn through
// the mailbox would cost three system calls a frame for nothing.
void TComPort::tellOwner()
{
    {
        const std::lock_guard lock(deliveriesMutex_);
        if (deliveries_.empty() || ownerTold_) return;
        ownerTold_ = true;
    }
    lastHandOver_ = std::chrono::steady_clock::now();
    if (QThread::currentThread() == thread()) emit RxChar();
    else ownerMailbox_->post([this] { emit RxChar(); });
}

// On the reading thread.
void TComPort::onErrorOccurred(QSerialPort::SerialPortError error)
{
    if (!mayMeanPortLost(error) || !port_->isOpen() || lossPending_) return;
    if (!deviceGone(*port_, devicePath_)) {
        // Reading on: a read of the buffer also wakes the notifier again
        // where Qt Serial Port stopped it.
        port_->clearError();
        readDelivery();
        return;
    }
    // A lost port keeps reporting the error on every turn of the event loop
    // while it stays open, so it must be closed; not from inside its own
    // notification, though, hence queued.
    lossPending_ = true;
    QMetaObject::invokeMethod(port_, [this, generation = generation_] { dropLostPort(generation); },
                              Qt::QueuedConnection);
}

// On the reading thread; the owner's thread learns of it after the
// deliveries read before the loss.
void TComPort::dropLostPort(unsigned generation)
{
    if (generation != generation_ || !port_->isOpen()) return;  // closed or reopened meanwhile
    keepDelivery(port_->readAll());
    port_->close();
    tellOwner();
    ownerMailbox_->post([this, generation] { portLost(generation); });
}

void TComPort::portLost(unsigned generation)
{
    if (!open_ || !onReadingThread([this, generation] { return generation == generation_; }))
        return;  // the operator closed or reopened it meanwhile
    open_ = false;
    reconnectTimer_.start();
    emit connectionChanged(false);
    emit linkLost(Port());
}

void TComPort::retryOpen()
{
    if (!openPort()) return;
    reconnectTimer_.stop();
    emit connectionChanged(true);
    emit linkRestored();
}

}  // namespace incubator
