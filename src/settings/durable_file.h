#pragma once
// Whole-file reads and crash-safe whole-file replacement.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace incubator {

// The bytes of a regular file, or nothing with `error` set when it cannot be
// read or is not a regular file (a pipe or a device is never waited on).
std::optional<std::string> readWholeFile(const std::filesystem::path& path, std::error_code& error);

// Replaces the file by one holding `content`: a temporary file beside it is
// written and synced, given the old file's owner, group and permissions,
// renamed over it, and the folder is synced. A crash or power loss at any
// moment leaves the old or the new file complete; a kill between creating
// and renaming can leave a hidden "*.tmp*" file beside it.
// Symbolic links (at most 40 in a row) are followed, their target replaced
// and the link kept, only where the kernel's protected-links rule would
// follow them: in a sticky world-writable folder only links of the writer
// or of the folder's owner.
// Refused, with the file untouched: such a planted link, an existing file
// that is not a regular file, that the writer may not write or that has no
// write bit at all (even for root), and a file whose owner or group the
// writer may not give the replacement.
// Returns the first error met, none on success.
[[nodiscard]] std::error_code replaceFileDurably(const std::filesystem::path& path, std::string_view content);

// Removes the file and syncs its folder; failures are ignored.
void removeFileDurably(const std::filesystem::path& path) noexcept;

}  // namespace incubator
