// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/monitor/demo_controller.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

namespace incubator {
namespace {

// Runs incubator-tool sim as a child process and reads the pseudo-terminal's path from the first
// line it prints. start() blocks until that line is there, and the destructor ends the child.
constexpr int kStartTimeoutMs = 5000;

}  // namespace

DemoController::DemoController(QObject* parent) : QObject(parent), simulator_(new QProcess(this))
{
    // The simulator's errors go to the monitor's own standard error, which leaves standard output
    // for the path that start() reads.
    simulator_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

DemoController::~DemoController()
{
    if (simulator_->state() == QProcess::NotRunning) return;
    simulator_->terminate();
    if (!simulator_->waitForFinished(2000)) simulator_->kill();
}

QString DemoController::start(QString& error)
{
    const QString tool = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("incubator-tool"));
    simulator_->start(tool, {QStringLiteral("sim"), QStringLiteral("--pty"), QStringLiteral("--scenario"),
                             QStringLiteral("normal"), QStringLiteral("--rate"), QStringLiteral("2")});
    // Each wait may take the full 5 s, so a silent simulator can hold the caller for up to 10 s.
    if (!simulator_->waitForStarted(kStartTimeoutMs) || !simulator_->waitForReadyRead(kStartTimeoutMs) ||
        !simulator_->canReadLine()) {
        error = QStringLiteral("Не удалось запустить имитатор контроллера %1: %2").arg(tool, simulator_->errorString());
        return {};
    }
    return QString::fromUtf8(simulator_->readLine()).trimmed();
}

}  // namespace incubator
