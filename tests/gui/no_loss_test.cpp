// SPDX-License-Identifier: GPL-3.0-or-later
// Not one frame lost at the link's full rate: the simulator sends frames at
// 60 a second through a socat pseudo-terminal pair into the real window,
// while three processes burn the processor beside it, the window's own
// thread is stalled for 200 ms every 5 s, the day file is flushed every 2 s,
// the configuration is written every second and the history reaches its
// capacity (a statistics file of nearly a full history is loaded first).
// Every frame sent must then be a line of the day file, in order. The stall
// is a timer of this test sleeping on the window's thread: the program
// itself has no switch for it. NO_LOSS_FRAMES sets the length of the run
// (two minutes unless told; bench/no_loss_run.sh runs ten).

#include "window_fixture.h"

#include "core/history/sample_record.h"
#include "core/history/sample_history.h"
#include "core/link/simulated_controller.h"
#include "core/settings/config_keys.h"
#include "core/settings/ini_file.h"
#include "platform/link/com_port.h"
#include "ui/history/history_memo.h"

#include <QThread>
#include <QTimer>

#include <fstream>
#include <memory>
#include <sstream>

using namespace incubator;

namespace {

constexpr double kFullRate = 60;  // plain frames a second at 4800 baud
constexpr std::uint32_t kSeed = 14;
constexpr int kStallMs = 200;
constexpr int kStallEveryMs = 5000;
constexpr int kFlushEveryMs = 2000;
constexpr int kConfigWriteEveryMs = 1000;
constexpr std::size_t kLoadedLines = HistoryCapacity - 1000;
constexpr int kBurners = 3;

int framesToSend()
{
    const int frames = qEnvironmentVariableIntValue("NO_LOSS_FRAMES");
    return frames > 0 ? frames : 7200;
}

// The record lines the simulator's frames become, as the window builds them.
std::vector<std::string> expectedLines(int frames, const RuntimeSettings& runtime, const LocalDateTime& now)
{
    SimOptions options;
    options.framesPerSecond = kFullRate;
    options.seed = kSeed;
    SimulatedController controller(options);
    std::vector<std::string> lines;
    while (static_cast<int>(lines.size()) < frames) {
        const SimStep step = controller.next();
        if (step.isSilence()) continue;
        const auto decoded = decodeFrame(step.frame, {runtime.SHT10, runtime.Okruglenie});
        if (!decoded) qFatal("the simulator sent a frame that does not decode");
        lines.push_back(recordLine(*decoded, now));
    }
    return lines;
}

std::vector<std::string> dayFileLines(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<std::string> lines;
    const std::string all = text.str();
    for (std::size_t at = all.find("\r\n"); at != std::string::npos;) {
        const std::size_t next = all.find("\r\n", at + 2);
        lines.push_back(all.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2));
        at = next;
    }
    return lines;
}

// A statistics file of `count` record lines, as "Сохранить как.." writes it.
void writeStatisticsFile(const QString& path, std::size_t count, const LocalDateTime& at)
{
    const auto decoded = decodeFrame(std::vector<std::uint8_t>{0x12, 0x58, 0x02, 0x49, 0x02, 0x1E, 0x02, 0x37}, {});
    std::string line = decoded ? recordLine(*decoded, at) : std::string("T1=37,5");
    std::ofstream out(path.toStdString(), std::ios::binary);
    for (std::size_t i = 0; i < count; ++i) out << line << "\r\n";
}

}  // namespace

class NoLossTest : public QObject {
    Q_OBJECT
private slots:
    void everyFrameReachesTheDayFileDespiteStalls();
};

void NoLossTest::everyFrameReachesTheDayFileDespiteStalls()
{
    WindowFixture f;
    QVERIFY(f.startPtyPair());
    f.writeConfig(QStringLiteral("[ComPort1]\r\nPort=%1\r\nOpenStart=1\r\n[LogFile]\r\nTime=10\r\n")
                      .arg(f.portA()).toUtf8());
    // Today's file exists: only the capacity rule empties the list.
    QVERIFY(QDir().mkpath(f.path(QStringLiteral("log"))));
    std::ofstream(dayFilePath(f.path(QStringLiteral("log")).toStdString(), f.now));
    TForm1& w = f.open();
    w.show();
    QVERIFY(w.comPort()->Connected());

    f.dialogs.openPath = f.path(QStringLiteral("nearly-full.txt"));
    writeStatisticsFile(f.dialogs.openPath, kLoadedLines, f.now);
    w.NLoad1Click();

    QTimer stall, configWrite;
    QObject::connect(&stall, &QTimer::timeout, [] { QThread::msleep(kStallMs); });
    f.child<QTimer>("TimerSaveFile")->start(kFlushEveryMs);
    int writes = 0;
    QObject::connect(&configWrite, &QTimer::timeout, [&f, &writes] {
        IniFile ini(f.configPath().toStdString());
        write(ini, keys::ColorFon, 0xFFFFFF - (++writes % 2));
    });
    stall.start(kStallEveryMs);
    configWrite.start(kConfigWriteEveryMs);

    std::vector<std::unique_ptr<QProcess>> burners;
    for (int i = 0; i < kBurners; ++i) {
        burners.push_back(std::make_unique<QProcess>());
        burners.back()->start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
        QVERIFY(burners.back()->waitForStarted());
    }

    const int frames = framesToSend();
    QProcess sim;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start(QStringLiteral(INCUBATOR_TOOL),
              {QStringLiteral("sim"), QStringLiteral("--device"), f.path(QStringLiteral("b")), QStringLiteral("--rate"),
               QString::number(kFullRate), QStringLiteral("--seed"), QString::number(kSeed), QStringLiteral("--count"),
               QString::number(frames)});
    QVERIFY(sim.waitForStarted());
    const int runMs = static_cast<int>(frames / kFullRate * 1000) + 120000;
    QTRY_VERIFY_WITH_TIMEOUT(sim.state() == QProcess::NotRunning, runMs);
    QCOMPARE(sim.exitCode(), 0);
    burners.clear();     // killed
    QTest::qWait(1000);  // the last frames reach the list
    stall.stop();
    configWrite.stop();
    w.TimerSaveFileTimer();

    // Deliveries that hold more than one frame (a reader held up by the
    // burners) lose nothing: every frame is handed over and is a line.
    const ReceiverCounters& counters = w.receiverCounters();
    qInfo("frames sent %d, handed over %llu", frames, static_cast<unsigned long long>(counters.framesHandedOver));
    QCOMPARE(counters.bytesDiscarded, std::uint64_t{0});
    QCOMPARE(counters.partialFramesDropped, std::uint64_t{0});
    QCOMPARE(counters.checkByteFailures, std::uint64_t{0});
    QCOMPARE(static_cast<int>(counters.framesHandedOver), frames);

    const auto written = dayFileLines(dayFilePath(f.path(QStringLiteral("log")).toStdString(), f.now));
    QVERIFY2(written == expectedLines(frames, w.runtime(), f.now),
             "the day file does not hold every line sent, in order");
    QVERIFY(w.pendingLogText().empty());
    QVERIFY2(writes > frames / 60 / 2, "the configuration was hardly written");
    // The capacity rule emptied the list once on the way.
    const std::size_t listed = kLoadedLines + static_cast<std::size_t>(counters.framesHandedOver);
    QCOMPARE(static_cast<std::size_t>(f.child<THistoryMemo>("Memo1")->lineCount()),
             listed >= HistoryCapacity ? listed - HistoryCapacity : listed);
}

QTEST_MAIN(NoLossTest)
#include "no_loss_test.moc"
