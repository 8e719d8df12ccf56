// incubator-tool: the monitor's rules on the command line, for operators
// troubleshooting a capture and for tests.

#include "tool_commands.h"

#include <iostream>
#include <map>

namespace incubator::tool {

// Picks a command by the first word of the command line and hands it the rest. main() looks the
// word up in a table of functions that share one signature, and the chosen function's result
// becomes the exit status. printUsage() serves both a request for help, on standard output, and a
// wrong call, on standard error. Its text is written by hand apart from the table, so a new
// command needs an entry in both.
void printUsage(std::ostream& out)
{
    out << "usage: incubator-tool COMMAND [ARGS]\n"
           "\n"
           "commands:\n"
           "  decode [--sht10] [--no-round] [--at \"dd.mm.yy hh:mm:ss\"]\n"
           "      reads deliveries of bytes as hexadecimal pairs, one per line (an empty\n"
           "      line is a silence), and prints the record line of every frame received\n"
           "  humidity DRY WET\n"
           "      relative humidity of two raw words (sixteenths of a degree)\n"
           "  fields\n"
           "      prints the fields of each record line on standard input, tab-separated:\n"
           "      T1 T2 T3 HM OUT date time heater\n"
           "  config get FILE SECTION KEY [--int|--bool|--text] [--default VALUE]\n"
           "      prints one key of a configuration file as the monitor reads it (text\n"
           "      unless told; a missing or invalid value gives the default)\n"
           "  config set FILE SECTION KEY VALUE\n"
           "      writes one key durably, keeping the rest of the file as it was\n"
           "  sim [--device PATH | --pty] [--sht10] [--rate FPS] [--seed N]\n"
           "      [--scenario normal|excursion|silences] [--corrupt FRACTION]\n"
           "      [--count N] [--duration SECONDS]\n"
           "      plays a simulated incubator controller in real time: writes its frames\n"
           "      (FPS a second, default 1, at most 60; 53.3 with --sht10) to a serial\n"
           "      device set to raw 4800 8N1, or by default to a pseudo-terminal of its\n"
           "      own whose path is the first line printed. A FRACTION of the frames get\n"
           "      a wrong check byte. Runs until N frames or SECONDS are done, or until\n"
           "      interrupted; a pseudo-terminal's last bytes wait up to 3 s for a reader\n"
           "  --help\n"
           "      this text\n";
}

}  // namespace incubator::tool

int main(int argc, char** argv)
{
    using namespace incubator::tool;
    using Command = int (*)(const Arguments&);
    const std::map<std::string, Command> commands = {
        {"decode", runDecode},
        {"humidity", runHumidity},
        {"fields", runFields},
        {"config", runConfig},
        {"sim", runSim},
    };

    // Skips the program's own name, so all[0] is the command.
    const Arguments all(argv + 1, argv + argc);
    // Help counts only as the first word: in "sim --help" the option goes on to runSim.
    if (!all.empty() && (all[0] == "--help" || all[0] == "-h")) {
        printUsage(std::cout);
        return 0;
    }
    // The empty case is settled first, since all[0] must not be read without arguments; both it
    // and an unknown name end up as commands.end().
    const auto command = all.empty() ? commands.end() : commands.find(all[0]);
    if (command == commands.end()) {
        // A call without arguments names no wrong command, so it gets the usage text alone, still
        // with status 2.
        if (!all.empty()) std::cerr << "incubator-tool: unknown command '" << all[0] << "'\n";
        printUsage(std::cerr);
        return 2;
    }
    // For "config get FILE SECTION KEY", runConfig receives get, FILE, SECTION and KEY.
    return command->second(Arguments(all.begin() + 1, all.end()));
}
