// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the alarm sound's configured name is looked for. Old configuration
// files name a Windows sound ("Windows XP - ошибка.wav"); here a name is a
// sound-theme name first, then a file, and the theme's warning sound stands
// in when nothing is found.

#include <filesystem>
#include <string>
#include <vector>

namespace incubator {

inline constexpr const char* kFallbackSoundName = "dialog-warning";

// The files tried for `name`, in order: the name as given, then, for a
// relative name, the same name in each of `folders` (the executable's and
// the configuration file's).
std::vector<std::filesystem::path> soundFileCandidates(const std::string& name,
                                                       const std::vector<std::filesystem::path>& folders);

}  // namespace incubator
