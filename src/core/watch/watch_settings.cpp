// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/watch/watch_settings.h"

#include "core/common/decimal_text.h"
#include "core/settings/config_keys.h"

#include <cmath>

namespace incubator {
namespace {

// Reads the keys one by one, keeping the names of those refused.
class WatchReader {
public:
    WatchReader(const IniFile& ini, std::vector<std::string>& refused) : ini_(ini), refused_(refused) {}

    int number(const IntKey& key, int low, int high)
    {
        const auto text = ini_.readString(key.section, key.key);
        if (!text) return key.defaultValue;
        const auto value = parseProfileInteger(*text);
        if (value && *value >= low && *value <= high) return *value;
        refused_.emplace_back(key.key);
        return key.defaultValue;
    }
    bool flag(const BoolKey& key) { return number({key.section, key.key, key.defaultValue ? 1 : 0}, 0, 1) != 0; }
    int rise(const TextKey& key)
    {
        const auto text = ini_.readString(key.section, key.key);
        const int byDefault = *parseHeaterRise(key.defaultValue);
        if (!text) return byDefault;
        if (const auto tenths = parseHeaterRise(*text)) return *tenths;
        refused_.emplace_back(key.key);
        return byDefault;
    }

private:
    const IniFile& ini_;
    std::vector<std::string>& refused_;
};

}  // namespace

StoredWatch readWatchSettings(const IniFile& ini)
{
    StoredWatch stored;
    WatchSettings& watch = stored.settings;
    WatchReader reader(ini, stored.refusedKeys);
    watch.heater = reader.flag(keys::WatchHeater);
    watch.heaterMinutes = reader.number(keys::WatchHeaterMinutes, kMinWatchMinutes, kMaxWatchMinutes);
    watch.heaterRiseTenths = reader.rise(keys::WatchHeaterRise);
    watch.humidifier = reader.flag(keys::WatchHumidifier);
    watch.humidifierMinutes = reader.number(keys::WatchHumidifierMinutes, kMinWatchMinutes, kMaxWatchMinutes);
    watch.emergency = reader.flag(keys::WatchEmergency);
    watch.exposureLimit = reader.number(keys::WatchExposureLimit, 0, kMaxExposureLimit);
    watch.lineNoisePercent = reader.number(keys::WatchLineNoisePercent, 0, 100);
    return stored;
}

std::vector<IniEntry> watchEntries(const WatchSettings& watch)
{
    std::vector<IniEntry> entries;
    const auto add = [&entries](const auto& key, std::string value) {
        entries.push_back({key.section, key.key, std::move(value)});
    };
    add(keys::WatchHeater, booleanText(watch.heater));
    add(keys::WatchHeaterMinutes, integerText(watch.heaterMinutes));
    add(keys::WatchHeaterRise, heaterRiseText(watch.heaterRiseTenths));
    add(keys::WatchHumidifier, booleanText(watch.humidifier));
    add(keys::WatchHumidifierMinutes, integerText(watch.humidifierMinutes));
    add(keys::WatchEmergency, booleanText(watch.emergency));
    add(keys::WatchExposureLimit, integerText(watch.exposureLimit));
    add(keys::WatchLineNoisePercent, integerText(watch.lineNoisePercent));
    return entries;
}

std::string refusedWatchKeysText(const std::vector<std::string>& keys)
{
    std::string list;
    for (const std::string& key : keys) list += (list.empty() ? "" : ", ") + key;
    if (keys.size() == 1) return "Значение " + list + " раздела [Watch] из файла настроек не подходит, взято значение по умолчанию";
    return "Значения " + list + " раздела [Watch] из файла настроек не подходят, взяты значения по умолчанию";
}

std::string heaterRiseText(int tenths) { return formatShortest(tenths / 10.0); }

std::optional<int> parseHeaterRise(std::string_view text)
{
    const auto degrees = parseDecimalComma(text);
    if (!degrees || !std::isfinite(*degrees)) return std::nullopt;
    const double tenths = *degrees * 10;
    if (tenths < kMinHeaterRiseTenths - 1e-9 || tenths > kMaxHeaterRiseTenths + 1e-9) return std::nullopt;
    return static_cast<int>(std::lround(tenths));
}

}  // namespace incubator
