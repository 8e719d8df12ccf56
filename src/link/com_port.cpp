#include "link/com_port.h"

#include <algorithm>
#include <cerrno>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace incubator {
namespace {

constexpr std::string_view kSection = "ComPort1";
constexpr int kReadingThreadNice = -10;

// While frames come, the port is looked at this often: well within the
// shortest gap between two frames at the link's full rate (17 ms), so that
// two frames are never read as one delivery, while leaving that gap room
// for the thread to be held up...
constexpr std::chrono::milliseconds kStreamTick{8};
// ...until it has been quiet this long: one wake-up through the port's
// notifier costs as much as this many ticks.
constexpr int kQuietTicksBeforeWaiting = std::chrono::milliseconds{100} / kStreamTick;
// The owner takes what came in at most this many ticks apart: less often
// than a window repaints (at most every 50 ms), so that each hand-over is
// drawn in the turn of the event loop that takes it; at the link's full
// rate that is 14 pictures a second, each with four or five new samples.
constexpr int kTicksPerHandOver = std::chrono::milliseconds{72} / kStreamTick;
constexpr qsizetype kReadChunk = 4096;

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

TComPort::TComPort(QObject* parent) : QObject(parent), port_(new QSerialPort)
{
    thread_.setObjectName(QStringLiteral("serial port"));
    // A reading thread held up by other work merges two frames into one
    // delivery; where it may (as root), it runs ahead of ordinary work. On
    // Linux this applies to the calling thread alone.
    connect(&thread_, &QThread::started, [] { (void)::setpriority(PRIO_PROCESS, 0, kReadingThreadNice); });
    port_->moveToThread(&thread_);
    thread_.start();
    reconnectTimer_.setInterval(kDefaultReconnectIntervalMs);
    connect(&reconnectTimer_, &QTimer::timeout, this, &TComPort::retryOpen);
    connect(port_, &QSerialPort::readyRead, port_, [this] { readDelivery(); });
    connect(port_, &QSerialPort::errorOccurred, port_, [this](QSerialPort::SerialPortError error) { onErrorOccurred(error); });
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

// Everything that touches the device runs on its thread; the caller waits.
template <typename Work>
void TComPort::onReadingThread(Work work)
{
    ++workWaiting_;
    QMetaObject::invokeMethod(
        port_,
        [this, &work] {
            --workWaiting_;
            work();
        },
        Qt::BlockingQueuedConnection);
}

void TComPort::setSettings(const PortSettings& settings)
{
    settings_ = settings;
    onReadingThread([this] {
        if (port_->isOpen()) applyLineSettings();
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

void TComPort::Close()
{
    reconnectTimer_.stop();
    if (!open_) return;
    onReadingThread([this] { port_->close(); });
    open_ = false;
    dropDeliveries();
    emit connectionChanged(false);
}

bool TComPort::Reconnecting() const { return reconnectTimer_.isActive(); }

QString TComPort::Port() const { return QString::fromStdString(settings_.port); }

void TComPort::SetDTR(bool on)
{
    dtr_ = on;
    onReadingThread([this] { applyLineLevels(); });
}

void TComPort::SetRTS(bool on)
{
    rts_ = on;
    onReadingThread([this] { applyLineLevels(); });
}

std::vector<PortDelivery> TComPort::TakeDeliveries()
{
    const QMutexLocker lock(&deliveriesMutex_);
    ownerTold_ = false;
    return std::exchange(deliveries_, {});
}

void TComPort::ClearBuffers()
{
    onReadingThread([this] {
        if (port_->isOpen()) port_->clear(QSerialPort::AllDirections);
    });
}

bool TComPort::openPort()
{
    bool opened = false;
    QString error;
    onReadingThread([this, &opened, &error] {
        // QSerialPort maps a bare name to /dev/<name> and takes a path as it is.
        port_->setPortName(Port());
        applyLineSettings();
        opened = port_->open(QIODevice::ReadWrite);
        if (!opened) {
            error = port_->errorString();
            return;
        }
        ++generation_;
        lossPending_ = false;
        applyLineLevels();
    });
    lastError_ = opened ? QString() : QStringLiteral("Cannot open port %1: %2").arg(Port(), error);
    if (opened) {
        dropDeliveries();
        open_ = true;
    }
    return opened;
}

// Before opening these are only recorded; open() applies them all.
void TComPort::applyLineSettings()
{
    port_->setBaudRate(settings_.baudRate);
    port_->setDataBits(toQtDataBits(settings_.dataBits));
    port_->setStopBits(toQt(settings_.stopBits));
    port_->setParity(toQt(settings_.parity));
    port_->setFlowControl(toQt(settings_.flowControl));
}

void TComPort::applyLineLevels()
{
    if (!port_->isOpen()) return;
    // Refusals (no modem lines, RTS under hardware flow control) do not
    // affect reception, so the stale error is cleared and ignored.
    if (dtr_) port_->setDataTerminalReady(*dtr_);
    if (rts_) port_->setRequestToSend(*rts_);
    port_->clearError();
}

// On the reading thread, woken by the port's notifier: the first frame
// after a quiet spell goes to the owner at once.
void TComPort::readDelivery()
{
    keepDelivery(port_->readAll());
    handOver();
    followStream();
}

// On the reading thread. Waking a waiting reader through the terminal layer
// can cost the kernel several times the handling of the frame it brings (a
// pseudo-terminal on a virtual machine: up to ten times), so at the link's
// full rate waking for every frame would cost more than all the rest. While frames keep coming, the thread sleeps a short
// tick and reads what has arrived meanwhile (the descriptor does not block),
// and goes back to the notifier when the port has been quiet for a while
// (a hang-up reads as quiet too, and the notifier then reports it), when a
// read fails, or when work for the port is queued.
// A tick shorter than the gap between two frames keeps them apart, as
// waking for each would. The owner is woken once for the deliveries of a
// few ticks, each with the time it arrived.
void TComPort::followStream()
{
    int quietTicks = 0;
    QByteArray buffer(kReadChunk, Qt::Uninitialized);
    for (int tick = 1; quietTicks < kQuietTicksBeforeWaiting && workWaiting_ == 0 && port_->isOpen() && !lossPending_;
         ++tick) {
        std::this_thread::sleep_for(kStreamTick);
        const ssize_t count = ::read(static_cast<int>(port_->handle()), buffer.data(), buffer.size());
        if (count > 0) {
            keepDelivery(buffer.first(count));
            quietTicks = 0;
        } else if (count == 0 || errno == EAGAIN || errno == EINTR) {
            ++quietTicks;  // a raw terminal answers "nothing" with 0, as a hung-up one does
        } else {
            break;  // a read error: the notifier reports it to the port
        }
        if (tick % kTicksPerHandOver == 0) handOver();
    }
    handOver();
}

// On the reading thread.
void TComPort::keepDelivery(QByteArray bytes)
{
    if (bytes.isEmpty()) return;
    const QMutexLocker lock(&deliveriesMutex_);
    deliveries_.push_back({std::move(bytes), std::chrono::steady_clock::now()});
}

// On the reading thread: the owner hears of waiting deliveries once until it takes them.
void TComPort::handOver()
{
    {
        const QMutexLocker lock(&deliveriesMutex_);
        if (deliveries_.empty() || ownerTold_) return;
        ownerTold_ = true;
    }
    QMetaObject::invokeMethod(this, &TComPort::RxChar, Qt::QueuedConnection);
}

void TComPort::onErrorOccurred(QSerialPort::SerialPortError error)
{
    if (!meansPortLost(error) || !port_->isOpen() || lossPending_) return;
    // A lost port keeps reporting the error on every turn of the event loop
    // while it stays open, so it must be closed; not from inside its own
    // notification, though, hence queued.
    lossPending_ = true;
    const unsigned generation = generation_;
    QMetaObject::invokeMethod(port_, [this, generation] { dropLostPort(generation); }, Qt::QueuedConnection);
}

// On the reading thread; the owner's thread learns of it after the
// deliveries read before the loss.
void TComPort::dropLostPort(unsigned generation)
{
    if (generation != generation_ || !port_->isOpen()) return;  // closed or reopened meanwhile
    port_->close();
    QMetaObject::invokeMethod(this, [this, generation] { portLost(generation); }, Qt::QueuedConnection);
}

void TComPort::portLost(unsigned generation)
{
    if (generation != generation_ || !open_) return;  // the operator closed it meanwhile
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

void TComPort::dropDeliveries()
{
    const QMutexLocker lock(&deliveriesMutex_);
    deliveries_.clear();
}

}  // namespace incubator
