// SPDX-License-Identifier: GPL-3.0-or-later
// incubator-tool: the monitor's rules on the command line, for operators
// troubleshooting a capture and for tests.

#include "tool_commands.h"

#include "core/common/program_info.h"

#include <algorithm>
#include <iostream>
#include <string_view>
#include <vector>

namespace incubator::tool {
namespace {

// Dispatches the command line to one of the tool's commands. commands() is a table of name,
// function and usage; findCommand() searches it for main(), and both usage printers build their
// text from it, so a new entry can be run and is documented at once. main() answers help and
// version itself, before a command runs, and otherwise returns the command's exit status.
// Requested help goes to standard output with status 0; a missing or unknown command prints the
// usage on standard error with status 2.
struct Usage {
    const char* synopsis;     // what follows "incubator-tool "
    const char* description;  // lines indented by six spaces
};

// The function gets the arguments after the command's name, and its result becomes the program's
// exit status.
struct Command {
    const char* name;
    int (*run)(const Arguments&);
    // One entry for each form of the command: config has two, get and set.
    std::vector<Usage> usage;
};

// Built on the first call and kept until the program ends, so the pointers findCommand() returns
// stay valid. The order here is the order in which printUsage() prints.
const std::vector<Command>& commands()
{
    static const std::vector<Command> all = {
        {"decode", runDecode,
         {{"decode [--sht10] [--no-round] [--at \"dd.mm.yy hh:mm:ss\"]",
           "      reads deliveries of bytes as hexadecimal pairs, one per line (an empty\n"
           "      line is a silence), and prints the record line of every frame received\n"}}},
        {"humidity", runHumidity,
         {{"humidity DRY WET", "      relative humidity of two raw words (sixteenths of a degree)\n"}}},
        {"fields", runFields,
         {{"fields",
           "      prints the fields of each record line on standard input, tab-separated:\n"
           "      T1 T2 T3 HM OUT date time heater\n"}}},
        {"config", runConfig,
         {{"config get FILE SECTION KEY [--int|--bool|--text] [--default VALUE]",
           "      prints one key of a configuration file as the monitor reads it (text\n"
           "      unless told; a missing or invalid value gives the default)\n"},
          {"config set FILE SECTION KEY VALUE",
           "      writes one key durably, keeping the rest of the file as it was\n"}}},
        {"sim", runSim,
         {{"sim [--device PATH | --pty] [--sht10] [--rate FPS] [--seed N]\n"
           "      [--scenario normal|excursion|silences|stuck-turner|dead-heater|\n"
           "      empty-tank|emergency|noisy-line] [--corrupt FRACTION]\n"
           "      [--turn-interval SECONDS] [--lockdown-after SECONDS]\n"
           "      [--count N] [--duration SECONDS]",
           "      plays a simulated incubator controller in real time: writes its frames\n"
           "      (FPS a second, default 1, at most 60; 53.3 with --sht10) to a serial\n"
           "      device set to raw 4800 8N1, or by default to a pseudo-terminal of its\n"
           "      own whose path is the first line printed. A FRACTION of the frames get\n"
           "      a wrong check byte. Runs until N frames or SECONDS are done, or until\n"
           "      interrupted; a pseudo-terminal's last bytes wait up to 3 s for a reader.\n"
           "      The tray turner moves every SECONDS (default: every 2 to 3 minutes) and\n"
           "      rests from --lockdown-after SECONDS on; stuck-turner: it sticks after\n"
           "      its first turn. Faults from the first frame on: dead-heater (heater on,\n"
           "      temperature drifting down), empty-tank (humidifier on, humidity falling),\n"
           "      emergency (overheating: emergency cooling, then the relay), noisy-line\n"
           "      (a FRACTION of check bytes wrong, 0.2 unless --corrupt says)\n"}}},
        {"report", runReport, {{"report KIND FILE", reportUsage()}}},
        {"summary", runSummary,
         {{"summary DIR_OR_FILES... [--csv] [--events FILE] [--config FILE]",
           "      the daily summary of day files (a folder: its yyyy-mm-dd.txt files):\n"
           "      T1 and humidity, minutes out of the bands, heater and humidifier time,\n"
           "      tray turns, the longest gap; a table with the decimal comma, or with\n"
           "      --csv fields separated by ';'. --events: the recorder's event lines\n"
           "      (check-byte failures); --config: the thresholds and batch of that\n"
           "      configuration file give each day's bands. Skipped lines go to stderr\n"}}},
        {"plot", runPlot,
         {{"plot FILES... --png OUT [--svg OUT] [--from T --to T] [--size WxH]\n"
           "      [--events FILE] [--config FILE]",
           "      draws the history chart of day files (or folders) as the history\n"
           "      window does, offscreen: no display is needed. T is local time,\n"
           "      yyyy-mm-dd [hh:mm[:ss]]; the default is the whole range, 1600x600\n"}}},
    };
    return all;
}

// Matches the whole name exactly, with no abbreviations; null when there is none, which callers
// must test.
const Command* findCommand(std::string_view name)
{
    for (const Command& command : commands())
        if (name == command.name) return &command;
    return nullptr;
}

// Compares whole arguments at any position, so "decode --sht10 --help" asks for help, while
// "--help=x" does not.
bool asksFor(const Arguments& args, std::initializer_list<std::string_view> names)
{
    return std::any_of(args.begin(), args.end(), [&](const std::string& arg) {
        return std::find(names.begin(), names.end(), arg) != names.end();
    });
}

int printVersion()
{
    std::cout << "incubator-tool " << incubator::kProgramVersion << '\n';
    return 0;
}

}  // namespace

// No line break is added after a description, so each one in the table must end with its own.
void printUsage(std::ostream& out)
{
    out << "usage: incubator-tool COMMAND [ARGS]\n\ncommands:\n";
    for (const Command& command : commands())
        for (const Usage& usage : command.usage) out << "  " << usage.synopsis << '\n' << usage.description;
    out << "  COMMAND --help\n"
           "      the usage of one command\n"
           "  --help\n"
           "      this text\n"
           "  --version, COMMAND --version\n"
           "      the program's version\n";
}

// An unknown name falls back to the full usage. For a command with several forms the first is led
// by "usage: " and the next by "   or: ", both seven characters wide, so that the synopses line
// up.
void printCommandUsage(std::ostream& out, std::string_view name)
{
    const Command* command = findCommand(name);
    if (!command) return printUsage(out);
    const char* lead = "usage: ";
    for (const Usage& usage : command->usage) {
        out << lead << "incubator-tool " << usage.synopsis << '\n' << usage.description;
        lead = "   or: ";
    }
}

}  // namespace incubator::tool

int main(int argc, char** argv)
{
    using namespace incubator::tool;
    // Leaves out argv[0], so all[0] is the command's name or a general option.
    const Arguments all(argv + 1, argv + argc);
    if (!all.empty() && (all[0] == "--help" || all[0] == "-h")) {
        printUsage(std::cout);
        return 0;
    }
    if (!all.empty() && (all[0] == "--version" || all[0] == "-v")) return printVersion();
    // Null stands for no command as well as for an unknown one; the message below is for the
    // second case.
    const Command* command = all.empty() ? nullptr : findCommand(all[0]);
    if (!command) {
        if (!all.empty()) std::cerr << "incubator-tool: unknown command '" << all[0] << "'\n";
        printUsage(std::cerr);
        return 2;
    }
    // The command's name is dropped: "config get FILE SECTION KEY" reaches runConfig() as four
    // arguments, with "get" at index 0.
    const Arguments args(all.begin() + 1, all.end());
    // Help is tested before version, so a command line with both prints the usage.
    if (asksFor(args, {"--help", "-h"})) {
        printCommandUsage(std::cout, command->name);
        return 0;
    }
    // No short form here: a command's value may be "-v".
    if (asksFor(args, {"--version"})) return printVersion();
    return command->run(args);
}
