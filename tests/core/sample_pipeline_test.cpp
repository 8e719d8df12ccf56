// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/pipeline/sample_pipeline.h"

#include "core/history/day_file.h"
#include "core/history/sample_history.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <utility>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace incubator {
namespace {

namespace fs = std::filesystem;

// Drives a SamplePipeline from raw frame bytes through decoding, alarm latches, the history list
// and the sample store to pending text and the day file. The fixture owns the clock, settings,
// samples and listener that the pipeline works with, and builds the pipeline on first use. The
// listener both records the calls it gets and supplies the line count from which the pipeline
// takes the next index. Later tests put a held job runner between the pipeline and the disk to see
// what happens while a write is in flight. This constant is the line that a default frame() yields
// at the fixture's moment.
const std::string kLine = "T1=37,5  T2=36,5  T3=33,9  HM=75  OUT=_2__5___  14.12.26 16:54:36";

// Builds the bytes the device would send. Without SHT10 the raw temperatures count sixteenths of a
// degree: 600 / 16 = 37.5.
std::vector<std::uint8_t> frame(std::uint16_t t1Raw = 600, std::uint8_t outputs = 0x12, bool sht10 = false,
                                std::uint8_t humidity = 55)
{
    const auto bytes = encodeFrame(outputs, t1Raw, 585, 542, humidity, sht10);
    // Cuts the encoded bytes to the length of the chosen frame kind; surplus bytes would be taken
    // for the start of another frame.
    return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(frameLength(sht10))};
}

// What the pipeline asked and said, in order; a history list by its line count.
class RecordingListener final : public SampleListener {
public:
    std::vector<std::string> calls;
    std::vector<std::string> lines;  // the history list
    // Raises the line count without real lines, so a test reaches the capacity with a single
    // frame.
    std::size_t extraLines = 0;      // lines the operator typed in
    bool failAddLine = false;
    std::vector<AutomaticSaveReport> reports;
    // Kept apart from calls, so a comparison of calls does not show no-data ticks.
    std::vector<NoDataTick> ticks;

    // The pipeline asks for this through the callback in its setup. Typed lines count too, since
    // they take up places in the list.
    std::size_t historyLineCount() const { return lines.size() + extraLines; }
    void frameRejected() override { calls.push_back("rejected"); }
    void showSample(const DecodedSample&) override { calls.push_back("show"); }
    void addLine(const std::string& line, std::size_t index, const AlarmLatch&) override
    {
        // Throws before anything is recorded, so a failed line leaves no trace in calls or lines.
        if (failAddLine) throw std::runtime_error("list");
        calls.push_back("line " + std::to_string(index));
        lines.push_back(line);
    }
    void emptyHistory(std::size_t keptLines) override
    {
        calls.push_back(keptLines == 0 ? "empty" : "empty but " + std::to_string(keptLines));
        // Keeps the newest lines: with four lines and two to keep, the first two go. The min holds
        // the iterator inside the list if more lines are to be kept than it has.
        lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(std::min(keptLines, lines.size())));
        extraLines = 0;
    }
    void frameFailed() override { calls.push_back("failed"); }
    void noData(const NoDataTick& tick) override { ticks.push_back(tick); }
    void saveReported(const AutomaticSaveReport& report) override
    {
        calls.push_back("saved");
        reports.push_back(report);
    }
    void alarmChanged(AlarmChannel channel, AlarmChange change) override
    {
        // Indexed by the enumerator's value, so the names must stand in the order of AlarmChannel.
        const char* names[] = {"T1", "T2", "HM"};
        calls.push_back(std::string(names[static_cast<int>(channel)]) +
                        (change == AlarmChange::Latched ? " latched" : " back in range"));
    }
    void dataResumed() override { calls.push_back("resumed"); }
};

class SamplePipelineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        root = fs::temp_directory_path() / ("sample_pipeline_test_" + std::to_string(::getpid()));
        // Clears what an aborted run with the same process id may have left; an old day file would
        // change which flush counts as the first of the day.
        fs::remove_all(root);
        fs::create_directories(root);
        // Upper and lower limits for T1, then T2, then humidity. Temperatures are in tenths, so
        // 390 is 39.0 degrees, and a default frame lies inside all three ranges.
        thresholds = {390, 350, 390, 350, 90, 30};
    }
    void TearDown() override { fs::remove_all(root); }

    // Built on first use, so a test can change the settings or block the log folder beforehand.
    // Later calls return the same object with its latches and pending text.
    SamplePipeline& pipeline()
    {
        if (!pipeline_) {
            PipelineSetup setup{root / "log", {root / "monitor.unsaved.txt"}, [this] { return now; }, &samples,
                                [this] { return listener.historyLineCount(); }};
            pipeline_ = std::make_unique<SamplePipeline>(setup, runtime, thresholds);
            pipeline_->addListener(listener);
        }
        return *pipeline_;
    }
    void deliver(const std::vector<std::uint8_t>& bytes) { pipeline().bytesDelivered(bytes); }
    // Reads in binary to keep the line ends as written. A missing file gives an empty string.
    std::string dayFile() const
    {
        std::ifstream in(dayFilePath(root / "log", now), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // A plain file at the folder's path makes writing below it fail even for root, which removed
    // permissions would not.
    void blockLogFolder() { std::ofstream(root / "log") << "not a folder"; }

    fs::path root;
    RuntimeSettings runtime;
    AlarmThresholds thresholds;
    LocalDateTime now{2026, 12, 14, 16, 54, 36};
    SampleHistory samples;
    RecordingListener listener;

private:
    // Declared last and so destroyed first, while the samples, settings and listener it works with
    // still exist.
    std::unique_ptr<SamplePipeline> pipeline_;
};

TEST_F(SamplePipelineTest, AFrameInTwoDeliveriesBecomesOneLineSampleAndPendingLine)
{
    const auto bytes = frame();
    // Five of the eight bytes: the pipeline has to hold them without a word until the rest comes.
    deliver({bytes.begin(), bytes.begin() + 5});
    EXPECT_TRUE(listener.calls.empty());
    deliver({bytes.begin() + 5, bytes.end()});

    EXPECT_EQ(listener.calls, (std::vector<std::string>{"show", "line 0"}));
    EXPECT_EQ(listener.lines, std::vector<std::string>{kLine});
    // The line end goes in front of a line, not after it, so pending text starts with one and the
    // last line stays open.
    EXPECT_EQ(pipeline().pendingLogText(), "\r\n" + kLine);
    EXPECT_EQ(samples.at(0)->t1, 37.5);
    EXPECT_EQ(samples.at(0)->humidity, 75);
    EXPECT_EQ(samples.at(0)->heater, 1);
    EXPECT_EQ(pipeline().receiverCounters().framesHandedOver, 1u);
}

TEST_F(SamplePipelineTest, FrameLengthFollowsTheSht10FlagAndEveryFrameOfADeliveryIsKept)
{
    auto two = frame();
    const auto second = frame(560);
    // Both frames arrive in one delivery; the second, with 560 / 16 = 35.0, must not be lost
    // behind the first.
    two.insert(two.end(), second.begin(), second.end());
    deliver(two);
    ASSERT_EQ(listener.lines.size(), 2u);
    EXPECT_EQ(listener.lines[1].substr(0, 7), "T1=35,0");

    // Changed after the pipeline was built, which shows that it reads the setting anew and does
    // not keep the value from its construction.
    runtime.SHT10 = true;
    deliver(frame(600, 0x12, true, 55));  // an eight-byte plain frame would wait for a ninth byte
    ASSERT_EQ(listener.lines.size(), 3u);
    // With SHT10 the raw T3 counts tenths, so the same 542 reads 54,2 and not 33,9. The 30
    // characters stop just before the humidity value.
    EXPECT_EQ(listener.lines[2].substr(0, 30), "T1=37,5  T2=36,5  T3=54,2  HM=");
}

TEST_F(SamplePipelineTest, ABadCheckByteChangesNothingButIsSaid)
{
    auto bad = frame(700);  // T1 70,0: would latch
    // Flips one bit of the last byte, the check byte, so the rest of the frame stays plausible.
    bad.back() ^= 0x01;
    deliver(bad);
    EXPECT_EQ(listener.calls, std::vector<std::string>{"rejected"});
    EXPECT_TRUE(pipeline().pendingLogText().empty());
    EXPECT_FALSE(pipeline().latch().t1);
    EXPECT_EQ(samples.at(0)->t1, 0.0);
}

TEST_F(SamplePipelineTest, LatchesAreSetOnceAndStayWhenTheValueComesBack)
{
    deliver(frame(624));  // T1 39,0: at its upper limit
    deliver(frame(600));
    deliver(frame(600));
    deliver(frame(624));  // outside again, still latched: nothing new
    // The latch is reported between show and line, so it is already set when the line is added.
    // The return into range is said once: the third frame brings no message.
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"show", "T1 latched", "line 0", "show", "T1 back in range",
                                                        "line 1", "show", "line 2", "show", "line 3"}));
    EXPECT_TRUE(pipeline().latch().t1);

    // Clears the latch itself. Only after that can the next frame out of range be reported as
    // latched again.
    acknowledgeAlarm(pipeline().latch(), AlarmChannel::T1);
    listener.calls.clear();
    deliver(frame(624));
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"show", "T1 latched", "line 4"}));
}

// Each consumer registers on its own and hears every event, in the order
// registered, with the latches as the line's sample left them.
TEST_F(SamplePipelineTest, EveryListenerHearsEveryEventInOrderUntilRemoved)
{
    // Overrides two calls only; the rest fall back to the base class, so a consumer needs to
    // implement just what it uses.
    struct Consumer final : SampleListener {
        Consumer(std::string name, std::vector<std::string>& heard) : name(std::move(name)), heard(heard) {}
        void addLine(const std::string&, std::size_t index, const AlarmLatch& latches) override
        {
            heard.push_back(name + " line " + std::to_string(index) + (latches.t1 ? " T1" : ""));
        }
        void frameRejected() override { heard.push_back(name + " rejected"); }
        std::string name;
        std::vector<std::string>& heard;
    };
    std::vector<std::string> heard;
    Consumer chart("chart", heard), mqtt("mqtt", heard);
    // pipeline() has already registered the fixture's own listener, which therefore hears each
    // event before these two.
    pipeline().addListener(chart);
    pipeline().addListener(mqtt);
    deliver(frame(700));  // T1 70,0: latches
    auto bad = frame();
    bad.back() ^= 0x01;
    deliver(bad);
    pipeline().removeListener(chart);
    deliver(frame());
    // Both consumers get index 0 although the fixture's listener has appended its line by then:
    // the index is fixed once per frame. The last entry still carries T1, since a latch outlives
    // the value's return.
    EXPECT_EQ(heard, (std::vector<std::string>{"chart line 0 T1", "mqtt line 0 T1", "chart rejected", "mqtt rejected",
                                               "mqtt line 1 T1"}));
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"show", "T1 latched", "line 0", "rejected", "show",
                                                        "T1 back in range", "line 1"}));
}

TEST_F(SamplePipelineTest, WithoutAutomaticSaveNothingIsPending)
{
    // Zero minutes switches automatic saving off: the list still grows, but no text gathers for a
    // day file that would never be written.
    runtime.AutoSaveMinutes = 0;
    deliver(frame());
    EXPECT_EQ(listener.lines.size(), 1u);
    EXPECT_TRUE(pipeline().pendingLogText().empty());
}

// The frame that fills the history is stored and shown, then saved, then the list is emptied.
TEST_F(SamplePipelineTest, CapacityRuleSavesAfterTheLineThenEmptiesTheHistory)
{
    pipeline().flush();  // today's file exists: only the capacity empties the history
    listener.calls.clear();
    // The count reads 86999, so the next line takes the last free index and fills the history.
    listener.extraLines = HistoryCapacity - 1;
    deliver(frame());
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"show", "line 86999", "saved", "empty"}));
    EXPECT_EQ(samples.at(HistoryCapacity - 1)->t1, 37.5);
    EXPECT_TRUE(pipeline().pendingLogText().empty());
    // The flush at the start had nothing pending, so the file holds this one line.
    EXPECT_EQ(dayFile(), "\r\n" + kLine);

    listener.calls.clear();
    deliver(frame());
    // Emptying the list also reset the typed lines, so numbering starts again at 0.
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"show", "line 0"}));
}

TEST_F(SamplePipelineTest, ALineBeyondTheCapacityIsAddedWithoutASample)
{
    pipeline().flush();
    listener.calls.clear();
    // Typed lines can carry the count past the capacity. Index 87005 has no place in the sample
    // store, but the line is still added and the capacity rule still runs.
    listener.extraLines = HistoryCapacity + 5;
    deliver(frame(700));
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"show", "T1 latched", "line 87005", "saved", "empty"}));
}

TEST_F(SamplePipelineTest, AFailureStopsTheRestButKeepsWhatWasDone)
{
    listener.failAddLine = true;
    // This count would bring on the capacity save, so the missing "saved" shows that the failure
    // cut the frame's handling short.
    listener.extraLines = HistoryCapacity - 1;
    deliver(frame(700));
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"show", "T1 latched", "failed"}));
    EXPECT_TRUE(pipeline().latch().t1);
    // The pending text was extended before the list threw: two characters of line end plus a line
    // as long as kLine.
    EXPECT_EQ(pipeline().pendingLogText().size(), 2 + kLine.size());  // no capacity save ran
}

TEST_F(SamplePipelineTest, NoDataWarningLatchAndItsEnd)
{
    struct Case {
        bool signalOffData, signalOffDataSound, warns, latches;
    };
    // All four combinations of the two settings. The sound setting does nothing by itself: a
    // warning needs the first, a latch needs both.
    for (const Case c : {Case{false, false, false, false}, Case{false, true, false, false}, Case{true, false, true, false},
                         Case{true, true, true, true}}) {
        RuntimeSettings settings;
        settings.SignalOffData = c.signalOffData;
        settings.SignalOffDataSound = c.signalOffDataSound;
        RecordingListener heard;
        // A separate pipeline for each case, without a sample store and with a constant line
        // count, so no silence carries over from the case before.
        SamplePipeline link({root / "log", {}, [this] { return now; }, nullptr, [] { return std::size_t{0}; }}, settings,
                            thresholds);
        link.addListener(heard);
        // The first argument says whether the port is open. When it is closed, the text names the
        // port as well.
        link.noDataTimerFired(false, "/dev/ttyUSB0");
        link.noDataTimerFired(true, "/dev/ttyUSB0");
        ASSERT_EQ(heard.ticks.size(), 2u);
        EXPECT_EQ(heard.ticks[0].warn, c.warns);
        EXPECT_EQ(heard.ticks[0].text, "Нет данных от инкубатора.\rНе открыт ком порт \"/dev/ttyUSB0\".");
        EXPECT_EQ(heard.ticks[1].text, "Нет данных от инкубатора.");
        // Only the first tick of a silence has began set, so a listener can tell a new silence
        // from one that goes on.
        EXPECT_TRUE(heard.ticks[0].began);
        EXPECT_FALSE(heard.ticks[1].began);
        EXPECT_EQ(link.noDataLatch(), c.latches);

        const std::uint8_t byte = 0;
        // One stray byte, far from a whole frame, is enough to end the silence and clear its
        // latch.
        link.bytesDelivered(std::span(&byte, 1));
        EXPECT_FALSE(link.noDataLatch());
        EXPECT_EQ(heard.calls, std::vector<std::string>{"resumed"});
        link.noDataTimerFired(true, "/dev/ttyUSB0");
        EXPECT_TRUE(heard.ticks.back().began);
    }
}

TEST_F(SamplePipelineTest, SilenceDropsAPartialFrameOnlyWhileThePortIsOpen)
{
    const auto bytes = frame();
    deliver({bytes.begin(), bytes.begin() + 5});
    // With the port closed nothing is dropped, and the result says so.
    EXPECT_FALSE(pipeline().silenceTimerFired(false));
    EXPECT_TRUE(pipeline().silenceTimerFired(true));
    // Had the five old bytes stayed, they would join the front of this frame and its line would
    // not come out.
    deliver(bytes);
    EXPECT_EQ(listener.lines, std::vector<std::string>{kLine});
}

TEST_F(SamplePipelineTest, AFlushOfANewDayEmptiesTheHistoryAndReportsItself)
{
    deliver(frame());
    pipeline().flush();
    // Here the list is emptied before the save is reported; the capacity rule does it the other
    // way round.
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"show", "line 0", "empty", "saved"}));
    EXPECT_TRUE(listener.reports.back().written);
    EXPECT_EQ(dayFile(), "\r\n" + kLine);

    deliver(frame());
    listener.calls.clear();
    pipeline().flush();  // the day's file exists: the history stays
    EXPECT_EQ(listener.calls, std::vector<std::string>{"saved"});
    // The first line appears once from each flush: text that was written leaves the pending text
    // and is not written again.
    EXPECT_EQ(dayFile(), "\r\n" + kLine + "\r\n" + kLine);
}

TEST_F(SamplePipelineTest, RefusedLinesWaitThenGoToTheDayFileOrTheUnsavedLinesFile)
{
    blockLogFolder();
    deliver(frame());
    const std::string first = pipeline().pendingLogText();
    EXPECT_FALSE(pipeline().flush().written);
    EXPECT_TRUE(listener.reports.back().failureBegan);
    // A refused write must leave the pending text whole, or its lines would be lost.
    EXPECT_EQ(pipeline().pendingLogText(), first);

    const SpillResult spill = pipeline().spillPending();
    EXPECT_FALSE(spill.error);
    EXPECT_EQ(spill.file, root / "monitor.unsaved.txt");
    EXPECT_TRUE(pipeline().pendingLogText().empty());

    // Removes the plain file that stood in the way, so that the log folder can be made.
    fs::remove(root / "log");
    listener.calls.clear();
    EXPECT_TRUE(pipeline().recoverUnsavedLines().failures.empty());
    // Recovery makes the day's file and so empties the history, but it sends no save report.
    EXPECT_EQ(listener.calls, std::vector<std::string>{"empty"});  // the first write of a new day
    EXPECT_EQ(dayFile(), first);
    EXPECT_FALSE(fs::exists(root / "monitor.unsaved.txt"));
}


// Holds each job until the test lets it run, as a writer thread busy with a slow disk would.
class HeldRunner final : public SaveJobRunner {
public:
    // Takes over the job and its callback and returns at once, so the caller goes on as if a
    // thread were writing.
    void start(SaveJob job, Done done) override
    {
        ++started;
        held.emplace(std::move(job), std::move(done));
    }
    void finishCurrent() override
    {
        // With nothing held there is nothing to wait for, so the call may come at any time.
        if (!held) return;
        auto [job, done] = std::move(*held);
        // Must come before done: the callback may start the next job, which goes into held, and a
        // later reset would throw that job away.
        held.reset();
        done(job, runSaveJob(job));
    }
    std::optional<std::pair<SaveJob, Done>> held;
    int started = 0;
};

TEST_F(SamplePipelineTest, LinesArrivingWhileAWriteIsInFlightStayPendingForTheNext)
{
    runtime.AutoSaveMinutes = 10;
    HeldRunner runner;
    pipeline().writeSavesWith(&runner);
    deliver(frame());
    pipeline().startFlush();
    EXPECT_EQ(runner.started, 1);
    deliver(frame());
    pipeline().startFlush();  // asked again while in flight: follows the first
    EXPECT_EQ(runner.started, 1);
    // The first line is still counted as pending while its write is in flight, because the write
    // may yet fail.
    EXPECT_EQ(pipeline().pendingLogText(), "\r\n" + kLine + "\r\n" + kLine);

    runner.finishCurrent();
    EXPECT_EQ(dayFile(), "\r\n" + kLine);
    EXPECT_EQ(pipeline().pendingLogText(), "\r\n" + kLine);
    // The flush asked for in the meantime was remembered and started by the completion of the
    // first job.
    EXPECT_EQ(runner.started, 2);
    // The second job is still held, so only the first has reported.
    ASSERT_EQ(listener.reports.size(), 1u);
    EXPECT_TRUE(listener.reports[0].written);
    EXPECT_TRUE(listener.reports[0].dayFileCreated);  // told on this thread, when the job is done
    EXPECT_EQ(listener.calls.back(), "saved");

    // The close path's flush waits for the write in flight, then writes the rest itself.
    deliver(frame());
    // flush finishes the held second job through the runner, then writes the third line directly;
    // that is why the count of started jobs stays at 2.
    EXPECT_TRUE(pipeline().flush().written);
    EXPECT_FALSE(runner.held);
    EXPECT_EQ(runner.started, 2);
    EXPECT_EQ(dayFile(), "\r\n" + kLine + "\r\n" + kLine + "\r\n" + kLine);
    EXPECT_TRUE(pipeline().pendingLogText().empty());
}

// The first flush of a day makes the day's file and empties the list; lines
// decoded while that write was in flight belong to the new day and stay,
// their samples moved to the front with them.
TEST_F(SamplePipelineTest, ANewDaysListKeepsTheLinesDecodedWhileItsFileWasMade)
{
    runtime.AutoSaveMinutes = 10;
    HeldRunner runner;
    pipeline().writeSavesWith(&runner);
    deliver(frame(600));
    deliver(frame(610));
    pipeline().startFlush();
    // This frame and the next come after the job took its text, so they are not part of the file
    // being made.
    deliver(frame(620));
    deliver(frame(630));

    runner.finishCurrent();
    ASSERT_TRUE(listener.reports.at(0).dayFileCreated);
    // The two lines handed to the job are gone, and the two that arrived later move up.
    ASSERT_EQ(listener.lines.size(), 2u);
    EXPECT_EQ(listener.lines[0].substr(0, 7), "T1=38,7");
    EXPECT_EQ(listener.lines[1].substr(0, 7), "T1=39,4");
    // The samples moved from indices 2 and 3 to 0 and 1, so line n and sample n still belong
    // together.
    EXPECT_EQ(samples.at(0)->t1, 38.7);
    EXPECT_EQ(samples.at(1)->t1, 39.4);

    deliver(frame(640));  // the next line follows them
    EXPECT_EQ(listener.calls.back(), "line 2");
    // 640 / 16 = 40.0 goes to the index right after the kept samples and overwrites neither.
    EXPECT_EQ(samples.at(2)->t1, 40.0);
}

}  // namespace
}  // namespace incubator
