// incubator-monitor: the window that watches the incubator.

#include "app/demo_controller.h"
#include "app/main_window.h"
#include "app/user_dialogs.h"
#include "link/com_port.h"
#include "settings/config_keys.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLibraryInfo>
#include <QSocketNotifier>

#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Written by forwardSignal at [1] and read by the notifier at [0]; global because a signal handler
// is given no context of its own.
int signalPipe[2] = {-1, -1};

// Runs in signal context, where Qt calls are not allowed, so it only writes one byte; the notifier
// does the real work from the event loop.
void forwardSignal(int)
{
    const char byte = 1;
    (void)!::write(signalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT (a logout, a service stop) close the window the normal
// way, without questions, on the GUI thread.
void closeOnTermination(incubator::TForm1& window)
{
    // If this fails, no handler is installed and both signals keep their previous action.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window, notifier] {
        char byte = 0;
        (void)!::read(signalPipe[0], &byte, 1);
        // One request is enough: the byte of a later signal stays unread and starts no second
        // close.
        notifier->setEnabled(false);
        window.closeWithoutQuestions();
    });
    // The handlers go in last, once the socket pair and the notifier exist, so forwardSignal never
    // writes to descriptor -1.
    struct sigaction action {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

incubator::LocalDateTime localNow()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0: 115 and 6 become 2015 and 7.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

// Used by both parsers and again by main to look up the results; the value name FILE is what makes
// --config take an argument.
const QCommandLineOption configOption(QStringLiteral("config"), QStringLiteral("Configuration file."), QStringLiteral("FILE"));
const QCommandLineOption demoOption(QStringLiteral("demo"), QStringLiteral("Run against a simulated controller."));

void describeOptions(QCommandLineParser& options)
{
    options.setApplicationDescription(QStringLiteral("Монитор инкубатора"));
    options.addHelpOption();
    options.addOption(configOption);
    options.addOption(demoOption);
}

// --help needs no display: it is answered before the window system is opened.
bool asksForHelp(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("incubator-monitor"));
    if (asksForHelp(argc, argv)) {
        QCoreApplication core(argc, argv);
        QCommandLineParser options;
        describeOptions(options);
        options.process(core);  // prints the help and exits
    }

    QApplication app(argc, argv);
    if (!incubator::installQtTranslations(app))
        qWarning("qtbase_ru.qm is missing from %s: Qt's own dialogs stay in English",
                 qPrintable(QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QApplication::setApplicationDisplayName(QStringLiteral("Инкубатор"));
    QApplication::setQuitOnLastWindowClosed(false);  // the tray icon keeps it running
    QCommandLineParser options;
    describeOptions(options);
    options.process(app);

    const std::filesystem::path executable = QCoreApplication::applicationFilePath().toStdString();
    std::optional<std::filesystem::path> configOverride;
    if (options.isSet(configOption)) configOverride = options.value(configOption).toStdString();

    // dialogs, environment and demo are declared before the window, so they are destroyed after it
    // and the dialogs pointer stays valid for as long as the window lives.
    incubator::QtUserDialogs dialogs;
    incubator::MainWindowEnvironment environment;
    environment.configPath = incubator::configurationPath(executable, configOverride);
    environment.logFolder = environment.configPath.parent_path() / "log";
    environment.dialogs = &dialogs;
    environment.clock = localNow;

    incubator::DemoController demo;
    QString demoPort;
    if (options.isSet(demoOption)) {
        QString error;
        demoPort = demo.start(error);
        // An empty port name counts as a failed start, and the program ends before the main window
        // is built.
        if (demoPort.isEmpty()) {
            dialogs.showError(nullptr, error);
            return 1;
        }
    }

    incubator::TForm1 window(environment);
    closeOnTermination(window);
    if (!demoPort.isEmpty()) window.startDemo(demoPort);
    // The event loop runs even when the window is not shown; with quitting on the last closed
    // window turned off, closing windows does not by itself end it.
    if (window.ShowMainForm()) window.show();
    return app.exec();
}
