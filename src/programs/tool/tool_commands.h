// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sub-commands of incubator-tool. Each takes the arguments after its own
// name and returns the process exit status: 0 success, 1 failure, 2 usage.

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace incubator::tool {

using Arguments = std::vector<std::string>;

int runDecode(const Arguments& args);
int runHumidity(const Arguments& args);
int runFields(const Arguments& args);
int runConfig(const Arguments& args);
int runSim(const Arguments& args);
int runReport(const Arguments& args);
int runSummary(const Arguments& args);
int runPlot(const Arguments& args);

// The description of `report` in the usage, with the report letters.
const char* reportUsage();

// Prints the usage of every command to `out`.
void printUsage(std::ostream& out);
// Prints the usage of one command to `out`; `command` is its name.
void printCommandUsage(std::ostream& out, std::string_view command);

}  // namespace incubator::tool
