// SPDX-License-Identifier: GPL-3.0-or-later
// incubator-recorder: the monitor's day files, alarms and alarm sound
// without a window, for an incubator with a small board and no screen.

#include "core/common/local_clock.h"
#include "core/recorder/event_writer.h"
#include "core/recorder/recorder_events.h"
#include "platform/common/program_options.h"
#include "platform/common/unix_signals.h"
#include "programs/recorder/recorder.h"

#include <QCoreApplication>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

const char* const kDescription =
    "Регистратор инкубатора: the monitor's day files, alarms and alarm sound without a window.\n"
    "Events go to standard error, one a line: time, channel, text.\n"
    "SIGUSR1 acknowledges every alarm (\"Сброс тревоги\"), SIGHUP reads the configuration again,\n"
    "SIGTERM and SIGINT save the pending lines and end the program.";

// The event lines' reader (a journal, a pipe) may stall; the recording goes
// on, the oldest lines past this many are dropped, and a stop waits this
// long for the reader before the program ends anyway.
constexpr std::size_t kWaitingEventLines = 1000;
constexpr std::chrono::seconds kExitWaitForEventReader{2};

std::string droppedEventsLine(std::size_t dropped)
{
    return incubator::eventLine(incubator::localNow(), incubator::kLogChannel, incubator::droppedEventsText(dropped));
}

// Standard error belongs to the event lines alone. Their reader may stall,
// and a library's own message written there from the recording's thread
// (the sound library's "ALSA lib ..." when no card is found) would stall the
// recording with it: the event lines get a descriptor of their own, and
// standard error is pointed at /dev/null. Returns the event lines' descriptor.
int takeStandardErrorForEvents()
{
    const int events = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (events < 0 || null < 0 || ::dup2(null, STDERR_FILENO) < 0) {
        if (events >= 0) ::close(events);
        if (null >= 0) ::close(null);
        return STDERR_FILENO;
    }
    ::close(null);
    return events;
}

// Qt's own warnings become event lines, queued like every other, while
// the event lines' writer lives.
class QtMessagesAsEvents {
public:
    explicit QtMessagesAsEvents(incubator::EventWriter& events)
    {
        events_ = &events;
        qInstallMessageHandler(&QtMessagesAsEvents::write);
    }
    ~QtMessagesAsEvents()
    {
        qInstallMessageHandler(nullptr);
        events_ = nullptr;
    }
    QtMessagesAsEvents(const QtMessagesAsEvents&) = delete;
    QtMessagesAsEvents& operator=(const QtMessagesAsEvents&) = delete;

private:
    static void write(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        if (events_ == nullptr) return;
        events_->write(incubator::eventLine(incubator::localNow(), incubator::kQtChannel, message.toStdString()));
    }
    static inline incubator::EventWriter* events_ = nullptr;
};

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

    incubator::EventWriter events(takeStandardErrorForEvents(),
                                  {kWaitingEventLines, kExitWaitForEventReader, droppedEventsLine});
    const QtMessagesAsEvents qtMessages(events);
    incubator::Recorder recorder({files.configPath, files.logFolder, incubator::userStateFolder(), incubator::localNow,
                                  [&events](const std::string& line) { events.write(line); }});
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
