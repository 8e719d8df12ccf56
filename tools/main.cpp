// incubator-tool: the monitor's rules on the command line, for operators
// troubleshooting a capture and for tests.

#include "tool_commands.h"

#include <iostream>
#include <map>

namespace incubator::tool {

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
    };

    const Arguments all(argv + 1, argv + argc);
    if (!all.empty() && (all[0] == "--help" || all[0] == "-h")) {
        printUsage(std::cout);
        return 0;
    }
    const auto command = all.empty() ? commands.end() : commands.find(all[0]);
    if (command == commands.end()) {
        if (!all.empty()) std::cerr << "incubator-tool: unknown command '" << all[0] << "'\n";
        printUsage(std::cerr);
        return 2;
    }
    return command->second(Arguments(all.begin() + 1, all.end()));
}
