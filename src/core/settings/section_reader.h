// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings/config_keys.h"
#include "core/settings/ini_file.h"

#include <optional>
#include <string>
#include <vector>

namespace incubator {

// Reads a section's keys one by one. An absent key takes its default; a
// value that does not read or lies out of range is refused: its key is
// kept in `refused` and the default taken.
class SectionReader {
public:
    SectionReader(const IniFile& ini, std::vector<std::string>& refused) : ini_(ini), refused_(refused) {}

    // The key's whole number within [low, high]; `byDefault` when absent or refused.
    int number(const IntKey& key, int low, int high, int byDefault);
    int number(const IntKey& key, int low, int high) { return number(key, low, high, key.defaultValue); }
    bool flag(const BoolKey& key);
    std::optional<std::string> text(const TextKey& key) const { return ini_.readString(key.section, key.key); }
    void refuse(const char* key) { refused_.emplace_back(key); }

private:
    const IniFile& ini_;
    std::vector<std::string>& refused_;
};

// The status text and event line naming a section's refused keys.
std::string refusedKeysText(const char* section, const std::vector<std::string>& keys);

}  // namespace incubator
