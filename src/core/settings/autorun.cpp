// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/autorun.h"

#include "core/common/durable_file.h"

#include <cstdlib>

namespace incubator {
namespace fs = std::filesystem;
namespace {

// Writes, reads and removes one desktop file in the user's autostart folder. That file is the only
// state: writeAutorun() stores the escaped command from autorunCommand(), and autorunIsOn() reads
// the Exec value back raw and compares it with a freshly built command. Nothing undoes the
// escaping, so after a change to autorunCommand() an existing entry counts as off wherever the two
// texts differ.
constexpr std::string_view kEntryName = "incubator-monitor.desktop";
constexpr std::string_view kGroupHeader = "[Desktop Entry]";
constexpr std::string_view kExecKey = "Exec";

std::string_view environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    // An unset variable reads as empty, since a string_view must not be built from a null pointer.
    return value ? value : "";
}

std::string_view trimBlanks(std::string_view text)
{
    // The carriage return counts as a blank, so a file with CR LF line ends parses alike.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The value of `key` in the [Desktop Entry] group; keys are case-sensitive there.
std::string desktopEntryValue(std::string_view text, std::string_view key)
{
    bool inGroup = false;
    while (!text.empty()) {
        const auto end = std::min(text.find('\n'), text.size());
        const std::string_view line = trimBlanks(text.substr(0, end));
        // On a last line without a line break end + 1 lies past the size, which remove_prefix does
        // not allow, hence the clamp.
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.starts_with('[')) {
            // Any other group header switches the search off, so an Exec key of another group is
            // not taken.
            inGroup = line == kGroupHeader;
            continue;
        }
        const auto equals = line.find('=');
        if (inGroup && equals != std::string_view::npos && trimBlanks(line.substr(0, equals)) == key)
            return std::string(trimBlanks(line.substr(equals + 1)));
    }
    return {};
}

std::string entryText(const fs::path& executable)
{
    return std::string(kGroupHeader) + "\nType=Application\nName=Инкубатор\n" + std::string(kExecKey) + "=" +
           autorunCommand(executable) + "\n";
}

}  // namespace

AutorunWriteError::AutorunWriteError(const fs::path& entry) : std::runtime_error("Failed to create key " + entry.string())
{
}

fs::path autorunEntryPath(std::string_view xdgConfigHome, std::string_view home)
{
    // An empty path is not absolute, so this one test covers the empty and the relative value.
    const fs::path configHome = fs::path(xdgConfigHome).is_absolute() ? fs::path(xdgConfigHome) : fs::path(home) / ".config";
    return configHome / "autostart" / kEntryName;
}

fs::path autorunEntryPath()
{
    return autorunEntryPath(environmentValue("XDG_CONFIG_HOME"), environmentValue("HOME"));
}

std::string autorunCommand(const fs::path& executable)
{
    // Inside quotes the Exec syntax escapes " ` $ \ with a backslash, and the
    // string syntax of the file doubles every backslash again; % starts a field code.
    std::string command = "\"";
    for (const char c : executable.string()) {
        // In the file a $ comes out as \\$, a backslash as four (three added here and itself), and
        // 50% as 50%%.
        if (c == '"' || c == '`' || c == '$') command += "\\\\";
        if (c == '\\') command += "\\\\\\";
        if (c == '%') command += '%';
        command += c;
    }
    return command + "\"";
}

std::string readAutorun(const fs::path& entry)
{
    std::error_code error;
    const auto text = readWholeFile(entry, error);
    return text ? desktopEntryValue(*text, kExecKey) : std::string();
}

void writeAutorun(const fs::path& executable, const fs::path& entry)
{
    std::error_code error;
    fs::create_directories(entry.parent_path(), error);
    // When the folder cannot be made, the write is not tried; a folder that already exists is no
    // error.
    if (error || replaceFileDurably(entry, entryText(executable))) throw AutorunWriteError(entry);
}

void deleteAutorun(const fs::path& entry) noexcept
{
    removeFileDurably(entry);
}

bool autorunIsOn(const fs::path& executable, const fs::path& entry)
{
    // A missing entry reads as empty, which never equals a command, as that holds at least its two
    // quotes.
    return readAutorun(entry) == autorunCommand(executable);
}

}  // namespace incubator
