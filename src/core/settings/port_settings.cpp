// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/port_settings.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace incubator {
namespace {

// Loads a serial port's parameters from one INI section and stores them there. valueNamed turns
// text into a value and nameOf a value into text, both over the tables of names in the header.
// Loading changes the caller's PortSettings in place, which is how a missing key can leave a value
// as it was; storing gathers its entries first and hands them to the file in one write.
template <typename T>
using Names = std::span<const PortChoice<T>>;

constexpr int kFallbackBaudRate = 9600;

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // Sizes are compared first because std::equal reads as many characters of `b` as `a` has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

template <typename T>
std::optional<T> valueNamed(std::string_view text, Names<T> names)
{
    for (const auto& [name, value] : names)
        if (equalIgnoringCase(text, name)) return value;
    return std::nullopt;
}

template <typename T>
std::string_view nameOf(T value, Names<T> names)
{
    for (const auto& [name, candidate] : names)
        if (candidate == value) return name;
    // The empty name is a signal: storePortSettings takes it to mean that a baud rate is not a
    // standard one.
    return {};
}

template <typename T>
void loadNamed(const IniFile& ini, std::string_view section, std::string_view key, Names<T> names, T fallback, T& value)
{
    if (const auto text = ini.readString(section, key)) value = valueNamed(*text, names).value_or(fallback);
}

void loadBaudRate(const IniFile& ini, std::string_view section, PortSettings& settings)
{
    if (const auto text = ini.readString(section, "BaudRate")) {
        settings.customBaudRate = equalIgnoringCase(*text, kCustomBaudRateName);
        // "Custom" is not in the table of standard rates, so it gives the fallback here until the
        // custom rate is read below.
        settings.baudRate = valueNamed<int>(*text, kStandardBaudRates).value_or(kFallbackBaudRate);
    }
    // Must follow the block above, which may have just changed the flag. BaudRate=Custom with
    // CustomBaudRate=31250 ends as 31250; BaudRate=9600 clears the flag and leaves CustomBaudRate
    // unread.
    if (settings.customBaudRate) settings.baudRate = ini.readInteger(section, "CustomBaudRate", kFallbackBaudRate);
}

}  // namespace

void loadPortSettings(const IniFile& ini, std::string_view section, PortSettings& settings)
{
    if (auto port = ini.readString(section, "Port")) settings.port = std::move(*port);
    loadBaudRate(ini, section, settings);
    // The type is spelled out because it cannot be deduced from a std::array passed where a span
    // is expected.
    loadNamed<StopBits>(ini, section, "StopBits", kStopBitsChoices, StopBits::One, settings.stopBits);
    loadNamed<int>(ini, section, "DataBits", kDataBitsChoices, 8, settings.dataBits);
    loadNamed<Parity>(ini, section, "Parity", kParityChoices, Parity::None, settings.parity);
    loadNamed<FlowControl>(ini, section, "FlowControl", kFlowControlChoices, FlowControl::Custom, settings.flowControl);
}

void storePortSettings(IniFile& ini, std::string_view section, const PortSettings& settings)
{
    const std::string_view standardRate = nameOf<int>(settings.baudRate, kStandardBaudRates);
    // A rate of 31250 has no standard name, so it is stored as custom even when the flag is false.
    // With the flag set, 9600 is stored as custom too.
    const bool custom = settings.customBaudRate || standardRate.empty();
    const auto entry = [&](std::string_view key, std::string_view value) {
        return IniEntry{std::string(section), std::string(key), std::string(value)};
    };
    std::vector<IniEntry> entries{entry("Port", settings.port),
                                  entry("BaudRate", custom ? kCustomBaudRateName : standardRate)};
    // For a standard rate, a CustomBaudRate already in the file stays there, and loading passes
    // over it because BaudRate is not "Custom".
    if (custom) entries.push_back(entry("CustomBaudRate", integerText(settings.baudRate)));
    entries.push_back(entry("StopBits", nameOf<StopBits>(settings.stopBits, kStopBitsChoices)));
    entries.push_back(entry("DataBits", integerText(settings.dataBits)));
    entries.push_back(entry("Parity", nameOf<Parity>(settings.parity, kParityChoices)));
    entries.push_back(entry("FlowControl", nameOf<FlowControl>(settings.flowControl, kFlowControlChoices)));
    // Only a refused write becomes PortSettingsError. The std::invalid_argument for text the file
    // cannot hold, such as a port name with a line break, goes on to the caller.
    try {
        ini.writeEntries(entries);
    } catch (const IniWriteError&) {
        throw PortSettingsError("Failed to store settings");
    }
}

}  // namespace incubator

