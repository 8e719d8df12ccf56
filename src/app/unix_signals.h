#pragma once
// Unix signals as a Qt signal on the thread that owns this object: the
// handler only writes the signal's number into a socket pair, and a socket
// notifier reads it in the event loop, where any work is safe.

#include <QObject>

#include <initializer_list>

class QSocketNotifier;

namespace incubator {

class UnixSignals : public QObject {
    Q_OBJECT
public:
    // Catches `numbers` from here on. One such object per process.
    explicit UnixSignals(std::initializer_list<int> numbers, QObject* parent = nullptr);

signals:
    void received(int number);

private:
    void readPending();

    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace incubator
