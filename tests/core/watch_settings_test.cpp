// SPDX-License-Identifier: GPL-3.0-or-later
// The [Watch] section: defaults, values read, hostile values refused by name.

#include "core/settings/config_keys.h"
#include "core/settings/section_reader.h"
#include "core/watch/watch_settings.h"
#include "settings_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace incubator {
namespace {

// Writes a [Watch] section to a real ini file, reads it back through the settings reader and
// checks the values and the list of refused keys. Each test hands its lines to readFrom(), which
// adds the section header, so the text must consist of Key=value lines ending in \r\n. The tests
// cover an empty section, a full one written out and read again, and one with unusable values; the
// last test takes the parser of the heater's rise by itself.
StoredWatch readFrom(const std::string& section)
{
    test::ScratchFolder folder;
    const auto path = folder / "incubator-monitor.ini";
    test::writeBytes(path, "[Watch]\r\n" + section);
    return readWatchSettings(IniFile(path));
}

TEST(WatchSettings, AnEmptySectionGivesTheDefaults)
{
    const StoredWatch stored = readFrom("");
    EXPECT_EQ(stored.settings, WatchSettings{});
    EXPECT_TRUE(stored.refusedKeys.empty());
    // The comparison with WatchSettings{} would still hold if a default were changed; the plain
    // numbers from here on would not.
    EXPECT_EQ(stored.settings.heaterMinutes, 20);
    EXPECT_EQ(stored.settings.heaterRiseTenths, 2);
    EXPECT_EQ(stored.settings.humidifierMinutes, 30);
    EXPECT_EQ(stored.settings.exposureLimit, 0);
    EXPECT_EQ(stored.settings.lineNoisePercent, 5);
}

TEST(WatchSettings, ValuesAreReadAndWrittenBackAlike)
{
    // Each value differs from its default, so a key that is not read shows up. The rise is kept in
    // tenths: 1,5 becomes 15.
    const StoredWatch stored = readFrom(
        "Heater=0\r\nHeaterMinutes=1\r\nHeaterRise=1,5\r\nHumidifier=0\r\nHumidifierMinutes=45\r\nEmergency=0\r\n"
        "ExposureLimit=30\r\nLineNoisePercent=0\r\n");
    const WatchSettings& s = stored.settings;
    EXPECT_TRUE(stored.refusedKeys.empty());
    EXPECT_FALSE(s.heater);
    EXPECT_EQ(s.heaterMinutes, 1);
    EXPECT_EQ(s.heaterRiseTenths, 15);
    EXPECT_FALSE(s.humidifier);
    EXPECT_EQ(s.humidifierMinutes, 45);
    EXPECT_FALSE(s.emergency);
    EXPECT_EQ(s.exposureLimit, 30);
    EXPECT_EQ(s.lineNoisePercent, 0);

    std::string section;
    // Builds the section from the program's own entries, so a key or format that the reader does
    // not understand breaks the round trip.
    for (const IniEntry& entry : watchEntries(s)) section += entry.key + "=" + entry.value + "\r\n";
    EXPECT_EQ(readFrom(section).settings, s);
    EXPECT_EQ(heaterRiseText(15), "1,5");
    EXPECT_EQ(heaterRiseText(2), "0,2");
}

TEST(WatchSettings, HostileValuesAreRefusedByNameAndTheDefaultTaken)
{
    // Each line fails in its own way: a switch that is neither 0 nor 1, a negative number, a full
    // stop for the comma, a number too large for a 32-bit int, a word, and values outside their
    // range.
    const StoredWatch stored = readFrom(
        "Heater=2\r\nHeaterMinutes=-5\r\nHeaterRise=0.2\r\nHumidifierMinutes=99999999999\r\nEmergency=yes\r\n"
        "ExposureLimit=-1\r\nLineNoisePercent=101\r\n");
    EXPECT_EQ(stored.settings, WatchSettings{});
    // The names come in the order of the lines above. Humidifier is missing from the file and from
    // this list: an absent key takes its default without being refused.
    EXPECT_EQ(stored.refusedKeys, (std::vector<std::string>{"Heater", "HeaterMinutes", "HeaterRise", "HumidifierMinutes",
                                                             "Emergency", "ExposureLimit", "LineNoisePercent"}));
    EXPECT_EQ(refusedKeysText("Watch", {"HeaterRise"}),
              "Значение HeaterRise раздела [Watch] из файла настроек не подходит, взято значение по умолчанию");
}

TEST(WatchSettings, TheHeaterRiseIsADecimalCommaTextWithinItsRange)
{
    // The range is 0,1 to 10,0, so 1 to 100 tenths; 0 and 10,1 lie just outside it. Spaces around
    // the number are allowed, an exponent is not.
    const struct {
        const char* text;
        std::optional<int> tenths;
    } cases[] = {{"0,2", 2}, {" 1 ", 10}, {"10,0", 100}, {"0,1", 1}, {"0", std::nullopt}, {"10,1", std::nullopt},
                 {"-0,2", std::nullopt}, {"0.2", std::nullopt}, {"abc", std::nullopt}, {"1e9", std::nullopt},
                 {"", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(parseHeaterRise(c.text), c.tenths) << c.text;
}

}  // namespace
}  // namespace incubator
