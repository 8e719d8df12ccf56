// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/ini_file.h"

#include "core/common/durable_file.h"
#include "core/common/text_encoding.h"

#include <charconv>
#include <cstdint>

namespace incubator {
namespace {

// Reads and writes the keys of one INI file, converting between typed values and text. Reads use
// the document parsed at construction. The single-key writers all end in writeEntries, which reads
// the file again, sets the entries, replaces the file and only then adopts the new document for
// later reads. Bytes that are not valid UTF-8 are converted from Windows-1251 before parsing, and
// a later write stores the converted text.
IniDocument documentFromBytes(const std::string& bytes)
{
    return IniDocument::parse(isValidUtf8(bytes) ? bytes : windows1251ToUtf8(bytes));
}

IniDocument readDocument(const std::filesystem::path& path, std::error_code& error)
{
    const auto bytes = readWholeFile(path, error);
    return bytes ? documentFromBytes(*bytes) : IniDocument{};
}

// For a write the old content must be known: only a file that does not exist may read as empty.
IniDocument readDocumentForWrite(const std::filesystem::path& path)
{
    std::error_code error;
    const auto bytes = readWholeFile(path, error);
    if (bytes) return documentFromBytes(*bytes);
    // Taking any other failure as empty would replace the file with the new entries alone and lose
    // its other keys.
    if (error == std::errc::no_such_file_or_directory) return {};
    throw IniWriteError(path);
}

void checkEntry(const IniEntry& entry)
{
    if (!IniDocument::canHold(entry.section, entry.key, entry.value))
        throw std::invalid_argument("INI name or value that the file syntax cannot hold: [" + entry.section + "] " +
                                    entry.key);
}

std::string_view trimBlanks(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

template <typename T>
std::optional<T> parseWhole(std::string_view digits, int base)
{
    T value{};
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    // from_chars stops at the first character it cannot use, so the `end` check is what rejects
    // "12ab". Empty text fails through `error`.
    if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

}  // namespace

IniWriteError::IniWriteError(const std::filesystem::path& path)
    : std::runtime_error("Unable to write to " + path.string())
{
}

// readDocument is given the member path_, because the parameter has been moved from by then.
IniFile::IniFile(std::filesystem::path path) : path_(std::move(path)), document_(readDocument(path_, readError_))
{
}

int IniFile::readInteger(std::string_view section, std::string_view key, int def) const
{
    const auto text = document_.find(section, key);
    // The default covers both a missing key and text that is no integer or does not fit, such as
    // "99999999999".
    return text ? parseProfileInteger(*text).value_or(def) : def;
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool def) const
{
    // Any integer but 0 is true. A word such as "yes" is no integer and gives `def`.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

std::string IniFile::readString(std::string_view section, std::string_view key, std::string_view def) const
{
    // The cut applies to `def` as well as to a stored value.
    return std::string(firstCharacters(document_.find(section, key).value_or(def), kMaxTextLength));
}

std::optional<std::string> IniFile::readString(std::string_view section, std::string_view key) const
{
    const auto text = document_.find(section, key);
    if (!text) return std::nullopt;
    return std::string(firstCharacters(*text, kMaxTextLength));
}

void IniFile::writeInteger(std::string_view section, std::string_view key, int value)
{
    writeString(section, key, integerText(value));
}

void IniFile::writeBool(std::string_view section, std::string_view key, bool value)
{
    writeString(section, key, booleanText(value));
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value)
{
    const IniEntry entry{std::string(section), std::string(key), std::string(value)};
    writeEntries({&entry, 1});
}

void IniFile::writeEntries(std::span<const IniEntry> entries)
{
    // All entries are checked before the file is read, so one bad entry leaves the file untouched.
    for (const IniEntry& entry : entries) checkEntry(entry);
    IniDocument current = readDocumentForWrite(path_);
    for (const IniEntry& entry : entries) current.set(entry.section, entry.key, entry.value);
    if (replaceFileDurably(path_, current.text())) throw IniWriteError(path_);
    // Reached only after the replacement succeeded: when a write throws, reads keep giving the
    // earlier values. Afterwards they also show what others had written to the file.
    document_ = std::move(current);
}

std::optional<int> parseProfileInteger(std::string_view text)
{
    text = trimBlanks(text);
    // A bare "0x" fails the size check and falls through to the decimal parse, which rejects it at
    // the "x".
    if (text.size() > 2 && (text.starts_with("0x") || text.starts_with("0X"))) {
        // 64 bits leave room to see a value beyond the limit, such as 0x100000000. 0xFFFFFFFE
        // passes as 4294967294 and the casts make it -2.
        const auto word = parseWhole<std::uint64_t>(text.substr(2), 16);
        if (!word || *word > 0xFFFFFFFFu) return std::nullopt;
        return static_cast<int>(static_cast<std::uint32_t>(*word));
    }
    // from_chars takes no "+"; the profile functions do.
    if (text.starts_with('+') && text.size() > 1 && text[1] != '-') text.remove_prefix(1);
    // "+-5" still has its "+" here and is rejected; with the sign removed it would read as -5.
    return parseWhole<int>(text, 10);
}

std::string integerText(int value)
{
    return std::to_string(value);
}

std::string booleanText(bool value)
{
    return value ? "1" : "0";
}

}  // namespace incubator
