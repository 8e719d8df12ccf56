#include "history/save_writer.h"

#include <utility>

namespace incubator {

SaveWriter::~SaveWriter()
{
    if (outcome_.valid()) outcome_.wait();
}

void SaveWriter::start(SaveJob job, Done done)
{
    finishCurrent();
    job_ = std::move(job);
    done_ = std::move(done);
    // The job stays untouched here until its outcome is taken.
    outcome_ = std::async(std::launch::async, [this] {
        SaveOutcome outcome = runSaveJob(job_);
        QMetaObject::invokeMethod(this, [this] { finishCurrent(); }, Qt::QueuedConnection);
        return outcome;
    });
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
