// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text of an INI file as the Windows profile functions see it: "[name]"
// section lines and "key=value" lines, names compared without regard to
// (ASCII) case, blanks around names and values ignored, the first of
// duplicate keys winning. Every line is kept as written, so rewriting the
// text changes nothing but the values set.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace incubator {

class IniDocument {
public:
    // Parses UTF-8 text with LF or CR LF line ends; a byte-order mark is kept aside.
    static IniDocument parse(std::string_view text);

    // The value of `key` in `section` as the profile functions return it:
    // blanks trimmed and one pair of enclosing quotes (' or ") removed.
    std::optional<std::string_view> find(std::string_view section, std::string_view key) const;

    // True when a "key=value" line in "[section]" reads back as this key:
    // no line breaks, no "]" in the section, a key not empty, without "=",
    // not starting with ";" (a comment) or "[" (a section line).
    static bool canHold(std::string_view section, std::string_view key, std::string_view value);

    // Replaces the value of an existing key in place; otherwise adds the key
    // after the last key of its section, or the section at the end. The
    // names and value must be ones the file can hold (canHold).
    void set(std::string_view section, std::string_view key, std::string_view value);

    // The text again. Every parsed line keeps its own line end; added lines
    // and a last line that had none get the file's: LF when the first line
    // of the parsed text ended so, else CR LF (the Windows line end, also
    // for a new file). A last line that ends in CR without LF gets CR LF.
    std::string text() const;

private:
    enum class LineKind { Other, Section, Key };
    struct Line {
        std::string text;
        LineKind kind = LineKind::Other;
        std::string foldedName;  // section or key name in lower case
        std::string end;         // as parsed; empty: the file's line end
    };
    struct Place {
        std::optional<std::size_t> keyLine;
        std::optional<std::size_t> insertAfter;  // last line of the first matching section
    };

    static Line parseLine(std::string text);
    Place locate(std::string_view section, std::string_view key) const;
    void insertLine(std::size_t at, std::string text);

    std::vector<Line> lines_;
    bool crlf_ = true;
    bool byteOrderMark_ = false;
};

}  // namespace incubator
