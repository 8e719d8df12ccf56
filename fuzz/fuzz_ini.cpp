// SPDX-License-Identifier: GPL-3.0-or-later
// The INI reader and writer under arbitrary files and names.
//
// The input is a file's text, then keys to set (section, key, value) and
// keys to look at. Parsing never fails; writing the parsed text and parsing
// it again changes nothing; after the keys are set, the written text reads
// back every key as set (as the profile functions return values: blanks
// trimmed, one pair of quotes removed) and every other key as before.
// The text conversions the reader relies on are checked on the way.

#include "core/common/text_encoding.h"
#include "core/settings/ini_document.h"
#include "fuzz_check.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace incubator;

using Name = std::pair<std::string, std::string>;  // section and key as the file compares them

std::string_view trimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::string folded(std::string_view text)
{
    std::string out(trimBlanks(text));
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

Name nameOf(std::string_view section, std::string_view key)
{
    return {folded(section), folded(key)};
}

// What a value reads back as.
std::string readForm(std::string_view value)
{
    value = trimBlanks(value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

std::optional<std::string> lookUp(const IniDocument& document, const std::string& section, const std::string& key)
{
    const auto value = document.find(section, key);
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

void checkTextConversions(const std::string& text)
{
    if (!isValidUtf8(text)) FUZZ_CHECK(isValidUtf8(windows1251ToUtf8(text)));
    for (const std::size_t count : {std::size_t{1}, std::size_t{8}, std::size_t{2047}}) {
        const std::string_view prefix = firstCharacters(text, count);
        FUZZ_CHECK(std::string_view(text).starts_with(prefix));
        FUZZ_CHECK(prefix.size() <= 4 * count);
        FUZZ_CHECK(prefix.size() == text.size() || prefix.size() >= count);
        // A prefix of valid text is valid: no sequence was split.
        if (isValidUtf8(text)) FUZZ_CHECK(isValidUtf8(prefix));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string text = input.ConsumeRandomLengthString(4096);
    checkTextConversions(text);

    IniDocument document = IniDocument::parse(text);
    const std::string rewritten = document.text();
    FUZZ_CHECK(IniDocument::parse(rewritten).text() == rewritten);

    std::vector<std::pair<std::string, std::string>> probes;
    for (int i = 0; i < 4 && input.remaining_bytes() > 0; ++i) {
        std::string section = input.ConsumeRandomLengthString(16);
        probes.emplace_back(std::move(section), input.ConsumeRandomLengthString(16));
    }
    std::vector<std::optional<std::string>> probedBefore;
    for (const auto& [section, key] : probes) probedBefore.push_back(lookUp(document, section, key));

    std::map<Name, std::pair<std::pair<std::string, std::string>, std::string>> set;  // the last value of each name
    while (input.remaining_bytes() > 0 && set.size() < 8) {
        const std::string section = input.ConsumeRandomLengthString(16);
        const std::string key = input.ConsumeRandomLengthString(16);
        const std::string value = input.ConsumeRandomLengthString(64);
        if (!IniDocument::canHold(section, key, value)) continue;
        document.set(section, key, value);
        FUZZ_CHECK(lookUp(document, section, key) == readForm(value));
        set[nameOf(section, key)] = {{section, key}, value};
    }

    const std::string written = document.text();
    const IniDocument reread = IniDocument::parse(written);
    FUZZ_CHECK(reread.text() == written);
    for (const auto& [name, entry] : set) {
        const auto& [where, value] = entry;
        FUZZ_CHECK(lookUp(reread, where.first, where.second) == readForm(value));
    }
    for (std::size_t i = 0; i < probes.size(); ++i) {
        const auto& [section, key] = probes[i];
        if (!set.contains(nameOf(section, key))) FUZZ_CHECK(lookUp(reread, section, key) == probedBefore[i]);
    }
    return 0;
}
