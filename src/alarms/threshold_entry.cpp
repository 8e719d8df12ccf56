/*
 * Turns the operator's threshold texts into integer limits and stored limits back into texts.
 * recomputeThresholds sends the temperature texts through tenthsFromText and the humidity texts
 * through parseInteger, writing each limit as soon as its text converts. The way back is
 * storedThresholdText, which runs a temperature text through the same tenthsFromText to check that
 * it returns the stored limit.
 */
#include "alarms/threshold_entry.h"

#include "history/decimal_text.h"

#include <cctype>
#include <cmath>
#include <cstdint>

namespace incubator {

std::optional<int> tenthsFromText(std::string_view text)
{
    const auto value = parseDecimalComma(text);
    // The bound keeps the result inside int: 1e8 degrees become about 1e9 tenths.
    if (!value || std::fabs(*value) > 1e8) return std::nullopt;

    // The digits decide, not the double: 2,3 * 10 is 22.999... in binary.
    const auto comma = text.find(',');
    const std::string_view fraction = comma == std::string_view::npos ? "" : text.substr(comma + 1);
    const auto digitAt = [&](std::size_t i) { return i < fraction.size() && std::isdigit(static_cast<unsigned char>(fraction[i])) ? fraction[i] - '0' : 0; };
    const bool moreDecimals = fraction.size() > 1 && fraction.find_first_of("123456789", 1) != std::string_view::npos;

    // 2,35 gives 2 * 10 + 3 = 23, while -2,35 gives -(23 + 1) = -24.
    const long long magnitude = static_cast<long long>(std::trunc(std::fabs(*value))) * 10 + digitAt(0);
    // Rounding down: a negative value with further decimals goes one tenth lower.
    return static_cast<int>(std::signbit(*value) ? -(magnitude + (moreDecimals ? 1 : 0)) : magnitude);
}

void recomputeThresholds(const ThresholdTexts& texts, AlarmThresholds& limits)
{
    // Must keep the order of the texts, as index i pairs the two; the humidity texts follow from
    // index 4.
    int* const temperatureLimits[] = {&limits.t1High, &limits.t1Low, &limits.t2High, &limits.t2Low};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto tenths = tenthsFromText(texts[i]);
        if (!tenths) return;
        *temperatureLimits[i] = *tenths;
    }
    int* const humidityLimits[] = {&limits.hmHigh, &limits.hmLow};
    for (std::size_t i = 0; i < 2; ++i) {
        const auto percent = parseInteger(texts[4 + i]);
        if (!percent || *percent < INT32_MIN || *percent > INT32_MAX) return;
        *humidityLimits[i] = static_cast<int>(*percent);
    }
}

std::string temperatureThresholdText(int tenths) { return formatFixed(tenths / 10.0, 1); }

std::optional<std::string> storedThresholdText(ThresholdKind kind, int stored)
{
    if (stored < 0) return std::nullopt;  // neither key filter lets a sign through
    if (kind == ThresholdKind::Humidity) return std::to_string(stored);
    std::string text = temperatureThresholdText(stored);
    // A failed conversion is an empty optional, which also compares unequal to stored.
    if (tenthsFromText(text) != stored) return std::nullopt;
    return text;
}

}  // namespace incubator
