// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/autorun.h"
#include "core/settings/config_keys.h"
#include "core/settings/settings_options.h"
#include "settings_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace incubator {
namespace {

using test::readBytes;
using test::ScratchFolder;
using test::writeBytes;

// Checks how program options travel from a SettingsOptions value into the ini file and the autorun
// entry, and from there into the RuntimeSettings. The cases share one path to an ini file and one
// AutorunPlace, both inside a scratch folder of their own, so no case sees what another wrote.
// Results are read back through a newly built IniFile or as raw bytes, which proves what is on
// disk and not merely what the writing object holds. The refusal cases pin the order of a store:
// the ini file first, then autorun.
class SettingsStoreTest : public testing::Test {
protected:
    ScratchFolder folder;
    const std::filesystem::path config = folder / "monitor.ini";
    const AutorunPlace place{"/opt/incubator/incubator-monitor", folder / "autostart" / "incubator-monitor.desktop"};

    // Gives every field a value other than its default, for example 99 instead of 3 seconds and 0
    // instead of 10 minutes, so a key that a store or a read leaves out shows up as a difference.
    SettingsOptions allChanged() const
    {
        SettingsOptions options;
        options.openComStart = options.signalOffData = options.signalOffDataSound = true;
        options.startInTray = options.minToTray = true;
        options.soundSeconds = 99;
        options.saveMinutes = 0;
        options.t1Enable = options.t2Enable = options.hmEnable = false;
        options.okruglenie = false;
        options.showWindow = options.sht10 = true;
        return options;
    }
};

TEST_F(SettingsStoreTest, MissingFileReadsEveryDefault)
{
    const SettingsOptions read = readSettingsOptions(IniFile(config));
    const SettingsOptions defaults;
    EXPECT_EQ(settingsEntries(read), settingsEntries(defaults));
    EXPECT_TRUE(read.okruglenie && read.t1Enable && read.t2Enable && read.hmEnable);
    EXPECT_EQ(read.soundSeconds, 3);
    EXPECT_EQ(read.saveMinutes, 10);
    EXPECT_FALSE(read.openComStart || read.signalOffData || read.signalOffDataSound || read.startInTray ||
                 read.minToTray || read.showWindow || read.sht10);
}

TEST_F(SettingsStoreTest, StoresEveryKeyInOrderAndReadsThemBack)
{
    // The file already has a comment, a foreign key and CRLF breaks. All three must survive, and
    // the added lines must use CRLF as well.
    writeBytes(config, "; kept\r\n[Alarm]\r\nT1_HI=385\r\n");
    IniFile ini(config);
    const StoreResult stored = storeSettings(ini, allChanged(), false, place);
    EXPECT_EQ(stored.outcome, StoreOutcome::Stored);
    // New keys for a section that exists go to its end, here after T1_HI. Each new section is
    // appended behind an empty line.
    EXPECT_EQ(readBytes(config),
              "; kept\r\n[Alarm]\r\nT1_HI=385\r\nTimeSound=99\r\nT1_enable=0\r\nT2_enable=0\r\nHM_enable=0\r\n"
              "\r\n[ComPort1]\r\nOpenStart=1\r\nSignalOffData=1\r\nSignalOffDataSound=1\r\n"
              "\r\n[Form]\r\nStartInTrey=1\r\nMinToTrey=1\r\n"
              "\r\n[LogFile]\r\nTime=0\r\n"
              "\r\n[Temperature]\r\nOkruglenie=0\r\nShowWindow=1\r\n"
              "\r\n[Programm]\r\nSHT10=1\r\n");
    EXPECT_EQ(settingsEntries(readSettingsOptions(IniFile(config))), settingsEntries(allChanged()));
}

// Refused for root too: the file has no write bit.
TEST_F(SettingsStoreTest, RefusedConfigurationWritesNothingAndLeavesAutorunAlone)
{
    const std::string before = "[LogFile]\nTime=7\n";
    writeBytes(config, before);
    ASSERT_EQ(::chmod(config.c_str(), 0444), 0);
    IniFile ini(config);
    const StoreResult stored = storeSettings(ini, allChanged(), true, place);
    EXPECT_EQ(stored.outcome, StoreOutcome::ConfigurationRefused);
    EXPECT_EQ(stored.error, "Unable to write to " + config.string());
    EXPECT_EQ(readBytes(config), before);
    // Autorun was asked for, so the absent entry shows that a refused ini file ends the store
    // before autorun is touched.
    EXPECT_FALSE(std::filesystem::exists(place.entry));
}

TEST_F(SettingsStoreTest, AutorunWrittenOrRemovedWhateverItHeld)
{
    IniFile ini(config);
    EXPECT_EQ(storeSettings(ini, {}, true, place).outcome, StoreOutcome::Stored);
    EXPECT_TRUE(autorunIsOn(place.executable, place.entry));

    // The entry now names another executable than place does. Switching autorun off must remove it
    // all the same.
    writeAutorun("/old/place/incubator-monitor", place.entry);
    EXPECT_EQ(storeSettings(ini, {}, false, place).outcome, StoreOutcome::Stored);
    EXPECT_FALSE(std::filesystem::exists(place.entry));
    EXPECT_EQ(storeSettings(ini, {}, false, place).outcome, StoreOutcome::Stored);  // nothing to remove: silent
}

TEST_F(SettingsStoreTest, RefusedAutorunKeepsTheOptionsOnDisk)
{
    // A regular file takes the name of the entry's parent folder, so the folder cannot be created
    // and the autorun step fails.
    writeBytes(folder / "autostart", "a file where the folder should be");
    IniFile ini(config);
    const StoreResult stored = storeSettings(ini, allChanged(), true, place);
    EXPECT_EQ(stored.outcome, StoreOutcome::AutorunRefused);
    EXPECT_EQ(stored.error, "Failed to create key " + place.entry.string());
    // The options were written before autorun failed, and they are not rolled back.
    EXPECT_EQ(settingsEntries(readSettingsOptions(IniFile(config))), settingsEntries(allChanged()));
}

TEST_F(SettingsStoreTest, RuntimeTakesTheSoundFileOnlyFromACompleteConfirmation)
{
    RuntimeSettings runtime;
    runtime.AlarmSoundFile = "old.wav";
    // The last member is the complete flag. While it is false the options are still applied, and
    // just the sound file is held back.
    ConfirmedSettings confirmed{allChanged(), "/sounds/new.ogg", false};
    applyToRuntime(confirmed, runtime);
    EXPECT_EQ(runtime.AutoSaveMinutes, 0);
    EXPECT_TRUE(runtime.SignalOffData && runtime.SignalOffDataSound && runtime.ShowWindow && runtime.SHT10);
    EXPECT_FALSE(runtime.T1_enable || runtime.T2_enable || runtime.HM_enable || runtime.Okruglenie);
    EXPECT_EQ(runtime.AlarmSoundFile, "old.wav");

    confirmed.complete = true;
    applyToRuntime(confirmed, runtime);
    EXPECT_EQ(runtime.AlarmSoundFile, "/sounds/new.ogg");
}

}  // namespace
}  // namespace incubator
