// incubator-recorder: the monitor's day files, alarms and alarm sound
// without a window, for an incubator with a small board and no screen.

#include "app/local_clock.h"
#include "app/program_options.h"
#include "app/unix_signals.h"
#include "recorder/recorder.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <utility>

namespace {

const char* const kDescription =
    "Регистратор инкубатора: the monitor's day files, alarms and alarm sound without a window.\n"
    "Events go to standard error, one a line: time, channel, text.\n"
    "SIGUSR1 acknowledges every alarm (\"Сброс тревоги\"), SIGHUP reads the configuration again,\n"
    "SIGTERM and SIGINT save the pending lines and end the program.";

void writeEvent(const std::string& line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("incubator-recorder"));
    QCoreApplication app(argc, argv);
    incubator::ProgramCommandLine commandLine(QString::fromUtf8(kDescription));
    // The monitor's configuration file: a portable copy keeps both programs in one folder.
    const auto monitor = std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "incubator-monitor";
    const incubator::ProgramFiles files = commandLine.process(app, monitor);
    incubator::createFileFolders(files);

    incubator::Recorder recorder({files.configPath, files.logFolder, incubator::userStateFolder(), incubator::localNow,
                                  writeEvent});
    // A burst of signals says each kind once, the stops last; the second of
    // SIGTERM and SIGINT finds the recorder stopped already.
    incubator::UnixSignals unixSignals({SIGHUP, SIGUSR1, SIGTERM, SIGINT});
    bool stopped = false;
    QObject::connect(&unixSignals, &incubator::UnixSignals::received, &recorder, [&recorder, &stopped](int number) {
        if (number == SIGUSR1) recorder.acknowledgeAlarms();
        else if (number == SIGHUP) recorder.readConfiguration();
        else if (!std::exchange(stopped, true)) QCoreApplication::exit(recorder.stop());
    });
    recorder.start();
    return app.exec();
}
