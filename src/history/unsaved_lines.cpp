/*
 * Parks text in a fallback file and later moves it into the day file. spillUnsavedLines stops at
 * the first place that takes the text, while recoverUnsavedLines visits every place it is given,
 * since earlier runs may have ended in different ones. Both lean on the durable append and the
 * ownership checks of the day file code.
 */
#include "history/unsaved_lines.h"

#include "history/day_file.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace incubator {
namespace {

namespace fs = std::filesystem;

std::error_code lastError() { return {errno, std::system_category()}; }

fs::path absoluteFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    // Unset, empty and relative values all count as unknown; a relative one would depend on the
    // working directory.
    if (value == nullptr || value[0] != '/') return {};
    return value;
}

// The folder entry of a newly created file is durable only once its folder is synced.
void syncFolder(const fs::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

std::error_code spillTo(const fs::path& file, std::string_view pending)
{
    std::error_code error;
    // True only when a folder was made, so one that already existed keeps its permissions.
    if (fs::create_directories(file.parent_path(), error))
        fs::permissions(file.parent_path(), fs::perms::owner_all, error);
    if (error) return error;
    error = appendDurably(file, pending, AppendTarget::OwnFileOnly);
    if (!error) syncFolder(file.parent_path());
    return error;
}

}  // namespace

fs::path userStateFolder()
{
    if (fs::path state = absoluteFromEnvironment("XDG_STATE_HOME"); !state.empty()) return state;
    if (fs::path home = absoluteFromEnvironment("HOME"); !home.empty()) return home / ".local" / "state";
    return {};
}

std::vector<fs::path> unsavedLinesFiles(const fs::path& configPath, const fs::path& stateFolder)
{
    // A configuration file monitor.ini gives monitor.unsaved.txt.
    const fs::path name = configPath.stem().string() + ".unsaved.txt";
    std::vector<fs::path> files{configPath.parent_path() / name};
    if (!stateFolder.empty()) files.push_back(stateFolder / "incubator-monitor" / name);
    return files;
}

SpillResult spillUnsavedLines(std::span<const fs::path> files, std::string_view pending)
{
    SpillResult result;
    for (const fs::path& file : files) {
        result.error = spillTo(file, pending);
        if (!result.error) {
            result.file = file;
            break;
        }
    }
    return result;
}

RecoveryResult recoverUnsavedLines(std::span<const fs::path> files, const fs::path& logFolder, const LocalDateTime& today)
{
    RecoveryResult result;
    for (const fs::path& file : files) {
        std::string text;
        std::error_code error = readOwnFileWhole(file, text);
        // Nothing waiting in this place is the usual case, not a failure.
        if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) continue;
        bool dayFileRefused = false;
        if (!error) {
            const FlushResult flushed = flushPendingLog(logFolder, today, text);
            // Once true it stays true: a second file finds the day file already there and reports
            // false.
            result.dayFileCreated = result.dayFileCreated || flushed.dayFileCreated;
            error = flushed.error;
            dayFileRefused = static_cast<bool>(error);
        }
        // The file goes only after its text is on disk in the day file; the other order could lose
        // the lines if the program stopped in between.
        if (!error && ::unlink(file.c_str()) != 0) error = lastError();
        if (error) result.failures.push_back({file, error, dayFileRefused});
        else syncFolder(file.parent_path());
    }
    return result;
}

}  // namespace incubator
