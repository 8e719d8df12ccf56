// SPDX-License-Identifier: GPL-3.0-or-later
// humidity and fields: the table lookup and the record field readers.

#include "tool_commands.h"

#include "core/common/decimal_text.h"
#include "core/history/record_readers.h"
#include "core/link/humidity.h"

#include <iostream>

namespace incubator::tool {

// Two small commands around single lookups: runHumidity() prints the relative humidity for two raw
// words, and runFields() prints one tab-separated row for each input line. Both give status 2 for
// wrong arguments.
int runHumidity(const Arguments& args)
{
    // The size test comes first, so a wrong argument count becomes an empty value here and ends in
    // the same message as a bad number.
    const auto dry = args.size() == 2 ? parseInteger(args[0]) : std::nullopt;
    const auto wet = args.size() == 2 ? parseInteger(args[1]) : std::nullopt;
    // The range is checked before the casts below: -1 turned into unsigned would be a huge number.
    if (!dry || !wet || *dry < 0 || *wet < 0 || *dry > 0xFFFF || *wet > 0xFFFF) {
        std::cerr << "incubator-tool humidity: wants two raw words 0..65535: DRY WET\n";
        return 2;
    }
    std::cout << PsychrometricHumidity(static_cast<unsigned>(*dry), static_cast<unsigned>(*wet)) << '\n';
    return 0;
}

int runFields(const Arguments& args)
{
    if (!args.empty()) {
        std::cerr << "incubator-tool fields: takes no arguments\n";
        return 2;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        std::cout << get_T1(line) << '\t' << get_T2(line) << '\t' << get_T3(line) << '\t' << get_HM(line) << '\t'
                  << get_outs(line) << '\t' << get_date(line) << '\t' << get_time(line) << '\t'
                  << (get_N(line) ? 1 : 0) << '\n';
    }
    return 0;
}

}  // namespace incubator::tool
