// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/watch/watch_settings.h"

#include "core/common/decimal_text.h"
#include "core/settings/section_reader.h"

#include <cmath>

namespace incubator {
namespace {

// HeaterRise in tenths of a degree; its default when absent or refused.
int readHeaterRise(SectionReader& reader, const TextKey& key)
{
    // Dereferenced without a check, so the key's built-in default must itself be a text
    // parseHeaterRise accepts.
    const int byDefault = *parseHeaterRise(key.defaultValue);
    const auto text = reader.text(key);
    if (!text) return byDefault;
    if (const auto tenths = parseHeaterRise(*text)) return *tenths;
    reader.refuse(key.key);
    return byDefault;
}

}  // namespace

StoredWatch readWatchSettings(const IniFile& ini)
{
    StoredWatch stored;
    WatchSettings& watch = stored.settings;
    // The reader keeps a reference to stored.refusedKeys, so refused names land directly in the
    // result, in the order of the reads below.
    SectionReader reader(ini, stored.refusedKeys);
    watch.heater = reader.flag(keys::WatchHeater);
    watch.heaterMinutes = reader.number(keys::WatchHeaterMinutes, kMinWatchMinutes, kMaxWatchMinutes);
    watch.heaterRiseTenths = readHeaterRise(reader, keys::WatchHeaterRise);
    watch.humidifier = reader.flag(keys::WatchHumidifier);
    watch.humidifierMinutes = reader.number(keys::WatchHumidifierMinutes, kMinWatchMinutes, kMaxWatchMinutes);
    watch.emergency = reader.flag(keys::WatchEmergency);
    // Zero is inside the range here and for the noise share, because it means no alarm rather than
    // a bad value.
    watch.exposureLimit = reader.number(keys::WatchExposureLimit, 0, kMaxExposureLimit);
    watch.lineNoisePercent = reader.number(keys::WatchLineNoisePercent, 0, 100);
    return stored;
}

std::vector<IniEntry> watchEntries(const WatchSettings& watch)
{
    return {
        entryOf(keys::WatchHeater, booleanText(watch.heater)),
        entryOf(keys::WatchHeaterMinutes, integerText(watch.heaterMinutes)),
        entryOf(keys::WatchHeaterRise, heaterRiseText(watch.heaterRiseTenths)),
        entryOf(keys::WatchHumidifier, booleanText(watch.humidifier)),
        entryOf(keys::WatchHumidifierMinutes, integerText(watch.humidifierMinutes)),
        entryOf(keys::WatchEmergency, booleanText(watch.emergency)),
        entryOf(keys::WatchExposureLimit, integerText(watch.exposureLimit)),
        entryOf(keys::WatchLineNoisePercent, integerText(watch.lineNoisePercent)),
    };
}

// Dividing by 10.0 keeps the fraction: 2 tenths give 0.2, where whole-number division would give
// 0.
std::string heaterRiseText(int tenths) { return formatShortest(tenths / 10.0); }

std::optional<int> parseHeaterRise(std::string_view text)
{
    const auto degrees = parseDecimalComma(text);
    // NaN has to be stopped here, as both range comparisons below are false for it and it would
    // reach lround.
    if (!degrees || !std::isfinite(*degrees)) return std::nullopt;
    const double tenths = *degrees * 10;
    // The range is checked before rounding, so 0,06 (0.6 tenths) is refused instead of becoming 1.
    // The small margin admits a limit whose product with ten lands slightly outside.
    if (tenths < kMinHeaterRiseTenths - 1e-9 || tenths > kMaxHeaterRiseTenths + 1e-9) return std::nullopt;
    // Halves round away from zero: 0,25 gives 2.5 and is kept as 3 tenths.
    return static_cast<int>(std::lround(tenths));
}

}  // namespace incubator
