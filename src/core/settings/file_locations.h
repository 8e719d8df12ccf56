// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the configuration file and the day files live. A portable copy (its
// folder writable, and not installed) keeps both beside the executable; an installed one keeps them where the XDG base
// directories say. The command line overrides both.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace incubator {

struct ProgramFiles {
    std::filesystem::path configPath;
    std::filesystem::path logFolder;  // the day files
};

struct FileOverrides {
    std::optional<std::filesystem::path> config;  // --config FILE
    std::optional<std::filesystem::path> logDir;  // --log-dir DIR
};

// An environment variable's value, or nothing when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;
EnvironmentLookup processEnvironment();

// Whether the files stay beside the executable: its folder is writable by
// this user and holds no installed copy. The install puts the desktop entry
// at ../share/applications beside the programs' folder, or (the recorder's
// package alone) its manual page at ../share/man/man1; root may write to
// /usr/bin, yet that is no portable copy.
bool isPortableFolder(const std::filesystem::path& executableFolder);

// `monitorExecutable` names the monitor's executable, whose path with ".ini"
// is a portable copy's configuration file: both programs share it. Without
// --log-dir the day files' folder `log` is beside the configuration file,
// unless the files are the XDG ones.
ProgramFiles programFiles(const std::filesystem::path& monitorExecutable, bool portable, const FileOverrides& overrides,
                          const EnvironmentLookup& environment);

// Creates the folders that hold the configuration file and the day files'
// folder when they are missing, on a path through root's and this user's
// folders only, by links that the kernel's protected-links rule would
// follow; a folder that cannot be made shows itself at the first write.
void createFileFolders(const ProgramFiles& files);

}  // namespace incubator
