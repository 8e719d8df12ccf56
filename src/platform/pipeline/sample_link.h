// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sample pipeline's port and timers, for whoever owns the port (the
// window or the recorder): the port's deliveries feed the pipeline and
// restart the silence and no-data timers; their ticks and the automatic
// save's timer go to the pipeline too. The silence rule follows the times
// the deliveries arrived, not the times they are handled, and the automatic
// save's file work runs on a writer thread.

#include "core/link/silence_watch.h"

#include <QObject>

class QTimer;

namespace incubator {

class SamplePipeline;
class SaveWriter;
class TComPort;
struct PortDelivery;

class SampleLink : public QObject {
    Q_OBJECT
public:
    // The no-data timer runs from here on; the save timer from setAutoSaveMinutes.
    SampleLink(TComPort& port, SamplePipeline& pipeline, QObject* parent = nullptr);

    // Handles the deliveries waiting.
    void ComPort1RxChar();
    void TimerResetRxUartTimer();
    void TimerSignalOFFDataTimer();
    // Closes the port; what it received before is handled, then the frame
    // being collected is dropped.
    void closePort();
    // Setting the interval restarts the save timer; 0 stops it.
    void setAutoSaveMinutes(int minutes);

private:
    bool handleDeliveries();
    void deliver(const PortDelivery& delivery);

    TComPort& port_;
    SamplePipeline& pipeline_;
    SaveWriter* writer_;
    SilenceWatch silence_;
    QTimer* TimerResetRxUart;
    QTimer* TimerSignalOFFData;
    QTimer* TimerSaveFile;
};

}  // namespace incubator
