// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The automatic save's file work (the append and its fsync) on a thread of
// its own, one job at a time, so that a slow disk never holds up the thread
// that owns the sample pipeline. The outcome is handed back on that thread.

#include "core/pipeline/sample_pipeline.h"

#include <QObject>

#include <functional>
#include <thread>

namespace incubator {

class ThreadMailbox;

class SaveWriter : public QObject, public SaveJobRunner {
public:
    using Work = std::function<SaveOutcome(const SaveJob&)>;

    // `work` does a job's file work; tests hold it up to play a slow disk.
    explicit SaveWriter(QObject* parent = nullptr, Work work = runSaveJob);
    // Waits for a job in flight; its outcome is not handed back.
    ~SaveWriter() override;

    void start(SaveJob job, Done done) override;
    void finishCurrent() override;

private:
    void jobFinished(unsigned job);

    Work work_;
    ThreadMailbox* mailbox_;  // the writer's notices for this object's thread
    SaveJob job_;             // untouched here while the writer has it
    Done done_;
    SaveOutcome outcome_;     // the writer's, until it is joined
    std::thread writer_;
    unsigned jobsStarted_ = 0;
};

}  // namespace incubator
