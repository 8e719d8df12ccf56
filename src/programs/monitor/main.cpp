// SPDX-License-Identifier: GPL-3.0-or-later
// incubator-monitor: the window that watches the incubator.

#include "core/common/local_clock.h"
#include "platform/common/program_options.h"
#include "platform/common/unix_signals.h"
#include "programs/monitor/demo_controller.h"
#include "ui/common/user_dialogs.h"
#include "ui/window/main_window.h"

#include <QApplication>
#include <QLibraryInfo>

#include <csignal>

namespace {

// Builds the monitor in a fixed order: command line, Qt application, files and folders, the
// optional demo, then the window and its signal handling, and last the event loop. The environment
// and the dialogs it points to are locals of main() declared before the window, so they outlive
// it. A demo that fails to start ends the program with status 1 before the window exists.
std::filesystem::path executable() { return QCoreApplication::applicationFilePath().toStdString(); }

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("incubator-monitor"));
    incubator::ProgramCommandLine commandLine(QStringLiteral("Монитор инкубатора"));
    const QCommandLineOption demoOption(QStringLiteral("demo"), QStringLiteral("Run against a simulated controller."));
    commandLine.parser().addOption(demoOption);
    // Help and version are answered through a QCoreApplication, which needs no display; a
    // QApplication may fail to start without one.
    if (incubator::asksForHelpOrVersion(argc, argv)) {
        QCoreApplication core(argc, argv);
        commandLine.process(core, executable());  // answers and exits
    }

    QApplication app(argc, argv);
    if (!incubator::installQtTranslations(app))
        qWarning("qtbase_ru.qm is missing from %s: Qt's own dialogs stay in English",
                 qPrintable(QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QApplication::setApplicationDisplayName(QStringLiteral("Инкубатор"));
    QApplication::setQuitOnLastWindowClosed(false);  // the tray icon keeps it running
    const incubator::ProgramFiles files = commandLine.process(app, executable());
    incubator::createFileFolders(files);

    incubator::QtUserDialogs dialogs;
    incubator::MainWindowEnvironment environment;
    environment.configPath = files.configPath;
    environment.logFolder = files.logFolder;
    environment.dialogs = &dialogs;
    environment.clock = incubator::localNow;

    // Declared before the window and so destroyed after it: the simulator is ended once the window
    // has been torn down.
    incubator::DemoController demo;
    QString demoPort;
    if (commandLine.parser().isSet(demoOption)) {
        QString error;
        demoPort = demo.start(error);
        if (demoPort.isEmpty()) {
            dialogs.showError(nullptr, error);
            return 1;
        }
    }

    incubator::TForm1 window(environment);
    // SIGTERM and SIGINT (a logout, a service stop) close the window the
    // normal way, without questions.
    incubator::UnixSignals stops({SIGTERM, SIGINT});
    // A single-shot connection drops itself after the first signal, so a SIGTERM followed by a
    // SIGINT asks the window to close once.
    QObject::connect(&stops, &incubator::UnixSignals::received, &window, &incubator::TForm1::closeWithoutQuestions,
                     Qt::SingleShotConnection);
    if (!demoPort.isEmpty()) window.startDemo(demoPort);
    if (window.ShowMainForm()) window.show();
    return app.exec();
}
