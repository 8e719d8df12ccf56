// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/config_keys.h"
#include "settings_test_support.h"

#include <gtest/gtest.h>

#include <set>
#include <variant>

namespace incubator {
namespace {

using test::ScratchFolder;
using AnyKey = std::variant<IntKey, BoolKey, TextKey>;

// Every key with the default the program must start with when the file is missing.
struct Expected {
    // Holds whichever of the three key types the entry has. The expected value is a variant as
    // well, and variants compare the held type first, so a bool key that came back as the integer
    // 1 would not match true.
    AnyKey key;
    std::variant<int, bool, std::string> value;
};

const std::vector<Expected>& everyKey()
{
    // This list is kept by hand: a key that is not entered here is covered neither by the default
    // check nor by the check for shared names. Texts are written as std::string because a pointer
    // to a literal can also convert to bool.
    static const std::vector<Expected> all = {
        {keys::FormTop, 100}, {keys::FormLeft, 100}, {keys::FormWidth, 584}, {keys::FormHeight, 703},
        {keys::FormInitMax, false}, {keys::FormMinToTrey, false}, {keys::FormStartInTrey, false},
        {keys::FormChBoxGrafNagrev, false},
        {keys::ScrollBarGainY, 120}, {keys::ScrollBarPosY, 200}, {keys::ScrollBarXScale, 100},
        {keys::ScrollBarOfsetNagreCurve, std::string("38,0")}, {keys::ScrollBarHeightNagreCurve, std::string("0,5")},
        {keys::AlarmT1Hi, 390}, {keys::AlarmT1Low, 350}, {keys::AlarmT2Hi, 390}, {keys::AlarmT2Low, 350},
        {keys::AlarmT3Hi, 90}, {keys::AlarmT3Low, 30}, {keys::AlarmSound, std::string("Windows XP - ошибка.wav")},
        {keys::AlarmTimeSound, 3}, {keys::AlarmT1Enable, true}, {keys::AlarmT2Enable, true}, {keys::AlarmHmEnable, true},
        {keys::TemperatureOkruglenie, true}, {keys::TemperatureShowWindow, false}, {keys::ProgrammSht10, false},
        {keys::ColorT1, 0}, {keys::ColorT2, 16711680}, {keys::ColorT3, 8421440}, {keys::ColorHm, 0},
        {keys::ColorNagrev, 8421440}, {keys::ColorFon, 16777215}, {keys::ColorGird, 12632256},
        {keys::FontName, std::string("MS Sans Serif")}, {keys::FontSize, 8},
        {keys::FontNameLog, std::string("MS Sans Serif")}, {keys::FontSizeLog, 8},
        {keys::ComPort1OpenStart, false}, {keys::ComPort1SignalOffData, false},
        {keys::ComPort1SignalOffDataSound, false}, {keys::LogFileTime, 10},
        {keys::MqttHost, std::string()}, {keys::MqttPort, 1883}, {keys::MqttTopic, std::string()},
        {keys::MqttClientId, std::string()}, {keys::MqttUser, std::string()}, {keys::MqttPasswordFile, std::string()},
        {keys::MqttTls, false}, {keys::MqttCaFile, std::string()}, {keys::MqttDiscovery, true},
        {keys::MqttAcceptCommands, false},
    };
    return all;
}

std::string nameOf(const AnyKey& key)
{
    // The generic lambda works for all three key types because each has a section and a key
    // member. FontName, for instance, gives "Font/Name".
    return std::visit([](const auto& k) { return std::string(k.section) + "/" + k.key; }, key);
}

TEST(ConfigKeys, MissingFileGivesEveryDefault)
{
    // The file is never created, so each value read below can only come from the default carried
    // by the key constant.
    ScratchFolder folder;
    const IniFile ini(folder / "absent.ini");
    for (const auto& [key, value] : everyKey()) {
        // The return type is spelled out because std::visit needs the same type from every
        // alternative, while read returns a different one for each key type. The call is qualified
        // because the variable being declared is itself named read and hides the function.
        const auto read = std::visit([&](const auto& k) -> std::variant<int, bool, std::string> { return incubator::read(ini, k); }, key);
        EXPECT_EQ(read, value) << nameOf(key);
    }
}

TEST(ConfigKeys, NamesAreSpelledAsTheFileHasThemAndNeverShared)
{
    std::set<std::string> folded;
    for (const auto& entry : everyKey()) {
        std::string name = nameOf(entry.key);
        // Names in the file match without regard to case, so two constants that differ only in
        // case would share one entry. The unsigned char parameter matters because tolower is
        // undefined for negative values.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        // A set refuses a duplicate, and insert then reports false in second.
        EXPECT_TRUE(folded.insert(name).second) << "shared by two constants: " << name;
    }
    // These odd spellings are the names used in the file. Correcting one would make the value
    // under the old name unreachable, and the setting would quietly fall back to its default.
    EXPECT_STREQ(keys::ColorGird.key, "Gird");
    EXPECT_STREQ(keys::ScrollBarOfsetNagreCurve.key, "OfsetNagreCurve");
    EXPECT_STREQ(keys::FormMinToTrey.key, "MinToTrey");
    EXPECT_STREQ(keys::ProgrammSht10.section, "Programm");
    EXPECT_STREQ(keys::LogFileTime.section, "LogFile");
}

TEST(ConfigKeys, WrittenValuesReadBackAndCurrentValueDefaults)
{
    ScratchFolder folder;
    IniFile ini(folder / "config.ini");
    // A default passed by the caller takes precedence over the key's own, which for this key is
    // "MS Sans Serif".
    EXPECT_EQ(read(ini, keys::FontName, "DejaVu Sans"), "DejaVu Sans");  // missing: the control's own value
    EXPECT_EQ(read(ini, keys::FontSize, 10), 10);
    write(ini, keys::FontName, "Liberation Mono");
    write(ini, keys::FontSize, 12);
    write(ini, keys::ColorT1, 255);
    write(ini, keys::AlarmT1Enable, false);
    write(ini, keys::ScrollBarHeightNagreCurve, "1,5");
    EXPECT_EQ(read(ini, keys::FontName, "DejaVu Sans"), "Liberation Mono");
    EXPECT_EQ(read(ini, keys::FontSize, 10), 12);
    EXPECT_EQ(read(ini, keys::ColorT1), 255);
    EXPECT_FALSE(read(ini, keys::AlarmT1Enable));
    // A fresh object has to load the file, so this shows the value reached the disk and not just
    // the memory of the first object.
    EXPECT_EQ(read(IniFile(ini.path()), keys::ScrollBarHeightNagreCurve), "1,5");
    // Sections stand in the order of their first write, and a key joins its section if that
    // exists: Size goes under Name. The false written above is stored as 0.
    EXPECT_EQ(test::readBytes(ini.path()),
              "[Font]\r\nName=Liberation Mono\r\nSize=12\r\n\r\n[Color]\r\nT1=255\r\n\r\n[Alarm]\r\nT1_enable=0\r\n"
              "\r\n[ScrollBar]\r\nHeightNagreCurve=1,5\r\n");
}

TEST(ConfigurationPath, ExtensionReplacedOrAppended)
{
    // Only what follows the last dot of the file name is replaced, so "monitor.tar.gz" becomes
    // "monitor.tar.ini"; a name without a dot gets the extension appended.
    struct Case {
        const char* executable;
        const char* expected;
    } const cases[] = {
        {"/opt/incubator/incubator-monitor", "/opt/incubator/incubator-monitor.ini"},
        {"/opt/incubator/Incubator.exe", "/opt/incubator/Incubator.ini"},
        {"/opt/v1.24/monitor", "/opt/v1.24/monitor.ini"},  // a dot in a folder name is no extension
        {"/opt/monitor.tar.gz", "/opt/monitor.tar.ini"},
    };
    for (const auto& c : cases) EXPECT_EQ(configurationPath(c.executable), c.expected) << c.executable;
    // A path given explicitly wins over the one derived from the executable and is returned
    // unchanged, its own extension included.
    EXPECT_EQ(configurationPath("/opt/monitor", std::filesystem::path("/tmp/other.conf")), "/tmp/other.conf");
}

}  // namespace
}  // namespace incubator
