#include "history/day_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace incubator {
namespace {

// Appends all of `text` and syncs; on failure cuts the file back to its old size.
bool appendDurably(const std::filesystem::path& path, const std::string& text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat before {};
    bool ok = ::fstat(fd, &before) == 0;
    for (std::size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n > 0) done += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EINTR) continue;
        else ok = false;
    }
    ok = ok && ::fsync(fd) == 0;
    if (!ok && before.st_size >= 0) (void)::ftruncate(fd, before.st_size);
    ::close(fd);
    return ok;
}

bool createEmptyFile(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return errno == EEXIST;
    ::close(fd);
    return true;
}

}  // namespace

std::filesystem::path dayFilePath(const std::filesystem::path& logFolder, const LocalDateTime& today)
{
    char name[32];
    std::snprintf(name, sizeof name, "%04d-%02d-%02d.txt", today.year, today.month, today.day);
    return logFolder / name;
}

FlushResult flushPendingLog(const std::filesystem::path& logFolder, const LocalDateTime& today, std::string& pending)
{
    FlushResult result;
    const auto path = dayFilePath(logFolder, today);
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        if (error) return result;
        std::filesystem::create_directory(logFolder, error);
        if (error || !createEmptyFile(path)) return result;
        result.dayFileCreated = true;
    }
    if (!pending.empty() && !appendDurably(path, pending)) return result;
    pending.clear();
    result.written = true;
    return result;
}

}  // namespace incubator
