// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pipeline/save_writer.h"

#include "platform/common/thread_mailbox.h"

#include <utility>

namespace incubator {

SaveWriter::SaveWriter(QObject* parent, Work work)
    : QObject(parent), work_(std::move(work)), mailbox_(new ThreadMailbox(this))
{
}

SaveWriter::~SaveWriter()
{
    if (writer_.joinable()) writer_.join();
}

void SaveWriter::start(SaveJob job, Done done)
{
    finishCurrent();
    job_ = std::move(job);
    done_ = std::move(done);
    // The writer's notice names its job: a job finished early by
    // finishCurrent() must not, when its notice comes late, wait for the one
    // started after it.
    writer_ = std::thread([this, number = ++jobsStarted_] {
        outcome_ = work_(job_);
        mailbox_->post([this, number] { jobFinished(number); });
    });
}

void SaveWriter::jobFinished(unsigned job)
{
    if (job == jobsStarted_) finishCurrent();
}

void SaveWriter::finishCurrent()
{
    if (!writer_.joinable()) return;
    writer_.join();
    // `done` may start the next job.
    const SaveJob job = std::exchange(job_, {});
    const Done done = std::exchange(done_, {});
    done(job, std::exchange(outcome_, {}));
}

}  // namespace incubator
