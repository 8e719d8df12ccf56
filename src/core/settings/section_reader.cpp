// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/section_reader.h"

namespace incubator {

// Reads whole numbers and flags from the settings file without failing the caller. Absent text
// gives the default silently, while text that does not parse or lies out of range also has its key
// recorded through refuse. The recorded names later become one message.
int SectionReader::number(const IntKey& key, int low, int high, int byDefault)
{
    const auto text = ini_.readString(key.section, key.key);
    if (!text) return byDefault;
    const auto value = parseProfileInteger(*text);
    if (value && *value >= low && *value <= high) return *value;
    refuse(key.key);
    return byDefault;
}

bool SectionReader::flag(const BoolKey& key)
{
    // A flag is a number limited to 0 and 1, so a stored 2 is refused.
    const int byDefault = key.defaultValue ? 1 : 0;
    return number(IntKey{key.section, key.key, byDefault}, 0, 1) != 0;
}

std::string refusedKeysText(const char* section, const std::vector<std::string>& keys)
{
    std::string list;
    for (const std::string& key : keys) list += (list.empty() ? "" : ", ") + key;
    const std::string where = std::string(" раздела [") + section + "] из файла настроек ";
    if (keys.size() == 1) return "Значение " + list + where + "не подходит, взято значение по умолчанию";
    return "Значения " + list + where + "не подходят, взяты значения по умолчанию";
}

}  // namespace incubator
