// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/config_keys.h"

namespace incubator {

// Forwards typed keys to the IniFile calls, so that the key's type picks the integer, boolean or
// string form at compile time. The two-argument reads of numbers and texts go through the
// three-argument ones, with the key's own default as the fallback.
int read(const IniFile& ini, const IntKey& key)
{
    return read(ini, key, key.defaultValue);
}

bool read(const IniFile& ini, const BoolKey& key)
{
    return ini.readBool(key.section, key.key, key.defaultValue);
}

std::string read(const IniFile& ini, const TextKey& key)
{
    return read(ini, key, key.defaultValue);
}

int read(const IniFile& ini, const IntKey& key, int currentValue)
{
    return ini.readInteger(key.section, key.key, currentValue);
}

std::string read(const IniFile& ini, const TextKey& key, std::string_view currentValue)
{
    return ini.readString(key.section, key.key, currentValue);
}

void write(IniFile& ini, const IntKey& key, int value)
{
    ini.writeInteger(key.section, key.key, value);
}

void write(IniFile& ini, const BoolKey& key, bool value)
{
    ini.writeBool(key.section, key.key, value);
}

void write(IniFile& ini, const TextKey& key, std::string_view value)
{
    ini.writeString(key.section, key.key, value);
}

std::filesystem::path configurationPath(const std::filesystem::path& executable,
                                        const std::optional<std::filesystem::path>& override)
{
    if (override) return *override;
    // replace_extension() changes the path in place, so it works on a copy: monitor.exe and
    // monitor both give monitor.ini.
    std::filesystem::path path = executable;
    return path.replace_extension(".ini");
}

}  // namespace incubator
