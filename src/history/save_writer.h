#pragma once
// The automatic save's file work (the append and its fsync) on a thread of
// its own, one job at a time, so that a slow disk never holds up the thread
// that owns the sample pipeline. The outcome is handed back on that thread.

#include "history/sample_pipeline.h"

#include <QObject>

#include <future>

namespace incubator {

class SaveWriter : public QObject, public SaveJobRunner {
public:
    explicit SaveWriter(QObject* parent = nullptr) : QObject(parent) {}
    // Waits for a job in flight; its outcome is not handed back.
    ~SaveWriter() override;

    void start(SaveJob job, Done done) override;
    void finishCurrent() override;

private:
    SaveJob job_;
    Done done_;
    std::future<SaveOutcome> outcome_;
};

}  // namespace incubator
