// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Unix signals as a Qt signal on the thread that owns this object. The
// handler only raises the signal's flag and writes a wake-up byte into a
// socket pair without waiting; a socket notifier then says each raised
// signal once, in the event loop, where any work is safe. A burst of one
// signal is therefore one received(): the handler never blocks, and no kind
// that came is missed.

#include <QObject>

#include <initializer_list>
#include <vector>

class QSocketNotifier;

namespace incubator {

class UnixSignals : public QObject {
    Q_OBJECT
public:
    // Catches `numbers` from here on; a burst of several kinds is said in
    // this order. One such object per process.
    explicit UnixSignals(std::initializer_list<int> numbers, QObject* parent = nullptr);

signals:
    void received(int number);

private:
    void readPending();

    std::vector<int> numbers_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace incubator
