// SPDX-License-Identifier: GPL-3.0-or-later
// plot in a build without the Qt window: it says so.

#include "tool_commands.h"

#include <iostream>

namespace incubator::tool {

int runPlot(const Arguments&)
{
    std::cerr << "incubator-tool: plot: this build has no Qt window (INCUBATOR_BUILD_GUI is off)\n";
    return 1;
}

}  // namespace incubator::tool
