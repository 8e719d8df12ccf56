// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The demo: a simulated controller (incubator-tool sim) writing frames into a
// pseudo-terminal pair, whose other end the monitor opens.

#include <QObject>
#include <QString>

class QProcess;

namespace incubator {

class DemoController : public QObject {
    Q_OBJECT
public:
    explicit DemoController(QObject* parent = nullptr);
    ~DemoController() override;

    // Starts the simulator found beside the monitor and returns the path of
    // the pseudo-terminal to open, or an empty text with `error` set.
    QString start(QString& error);

private:
    QProcess* simulator_;
};

}  // namespace incubator
