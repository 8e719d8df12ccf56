// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/common/program_options.h"

#include "core/common/program_info.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace incubator {
namespace {

std::filesystem::path path(const QString& text) { return text.toStdString(); }

QString filesText(const ProgramFiles& files)
{
    return QStringLiteral("\nFiles in use:\n  configuration  %1\n  day files      %2\n")
        .arg(QString::fromStdString(files.configPath.string()), QString::fromStdString(files.logFolder.string()));
}

}  // namespace

// Works on the raw argument array, so it needs no QCoreApplication. The loop starts at 1 to skip
// the program name, and only whole arguments match: a combined "-hv" gives false.
bool asksForHelpOrVersion(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        for (const char* option : {"--help", "-h", "--version", "-v"})
            if (std::strcmp(argv[i], option) == 0) return true;
    return false;
}

ProgramCommandLine::ProgramCommandLine(const QString& description)
    : config_(QStringLiteral("config"), QStringLiteral("Configuration file."), QStringLiteral("FILE")),
      logDir_(QStringLiteral("log-dir"), QStringLiteral("Folder of the day files."), QStringLiteral("DIR"))
{
    // showVersion() prints the application version, so it has to be set before process() runs.
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kProgramVersion));
    parser_.setApplicationDescription(description);
    parser_.addHelpOption();
    parser_.addVersionOption();
    parser_.addOption(config_);
    parser_.addOption(logDir_);
}

ProgramFiles ProgramCommandLine::process(const QCoreApplication& application,
                                         const std::filesystem::path& monitorExecutable)
{
    // parse() only records errors and options, whereas QCommandLineParser::process() would answer
    // --help itself and exit before the files are known. Errors, version and help are therefore
    // handled by hand below.
    if (!parser_.parse(application.arguments())) {
        std::fprintf(stderr, "%s\n", qPrintable(parser_.errorText()));
        std::exit(2);
    }
    // showVersion() ends the process, so with both --version and --help given only the version is
    // printed.
    if (parser_.isSet(QStringLiteral("version"))) parser_.showVersion();

    // An option that was not given leaves its override as constructed.
    FileOverrides overrides;
    if (parser_.isSet(config_)) overrides.config = path(parser_.value(config_));
    if (parser_.isSet(logDir_)) overrides.logDir = path(parser_.value(logDir_));
    const bool portable = isPortableFolder(path(QCoreApplication::applicationDirPath()));
    const ProgramFiles files = programFiles(monitorExecutable, portable, overrides, processEnvironment());
    // Help comes after the lookup so that its list reflects the other options: "--config a.ini
    // --help" passes a.ini to programFiles() first.
    if (parser_.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(parser_.helpText() + filesText(files)), stdout);
        std::exit(0);
    }
    return files;
}

}  // namespace incubator
