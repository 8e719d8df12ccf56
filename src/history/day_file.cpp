/*
 * Appends text to files so that success means it has reached the disk, and builds the daily save
 * on top of that. flushPendingLog passes its text through appendToDayFile, which finds or begins
 * the day's file, to appendDurably, which opens, checks, writes and syncs. readOwnFileWhole
 * applies the same ownership check when reading back. Nothing is kept between calls; failures come
 * back as error codes.
 */
#include "history/day_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace incubator {
namespace {

std::error_code lastError() { return {errno, std::system_category()}; }

// O_NONBLOCK: a planted FIFO must not hang the open; it is refused below.
int openForAppend(const std::filesystem::path& path, AppendTarget target)
{
    // Only a file of the user's own is created by the open. A day file must already exist here,
    // since appendToDayFile creates it first with another mode.
    const int create = target == AppendTarget::OwnFileOnly ? O_CREAT : 0;
    return ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | create, 0600);
}

// Judges the opened descriptor, not the path, so the answer holds for the very file that is then
// read or written, even if the path is replaced meanwhile.
std::error_code checkTarget(const struct stat& file, AppendTarget target)
{
    if (!S_ISREG(file.st_mode)) return std::make_error_code(std::errc::invalid_argument);
    if (target == AppendTarget::OwnFileOnly && (file.st_uid != ::geteuid() || file.st_nlink != 1))
        return std::make_error_code(std::errc::operation_not_permitted);
    return {};
}

std::error_code writeAll(int fd, std::string_view text)
{
    // A write may take only part: of 100 bytes with 60 taken, the next call offers the remaining
    // 40. A return of 0 counts as an error, or the loop might never end.
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n > 0) done += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EINTR) continue;
        else return n < 0 ? lastError() : std::make_error_code(std::errc::io_error);
    }
    // Written bytes may still sit in the kernel's cache; an error in storing them can surface only
    // here.
    return ::fsync(fd) == 0 ? std::error_code{} : lastError();
}

std::error_code createEmptyFile(const std::filesystem::path& path)
{
    // O_EXCL never follows a link: a planted one makes this fail with EEXIST.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return lastError();
    ::close(fd);
    return {};
}

}  // namespace

std::error_code appendDurably(const std::filesystem::path& path, std::string_view text, AppendTarget target)
{
    const int fd = openForAppend(path, target);
    if (fd < 0) return lastError();
    struct stat before {};
    std::error_code error = ::fstat(fd, &before) == 0 ? checkTarget(before, target) : lastError();
    if (!error) error = writeAll(fd, text);
    // After a failed append, cuts off a partial tail: a 500-byte file that grew to 560 goes back
    // to 500. The zeroed struct fails this test when fstat failed, so an unknown size never
    // truncates the file.
    if (error && S_ISREG(before.st_mode)) (void)::ftruncate(fd, before.st_size);
    ::close(fd);
    return error;
}

std::error_code readOwnFileWhole(const std::filesystem::path& path, std::string& text)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return lastError();
    struct stat info {};
    std::error_code error = ::fstat(fd, &info) == 0 ? checkTarget(info, AppendTarget::OwnFileOnly) : lastError();
    char buffer[65536];
    // Zero bytes mean the end of the file, and an interrupted read is simply repeated. On a later
    // error, text keeps what was read so far.
    for (ssize_t n = 0; !error && (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
        else if (errno != EINTR) error = lastError();
    }
    ::close(fd);
    return error;
}

std::filesystem::path dayFilePath(const std::filesystem::path& logFolder, const LocalDateTime& today)
{
    char name[32];
    std::snprintf(name, sizeof name, "%04d-%02d-%02d.txt", today.year, today.month, today.day);
    return logFolder / name;
}

FlushResult flushPendingLog(const std::filesystem::path& logFolder, const LocalDateTime& today, std::string& pending)
{
    const FlushResult result = appendToDayFile(logFolder, today, pending);
    if (result.written) pending.clear();
    return result;
}

FlushResult appendToDayFile(const std::filesystem::path& logFolder, const LocalDateTime& today, std::string_view text)
{
    FlushResult result;
    const auto path = dayFilePath(logFolder, today);
    // symlink_status: a dangling planted link is a file that exists, not a day to begin.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, result.error))) {
        // A day file that does not exist yet also sets the error; that is the normal start of a
        // day. Any other error stops here, before anything is created.
        if (result.error && result.error != std::errc::no_such_file_or_directory) return result;
        result.error.clear();
        std::filesystem::create_directory(logFolder, result.error);
        if (!result.error) result.error = createEmptyFile(path);
        if (result.error) return result;
        // Stays set even if the append below fails: a retry finds the file present and would not
        // report the new day again.
        result.dayFileCreated = true;
    }
    // Empty text still begins the day's file and counts as written.
    if (!text.empty()) result.error = appendDurably(path, text, AppendTarget::AnyOwner);
    result.written = !result.error;
    return result;
}

int autoSaveMinutesFromStored(int stored) { return std::clamp(stored, 0, kLongestAutoSaveMinutes); }

}  // namespace incubator
