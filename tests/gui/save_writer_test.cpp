// SPDX-License-Identifier: GPL-3.0-or-later
// The day-file writer's own thread: each job's outcome comes back on the
// owner's thread, and a job finished early by the close path's flush does
// not, when its notice comes late, make the owner wait for the next job.

#include "platform/pipeline/save_writer.h"

#include <QCoreApplication>
#include <QTest>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

using namespace incubator;

class SaveWriterTest : public QObject {
    Q_OBJECT

private slots:
    void outcomeComesBackOnTheOwnersThread();
    void aLateNoticeOfAFinishedJobDoesNotWaitForTheNext();
};

namespace {

SaveOutcome writtenOutcome()
{
    SaveOutcome outcome;
    outcome.written = true;
    return outcome;
}

}  // namespace

void SaveWriterTest::outcomeComesBackOnTheOwnersThread()
{
    SaveWriter writer(nullptr, [](const SaveJob&) { return writtenOutcome(); });
    bool done = false;
    writer.start({}, [&done](const SaveJob&, const SaveOutcome& outcome) {
        QCOMPARE(QThread::currentThread(), QCoreApplication::instance()->thread());
        done = outcome.written;
    });
    QTRY_VERIFY(done);
}

void SaveWriterTest::aLateNoticeOfAFinishedJobDoesNotWaitForTheNext()
{
    std::promise<void> releaseSecond;
    std::shared_future<void> secondMayFinish = releaseSecond.get_future().share();
    std::atomic<int> jobs = 0;
    SaveWriter writer(nullptr, [&jobs, secondMayFinish](const SaveJob&) {
        if (++jobs == 2) secondMayFinish.wait();
        return writtenOutcome();
    });
    int finished = 0;
    const auto count = [&finished](const SaveJob&, const SaveOutcome&) { ++finished; };

    writer.start({}, count);
    QTRY_COMPARE(jobs.load(), 1);
    QThread::msleep(50);     // its notice is posted, not yet delivered
    writer.finishCurrent();  // as a flush on the owner's thread does
    QCOMPARE(finished, 1);
    writer.start({}, count);  // the disk is slow now

    // Should the owner wait for the second job, a watchdog lets it go after
    // a while, and the test sees who let it go.
    std::once_flag released;
    std::atomic<bool> releasedByWatchdog = false;
    std::thread watchdog([&, secondMayFinish] {
        if (secondMayFinish.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return;
        std::call_once(released, [&] {
            releasedByWatchdog = true;
            releaseSecond.set_value();
        });
    });
    QCoreApplication::processEvents();  // the first job's late notice
    std::call_once(released, [&] { releaseSecond.set_value(); });
    watchdog.join();
    const bool ownerWaited = releasedByWatchdog;
    QVERIFY2(!ownerWaited, "the owner's thread waited for the job in flight");
    QTRY_COMPARE(finished, 2);
}

QTEST_GUILESS_MAIN(SaveWriterTest)
#include "save_writer_test.moc"
