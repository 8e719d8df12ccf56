#pragma once
// The sample pipeline's port and timers, for whoever owns the port (the
// window or the recorder): the port's receive event feeds the pipeline and
// restarts the silence and no-data timers; their ticks and the automatic
// save's timer go to the pipeline too.

#include <QObject>

class QTimer;

namespace incubator {

class SamplePipeline;
class TComPort;

class SampleLink : public QObject {
    Q_OBJECT
public:
    // The no-data timer runs from here on; the save timer from setAutoSaveMinutes.
    SampleLink(TComPort& port, SamplePipeline& pipeline, QObject* parent = nullptr);

    void ComPort1RxChar();
    void TimerResetRxUartTimer();
    void TimerSignalOFFDataTimer();
    // Setting the interval restarts the save timer; 0 stops it.
    void setAutoSaveMinutes(int minutes);

private:
    TComPort& port_;
    SamplePipeline& pipeline_;
    QTimer* TimerResetRxUart;
    QTimer* TimerSignalOFFData;
    QTimer* TimerSaveFile;
};

}  // namespace incubator
