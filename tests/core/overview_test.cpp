// SPDX-License-Identifier: GPL-3.0-or-later
// The whole-incubation history: record lines read in one pass, day files
// placed on real time (gaps, midnights, clock changes, broken lines), the
// block summaries and the daily summary.

#include "core/history/record_line.h"
#include "core/history/record_scan.h"
#include "core/overview/day_bands.h"
#include "core/overview/day_summary.h"
#include "core/overview/event_marks.h"
#include "core/overview/history_loader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <random>

namespace incubator {
namespace {

// T2 follows T1 at 0.2 below and T3 is fixed, so tests vary just what they examine. In `outputs`,
// bit n-1 stands for character n of the mask: 0x12 sets 2 and 5. A humidity of -1 means no
// reading.
std::string line(double t1, int humidity, std::uint8_t outputs, LocalDateTime at, int decimals = 1)
{
    return recordLine(RecordFields{t1, t1 - 0.2, 29.0, humidity, outputs}, decimals, at);
}

// The month comes last so that it can default to December; at(29, 3, 0, 0, 3) is 29 March,
// 03:00:00.
LocalDateTime at(int day, int hour, int minute, int second, int month = 12)
{
    return {2026, month, day, hour, minute, second};
}

// Runs a test in a time zone of its choosing and puts the old one back.
class TimeZone {
public:
    explicit TimeZone(const char* zone)
    {
        // The value is copied into a string before setenv, since the pointer from getenv may no
        // longer be valid after the environment changes.
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", zone, 1);
        // Makes the C library take up the new TZ; changing the variable alone need not affect
        // later local time conversions.
        tzset();
    }
    ~TimeZone()
    {
        // A variable that was unset is removed again, not set to an empty text, because an empty
        // TZ is itself a setting.
        if (old_) setenv("TZ", old_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    // Empty when TZ was not set before. The environment belongs to the whole process, so two of
    // these must not overlap in different threads.
    std::optional<std::string> old_;
};

TEST(RecordScan, ReadsWhatRecordLineWritesInBothPatterns)
{
    struct Case {
        double t1;
        int humidity;
        std::uint8_t outputs;
        int decimals;
        int t1Hundredths;
    };
    // Expected values are hundredths of a degree taken from the written text: 37.5625 with four
    // decimals reads as 3756, while 105.25 with one decimal is written as 105,3 and reads as
    // 10530.
    for (const Case& c : {Case{37.5, 55, 0x12, 1, 3750}, Case{37.5625, -1, 0xFF, 4, 3756},
                          Case{-3.25, 100, 0x00, 4, -325}, Case{105.25, 0, 0x02, 1, 10530}}) {
        const std::string text = line(c.t1, c.humidity, c.outputs, at(14, 16, 54, 36), c.decimals);
        ASSERT_TRUE(isRecordLine(text)) << text;
        // The added CR stands for what remains of a CR LF line after splitting at LF; the scan
        // must accept it.
        const auto r = scanRecordLine(text + "\r");
        ASSERT_TRUE(r) << text;
        EXPECT_EQ(r->t1, c.t1Hundredths) << text;
        EXPECT_EQ(r->t3, 2900);
        EXPECT_EQ(r->humidity, c.humidity);
        EXPECT_EQ(r->outputs, c.outputs);
        EXPECT_EQ((std::array{r->year, r->month, r->day, r->hour, r->minute, r->second}),
                  (std::array{2026, 12, 14, 16, 54, 36}));
    }
    // A decimal point is read as well as the comma.
    EXPECT_TRUE(scanRecordLine("T1=37.5  T2=36.5  T3=33.9  HM=75  OUT=_2__5___  14.12.26 16:54:36"));
}

TEST(RecordScan, RefusesWhatIsNotARecordLine)
{
    // Each text breaks one rule: empty, no record at all, stamp absent, extra text at the end,
    // digit 3 in place 2, a letter in the humidity, T1 without decimals, month 13, hour 24, and
    // single spaces between the fields.
    for (const char* text : {"", "garbage text", "T1=37,5  T2=36,5  T3=33,9  HM=75  OUT=_2__5___",
                             "T1=37,5  T2=36,5  T3=33,9  HM=75  OUT=_2__5___  14.12.26 16:54:36 x",
                             "T1=37,5  T2=36,5  T3=33,9  HM=75  OUT=_3__5___  14.12.26 16:54:36",
                             "T1=37,5  T2=36,5  T3=33,9  HM=7a  OUT=_2__5___  14.12.26 16:54:36",
                             "T1=37  T2=36,5  T3=33,9  HM=75  OUT=_2__5___  14.12.26 16:54:36",
                             "T1=37,5  T2=36,5  T3=33,9  HM=75  OUT=_2__5___  14.13.26 16:54:36",
                             "T1=37,5  T2=36,5  T3=33,9  HM=75  OUT=_2__5___  14.12.26 24:00:00",
                             "T1=37,5 T2=36,5 T3=33,9 HM=75 OUT=_2__5___ 14.12.26 16:54:36"})
        EXPECT_FALSE(scanRecordLine(text)) << text;
}

// Ends each line, the last included, with CR LF.
std::string lines(const std::vector<std::string>& all)
{
    std::string text;
    for (const auto& l : all) text += l + "\r\n";
    return text;
}

TEST(HistoryLoad, PlacesSamplesOnRealTimeWithGapsAndMidnights)
{
    TimeZone zone("UTC");
    std::vector<std::string> all;
    // Seconds count from the first sample, so these ten are 0 to 9 and the ten after midnight are
    // 10 to 19.
    for (int s = 0; s < 10; ++s) all.push_back(line(37.5, 55, 0, at(14, 23, 59, 50 + s)));
    for (int s = 0; s < 10; ++s) all.push_back(line(37.6, 56, 0, at(15, 0, 0, s)));
    for (int s = 0; s < 5; ++s) all.push_back(line(37.7, 57, 0, at(15, 1, 0, s)));  // after an hour's silence
    const HistoryLoad load = loadDayText(lines(all));
    const HistoryStore& store = load.store;
    ASSERT_EQ(store.samples().size(), 25u);
    EXPECT_EQ(store.samples()[19].second, 19);
    // 01:00:00 lies 3600 s after midnight, and midnight is second 10.
    EXPECT_EQ(store.samples()[20].second, 3600 + 10);
    EXPECT_EQ(store.samplePeriod(), 1);
    EXPECT_FALSE(store.gapBefore(10));  // midnight is no gap
    EXPECT_TRUE(store.gapBefore(20));
    ASSERT_EQ(store.days().size(), 2u);
    EXPECT_EQ(dateText(store.days()[0].date), "2026-12-14");
    // Negative because the day began before the first sample: 23:59:50 is 86390 s into it.
    EXPECT_EQ(store.days()[0].midnight, -(86400 - 10));
    // `end` is exclusive and equals the next day's `first`, so the days divide the samples without
    // overlap.
    EXPECT_EQ(store.days()[0].end, 10u);
    EXPECT_EQ(store.days()[1].first, 10u);
    EXPECT_EQ(store.days()[1].midnight, 10);
    EXPECT_EQ(store.days()[1].nextMidnight, 10 + 86400);
    EXPECT_EQ(store.dayAt(9), &store.days()[0]);
    EXPECT_EQ(store.dayAt(10), &store.days()[1]);
}

TEST(HistoryLoad, FollowsTheClockThroughBothChangesOfSummerTime)
{
    TimeZone zone("Europe/Berlin");
    // Autumn: 02:00..02:59 comes twice; every 10 minutes of real time.
    std::vector<std::string> autumn;
    // The only sign of the clock change is that 02:50 is followed by 02:00. The loader has to take
    // the second run as the hour after the first.
    const int readings[][2] = {{1, 40}, {1, 50}, {2, 0}, {2, 10}, {2, 20}, {2, 30}, {2, 40}, {2, 50},
                               {2, 0},  {2, 10}, {2, 20}, {2, 30}, {2, 40}, {2, 50}, {3, 0}};
    for (const auto& [hour, minute] : readings) autumn.push_back(line(37.5, 55, 0, at(25, hour, minute, 0, 10)));
    const HistoryLoad fall = loadDayText(lines(autumn));
    ASSERT_EQ(fall.store.samples().size(), std::size(readings));
    // Across the change the clock reads 50 minutes less, yet with the repeated hour added the step
    // is still 600 s.
    for (std::size_t i = 1; i < fall.store.samples().size(); ++i)
        EXPECT_EQ(fall.store.samples()[i].second - fall.store.samples()[i - 1].second, 600) << i;
    ASSERT_EQ(fall.store.days().size(), 1u);
    // The day of the autumn change lasts 25 hours, so its next midnight can't be found by adding
    // 86400.
    EXPECT_EQ(fall.store.days()[0].nextMidnight - fall.store.days()[0].midnight, 25 * 3600);

    // Spring: 02:00..02:59 does not exist; 01:50 and 03:00 are ten minutes apart.
    const HistoryLoad spring = loadDayText(
        lines({line(37.5, 55, 0, at(29, 1, 50, 0, 3)), line(37.5, 55, 0, at(29, 3, 0, 0, 3))}));
    ASSERT_EQ(spring.store.samples().size(), 2u);
    EXPECT_EQ(spring.store.samples()[1].second - spring.store.samples()[0].second, 600);
    EXPECT_EQ(spring.store.days()[0].nextMidnight - spring.store.days()[0].midnight, 23 * 3600);
}

TEST(HistoryLoad, SkipsBrokenLinesAndNamesThem)
{
    TimeZone zone("UTC");
    // The explicit length 10 takes in the literal's closing zero byte, so the broken fifth line
    // also holds a NUL.
    const std::string text = lines({line(37.5, 55, 0, at(14, 10, 0, 0)), "T1=37,5  T2=garbage", "",
                                    line(37.5, 55, 0, at(14, 10, 0, 1)), std::string("\x01\xff binary", 10),
                                    line(37.5, 55, 0, at(14, 10, 0, 2))});
    const HistoryLoad load = loadDayText(text, "2026-12-14.txt");
    EXPECT_EQ(load.store.samples().size(), 3u);
    // The empty third line isn't counted as skipped, but it does count in the numbering: the
    // binary line is reported as 5.
    EXPECT_EQ(load.skippedCount, 2u);
    ASSERT_EQ(load.skipped.size(), 2u);
    EXPECT_EQ(load.skipped[0].lineNumber, 2u);
    EXPECT_EQ(load.skipped[1].lineNumber, 5u);
    EXPECT_EQ(skippedLinesText(load), "Пропущено строк: 2 (2026-12-14.txt: 2, 5)");
}

TEST(HistoryLoad, LoadsFilesOnWorkersAndReportsUnreadableOnes)
{
    TimeZone zone("UTC");
    // The process id keeps test runs at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("overview_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    for (int day = 14; day <= 16; ++day) {
        std::ofstream file(folder / ("2026-12-" + std::to_string(day) + ".txt"), std::ios::binary);
        // s / 60 and s % 60 carry into the minute: s = 75 is written as 12:01:15. The stream
        // closes at the end of each turn, so the file is complete before loading.
        for (int s = 0; s < 100; ++s) file << line(37.0 + day / 100.0, 50, 0, at(day, 12, s / 60, s % 60)) << "\r\n";
    }
    std::ofstream(folder / "notes.txt") << "not a day file\n";
    auto files = dayFilesIn(folder);
    ASSERT_EQ(files.size(), 3u);
    // Handing over the files newest first shows that the result doesn't depend on the order of the
    // list.
    std::reverse(files.begin(), files.end());
    files.push_back(folder / "2026-12-17.txt");  // missing
    LoadControl control;
    const HistoryLoad load = loadDayFiles(files, control, 2);
    EXPECT_EQ(load.store.samples().size(), 300u);
    EXPECT_EQ(load.store.days().size(), 3u);
    // Sample 100 is the first of the second day, 24 hours after the origin. This holds only if the
    // days were put in date order.
    EXPECT_EQ(load.store.samples()[100].second, 86400);
    // The missing file is recorded as a failure while the other three still load.
    ASSERT_EQ(load.failures.size(), 1u);
    // Progress must reach its total even though one file could not be read.
    EXPECT_EQ(control.bytesDone.load(), control.bytesTotal.load());
    // Set before the call, so the load meets the request at its start and must report itself as
    // cancelled.
    control.cancel = true;
    EXPECT_TRUE(loadDayFiles(files, control, 2).cancelled);
    std::filesystem::remove_all(folder);
}

TEST(HistoryStore, BlockRangesAgreeWithEverySample)
{
    // The fixed seed gives the same samples and spans in each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<StoredSample> samples(20000);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i].second = static_cast<std::int32_t>(i);
        // Each 97th sample has no humidity reading, which gives the humidity range values it must
        // leave out.
        samples[i].value = {std::int16_t(random() % 5000), 0, 0, std::int16_t(i % 97 == 0 ? -1 : random() % 100)};
    }
    const HistoryStore store(0, samples, {});
    for (int trial = 0; trial < 300; ++trial) {
        // The span excludes `end`; when both picks are equal it is empty, and the store must
        // report an empty range.
        std::size_t first = random() % samples.size(), end = random() % samples.size();
        if (first > end) std::swap(first, end);
        for (Series series : {Series::T1, Series::Humidity}) {
            ValueRange expected;
            // The plain walk over the samples is the reference. A -1 that slipped into the
            // humidity range would show up as a wrong low.
            for (std::size_t i = first; i < end; ++i)
                if (series != Series::Humidity || samples[i].of(series) != kNoHumidity)
                    expected.include(samples[i].of(series));
            const ValueRange got = store.range(series, first, end);
            // Compared first because low and high mean something only for a range that isn't
            // empty.
            ASSERT_EQ(got.empty, expected.empty);
            if (!expected.empty) {
                ASSERT_EQ(got.low, expected.low) << first << ".." << end;
                ASSERT_EQ(got.high, expected.high) << first << ".." << end;
            }
        }
    }
}

// One day by hand: ten seconds of samples, then 100 s of silence, then five more.
TEST(DaySummary, AgreesWithTheValuesWorkedByHand)
{
    TimeZone zone("UTC");
    const double t1[] = {37.5, 37.6, 37.9, 38.0, 37.5, 37.5, 37.4, 37.3, 37.5, 37.5, 37.5, 37.5, 37.5, 37.5, 37.5};
    const int hm[] = {50, 50, 50, 50, 50, 50, 50, 50, 50, 70, 50, 50, 50, 50, -1};
    // Heater (0x02) in samples 0 to 3, humidifier (0x08) in 8 and 9, and 0x10, whose switch-ons
    // count as tray turns, in 4, 5, 7 and 10.
    const std::uint8_t out[] = {0x02, 0x02, 0x02, 0x02, 0x10, 0x10, 0x00, 0x10, 0x08, 0x08,
                                0x10, 0x00, 0x00, 0x00, 0x00};
    std::vector<std::string> all;
    // Samples 0 to 9 fall at 10:00:00 to 10:00:09 and samples 10 to 14 at 10:01:00 to 10:01:04,
    // which leaves 51 s between samples 9 and 10.
    for (int i = 0; i < 15; ++i) all.push_back(line(t1[i], hm[i], out[i], at(14, 10, i < 10 ? 0 : 1, i < 10 ? i : i - 10)));
    // The first line carries a journal prefix, the others start with their own date; both forms
    // must be read. The third belongs to the next day.
    std::string events =
        "Dec 14 10:00:03 host incubator-recorder[7]: 2026-12-14 10:00:03\tport\tНе совпадает контрольная сумма.\n"
        "2026-12-14 10:00:04\tT1\tЗа пределами допустимых значений!\n"
        "2026-12-15 10:00:04\tport\tНе совпадает контрольная сумма.\n";
    HistoryLoad load = loadDayText(lines(all));
    HistoryStore& store = load.store;
    // Marks are placed relative to the store's origin, so the samples must be loaded first:
    // 10:00:03 becomes second 3. Events and bands both have to be in place before summarizeDays.
    store.events() = readEventMarks(events, store.origin());
    ASSERT_EQ(store.events().size(), 3u);
    EXPECT_EQ(store.events()[0].second, 3);
    EXPECT_TRUE(isCheckByteFailure(store.events()[0]));
    EXPECT_TRUE(isAlarmEvent(store.events()[1]));
    // Temperature limits are in tenths of a degree, 378 for 37.8, unlike the samples' hundredths.
    // Without a batch these limits apply unchanged.
    setDayBands(store, AlarmThresholds{378, 374, 0, 0, 60, 45}, nullptr);

    const std::vector<DaySummary> days = summarizeDays(store, true);
    ASSERT_EQ(days.size(), 1u);
    const DaySummary& d = days[0];
    EXPECT_EQ(d.samples, 15u);
    EXPECT_EQ(d.t1.low, 3730);
    EXPECT_EQ(d.t1.high, 3800);
    // Ten samples are at 37.5 and five differ; the factor 100 turns degrees into hundredths.
    EXPECT_NEAR(d.t1Mean, (37.5 * 10 + 37.6 + 37.9 + 38.0 + 37.4 + 37.3) / 15 * 100, 1e-9);
    EXPECT_EQ(d.humidity.low, 50);
    EXPECT_EQ(d.humidity.high, 70);
    // The last sample has no humidity, so the divisor is 14 and not 15.
    EXPECT_NEAR(d.humidityMean, (50.0 * 13 + 70) / 14, 1e-9);
    // Weights: 1 s each, but the sample before the gap and the last count one period (1 s): 15 s.
    EXPECT_NEAR(*d.t1OutMinutes, 3.0 / 60, 1e-9);  // 37.9, 38.0 above 37.8; 37.3 below 37.4
    // The single reading of 70 exceeds the limit of 60 for one second.
    EXPECT_NEAR(*d.humidityOutMinutes, 1.0 / 60, 1e-9);
    EXPECT_NEAR(d.heaterShare, 4.0 / 15, 1e-9);
    // Sample 9 stands before the gap and counts 1 s, not 51, so the humidifier has 2 of 15
    // seconds.
    EXPECT_NEAR(d.humidifierShare, 2.0 / 15, 1e-9);
    EXPECT_EQ(d.trayTurns, 3);  // on at 4, again at 7, and after the gap at 10
    EXPECT_EQ(d.longestGapSeconds, 51);
    EXPECT_EQ(d.longestGapAt, 9);
    // The T1 alarm is no check-byte failure, and the failure of 15 December lies outside this day.
    EXPECT_EQ(d.checkByteFailures, 1);

    const auto cells = summaryCells(d);
    EXPECT_EQ(cells[0], "2026-12-14");
    EXPECT_EQ(cells[2], "37,30");
    EXPECT_EQ(cells[13], "0:00:51");
    const std::string csv = summaryCsv(days);
    // Position 0 means that the file begins with the column names; fields are split by semicolons
    // because numbers use a decimal comma.
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")).find("День;Строк;T1 мин"), 0u);
    EXPECT_NE(csv.find("\r\n2026-12-14;15;37,30;"), std::string::npos);
    const std::string text = summaryText(days);
    EXPECT_NE(text.find("2026-12-14"), std::string::npos);
    EXPECT_EQ(text.find(';'), std::string::npos);
}

TEST(DayBands, TheBatchLockdownHumidityFromItsDayOn)
{
    // The start date, 1 December, anchors all the dates below.
    BatchSettings batch = newBatch("курица", LocalDateTime{2026, 12, 1, 10, 0, 0});
    batch.active = true;
    const AlarmThresholds thresholds{378, 374, 0, 0, 55, 45};
    EXPECT_EQ(dayBands(thresholds, &batch, {2026, 12, 17}).humidityHigh, 55);
    // The batch's own limit replaces the general 55 from 18 December on; the day before still has
    // 55.
    EXPECT_EQ(dayBands(thresholds, &batch, {2026, 12, 18}).humidityHigh, batch.lockdownHumHigh);
    EXPECT_EQ(dayBands(thresholds, nullptr, {2026, 12, 18}).humidityHigh, 55);
    EXPECT_TRUE(batchHasDay(batch, {2026, 12, 1}));
    // Both ends belong to the batch: 1 and 22 December are inside, 30 November and 23 December
    // outside.
    EXPECT_TRUE(batchHasDay(batch, {2026, 12, 22}));
    EXPECT_FALSE(batchHasDay(batch, {2026, 11, 30}));
    EXPECT_FALSE(batchHasDay(batch, {2026, 12, 23}));
}

}  // namespace
}  // namespace incubator
