/*
 * Ties a port and its timers to the sample pipeline. Received bytes go to the pipeline and restart
 * the silence and no-data timers, whose ticks reach the pipeline with the port's state. The
 * silence timer first runs after bytes arrive, the no-data timer from construction, and the save
 * timer once a nonzero interval is set.
 */
#include "link/sample_link.h"

#include "history/sample_pipeline.h"
#include "link/com_port.h"

#include <QTimer>

namespace incubator {
namespace {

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
      TimerResetRxUart(namedTimer("TimerResetRxUart", FrameReceiver::kSilenceResetMs, this)),
      TimerSignalOFFData(namedTimer("TimerSignalOFFData", FrameReceiver::kNoDataMs, this)),
      TimerSaveFile(namedTimer("TimerSaveFile", 10 * 60000, this))
{
    connect(&port_, &TComPort::RxChar, this, &SampleLink::ComPort1RxChar);
    connect(TimerResetRxUart, &QTimer::timeout, this, &SampleLink::TimerResetRxUartTimer);
    connect(TimerSignalOFFData, &QTimer::timeout, this, &SampleLink::TimerSignalOFFDataTimer);
    connect(TimerSaveFile, &QTimer::timeout, this, [this] { pipeline_.flush(); });
    TimerSignalOFFData->start();
}

void SampleLink::ComPort1RxChar()
{
    TimerSignalOFFData->stop();
    TimerResetRxUart->stop();
    // Held in a local because the span passed to the pipeline only points into it.
    const QByteArray bytes = port_.ReadBytes();
    pipeline_.bytesDelivered(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                       static_cast<std::size_t>(bytes.size())));
    // Started after the pipeline has finished, so its processing time does not shorten either
    // interval.
    TimerSignalOFFData->start();
    TimerResetRxUart->start();
}

void SampleLink::TimerResetRxUartTimer()
{
    if (pipeline_.silenceTimerFired(port_.Connected())) {
        port_.ClearBuffers();
        // One reset per silence: the timer rests until bytes arrive again.
        TimerResetRxUart->stop();
    }
}

void SampleLink::TimerSignalOFFDataTimer() { pipeline_.noDataTimerFired(port_.Connected(), port_.Port().toStdString()); }

void SampleLink::setAutoSaveMinutes(int minutes)
{
    // Minutes become milliseconds, so 5 gives 300000.
    TimerSaveFile->setInterval(minutes * 60000);
    if (minutes != 0) TimerSaveFile->start();
    else TimerSaveFile->stop();
}

}  // namespace incubator
