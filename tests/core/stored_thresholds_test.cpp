// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/alarms/stored_thresholds.h"
#include "core/settings/settings_options.h"

#include "settings_test_support.h"

#include <gtest/gtest.h>

namespace incubator {
namespace {

// Writes small settings files into a scratch folder, reads them back through IniFile and compares
// the result with expected values. The first test runs a table of [Alarm] sections and checks both
// the six limits and the list of keys whose stored value gave way to the default. The second reads
// one file that covers several sections, then a file that does not exist.
TEST(StoredThresholds, LimitsAsTheEditsTakeThemWithUnholdableOnesReplaced)
{
    struct Case {
        const char* alarm;
        AlarmThresholds limits;
        std::vector<std::string> replaced;
    };
    // Limits are listed as T1 high and low, T2 high and low, then the pair filled from T3_HI and
    // T3_LOW. Temperatures are in tenths, so 390 is 39.0, and 0x177 is read as hexadecimal: 256 +
    // 112 + 7 = 375. A negative value such as -5 is kept; -1000000001 falls back to 390 and its
    // key is reported.
    const Case cases[] = {
        {"", {390, 350, 390, 350, 90, 30}, {}},
        {"T1_HI=0x177\r\nT1_LOW=50\r\nT3_HI=80", {375, 50, 390, 350, 80, 30}, {}},
        {"T1_HI=1000000001", {390, 350, 390, 350, 90, 30}, {"T1_HI"}},
        {"T1_LOW=2147483647\r\nT3_LOW=-1\r\nT2_HI=380", {390, 350, 380, 350, 90, -1}, {"T1_LOW"}},
        {"T3_LOW=-2\r\nT1_LOW=-5\r\nT2_HI=-1000000001", {390, -5, 390, 350, 90, -2}, {"T2_HI"}},
        {"T1_HI=501\r\nT3_HI=100", {501, 350, 390, 350, 100, 30}, {}},
    };
    for (const Case& c : cases) {
        test::ScratchFolder folder;
        test::writeBytes(folder / "monitor.ini", std::string("[Alarm]\r\n") + c.alarm + "\r\n");
        const StoredThresholds stored = readStoredThresholds(IniFile(folder / "monitor.ini"));
        const AlarmThresholds& l = stored.limits;
        EXPECT_EQ((std::vector<int>{l.t1High, l.t1Low, l.t2High, l.t2Low, l.hmHigh, l.hmLow}),
                  (std::vector<int>{c.limits.t1High, c.limits.t1Low, c.limits.t2High, c.limits.t2Low,
                                    c.limits.hmHigh, c.limits.hmLow}))
            << c.alarm;
        EXPECT_EQ(stored.replacedKeys, c.replaced) << c.alarm;
    }
    EXPECT_EQ(replacedThresholdsText({"T1_LOW", "T3_LOW"}),
              "Пороги T1_LOW, T3_LOW из файла настроек вне пределов, взяты значения по умолчанию");
}

TEST(StoredRuntimeSettings, ReadAsTheWindowTakesThemAtStart)
{
    test::ScratchFolder folder;
    test::writeBytes(folder / "monitor.ini", "[Programm]\r\nSHT10=1\r\n[Temperature]\r\nOkruglenie=0\r\n"
                                             "[LogFile]\r\nTime=-1\r\n[Alarm]\r\nSound=bell\r\nHM_enable=0\r\n"
                                             "[ComPort1]\r\nSignalOffData=1\r\n");
    const RuntimeSettings runtime = readRuntimeSettings(IniFile(folder / "monitor.ini"));
    EXPECT_TRUE(runtime.SHT10);
    EXPECT_FALSE(runtime.Okruglenie);
    EXPECT_EQ(runtime.AutoSaveMinutes, 0);  // negative: never
    EXPECT_EQ(runtime.AlarmSoundFile, "bell");
    EXPECT_FALSE(runtime.HM_enable);
    // T1_enable and SignalOffDataSound are absent from the file, so these two checks show their
    // defaults.
    EXPECT_TRUE(runtime.T1_enable);
    EXPECT_TRUE(runtime.SignalOffData);
    EXPECT_FALSE(runtime.SignalOffDataSound);

    // No missing.ini was written. An absent Time gives 10 minutes, whereas the negative one above
    // gave 0.
    const RuntimeSettings defaults = readRuntimeSettings(IniFile(folder / "missing.ini"));
    EXPECT_EQ(defaults.AutoSaveMinutes, 10);
    EXPECT_EQ(defaults.AlarmSoundFile, "Windows XP - ошибка.wav");
    EXPECT_TRUE(defaults.Okruglenie);
}

}  // namespace
}  // namespace incubator
