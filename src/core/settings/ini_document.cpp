// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/ini_document.h"

#include <algorithm>

namespace incubator {
namespace {

// Turns INI text into a list of labelled lines, finds and changes values in it, and joins the
// lines into text again. parse labels each line through parseLine, and locate walks those labels
// for both find and set, so reading and writing settle on the same key. Names are stored in lower
// case and locate folds the wanted names the same way, while the line's own text keeps its
// spelling.
constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view trim(std::string_view text)
{
    const auto first = text.find_first_not_of(kBlanks);
    // For blanks only, `first` is npos, and substr from there would throw.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string foldCase(std::string_view text)
{
    std::string folded(text);
    // Only the bytes A to Z change, so multi-byte UTF-8 characters stay whole and the locale has
    // no say.
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return folded;
}

std::string_view unquote(std::string_view value)
{
    // The size check keeps a lone quote, which is both front and back, from passing as a pair.
    // Only one pair goes: ""a"" becomes "a" with its inner quotes.
    const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
    return quoted ? value.substr(1, value.size() - 2) : value;
}

}  // namespace

IniDocument IniDocument::parse(std::string_view text)
{
    IniDocument document;
    // The mark must go before the lines are parsed, or a first line "[name]" would not start with
    // "[" and its section would be lost.
    if (text.starts_with(kByteOrderMark)) {
        document.byteOrderMark_ = true;
        text.remove_prefix(kByteOrderMark.size());
    }
    const auto firstEnd = text.find('\n');
    // `firstEnd > 0` guards the look at the character before the LF: a text that starts with LF
    // has none, and counts as an LF file.
    document.crlf_ = firstEnd == std::string_view::npos || (firstEnd > 0 && text[firstEnd - 1] == '\r');
    while (!text.empty()) {
        const auto newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        const bool crBefore = line.ends_with('\r');
        if (crBefore) line.remove_suffix(1);
        document.lines_.push_back(parseLine(std::string(line)));
        // A CR at the very end is a CR LF that lacks its LF: it gets it. A
        // line end of the file's (LF) would make a CR LF of the line's last CR.
        if (crBefore) document.lines_.back().end = "\r\n";
        else if (newline != std::string_view::npos) document.lines_.back().end = "\n";
        // Without std::min, npos + 1 would wrap to 0 on a last line without LF, and the loop would
        // never end. For "a\nbc" the first pass removes 2 characters, the second min(npos, 1) + 1
        // = 2, which empties the text.
        text.remove_prefix(std::min(newline, text.size() - 1) + 1);
    }
    return document;
}

IniDocument::Line IniDocument::parseLine(std::string text)
{
    Line line{std::move(text), LineKind::Other, {}, {}};
    // `content` is a view into line.text, so the text is moved into the line first and must not
    // change while the view is in use.
    const std::string_view content = trim(line.text);
    if (content.starts_with('[')) {
        // The last "]" closes the name, and what follows it is ignored. A line with "[" but no "]"
        // stays Other, even if it contains "=".
        const auto close = content.rfind(']');
        if (close != std::string_view::npos) {
            line.kind = LineKind::Section;
            line.foldedName = foldCase(trim(content.substr(1, close - 1)));
        }
        return line;
    }
    const auto equals = content.find('=');
    if (content.starts_with(';') || equals == std::string_view::npos) return line;
    const std::string_view name = trim(content.substr(0, equals));
    if (!name.empty()) {
        line.kind = LineKind::Key;
        line.foldedName = foldCase(name);
    }
    return line;
}

IniDocument::Place IniDocument::locate(std::string_view section, std::string_view key) const
{
    const std::string wantedSection = foldCase(trim(section));
    const std::string wantedKey = foldCase(trim(key));
    Place place;
    bool inSection = false;
    bool inFirstSection = false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.kind == LineKind::Section) {
            inSection = line.foldedName == wantedSection;
            inFirstSection = inSection && !place.insertAfter;
            if (inFirstSection) place.insertAfter = i;
        } else if (inSection && line.kind == LineKind::Key) {
            if (line.foldedName == wantedKey) {
                place.keyLine = i;
                return place;
            }
            if (inFirstSection) place.insertAfter = i;
        }
    }
    return place;
}

std::optional<std::string_view> IniDocument::find(std::string_view section, std::string_view key) const
{
    const Place place = locate(section, key);
    if (!place.keyLine) return std::nullopt;
    const std::string_view line = lines_[*place.keyLine].text;
    // A Key line has an "=", and the first one divides it as in parseLine: "a=b=c" gives "b=c".
    // The result is a view into lines_, so it must not be kept across a change of the document.
    return unquote(trim(line.substr(line.find('=') + 1)));
}

bool IniDocument::canHold(std::string_view section, std::string_view key, std::string_view value)
{
    const auto holdsLineBreak = [](std::string_view text) {
        return text.find_first_of("\r\n") != std::string_view::npos;
    };
    // Trimmed because parseLine trims before it looks at the first character: " ;x" would read
    // back as a comment.
    const std::string_view name = trim(key);
    return !holdsLineBreak(section) && !holdsLineBreak(key) && !holdsLineBreak(value) &&
           section.find(']') == std::string_view::npos && !name.empty() && key.find('=') == std::string_view::npos &&
           !name.starts_with(';') && !name.starts_with('[');
}

void IniDocument::set(std::string_view section, std::string_view key, std::string_view value)
{
    const Place place = locate(section, key);
    if (place.keyLine) {
        // Keep the key's own spelling and the blanks around "=".
        std::string& text = lines_[*place.keyLine].text;
        const auto equals = text.find('=');
        // When nothing but blanks follows "=", the search gives npos and the value goes at the
        // line's end. "Key = 5" set to 7 becomes "Key = 7"; old quotes and trailing blanks go with
        // the old value.
        const auto valueStart = std::min(text.find_first_not_of(kBlanks, equals + 1), text.size());
        text.replace(valueStart, std::string::npos, value);
        return;
    }
    const std::string keyLine = std::string(key) + "=" + std::string(value);
    if (place.insertAfter) {
        insertLine(*place.insertAfter + 1, keyLine);
        return;
    }
    // A blank line sets the new section apart, unless the document is empty or already ends with
    // one.
    if (!lines_.empty() && !trim(lines_.back().text).empty()) insertLine(lines_.size(), "");
    insertLine(lines_.size(), "[" + std::string(section) + "]");
    insertLine(lines_.size(), keyLine);
}

void IniDocument::insertLine(std::size_t at, std::string text)
{
    // Going through parseLine gives the new line its kind and folded name, so the next locate sees
    // it; its empty `end` makes text() use the file's line end.
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), parseLine(std::move(text)));
}

std::string IniDocument::text() const
{
    const std::string_view lineEnd = crlf_ ? "\r\n" : "\n";
    std::string out(byteOrderMark_ ? kByteOrderMark : "");
    for (const Line& line : lines_) {
        out += line.text;
        out += line.end.empty() ? lineEnd : std::string_view(line.end);
    }
    return out;
}

}  // namespace incubator
