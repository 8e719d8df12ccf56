// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/recorder/recorder_events.h"

#include <gtest/gtest.h>

namespace incubator {
namespace {

// Checks the texts of the recorder's event log: the tab-separated line of time, channel and text,
// the message about automatic saves, and the message about reading the configuration. A line break
// inside an event text becomes a blank, so one event stays one line. Save messages follow changes
// of state, which is why a repeated failure yields no text at all.
TEST(RecorderEvents, OneLineOfTimeChannelAndText)
{
    const LocalDateTime at{2026, 12, 4, 6, 5, 9};
    EXPECT_EQ(eventLine(at, alarmChannelName(AlarmChannel::HM), alarmChangeText(AlarmChannel::HM, AlarmChange::Latched, {})),
              "2026-12-04 06:05:09\tHM\tЗа пределами допустимых значений!");
    EXPECT_EQ(eventLine(at, kPortChannel, "Нет данных от инкубатора.\rНе открыт ком порт \"x\"."),
              "2026-12-04 06:05:09\tport\tНет данных от инкубатора. Не открыт ком порт \"x\".");
}

TEST(RecorderEvents, ADayFileSaysWhenItFailsAndWhenItWorksAgainOnly)
{
    // One report is changed step by step, as if successive saves had filled it; fields not touched
    // keep their earlier value.
    AutomaticSaveReport report;
    report.dayFile = "/var/log/2026-12-04.txt";
    report.written = true;
    EXPECT_FALSE(saveEventText(report));

    report.written = false;
    report.error = std::make_error_code(std::errc::no_space_on_device);
    report.failureBegan = true;
    // Must be an ASSERT, as the next check dereferences the optional.
    ASSERT_TRUE(saveEventText(report));
    EXPECT_NE(saveEventText(report)->find("/var/log/2026-12-04.txt"), std::string::npos);

    // written is still false and the error still set; the cleared flag alone silences the message.
    report.failureBegan = false;
    EXPECT_FALSE(saveEventText(report));  // still failing: said already

    report.written = true;
    // The flag is what makes a successful save worth a line; the first save above succeeded
    // without it and said nothing.
    report.writingResumed = true;
    EXPECT_EQ(saveEventText(report), "Ожидавшие строки записаны в /var/log/2026-12-04.txt.");
}

// A misspelt path must not look like a healthy start.
TEST(RecorderEvents, WhetherTheConfigurationWasReadOrDefaultsAreUsed)
{
    const std::string path = "/etc/incubator-recorder/incubator-monitor.ini";
    const struct {
        std::errc error;
        std::string text;
    } cases[] = {
        {std::errc{}, "Настройки прочитаны из " + path + "."},
        {std::errc::no_such_file_or_directory, "Файл настроек " + path + " не найден. Взяты значения по умолчанию."},
        {std::errc::is_a_directory, "Вместо файла настроек " + path + " папка. Взяты значения по умолчанию."},
        {std::errc::permission_denied,
         "Файл настроек " + path + " не читается: нет прав на чтение. Взяты значения по умолчанию."},
        {std::errc::invalid_argument,
         "Файл настроек " + path + " не читается: это не обычный файл. Взяты значения по умолчанию."},
        {std::errc::io_error, "Файл настроек " + path + " не читается: Input/output error. Взяты значения по умолчанию."},
    };
    // errc{} means success and is passed as an empty error_code; the other rows become codes of
    // the generic category, whose message supplies the system text in the last row.
    for (const auto& c : cases)
        EXPECT_EQ(configurationReadText(path, c.error == std::errc{} ? std::error_code() : std::make_error_code(c.error)),
                  c.text);
}

}  // namespace
}  // namespace incubator
