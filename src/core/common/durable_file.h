// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole-file reads, crash-safe whole-file replacement, and the walk along a
// path that refuses what another user may have planted on it.

#include "core/common/file_descriptor.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

#include <sys/types.h>

namespace incubator {

// Why a walk along a path refused it.
enum class PathRefusal {
    PlantedLink = 1,  // another user's link in a sticky world-writable folder
    OtherUsersEntry,  // a folder on the way, or the file, belongs to another user
};
std::error_code make_error_code(PathRefusal refusal);

// Root's and this user's files and folders: nobody else may have put or swapped anything in them.
bool isTrustedOwner(uid_t owner);

// Which missing folders a walk makes itself.
enum class MissingFolders { Refused, LastMade, AllMade };

// How a path is walked, name by name as the kernel would. A symbolic link
// (at most 40 in a row) is followed only where the kernel's protected-links
// rule would follow it: in a sticky world-writable folder only links of the
// walker or of the folder's owner.
struct PathRules {
    // Every folder the walk passes through, and the folder it ends in,
    // belongs to root or to this user. A file at the end is the caller's to
    // check, on the descriptor it opens.
    bool trustedOwnersOnly = false;
    MissingFolders missingFolders = MissingFolders::Refused;
    mode_t newFolderMode = 0777;  // less the umask
};

// A name in a folder held open (for reading, so that it can be synced): every
// step after the walk acts on this folder, even if a link on the way changes.
struct Place {
    FileDescriptor folder;
    std::string name;
};

// The folder that holds what `path` names, links in it followed by the
// rules, the last one included; `name` may be missing in it. Missing folders
// on the way are made only with MissingFolders::AllMade.
[[nodiscard]] std::error_code findPlace(const std::filesystem::path& path, const PathRules& rules, Place& place);

// The folder `path` names, walked by the rules; an empty path is the current folder.
[[nodiscard]] std::error_code openFolder(const std::filesystem::path& path, const PathRules& rules,
                                         FileDescriptor& folder);

// The bytes of a regular file, or nothing with `error` set when it cannot be
// read or is not a regular file (a pipe or a device is never waited on).
std::optional<std::string> readWholeFile(const std::filesystem::path& path, std::error_code& error);

// Replaces the file by one holding `content`: a temporary file beside it is
// written and synced, given the old file's owner, group and permissions,
// renamed over it, and the folder is synced. A crash or power loss at any
// moment leaves the old or the new file complete; a kill between creating
// and renaming can leave a hidden "*.tmp*" file beside it.
// Symbolic links are followed, their target replaced and the link kept, as
// findPlace() follows them.
// Refused, with the file untouched: such a planted link, an existing file
// that is not a regular file, that the writer may not write or that has no
// write bit at all (even for root), and a file whose owner or group the
// writer may not give the replacement.
// Returns the first error met, none on success.
[[nodiscard]] std::error_code replaceFileDurably(const std::filesystem::path& path, std::string_view content);

// Removes the file and syncs its folder; failures are ignored.
void removeFileDurably(const std::filesystem::path& path) noexcept;

}  // namespace incubator

template <>
struct std::is_error_code_enum<incubator::PathRefusal> : std::true_type {};
