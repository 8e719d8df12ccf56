// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/alarms/sound_lookup.h"

#include <algorithm>

namespace incubator {

// Lists the paths to try without checking that they exist: an empty name gives none and an
// absolute one only itself.
std::vector<std::filesystem::path> soundFileCandidates(const std::string& name,
                                                       const std::vector<std::filesystem::path>& folders)
{
    if (name.empty()) return {};
    const std::filesystem::path given(name);
    std::vector<std::filesystem::path> candidates{given};
    if (given.is_absolute()) return candidates;
    for (const auto& folder : folders) {
        const auto beside = folder / given;
        // Paths are compared as written; an empty folder, for instance, yields the given name
        // again and is skipped.
        if (std::find(candidates.begin(), candidates.end(), beside) == candidates.end()) candidates.push_back(beside);
    }
    return candidates;
}

}  // namespace incubator
