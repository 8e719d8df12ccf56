// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One INI file read and written key by key, with the Windows profile
// semantics the configuration was made for. The file is parsed once per
// object; every write parses the file afresh (another handler may have
// written it since) and replaces it durably before returning.

#include "core/settings/ini_document.h"

#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace incubator {

// A write the system refused; what() is "Unable to write to <path>".
class IniWriteError : public std::runtime_error {
public:
    explicit IniWriteError(const std::filesystem::path& path);
};

// One key's new value as text, for writing several keys at once.
struct IniEntry {
    std::string section;
    std::string key;
    std::string value;

    bool operator==(const IniEntry&) const = default;
};

class IniFile {
public:
    // Texts longer than this many characters are cut when read.
    static constexpr std::size_t kMaxTextLength = 2047;

    // A file that is missing or cannot be read reads as empty. A file that
    // is not valid UTF-8 is taken as Windows-1251.
    explicit IniFile(std::filesystem::path path);

    const std::filesystem::path& path() const { return path_; }
    // Why the file read as empty when this object was made: missing, a
    // folder, unreadable; none when it was read.
    std::error_code readError() const { return readError_; }

    // Reads never fail: a missing key or an invalid value gives `def`.
    int readInteger(std::string_view section, std::string_view key, int def) const;
    bool readBool(std::string_view section, std::string_view key, bool def) const;
    std::string readString(std::string_view section, std::string_view key, std::string_view def) const;
    // Nothing when the key is missing, for callers that keep their current value then.
    std::optional<std::string> readString(std::string_view section, std::string_view key) const;

    // Each write creates the file, section or key as needed and is on disk
    // on return; throws IniWriteError when refused. Names and values the
    // file cannot hold (IniDocument::canHold) throw std::invalid_argument.
    void writeInteger(std::string_view section, std::string_view key, int value);
    void writeBool(std::string_view section, std::string_view key, bool value);
    void writeString(std::string_view section, std::string_view key, std::string_view value);
    // Several keys in one replacement of the file: all of them or none reach the disk.
    void writeEntries(std::span<const IniEntry> entries);

private:
    std::filesystem::path path_;
    std::error_code readError_;  // before document_, which the reading fills
    IniDocument document_;
};

// An integer as the profile functions read it: decimal with an optional
// sign, or "0x"/"0X" and hexadecimal digits up to 0xFFFFFFFF, taken as a
// 32-bit two's complement word (0xFFFFFFFF is -1). Blanks around it are allowed.
std::optional<int> parseProfileInteger(std::string_view text);

// The value forms the file uses: decimal integers, booleans as "1"/"0".
std::string integerText(int value);
std::string booleanText(bool value);

}  // namespace incubator
