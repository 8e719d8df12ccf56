// SPDX-License-Identifier: GPL-3.0-or-later
// The batch's rules through the sample pipeline, with the clock passed in:
// the limits that follow the phase, the turns and the turning alarms.

#include "core/batch/batch_watch.h"
#include "core/pipeline/sample_pipeline.h"
#include "settings_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace incubator {
namespace {

// Drives a sample pipeline with made-up frames and a clock the test sets by hand, then compares
// what its listener was told. Samples and clock ticks both move the batch on: the day and phase
// are worked out first, then the humidity limits, then the alarms. Turns are counted from the tray
// movement output, and too long without one latches the tray alarm in the setting phase, while a
// turn latches it in lockdown. The tests set the batch before sending samples, and empty the
// listener's list between steps.
constexpr std::uint8_t kMoving = kTrayMovementOutputBit;
constexpr std::uint8_t kReverse = 1u << 5;

// Writes alarm changes and batch news into one list, so a test can check their order relative to
// each other and not just their presence.
class Told final : public SampleListener {
public:
    std::vector<std::string> said;
    void alarmChanged(AlarmChannel channel, AlarmChange change) override
    {
        // Indexed by the number of the channel, so the names must keep the order of AlarmChannel;
        // a further channel needs a name here.
        const char* names[] = {"T1", "T2", "HM", "trays"};
        said.push_back(std::string(names[static_cast<int>(channel)]) +
                       (change == AlarmChange::Latched ? " latched" : " back in range"));
    }
    void batchNews(const BatchNews& news) override
    {
        // The order has to match the kinds of BatchNews in the same way.
        const char* kinds[] = {"stand", "day", "phase", "limits"};
        said.push_back(std::string(kinds[static_cast<int>(news.kind)]) + ": " + news.text);
    }
};

class BatchWatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        runtime.SHT10 = true;  // humidity straight from the frame
        runtime.AutoSaveMinutes = 0;
        pipeline.addListener(told);
    }

    // One SHT10 sample at `now`: 37,5 °C, the given humidity and outputs.
    void sample(int humidity, std::uint8_t outputs = 0)
    {
        // Only the first kSht10FrameLength bytes of the buffer are passed on as the frame.
        const auto bytes = encodeFrame(outputs, 600, 590, 370, static_cast<std::uint8_t>(humidity), true);
        pipeline.frameReceived({bytes.data(), kSht10FrameLength});
    }
    void minutesPass(int minutes)
    {
        // Works in minutes since midnight: 23:58 plus 2 is 1440, which gives one more day and
        // 00:00.
        const std::int64_t total = now.hour * 60 + now.minute + minutes;
        now.day += static_cast<int>(total / (24 * 60));  // the tests stay inside one month
        now.hour = static_cast<int>(total / 60 % 24);
        now.minute = static_cast<int>(total % 60);
    }
    // Hands over the list and leaves it empty, so the next check sees only what was said since.
    std::vector<std::string> takeSaid() { return std::exchange(told.said, {}); }

    test::ScratchFolder folder;
    RuntimeSettings runtime;
    // The last two values are the humidity limits, high before low: 90 and 30.
    AlarmThresholds typed{390, 350, 390, 350, 90, 30};
    LocalDateTime now{2026, 12, 19, 23, 58, 0};  // day 17 of a chicken batch set on the 3rd
    std::size_t lines = 0;
    // The pipeline asks for the time through this function, so changing now moves its clock. It
    // stands after folder, runtime and typed because members are built in order of declaration and
    // it uses all three.
    SamplePipeline pipeline{{folder / "log", {folder / "unsaved.txt"}, [this] { return now; }, nullptr, [this] { return lines; }},
                            runtime, typed};
    Told told;
    BatchSettings chicken = newBatch("курица", {2026, 12, 3, 10, 0});
};

TEST_F(BatchWatchTest, AtLockdownTheHumidityLimitsMoveAndComeBackWhenTheBatchEnds)
{
    pipeline.setBatch(chicken);
    sample(60);  // inside the typed 30..90
    // Two minutes before midnight are still shown as one hour, since a started hour counts whole.
    EXPECT_EQ(takeSaid(), std::vector<std::string>{"stand: День 17 из 21 · до вывода 1 ч."});
    EXPECT_FALSE(pipeline.latch().hm);

    minutesPass(2);  // midnight: day 18, lockdown
    sample(60, kMoving);
    // The limits move before the sample is judged: 60 % was fine two minutes earlier and now
    // latches at once against the lower limit of 65. The tray alarm comes from the movement output
    // being on in lockdown.
    EXPECT_EQ(takeSaid(), (std::vector<std::string>{
                              "day: День 18 из 21 · перекладка-вывод · влажность 65–75 % · поворотов лотков за прошлые "
                              "сутки: 0",
                              "phase: Началась фаза «перекладка-вывод»: день 18 из 21",
                              "stand: День 18 из 21 · перекладка-вывод · влажность 65–75 %",
                              "limits: Вывод: влажность 65–75 %",
                              "HM latched",
                              "trays latched",
                          }));
    EXPECT_EQ(pipeline.latch().turn, TurnFault::TurnedInLockdown);
    EXPECT_EQ(typed.hmLow, 30) << "the typed limits stay the setting phase's";

    acknowledgeAlarm(pipeline.latch(), AlarmChannel::HM);
    sample(70);
    EXPECT_EQ(takeSaid(), std::vector<std::string>{"HM back in range"});
    EXPECT_FALSE(pipeline.latch().hm);

    BatchSettings finished = chicken;
    finished.active = false;
    pipeline.setBatch(finished);
    // Ending the batch speaks at once, without waiting for a sample. An empty stand text means
    // there is no longer a stand to show.
    EXPECT_EQ(takeSaid(), (std::vector<std::string>{"stand: ", "limits: Влажность: снова введённые пороги 30–90 %"}));
    sample(60);
    EXPECT_FALSE(pipeline.latch().hm);
    EXPECT_TRUE(takeSaid().empty());
}

TEST_F(BatchWatchTest, TheHatchDayIsDueAndTwoDaysLaterOverdueInTheLockdownBand)
{
    now = {2026, 12, 22, 23, 59, 0};  // day 20
    pipeline.setBatch(chicken);
    sample(70);
    takeSaid();
    now = {2026, 12, 23, 0, 0, 0};
    // A tick without a sample is enough to begin the new day.
    pipeline.clockTick();
    now = {2026, 12, 25, 0, 0, 0};
    sample(70);
    // The clock jumps from day 21 to day 23, and the skipped day 22 gets no message of its own;
    // one day message covers the jump.
    EXPECT_EQ(takeSaid(), (std::vector<std::string>{
                              "day: День 21 из 21 · вывод ожидается · влажность 65–75 % · поворотов лотков за прошлые сутки: 0",
                              "phase: Началась фаза «вывод ожидается»: день 21 из 21",
                              "stand: День 21 из 21 · вывод ожидается · влажность 65–75 %",
                              "day: День 23 из 21 · просрочено · влажность 65–75 % · поворотов лотков за прошлые сутки: 0",
                              "phase: Началась фаза «просрочено»: день 23 из 21",
                              "stand: День 23 из 21 · просрочено · влажность 65–75 %",
                          }));
    EXPECT_FALSE(pipeline.latch().hm);
}

TEST_F(BatchWatchTest, WithPhaseLimitsOffTheTypedLimitsAloneApply)
{
    chicken.phaseLimits = false;
    now = {2026, 12, 21, 12, 0, 0};  // day 19
    pipeline.setBatch(chicken);
    sample(60);
    // The phase still shows, but without a humidity band. 60 % would have latched against the
    // lockdown limit of 65.
    EXPECT_EQ(takeSaid(), std::vector<std::string>{"stand: День 19 из 21 · перекладка-вывод"});
    EXPECT_FALSE(pipeline.latch().hm);
}

TEST_F(BatchWatchTest, ABatchStartedInLockdownSaysItsLimitsAtOnce)
{
    now = {2026, 12, 21, 12, 0, 0};
    pipeline.setBatch(chicken);
    // No day or phase message appears, because nothing changed: the batch was already on day 19
    // when it was set.
    EXPECT_EQ(takeSaid(), (std::vector<std::string>{"stand: День 19 из 21 · перекладка-вывод · влажность 65–75 %",
                                                    "limits: Вывод: влажность 65–75 %"}));
}

TEST_F(BatchWatchTest, NoTurnForTooLongLatchesTheTraysOncePerPeriod)
{
    now = {2026, 12, 10, 8, 0, 0};  // day 8
    pipeline.setBatch(chicken);
    sample(50, kReverse);  // watching begins; the reverse output alone is no turn
    minutesPass(30);
    // A turn is counted when the movement output goes from off to on: here once, then off, then on
    // again, which makes 2.
    sample(50, kMoving | kReverse);
    sample(50, kReverse);
    sample(50, kMoving);
    EXPECT_EQ(pipeline.batch().turnsToday(), 2);
    // Setting the same batch again must not reset the count of the day.
    pipeline.setBatch(chicken);  // the configuration read again
    EXPECT_EQ(pipeline.batch().turnsToday(), 2);
    takeSaid();

    // The last turn was at 08:30, so this is 10:30 and 120 minutes are still allowed; the alarm
    // needs more than that and comes at 10:31.
    minutesPass(120);  // exactly the longest time allowed
    sample(50);
    EXPECT_EQ(pipeline.latch().turn, TurnFault::None);
    minutesPass(1);
    sample(50);
    EXPECT_EQ(pipeline.latch().turn, TurnFault::NotTurning);
    EXPECT_EQ(takeSaid(), std::vector<std::string>{"trays latched"});

    acknowledgeAlarm(pipeline.latch(), AlarmChannel::Turn);
    // The period starts afresh with the alarm at 10:31: 60 minutes later all is quiet, and at 60 +
    // 61 = 121 the trays latch again.
    minutesPass(60);
    pipeline.clockTick();  // no sample: the clock alone
    EXPECT_EQ(pipeline.latch().turn, TurnFault::None);
    minutesPass(61);
    pipeline.clockTick();
    EXPECT_EQ(pipeline.latch().turn, TurnFault::NotTurning) << "latched again after a further period";
    EXPECT_EQ(takeSaid(), std::vector<std::string>{"trays latched"});
}

TEST_F(BatchWatchTest, AfterAGapInTheDataTheNoTurnTimeStartsAgain)
{
    now = {2026, 12, 10, 8, 0, 0};
    pipeline.setBatch(chicken);
    sample(50);
    pipeline.noDataTimerFired(true, "/dev/ttyUSB0");
    // 180 minutes exceed the 120 allowed, but nobody can say whether the trays turned while no
    // data came, so the gap must not count.
    minutesPass(180);
    const auto bytes = encodeFrame(0, 600, 590, 370, 50, true);
    pipeline.bytesDelivered({bytes.data(), kSht10FrameLength});
    EXPECT_EQ(pipeline.latch().turn, TurnFault::None);
    // Measured from the first sample after the gap, 121 minutes are too long again.
    minutesPass(121);
    sample(50);
    EXPECT_EQ(pipeline.latch().turn, TurnFault::NotTurning);
}

TEST_F(BatchWatchTest, TheTurningAlarmsCanBeSwitchedOffAndTurnsAreStillCounted)
{
    chicken.turnAlarm = false;
    chicken.lockdownTurnAlarm = false;
    now = {2026, 12, 10, 8, 0, 0};
    pipeline.setBatch(chicken);
    sample(50);
    // Far beyond the 120 minutes that would latch the trays with the alarm on.
    minutesPass(300);
    sample(50);
    EXPECT_EQ(pipeline.latch().turn, TurnFault::None);

    now = {2026, 12, 21, 8, 0, 0};  // lockdown
    // The sample with the output off comes first so that the next one is a change to on and counts
    // as a turn.
    sample(70);
    sample(70, kMoving);
    EXPECT_EQ(pipeline.latch().turn, TurnFault::None);
    EXPECT_EQ(pipeline.batch().turnsToday(), 1);
}

TEST_F(BatchWatchTest, NoTurnRulesBeforeTheSetTime)
{
    chicken = newBatch("курица", {2026, 12, 20, 8, 0});
    now = {2026, 12, 20, 4, 0, 0};
    pipeline.setBatch(chicken);
    sample(50);
    minutesPass(200);  // 07:20, still before the set time
    sample(50);
    EXPECT_EQ(pipeline.latch().turn, TurnFault::None);
    // It is 08:20 now: 260 minutes since the first sample, but only 20 since the set time.
    minutesPass(60);  // begun at 08:00
    sample(50);
    EXPECT_EQ(pipeline.batch().stand()->day, 1);
    EXPECT_EQ(pipeline.latch().turn, TurnFault::None) << "the time without a turn counts from the set time on";
}

}  // namespace
}  // namespace incubator
