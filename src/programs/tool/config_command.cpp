// SPDX-License-Identifier: GPL-3.0-or-later
// config: reads or writes one key of a configuration file the way the
// program does.

#include "tool_commands.h"

#include "core/settings/ini_file.h"

#include <iostream>
#include <optional>

namespace incubator::tool {
namespace {

// Serves config get and config set on one INI file. runConfig() picks the form by the first
// argument; get reads its options and prints the value as the chosen type, and set writes one text
// value. A wrong command line gives status 2 through usageError(), and an exception during set
// gives 1.
enum class ValueType { Integer, Boolean, Text };

struct GetRequest {
    ValueType type = ValueType::Text;
    std::optional<std::string> defaultText;
};

// Options may come in any order, and the last type given wins. --default takes the next argument
// whatever it is, so "--default --int" makes the default text "--int"; with nothing after it the
// whole request is refused.
std::optional<GetRequest> parseGetOptions(const Arguments& args, std::size_t first)
{
    GetRequest request;
    for (std::size_t i = first; i < args.size(); ++i) {
        if (args[i] == "--int") request.type = ValueType::Integer;
        else if (args[i] == "--bool") request.type = ValueType::Boolean;
        else if (args[i] == "--text") request.type = ValueType::Text;
        else if (args[i] == "--default" && i + 1 < args.size()) request.defaultText = args[++i];
        else return std::nullopt;
    }
    return request;
}

int usageError()
{
    printCommandUsage(std::cerr, "config");
    return 2;
}

int runGet(const Arguments& args)
{
    const auto request = args.size() >= 4 ? parseGetOptions(args, 4) : std::nullopt;
    if (!request) return usageError();
    const IniFile ini(args[1]);
    const std::string& section = args[2];
    const std::string& key = args[3];
    if (request->type == ValueType::Text) {
        std::cout << ini.readString(section, key, request->defaultText.value_or("")) << '\n';
        return 0;
    }
    // The default has to be an integer for --bool too: 0 is false and, say, 2 is true, printed as
    // 1 when it is used.
    const auto def = parseProfileInteger(request->defaultText.value_or("0"));
    if (!def) return usageError();
    if (request->type == ValueType::Integer) std::cout << ini.readInteger(section, key, *def) << '\n';
    else std::cout << (ini.readBool(section, key, *def != 0) ? 1 : 0) << '\n';
    return 0;
}

int runSet(const Arguments& args)
{
    if (args.size() != 5) return usageError();
    try {
        IniFile ini(args[1]);
        ini.writeString(args[2], args[3], args[4]);
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace

int runConfig(const Arguments& args)
{
    if (!args.empty() && args[0] == "get") return runGet(args);
    if (!args.empty() && args[0] == "set") return runSet(args);
    return usageError();
}

}  // namespace incubator::tool
