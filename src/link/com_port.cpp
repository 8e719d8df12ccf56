#include "link/com_port.h"

#include <algorithm>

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

// Errors after which the open port no longer works.
bool meansPortLost(QSerialPort::SerialPortError error)
{
    return error == QSerialPort::ReadError || error == QSerialPort::ResourceError ||
           error == QSerialPort::PermissionError;
}

}  // namespace

TComPort::TComPort(QObject* parent) : QObject(parent)
{
    reconnectTimer_.setInterval(kDefaultReconnectIntervalMs);
    connect(&reconnectTimer_, &QTimer::timeout, this, &TComPort::retryOpen);
    connect(&port_, &QSerialPort::readyRead, this, [this] { emit RxChar(static_cast<int>(port_.bytesAvailable())); });
    connect(&port_, &QSerialPort::errorOccurred, this, &TComPort::onErrorOccurred);
}

void TComPort::setSettings(const PortSettings& settings)
{
    settings_ = settings;
    if (port_.isOpen()) applyLineSettings();
}

void TComPort::LoadSettings(const IniFile& ini) { loadPortSettings(ini, kSection, settings_); }

void TComPort::StoreSettings(IniFile& ini) const { storePortSettings(ini, kSection, settings_); }

bool TComPort::Open()
{
    if (port_.isOpen()) return true;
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

void TComPort::Close()
{
    reconnectTimer_.stop();
    if (!port_.isOpen()) return;
    port_.close();
    emit connectionChanged(false);
}

bool TComPort::Connected() const { return port_.isOpen() && !lossPending_; }

bool TComPort::Reconnecting() const { return reconnectTimer_.isActive(); }

QString TComPort::Port() const { return QString::fromStdString(settings_.port); }

void TComPort::SetDTR(bool on)
{
    dtr_ = on;
    applyLineLevels();
}

void TComPort::SetRTS(bool on)
{
    rts_ = on;
    applyLineLevels();
}

QByteArray TComPort::ReadBytes() { return port_.isOpen() ? port_.readAll() : QByteArray(); }

void TComPort::ClearBuffers()
{
    if (port_.isOpen()) port_.clear(QSerialPort::AllDirections);
}

bool TComPort::openPort()
{
    // QSerialPort maps a bare name to /dev/<name> and takes a path as it is.
    port_.setPortName(Port());
    applyLineSettings();
    if (!port_.open(QIODevice::ReadWrite)) {
        lastError_ = QStringLiteral("Cannot open port %1: %2").arg(Port(), port_.errorString());
        return false;
    }
    lastError_.clear();
    applyLineLevels();
    return true;
}

// Before opening these are only recorded; open() applies them all.
void TComPort::applyLineSettings()
{
    port_.setBaudRate(settings_.baudRate);
    port_.setDataBits(toQtDataBits(settings_.dataBits));
    port_.setStopBits(toQt(settings_.stopBits));
    port_.setParity(toQt(settings_.parity));
    port_.setFlowControl(toQt(settings_.flowControl));
}

void TComPort::applyLineLevels()
{
    if (!port_.isOpen()) return;
    // Refusals (no modem lines, RTS under hardware flow control) do not
    // affect reception, so the stale error is cleared and ignored.
    if (dtr_) port_.setDataTerminalReady(*dtr_);
    if (rts_) port_.setRequestToSend(*rts_);
    port_.clearError();
}

void TComPort::onErrorOccurred(QSerialPort::SerialPortError error)
{
    if (!meansPortLost(error) || !port_.isOpen() || lossPending_) return;
    // A lost port keeps reporting the error on every turn of the event loop
    // while it stays open, so it must be closed; not from inside its own
    // notification, though, hence queued.
    lossPending_ = true;
    QMetaObject::invokeMethod(this, &TComPort::dropLostPort, Qt::QueuedConnection);
}

void TComPort::dropLostPort()
{
    lossPending_ = false;
    if (!port_.isOpen()) return;  // the operator closed it meanwhile
    port_.close();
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
