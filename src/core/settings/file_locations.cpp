// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/file_locations.h"

#include "core/common/durable_file.h"
#include "core/settings/config_keys.h"

#include <cstdlib>
#include <unistd.h>

namespace incubator {
namespace {

namespace fs = std::filesystem;

// Chooses the paths of the configuration file and the day files' folder, then makes the folders
// that hold them. The answer of isPortableFolder serves as programFiles' `portable` argument, and
// createFileFolders takes the ProgramFiles that come out. Environment variables arrive through a
// lookup function, so choosing paths does not itself call getenv.
constexpr const char* kProgramFolder = "incubator-monitor";
// What an install puts beside the programs' folder: the window's desktop
// entry, or the recorder's manual page where the recorder is installed alone.
constexpr const char* kInstalledMarkers[] = {"share/applications/incubator-monitor.desktop",
                                             "share/man/man1/incubator-recorder.1.gz"};

// An XDG base directory: the variable when it holds an absolute path, else
// the fallback under the home folder.
fs::path baseDirectory(const EnvironmentLookup& environment, const char* variable, const char* homeFallback)
{
    // A relative or empty value counts as unset: XDG_CONFIG_HOME=conf with HOME=/home/u gives
    // /home/u/.config.
    if (const auto value = environment(variable); value && fs::path(*value).is_absolute()) return *value;
    return fs::path(environment("HOME").value_or("/")) / homeFallback;
}

}  // namespace

EnvironmentLookup processEnvironment()
{
    return [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (value == nullptr) return std::nullopt;
        return std::string(value);
    };
}

bool isPortableFolder(const fs::path& executableFolder)
{
    std::error_code error;
    // With an error code, exists does not throw; a marker that cannot be checked counts as absent.
    for (const char* marker : kInstalledMarkers)
        if (fs::exists(executableFolder / ".." / marker, error)) return false;
    return ::access(executableFolder.c_str(), W_OK) == 0;
}

ProgramFiles programFiles(const fs::path& monitorExecutable, bool portable, const FileOverrides& overrides,
                          const EnvironmentLookup& environment)
{
    ProgramFiles files;
    // --config alone leads here even for an installed copy, so the XDG folders are then not used
    // for the day files either.
    if (overrides.config || portable) {
        files.configPath = configurationPath(monitorExecutable, overrides.config);
        files.logFolder = files.configPath.parent_path() / "log";
    } else {
        files.configPath = baseDirectory(environment, "XDG_CONFIG_HOME", ".config") / kProgramFolder /
                           (std::string(kProgramFolder) + ".ini");
        files.logFolder = baseDirectory(environment, "XDG_DATA_HOME", ".local/share") / kProgramFolder / "log";
    }
    // Comes last so that --log-dir wins over both branches; configPath stays as chosen.
    if (overrides.logDir) files.logFolder = *overrides.logDir;
    return files;
}

void createFileFolders(const ProgramFiles& files)
{
    const PathRules madeWhenMissing{.trustedOwnersOnly = true, .missingFolders = MissingFolders::AllMade};
    // Only the parent of the log folder is made here, not the log folder itself.
    for (const fs::path& folder : {files.configPath.parent_path(), files.logFolder.parent_path()}) {
        FileDescriptor ignored;
        (void)openFolder(folder, madeWhenMissing, ignored);
    }
}

}  // namespace incubator
