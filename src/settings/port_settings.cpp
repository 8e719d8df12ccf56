/*
 * Converts serial port parameters between PortSettings and the texts of one INI section. Loading
 * and storing share the same name tables, so a text written from a table is recognised when read
 * back. Loading treats an absent key and an unknown text differently: the first generally leaves
 * the setting alone, the second selects a fixed fallback. Storing gathers its entries first and
 * hands them to the INI file in a single call.
 */
#include "settings/port_settings.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace incubator {
namespace {

// A view that owns nothing; the tables it refers to are constants that live as long as the
// program. T cannot be deduced from a std::array argument, which is why callers passing a table
// spell it out, as in loadNamed<int>.
template <typename T>
using Names = std::span<const std::pair<std::string_view, T>>;

// Membership also decides how a rate is stored: one missing from this table is written as a custom
// rate.
constexpr std::array<std::pair<std::string_view, int>, 15> kBaudRates = {{
    {"110", 110}, {"300", 300}, {"600", 600}, {"1200", 1200}, {"2400", 2400},
    {"4800", 4800}, {"9600", 9600}, {"14400", 14400}, {"19200", 19200}, {"38400", 38400},
    {"56000", 56000}, {"57600", 57600}, {"115200", 115200}, {"128000", 128000}, {"256000", 256000},
}};
constexpr std::string_view kCustomBaudRate = "Custom";
constexpr int kFallbackBaudRate = 9600;

// These spellings are the stored format, so changing one makes existing files fall back when they
// are loaded.
constexpr std::array<std::pair<std::string_view, StopBits>, 3> kStopBits = {{
    {"1", StopBits::One}, {"1.5", StopBits::OneAndHalf}, {"2", StopBits::Two},
}};
constexpr std::array<std::pair<std::string_view, int>, 4> kDataBits = {{{"5", 5}, {"6", 6}, {"7", 7}, {"8", 8}}};
constexpr std::array<std::pair<std::string_view, Parity>, 5> kParities = {{
    {"None", Parity::None}, {"Odd", Parity::Odd}, {"Even", Parity::Even}, {"Mark", Parity::Mark}, {"Space", Parity::Space},
}};
constexpr std::array<std::pair<std::string_view, FlowControl>, 4> kFlowControls = {{
    {"Hardware", FlowControl::Hardware}, {"Software", FlowControl::Software},
    {"None", FlowControl::None}, {"Custom", FlowControl::Custom},
}};

// Folds only ASCII letters, independent of the locale. The sizes are compared first because
// std::equal would otherwise read past a shorter b.
bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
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
    // An empty result means the value has no name; storePortSettings relies on this to detect a
    // non-standard baud rate.
    return {};
}

template <typename T>
void loadNamed(const IniFile& ini, std::string_view section, std::string_view key, Names<T> names, T fallback, T& value)
{
    // For data bits, "7" gives 7 and "9" gives the fallback 8, while an absent key leaves value
    // untouched.
    if (const auto text = ini.readString(section, key)) value = valueNamed(*text, names).value_or(fallback);
}

void loadBaudRate(const IniFile& ini, std::string_view section, PortSettings& settings)
{
    if (const auto text = ini.readString(section, "BaudRate")) {
        settings.customBaudRate = equalIgnoringCase(*text, kCustomBaudRate);
        // "Custom" is not in the table, so it gives 9600 here for the moment; with
        // CustomBaudRate=31250 the read below then replaces that by 31250.
        settings.baudRate = valueNamed<int>(*text, kBaudRates).value_or(kFallbackBaudRate);
    }
    if (settings.customBaudRate) settings.baudRate = ini.readInteger(section, "CustomBaudRate", kFallbackBaudRate);
}

}  // namespace

void loadPortSettings(const IniFile& ini, std::string_view section, PortSettings& settings)
{
    if (auto port = ini.readString(section, "Port")) settings.port = std::move(*port);
    loadBaudRate(ini, section, settings);
    loadNamed<StopBits>(ini, section, "StopBits", kStopBits, StopBits::One, settings.stopBits);
    loadNamed<int>(ini, section, "DataBits", kDataBits, 8, settings.dataBits);
    loadNamed<Parity>(ini, section, "Parity", kParities, Parity::None, settings.parity);
    loadNamed<FlowControl>(ini, section, "FlowControl", kFlowControls, FlowControl::Custom, settings.flowControl);
}

void storePortSettings(IniFile& ini, std::string_view section, const PortSettings& settings)
{
    const std::string_view standardRate = nameOf<int>(settings.baudRate, kBaudRates);
    // A rate of 9600 with the flag off is stored as BaudRate=9600. A rate of 31250 is stored as
    // Custom plus CustomBaudRate=31250 even with the flag off, and so is loaded back with the flag
    // on.
    const bool custom = settings.customBaudRate || standardRate.empty();
    const auto entry = [&](std::string_view key, std::string_view value) {
        return IniEntry{std::string(section), std::string(key), std::string(value)};
    };
    std::vector<IniEntry> entries{entry("Port", settings.port),
                                  entry("BaudRate", custom ? kCustomBaudRate : standardRate)};
    if (custom) entries.push_back(entry("CustomBaudRate", integerText(settings.baudRate)));
    entries.push_back(entry("StopBits", nameOf<StopBits>(settings.stopBits, kStopBits)));
    // Written as a plain number without consulting kDataBits; loading recognises only 5 to 8, so
    // other values do not survive a round trip.
    entries.push_back(entry("DataBits", integerText(settings.dataBits)));
    entries.push_back(entry("Parity", nameOf<Parity>(settings.parity, kParities)));
    entries.push_back(entry("FlowControl", nameOf<FlowControl>(settings.flowControl, kFlowControls)));
    try {
        ini.writeEntries(entries);
    } catch (const IniWriteError&) {
        // Only IniWriteError is translated for the caller; other exceptions pass through
        // unchanged.
        throw PortSettingsError("Failed to store settings");
    }
}

}  // namespace incubator

