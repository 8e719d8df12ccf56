// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Starting the program at logon. The Windows version keeps a machine-wide
// "Run" registry value; here it is an XDG autostart entry of the user,
// incubator-monitor.desktop, whose Exec line plays the value's data: the
// executable's full path in double quotes and nothing else.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace incubator {

// A refused write of the entry; what() is "Failed to create key <entry path>".
class AutorunWriteError : public std::runtime_error {
public:
    explicit AutorunWriteError(const std::filesystem::path& entry);
};

// The entry's path: `xdgConfigHome`/autostart/incubator-monitor.desktop, or
// `home`/.config/autostart/... when `xdgConfigHome` is empty or relative
// (as the XDG rules say).
std::filesystem::path autorunEntryPath(std::string_view xdgConfigHome, std::string_view home);
// The same from $XDG_CONFIG_HOME and $HOME.
std::filesystem::path autorunEntryPath();

// The Exec value that starts `executable`: its path in double quotes, with
// the characters the desktop-entry syntax reserves escaped.
std::string autorunCommand(const std::filesystem::path& executable);

// The entry's Exec value; empty when the entry is missing or unreadable.
std::string readAutorun(const std::filesystem::path& entry = autorunEntryPath());

// Creates or replaces the entry (and its folder) so that it starts
// `executable`; durable on return. Throws AutorunWriteError when refused.
void writeAutorun(const std::filesystem::path& executable, const std::filesystem::path& entry = autorunEntryPath());

// Removes the entry whatever it holds; failures are silent.
void deleteAutorun(const std::filesystem::path& entry = autorunEntryPath()) noexcept;

// On only when the entry starts exactly this executable (a case-sensitive
// comparison): an entry left by a copy at another path counts as off.
bool autorunIsOn(const std::filesystem::path& executable, const std::filesystem::path& entry = autorunEntryPath());

}  // namespace incubator
