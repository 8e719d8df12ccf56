/*
 * Replaces a file in one step by way of a temporary file in the same folder, and reads or removes
 * whole files. A replacement resolves symbolic links, fills and syncs a TemporaryFile, renames it
 * over the target, clears out temporaries of dead processes and then syncs the folder. That order
 * matters, because the content has to be on disk before the name points to it. Failures travel as
 * std::error_code taken from errno, and an early return lets the TemporaryFile destructor clean
 * up.
 */
#include "settings/durable_file.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace incubator {
namespace fs = std::filesystem;
namespace {

std::error_code lastError()
{
    // Call this straight after the failing system call, since a later call may overwrite errno.
    return {errno, std::generic_category()};
}

fs::path folderOf(const fs::path& path)
{
    // A bare name such as "a.ini" has an empty parent path, which cannot be opened as a folder, so
    // "." stands for it.
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// Replacing a symbolic link would cut it; the file it names is replaced instead.
fs::path followLinks(const fs::path& path)
{
    std::error_code error;
    if (!fs::is_symlink(path, error)) return path;
    const fs::path target = fs::weakly_canonical(path, error);
    return error ? path : target;
}

std::error_code syncFolder(const fs::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return lastError();
    // Some file systems cannot sync a directory and say EINVAL; nothing more can be done there.
    const std::error_code error = ::fsync(fd) != 0 && errno != EINVAL ? lastError() : std::error_code{};
    ::close(fd);
    return error;
}

std::error_code writeAll(int fd, std::string_view content)
{
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return lastError();
        }
        // A write may accept only part of the data: of 10000 bytes with 4096 taken, the next round
        // offers the remaining 5904.
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

std::string temporaryPrefix(const fs::path& target) { return "." + target.filename().string() + ".tmp"; }

// A uniquely named file beside the target, removed again unless renamed.
class TemporaryFile {
public:
    explicit TemporaryFile(const fs::path& target)
    {
        // Shared by all instances in the process and atomic, so threads draw different numbers;
        // the process id in the name separates processes.
        static std::atomic<unsigned> counter{0};
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            path_ = folderOf(target) / (temporaryPrefix(target) + std::to_string(::getpid()) + "-" +
                                        std::to_string(counter++));
            // O_EXCL makes the open fail when the name exists, so another writer's temporary is
            // never opened or overwritten.
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            // Only a name already taken is worth another try with the next number; other errors
            // would repeat.
            if (fd_ < 0 && errno != EEXIST) break;
        }
        if (fd_ < 0) error_ = lastError();
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (fd_ >= 0) ::close(fd_);
        // With error_ set, this object created no file and path_ may name somebody else's, so it
        // must not be unlinked.
        if (!renamed_ && !error_) ::unlink(path_.c_str());
    }

    std::error_code error() const { return error_; }

    std::error_code fill(std::string_view content, const fs::path& target)
    {
        struct stat old {};
        // The mask keeps the permission, set-id and sticky bits and drops the file type. If stat
        // fails, as on a first write, the mode given at creation stays.
        if (::stat(target.c_str(), &old) == 0 && ::fchmod(fd_, old.st_mode & 07777) != 0) return lastError();
        if (auto error = writeAll(fd_, content)) return error;
        if (::fsync(fd_) != 0) return lastError();
        const int fd = fd_;
        // Cleared before closing so that the destructor cannot close the same number again, which
        // another thread may have been given meanwhile.
        fd_ = -1;
        return ::close(fd) != 0 ? lastError() : std::error_code{};
    }

    std::error_code renameOver(const fs::path& target)
    {
        if (::rename(path_.c_str(), target.c_str()) != 0) return lastError();
        renamed_ = true;
        return {};
    }

private:
    fs::path path_;
    int fd_ = -1;
    bool renamed_ = false;
    std::error_code error_;
};

// A temporary is named <prefix><pid>-<n>; its writer is gone when no process has that id.
bool writerIsGone(std::string_view suffix)
{
    const auto dash = suffix.find('-');
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(suffix.data(), suffix.data() + dash, pid);
    // The digits must reach exactly to the dash, as in "812-0". Zero and negative ids are refused
    // because kill would take them as process groups.
    if (error != std::errc() || end != suffix.data() + dash || pid <= 0) return false;
    // Signal 0 delivers nothing and only tests for existence. EPERM means the process exists under
    // another user, so only ESRCH counts as gone.
    return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Temporaries left by writers that were killed before their rename.
void removeOrphanedTemporaries(const fs::path& target)
{
    const std::string prefix = temporaryPrefix(target);
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folderOf(target), error)) {
        const std::string name = entry.path().filename().string();
        // The dash is checked first because writerIsGone uses its position without testing that
        // one was found.
        if (name.starts_with(prefix) && name.find('-', prefix.size()) != std::string::npos &&
            writerIsGone(std::string_view(name).substr(prefix.size())))
            fs::remove(entry.path(), error);
    }
}

}  // namespace

std::optional<std::string> readWholeFile(const fs::path& path, std::error_code& error)
{
    error.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = lastError();
        return std::nullopt;
    }
    std::string content;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            if (got < 0) error = lastError();
            break;
        }
        content.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    // A read error discards what was already collected, so a caller never takes a partial file for
    // a whole one.
    if (error) return std::nullopt;
    return content;
}

std::error_code replaceFileDurably(const fs::path& path, std::string_view content)
{
    const fs::path target = followLinks(path);
    TemporaryFile temporary(target);
    if (auto error = temporary.error()) return error;
    if (auto error = temporary.fill(content, target)) return error;
    if (auto error = temporary.renameOver(target)) return error;
    removeOrphanedTemporaries(target);
    // The rename changes the folder, so the folder needs its own sync for the new entry to survive
    // a power loss.
    return syncFolder(folderOf(target));
}

void removeFileDurably(const fs::path& path) noexcept
{
    if (::unlink(path.c_str()) == 0) static_cast<void>(syncFolder(folderOf(path)));
}

}  // namespace incubator
