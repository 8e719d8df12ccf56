#pragma once
// Whole-file reads and crash-safe whole-file replacement.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace incubator {

// The file's bytes, or nothing with `error` set when it cannot be read.
std::optional<std::string> readWholeFile(const std::filesystem::path& path, std::error_code& error);

// Replaces the file (through a symbolic link, its target) by one holding
// `content`: a temporary file beside it is written and synced, given the old
// file's permissions, renamed over it, and the folder is synced. A crash or
// power loss at any moment leaves the old or the new file complete; a kill
// between creating and renaming can leave a hidden "*.tmp*" file beside it.
// Returns the first error met, none on success.
[[nodiscard]] std::error_code replaceFileDurably(const std::filesystem::path& path, std::string_view content);

// Removes the file and syncs its folder; failures are ignored.
void removeFileDurably(const std::filesystem::path& path) noexcept;

}  // namespace incubator
