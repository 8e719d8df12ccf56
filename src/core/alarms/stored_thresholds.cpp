// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/alarms/stored_thresholds.h"

#include "core/settings/config_keys.h"

namespace incubator {

// Turns each stored limit into its edit's text, falling back to the key's default, then derives
// the limits from those texts so that both agree.
StoredThresholds readStoredThresholds(const IniFile& ini)
{
    struct Threshold {
        const IntKey& key;
        ThresholdKind kind;
    };
    // Must follow the entry order of ThresholdTexts, since the loop below pairs the two by index.
    static constexpr Threshold kThresholds[] = {
        {keys::AlarmT1Hi, ThresholdKind::Temperature}, {keys::AlarmT1Low, ThresholdKind::Temperature},
        {keys::AlarmT2Hi, ThresholdKind::Temperature}, {keys::AlarmT2Low, ThresholdKind::Temperature},
        {keys::AlarmT3Hi, ThresholdKind::Humidity},    {keys::AlarmT3Low, ThresholdKind::Humidity},
    };
    StoredThresholds stored;
    for (std::size_t i = 0; i < stored.texts.size(); ++i) {
        const Threshold& threshold = kThresholds[i];
        auto shown = storedThresholdText(threshold.kind, read(ini, threshold.key));
        // Only temperatures can get here, as storedThresholdText gives a text for any humidity.
        if (!shown) {
            shown = storedThresholdText(threshold.kind, threshold.key.defaultValue);
            stored.replacedKeys.emplace_back(threshold.key.key);
        }
        // Throws std::bad_optional_access if the default does not convert back either, so every
        // temperature default has to be a limit the edit can hold.
        stored.texts[i] = shown.value();
    }
    recomputeThresholds(stored.texts, stored.limits);
    return stored;
}

std::string replacedThresholdsText(const std::vector<std::string>& keys)
{
    if (keys.size() == 1)
        return "Порог " + keys.front() + " из файла настроек вне пределов, взято значение по умолчанию";
    std::string list;
    for (const std::string& key : keys) list += (list.empty() ? "" : ", ") + key;
    return "Пороги " + list + " из файла настроек вне пределов, взяты значения по умолчанию";
}

}  // namespace incubator
