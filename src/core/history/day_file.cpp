// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/history/day_file.h"

#include "core/common/durable_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace incubator {
namespace {

std::error_code lastError() { return {errno, std::system_category()}; }

// The folders on the way to the files we write belong to root or to us, so
// nobody else can swap what is in them; a link on the way is followed only
// where the kernel's protected-links rule would follow it.
constexpr PathRules kTrustedFolders{.trustedOwnersOnly = true};

// O_NONBLOCK: a planted FIFO must not hang the open; it is refused below.
FileDescriptor openForAppend(const Place& place, AppendTarget target)
{
    const int create = target == AppendTarget::OwnFileOnly ? O_CREAT : 0;
    const int flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | create;
    return FileDescriptor(::openat(place.folder.get(), place.name.c_str(), flags, 0600));
}

}  // namespace

std::error_code checkAppendTarget(const struct stat& file, AppendTarget target)
{
    if (!S_ISREG(file.st_mode)) return std::make_error_code(std::errc::invalid_argument);
    if (target == AppendTarget::OwnFileOnly && (file.st_uid != ::geteuid() || file.st_nlink != 1))
        return std::make_error_code(std::errc::operation_not_permitted);
    if (!isTrustedOwner(file.st_uid)) return PathRefusal::OtherUsersEntry;
    return {};
}

namespace {

std::error_code writeAll(int fd, std::string_view text)
{
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n > 0) done += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EINTR) continue;
        else return n < 0 ? lastError() : std::make_error_code(std::errc::io_error);
    }
    return ::fsync(fd) == 0 ? std::error_code{} : lastError();
}

// The file's folder, walked by the rule above, and its last name, which is never followed.
std::error_code placeOfFile(const std::filesystem::path& path, Place& place)
{
    place.name = path.filename().string();
    return openFolder(path.parent_path(), kTrustedFolders, place.folder);
}

std::error_code appendAt(const Place& place, std::string_view text, AppendTarget target)
{
    const FileDescriptor fd = openForAppend(place, target);
    if (!fd) return lastError();
    struct stat before {};
    std::error_code error = ::fstat(fd.get(), &before) == 0 ? checkAppendTarget(before, target) : lastError();
    if (!error) error = writeAll(fd.get(), text);
    if (error && S_ISREG(before.st_mode)) {
        // A partial append is taken back; the write's error is the one reported whatever this gives.
        [[maybe_unused]] const int undone = ::ftruncate(fd.get(), before.st_size);
    }
    return error;
}

// True when it made the file: O_EXCL never follows a link, so a planted one
// (even a dangling one) is a file that exists, not a day to begin.
std::error_code createIfMissing(const Place& place, bool& created)
{
    const FileDescriptor fd(
        ::openat(place.folder.get(), place.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    created = static_cast<bool>(fd);
    return created || errno == EEXIST ? std::error_code{} : lastError();
}

}  // namespace

std::error_code appendDurably(const std::filesystem::path& path, std::string_view text, AppendTarget target)
{
    Place place;
    if (auto error = placeOfFile(path, place)) return error;
    return appendAt(place, text, target);
}

std::error_code readOwnFileWhole(const std::filesystem::path& path, std::string& text)
{
    Place place;
    if (auto error = placeOfFile(path, place)) return error;
    const FileDescriptor fd(
        ::openat(place.folder.get(), place.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd) return lastError();
    struct stat info {};
    std::error_code error =
        ::fstat(fd.get(), &info) == 0 ? checkAppendTarget(info, AppendTarget::OwnFileOnly) : lastError();
    if (!error) text.reserve(text.size() + static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (ssize_t n = 0; !error && (n = ::read(fd.get(), buffer, sizeof buffer)) != 0;) {
        if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
        else if (errno != EINTR) error = lastError();
    }
    return error;
}

std::error_code cutBackDurably(const std::filesystem::path& path, std::uintmax_t length)
{
    Place place;
    std::error_code error = placeOfFile(path, place);
    const bool noFile = error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
    if (error) return noFile ? std::error_code{} : error;
    const FileDescriptor fd(::openat(place.folder.get(), place.name.c_str(),
                                     O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd) return errno == ENOENT ? std::error_code{} : lastError();
    struct stat info {};
    error = ::fstat(fd.get(), &info) == 0 ? checkAppendTarget(info, AppendTarget::ExistingFile) : lastError();
    if (error || static_cast<std::uintmax_t>(info.st_size) <= length) return error;
    if (::ftruncate(fd.get(), static_cast<off_t>(length)) != 0 || ::fsync(fd.get()) != 0) return lastError();
    return {};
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
    Place place{FileDescriptor(), dayFilePath(logFolder, today).filename().string()};
    const PathRules folderMadeWhenMissing{.trustedOwnersOnly = true, .missingFolders = MissingFolders::LastMade};
    result.error = openFolder(logFolder, folderMadeWhenMissing, place.folder);
    if (!result.error) result.error = createIfMissing(place, result.dayFileCreated);
    if (!result.error && !text.empty()) result.error = appendAt(place, text, AppendTarget::ExistingFile);
    result.written = !result.error;
    return result;
}

int autoSaveMinutesFromStored(int stored) { return std::clamp(stored, 0, kLongestAutoSaveMinutes); }

}  // namespace incubator
