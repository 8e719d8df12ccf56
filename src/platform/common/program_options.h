// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line the monitor and the recorder share: --config FILE,
// --log-dir DIR, --version, and --help, which also says which files are in
// use. Both are answered here, without a display.

#include "core/settings/file_locations.h"

#include <QCommandLineParser>

class QCoreApplication;

namespace incubator {

// True when the arguments ask for --help or --version, which a program
// answers before it opens a display.
bool asksForHelpOrVersion(int argc, char** argv);

class ProgramCommandLine {
public:
    explicit ProgramCommandLine(const QString& description);

    // For the program's own options, added before process().
    QCommandLineParser& parser() { return parser_; }

    // Parses the application's arguments and finds the files: see
    // programFiles(). Answers --help and --version (and a wrong option)
    // and ends the process.
    ProgramFiles process(const QCoreApplication& application, const std::filesystem::path& monitorExecutable);

private:
    QCommandLineParser parser_;
    QCommandLineOption config_;
    QCommandLineOption logDir_;
};

}  // namespace incubator
