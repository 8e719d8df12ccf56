// SPDX-License-Identifier: GPL-3.0-or-later
// summary: the daily summary of day files, as the history window shows it.

#include "summary_input.h"
#include "tool_commands.h"

#include "core/overview/day_summary.h"

#include <iostream>

namespace incubator::tool {

// Strips the shared options, then --csv, treats what is left as paths, and prints the day
// summaries of the loaded store as text or CSV.
int runSummary(const Arguments& given)
{
    Arguments args = given;
    HistoryInput input;
    if (!takeHistoryOptions(args, input)) return 2;
    // Erases every --csv, so repeats are harmless and the loop below meets only unknown options.
    const bool csv = std::erase(args, std::string("--csv")) > 0;
    for (const std::string& arg : args)
        if (arg.starts_with("--")) {
            std::cerr << "incubator-tool: summary: unknown option " << arg << '\n';
            return 2;
        }
    if (args.empty()) {
        printCommandUsage(std::cerr, "summary");
        return 2;
    }
    input.paths = args;
    const auto store = loadHistoryInput(input);
    if (!store) return 1;
    // eventsRead is set by loadHistoryInput, so it is meaningful only after the load.
    const auto days = summarizeDays(*store, input.eventsRead);
    std::cout << (csv ? summaryCsv(days) : summaryText(days));
    return 0;
}

}  // namespace incubator::tool
