#include "history/save_writer.h"

#include <utility>

namespace incubator {

SaveWriter::SaveWriter(QObject* parent, Work work) : QObject(parent), work_(std::move(work)) {}

SaveWriter::~SaveWriter()
{
    if (outcome_.valid()) outcome_.wait();
}

void SaveWriter::start(SaveJob job, Done done)
{
    finishCurrent();
    job_ = std::move(job);
    done_ = std::move(done);
    // The job stays untouched here until its outcome is taken. Its notice
    // names it: a job finished early by finishCurrent() must not, when its
    // notice comes late, wait for the one started after it.
    outcome_ = std::async(std::launch::async, [this, number = ++jobsStarted_] {
        SaveOutcome outcome = work_(job_);
        QMetaObject::invokeMethod(this, [this, number] { jobFinished(number); }, Qt::QueuedConnection);
        return outcome;
    });
}

void SaveWriter::jobFinished(unsigned job)
{
    if (job == jobsStarted_) finishCurrent();
}

void SaveWriter::finishCurrent()
{
    if (!outcome_.valid()) return;
    const SaveOutcome outcome = outcome_.get();
    // `done` may start the next job.
    const SaveJob job = std::exchange(job_, {});
    const Done done = std::exchange(done_, {});
    done(job, outcome);
}

}  // namespace incubator
