// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pipeline/sample_link.h"

#include "core/pipeline/sample_pipeline.h"
#include "platform/link/com_port.h"
#include "platform/pipeline/save_writer.h"

#include <QTimer>

namespace incubator {
namespace {

using std::chrono::milliseconds;

QTimer* namedTimer(const char* name, int intervalMs, QObject* parent)
{
    auto* timer = new QTimer(parent);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(intervalMs);
    return timer;
}

}  // namespace

SampleLink::SampleLink(TComPort& port, SamplePipeline& pipeline, QObject* parent)
    : QObject(parent),
      port_(port),
      pipeline_(pipeline),
      writer_(new SaveWriter(this)),
      silence_(milliseconds(FrameReceiver::kSilenceResetMs)),
      TimerResetRxUart(namedTimer("TimerResetRxUart", FrameReceiver::kSilenceResetMs, this)),
      TimerSignalOFFData(namedTimer("TimerSignalOFFData", FrameReceiver::kNoDataMs, this)),
      TimerSaveFile(namedTimer("TimerSaveFile", 10 * 60000, this))
{
    TimerResetRxUart->setTimerType(Qt::PreciseTimer);  // started for what is left of the interval
    pipeline_.writeSavesWith(writer_);
    connect(&port_, &TComPort::RxChar, this, &SampleLink::ComPort1RxChar);
    connect(TimerResetRxUart, &QTimer::timeout, this, &SampleLink::TimerResetRxUartTimer);
    connect(TimerSignalOFFData, &QTimer::timeout, this, &SampleLink::TimerSignalOFFDataTimer);
    connect(TimerSaveFile, &QTimer::timeout, this, [this] { pipeline_.startFlush(); });
    TimerSignalOFFData->start();
}

void SampleLink::ComPort1RxChar() { handleDeliveries(); }

bool SampleLink::handleDeliveries()
{
    const std::vector<PortDelivery> deliveries = port_.TakeDeliveries();
    for (const PortDelivery& delivery : deliveries) deliver(delivery);
    return !deliveries.empty();
}

// A delivery handled late starts the silence timer for what is left of the
// interval since it arrived. With no partial frame held the reset would
// drop nothing, and the timer is not woken for it: the next delivery's
// arrival time still tells whether the silence came between.
void SampleLink::deliver(const PortDelivery& delivery)
{
    TimerSignalOFFData->stop();
    TimerResetRxUart->stop();
    if (silence_.resetDueBefore(delivery.arrival)) pipeline_.silenceTimerFired(port_.Connected());
    pipeline_.bytesDelivered(std::span(reinterpret_cast<const std::uint8_t*>(delivery.bytes.constData()),
                                       static_cast<std::size_t>(delivery.bytes.size())));
    TimerSignalOFFData->start();
    if (!pipeline_.holdsPartialFrame()) return;
    const auto left = silence_.untilReset(std::chrono::steady_clock::now());
    TimerResetRxUart->start(static_cast<int>(std::chrono::ceil<milliseconds>(left).count()));
}

// A tick may come before deliveries that arrived in time but wait to be
// handled: they go first, and restart the timers. The port's own buffers
// are left alone: whatever waits there arrived after the silence began and
// is the start of the next frame.
void SampleLink::TimerResetRxUartTimer()
{
    if (handleDeliveries()) return;
    if (pipeline_.silenceTimerFired(port_.Connected())) TimerResetRxUart->stop();
}

void SampleLink::closePort()
{
    port_.Close();
    handleDeliveries();
    pipeline_.portOpenedOrClosed();
}

void SampleLink::TimerSignalOFFDataTimer()
{
    if (handleDeliveries()) return;
    pipeline_.noDataTimerFired(port_.Connected(), port_.Port().toStdString());
}

void SampleLink::setAutoSaveMinutes(int minutes)
{
    TimerSaveFile->setInterval(minutes * 60000);
    if (minutes != 0) TimerSaveFile->start();
    else TimerSaveFile->stop();
}

}  // namespace incubator
