// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/link/port_open_failure.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace incubator {
namespace {

// The group that may read and write the device, when that is not root's.
std::string groupThatMayOpen(const struct stat& node)
{
    if ((node.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP) || node.st_gid == 0) return {};
    std::vector<char> buffer(16384);
    struct group entry {};
    struct group* found = nullptr;
    if (::getgrgid_r(node.st_gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return {};
    return found->gr_name;
}

bool sameDevice(const struct stat& a, const struct stat& b)
{
    if (S_ISCHR(a.st_mode)) return S_ISCHR(b.st_mode) && a.st_rdev == b.st_rdev;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool holdsOpen(const fs::path& process, const struct stat& node)
{
    std::error_code error;
    for (fs::directory_iterator fd(process / "fd", error), end; !error && fd != end; fd.increment(error)) {
        struct stat file {};
        if (::stat(fd->path().c_str(), &file) == 0 && sameDevice(file, node)) return true;
    }
    return false;
}

// The program's name as started (its first argument), else the kernel's short name.
std::string programName(const fs::path& process)
{
    std::ifstream cmdline(process / "cmdline", std::ios::binary);
    std::string first;
    std::getline(cmdline, first, '\0');
    if (!first.empty()) return fs::path(first).filename().string();
    std::ifstream comm(process / "comm");
    std::getline(comm, first);
    return first;
}

bool isProcessId(const std::string& name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Processes whose files another user may not look at are passed over.
std::vector<std::string> holdersOf(const struct stat& node, const fs::path& processes)
{
    std::map<long, std::string> byId;
    std::error_code error;
    for (fs::directory_iterator process(processes, error), end; !error && process != end; process.increment(error)) {
        const std::string id = process->path().filename().string();
        if (isProcessId(id) && holdsOpen(process->path(), node))
            byId[std::stol(id)] = programName(process->path()) + " (PID " + id + ")";
    }
    std::vector<std::string> holders;
    std::transform(byId.begin(), byId.end(), std::back_inserter(holders), [](const auto& entry) { return entry.second; });
    return holders;
}

}  // namespace

PortOpenFailure explainPortOpenFailure(const fs::path& device, PortRefusal refusal, const std::string& systemText,
                                       const fs::path& processes)
{
    using Reason = PortOpenFailure::Reason;
    if (refusal == PortRefusal::NotFound) return {Reason::NoDevice, {}, {}, {}};
    if (refusal == PortRefusal::Other) return {Reason::Other, {}, {}, systemText};
    struct stat node {};
    if (::stat(device.c_str(), &node) != 0)  // gone meanwhile, or a folder on the way is closed
        return {errno == ENOENT || errno == ENOTDIR ? Reason::NoDevice : Reason::NoPermission, {}, {}, {}};
    if (::faccessat(AT_FDCWD, device.c_str(), R_OK | W_OK, AT_EACCESS) != 0)
        return {Reason::NoPermission, groupThatMayOpen(node), {}, {}};
    // Allowed, yet refused: another program has it locked or in exclusive use.
    return {Reason::Busy, {}, holdersOf(node, processes), {}};
}

}  // namespace incubator
