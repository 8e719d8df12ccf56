// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An open file descriptor that closes itself: the durable writes, the day
// files and the simulator's line hold their descriptors in one.

#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace incubator {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        std::swap(fd_, other.fd_);
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Closes now, for callers that must see the error of close().
    std::error_code close()
    {
        const int fd = std::exchange(fd_, -1);
        return ::close(fd) != 0 ? std::error_code(errno, std::generic_category()) : std::error_code{};
    }

private:
    int fd_;
};

}  // namespace incubator
