// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/common/durable_file.h"

#include "core/common/file_descriptor.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <deque>
#include <memory>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace incubator {
namespace fs = std::filesystem;
namespace {

// The kernel gives up after as many links in one lookup.
constexpr int kMostLinksFollowed = 40;
// A walk that keeps finding the folders it makes gone again gives up too.
constexpr int kMostFoldersMade = 40;

std::error_code lastError()
{
    return {errno, std::generic_category()};
}

std::error_code errorOf(std::errc code)
{
    return std::make_error_code(code);
}

// The messages say what is wrong on the way to a file whose path they follow.
class PathRefusalCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "path refusal"; }
    std::string message(int value) const override
    {
        switch (static_cast<PathRefusal>(value)) {
        case PathRefusal::PlantedLink: return "на пути ссылка другого пользователя в общей папке";
        case PathRefusal::OtherUsersEntry: return "папка или файл на пути принадлежит другому пользователю";
        }
        return "путь отвергнут";
    }
};

fs::path folderOf(const fs::path& path)
{
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// The kernel's protected-links rule: in a sticky world-writable folder a
// link is followed only when it belongs to the follower or to the folder's owner.
bool mayFollow(const struct stat& link, const struct stat& folder)
{
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

// The text of the link that `link` (opened with O_PATH | O_NOFOLLOW) is:
// the very link that was checked, whatever has been renamed since.
std::error_code readLink(const FileDescriptor& link, std::string& target)
{
    std::array<char, PATH_MAX> text{};
    const ssize_t got = ::readlinkat(link.get(), "", text.data(), text.size());
    if (got < 0) return lastError();
    if (static_cast<std::size_t>(got) == text.size()) return errorOf(std::errc::filename_too_long);
    target.assign(text.data(), static_cast<std::size_t>(got));
    return {};
}

// The names of a path, in order; a path starting with "/" starts at the root.
void pushNamesInFront(std::string_view path, std::deque<std::string>& names)
{
    std::deque<std::string> front;
    for (std::size_t at = 0; at < path.size();) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        if (end > at) front.emplace_back(path.substr(at, end - at));
        at = end + 1;
    }
    names.insert(names.begin(), front.begin(), front.end());
}

FileDescriptor openWalkStart(std::string_view path)
{
    return FileDescriptor(::open(path.starts_with('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// The folder reached, opened for reading so that it can be synced.
std::error_code openForReading(const FileDescriptor& folder, FileDescriptor& opened)
{
    opened = FileDescriptor(::openat(folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return opened ? std::error_code{} : lastError();
}

std::error_code placeIn(const FileDescriptor& folder, std::string name, Place& place)
{
    place.name = std::move(name);
    return openForReading(folder, place.folder);
}

// What the walk is after: a file (its folder and name) or a folder.
enum class Goal { File, Folder };

bool mayMake(const PathRules& rules, bool lastName)
{
    return rules.missingFolders == MissingFolders::AllMade ||
           (rules.missingFolders == MissingFolders::LastMade && lastName);
}

std::error_code checkOwner(const PathRules& rules, const struct stat& status)
{
    return rules.trustedOwnersOnly && !isTrustedOwner(status.st_uid) ? PathRefusal::OtherUsersEntry : std::error_code{};
}

// Walks the path name by name, as the kernel would, but follows a link in
// it (a folder on the way or the last name) only where the protected-links
// rule allows, and never more than kMostLinksFollowed of them. A folder it
// makes is looked up again like anything else found there.
std::error_code walk(const fs::path& path, const PathRules& rules, Goal goal, Place& place)
{
    std::deque<std::string> names;
    pushNamesInFront(path.native(), names);
    FileDescriptor folder = openWalkStart(path.native());
    for (int links = 0, made = 0; folder && !names.empty();) {
        std::string name = std::move(names.front());
        names.pop_front();
        const bool lastName = names.empty();
        struct stat entryStatus {}, folderStatus {};
        if (::fstat(folder.get(), &folderStatus) != 0) return lastError();
        if (auto error = checkOwner(rules, folderStatus)) return error;
        const FileDescriptor entry(::openat(folder.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!entry && errno == ENOENT) {
            if (lastName && goal == Goal::File) return placeIn(folder, std::move(name), place);
            if (!mayMake(rules, lastName) || ++made > kMostFoldersMade)
                return errorOf(std::errc::no_such_file_or_directory);
            if (::mkdirat(folder.get(), name.c_str(), rules.newFolderMode) != 0 && errno != EEXIST) return lastError();
            names.push_front(std::move(name));
            continue;
        }
        if (!entry || ::fstat(entry.get(), &entryStatus) != 0) return lastError();
        if (S_ISLNK(entryStatus.st_mode)) {
            if (++links > kMostLinksFollowed) return errorOf(std::errc::too_many_symbolic_link_levels);
            if (!mayFollow(entryStatus, folderStatus)) return PathRefusal::PlantedLink;
            std::string target;
            if (auto error = readLink(entry, target)) return error;
            // The walk goes on through the link's text, from the link's folder or from the root.
            pushNamesInFront(target, names);
            if (target.starts_with('/')) folder = openWalkStart(target);
        } else if (lastName && goal == Goal::File) {
            return placeIn(folder, std::move(name), place);
        } else {
            folder = FileDescriptor(::openat(folder.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        }
    }
    if (!folder) return lastError();
    // No name left: the path or a link's text was "/" or empty, a folder at best.
    if (goal == Goal::File) return errorOf(std::errc::is_a_directory);
    struct stat folderStatus {};
    if (::fstat(folder.get(), &folderStatus) != 0) return lastError();
    if (auto error = checkOwner(rules, folderStatus)) return error;
    return openForReading(folder, place.folder);
}

// The file about to be replaced, if any. It must be a regular file that the
// writer may write: the kernel would let a folder's owner replace a file
// they may not write, and root replace any. A file with no write bit at
// all is read-only even for root.
std::error_code checkReplaceable(const Place& place, std::optional<struct stat>& old)
{
    struct stat status {};
    if (::fstatat(place.folder.get(), place.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? std::error_code{} : lastError();
    if (!S_ISREG(status.st_mode))
        return errorOf(S_ISDIR(status.st_mode) ? std::errc::is_a_directory : std::errc::invalid_argument);
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return errorOf(std::errc::permission_denied);
    if (::faccessat(place.folder.get(), place.name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
        return lastError();
    old = status;
    return {};
}

std::error_code syncFolder(const FileDescriptor& folder)
{
    // Some file systems cannot sync a directory and say EINVAL; nothing more can be done there.
    return ::fsync(folder.get()) != 0 && errno != EINVAL ? lastError() : std::error_code{};
}

std::error_code writeAll(int fd, std::string_view content)
{
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return lastError();
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// The replacement gets the owner, group and permissions of the file it
// replaces. A writer that may not give it that owner or group is refused
// rather than taking the file over.
std::error_code copyOwnerAndMode(int fd, const struct stat& old)
{
    struct stat own {};
    if (::fstat(fd, &own) != 0) return lastError();
    if ((own.st_uid != old.st_uid || own.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return lastError();
    // After fchown(), which may clear the set-id bits.
    return ::fchmod(fd, old.st_mode & 07777) != 0 ? lastError() : std::error_code{};
}

std::string temporaryPrefix(const std::string& name) { return "." + name + ".tmp"; }

// A uniquely named file beside the target, removed again unless renamed.
class TemporaryFile {
public:
    // Private to the writer until it has the old file's owner and mode; a
    // new file gets the usual mode less the umask.
    TemporaryFile(const Place& place, bool replacing) : place_(place)
    {
        static std::atomic<unsigned> counter{0};
        const mode_t mode = replacing ? 0600 : 0666;
        for (int attempt = 0; attempt < 100 && !fd_; ++attempt) {
            name_ = temporaryPrefix(place.name) + std::to_string(::getpid()) + "-" + std::to_string(counter++);
            fd_ = FileDescriptor(::openat(place.folder.get(), name_.c_str(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
            if (!fd_ && errno != EEXIST) break;
        }
        if (!fd_) error_ = lastError();
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (!renamed_ && !error_) ::unlinkat(place_.folder.get(), name_.c_str(), 0);
    }

    std::error_code error() const { return error_; }

    std::error_code fill(std::string_view content, const std::optional<struct stat>& old)
    {
        if (old)
            if (auto error = copyOwnerAndMode(fd_.get(), *old)) return error;
        if (auto error = writeAll(fd_.get(), content)) return error;
        if (::fsync(fd_.get()) != 0) return lastError();
        return fd_.close();
    }

    std::error_code renameOver()
    {
        const int folder = place_.folder.get();
        if (::renameat(folder, name_.c_str(), folder, place_.name.c_str()) != 0) return lastError();
        renamed_ = true;
        return {};
    }

private:
    const Place& place_;
    std::string name_;
    FileDescriptor fd_;
    bool renamed_ = false;
    std::error_code error_;
};

// A temporary is named <prefix><pid>-<n>; its writer is gone when no process has that id.
bool writerIsGone(std::string_view suffix)
{
    const auto dash = suffix.find('-');
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(suffix.data(), suffix.data() + dash, pid);
    if (error != std::errc() || end != suffix.data() + dash || pid <= 0) return false;
    return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Temporaries left by writers that were killed before their rename.
void removeOrphanedTemporaries(const Place& place)
{
    const int listing = ::dup(place.folder.get());
    if (listing < 0) return;
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::fdopendir(listing), ::closedir);
    if (!folder) {
        ::close(listing);
        return;
    }
    ::rewinddir(folder.get());
    const std::string prefix = temporaryPrefix(place.name);
    while (const dirent* entry = ::readdir(folder.get())) {
        const std::string_view name = entry->d_name;
        if (name.starts_with(prefix) && name.find('-', prefix.size()) != std::string_view::npos &&
            writerIsGone(name.substr(prefix.size())))
            ::unlinkat(place.folder.get(), entry->d_name, 0);
    }
}

}  // namespace

std::optional<std::string> readWholeFile(const fs::path& path, std::error_code& error)
{
    error.clear();
    // Without O_NONBLOCK a pipe would hold the open() until a writer comes.
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (!fd || ::fstat(fd.get(), &status) != 0) {
        error = lastError();
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        error = errorOf(S_ISDIR(status.st_mode) ? std::errc::is_a_directory : std::errc::invalid_argument);
        return std::nullopt;
    }
    std::string content;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = lastError();
            return std::nullopt;
        }
        if (got == 0) return content;
        content.append(buffer, static_cast<std::size_t>(got));
    }
}

std::error_code make_error_code(PathRefusal refusal)
{
    static const PathRefusalCategory category;
    return {static_cast<int>(refusal), category};
}

bool isTrustedOwner(uid_t owner) { return owner == 0 || owner == ::geteuid(); }

std::error_code findPlace(const fs::path& path, const PathRules& rules, Place& place)
{
    return walk(path, rules, Goal::File, place);
}

std::error_code openFolder(const fs::path& path, const PathRules& rules, FileDescriptor& folder)
{
    Place place;
    auto error = walk(path, rules, Goal::Folder, place);
    folder = std::move(place.folder);
    return error;
}

std::error_code replaceFileDurably(const fs::path& path, std::string_view content)
{
    Place place;
    if (auto error = findPlace(path, {}, place)) return error;
    std::optional<struct stat> old;
    if (auto error = checkReplaceable(place, old)) return error;
    TemporaryFile temporary(place, old.has_value());
    if (auto error = temporary.error()) return error;
    if (auto error = temporary.fill(content, old)) return error;
    if (auto error = temporary.renameOver()) return error;
    removeOrphanedTemporaries(place);
    return syncFolder(place.folder);
}

void removeFileDurably(const fs::path& path) noexcept
{
    if (::unlink(path.c_str()) != 0) return;
    const FileDescriptor folder(::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder) static_cast<void>(syncFolder(folder));
}

}  // namespace incubator
