// The job registry of the main program: jobs run once or repeatedly, on the main thread or on a
// worker, each posted with an owner (the window whose data it works on). An owner's jobs can be
// cancelled and waited for, so that a closing window never releases the connection or its lists
// under a running job.
//
// Workers never touch windows: they hand work to the main thread through JobToken::runOnMain. While
// the main thread waits for an owner's jobs it keeps serving those hand-overs (and skips the ones of
// cancelled jobs), so a worker that waits for the main thread cannot dead-lock the wait.
#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

namespace qv {

class JobPool;

// Given to every run of a job: whether its owner cancelled it, and the road to the main thread.
class JobToken {
public:
    bool cancelled() const { return m_cancelled && m_cancelled->load(); }
    // Runs fn on the main thread and waits for it; false (fn not run) when the job was cancelled
    // before the main thread got to it. Called on the main thread, runs fn at once.
    bool runOnMain(const std::function<void()> &fn) const;
    // Queues fn for the main thread and returns at once; skipped when the job is cancelled by then.
    void postToMain(std::function<void()> fn) const;

private:
    friend class JobPool;
    JobPool *m_pool = nullptr;
    std::shared_ptr<std::atomic<bool>> m_cancelled;
    const void *m_owner = nullptr;
};

using JobFn = std::function<void(const JobToken &)>;

class JobPool : public QObject {
    Q_OBJECT
public:
    enum class Where { MainThread, Worker };

    // The pool of the program (created on first use, on the main thread).
    static JobPool &instance();

    explicit JobPool(QObject *parent = nullptr);
    ~JobPool() override;

    // Posts a job for owner: first run after delayMs (0: as soon as the event loop gets to it, in
    // the order of posting), then every intervalMs when that is above 0. A repeating worker job whose
    // previous run has not ended skips that turn. Main thread only. Returns the job's number.
    int post(const void *owner, Where where, JobFn fn, int delayMs = 0, int intervalMs = 0);
    // Cancels every job of owner: nothing further starts; running ones see cancelled().
    void cancel(const void *owner);
    // Waits, without limit, until no job of owner runs. Main thread only.
    void wait(const void *owner);
    void cancelAndWait(const void *owner) {
        cancel(owner);
        wait(owner);
    }
    // Jobs of owner that are posted or running and not cancelled.
    int activeCount(const void *owner) const;
    // Runs of owner's jobs under way right now.
    int runningCount(const void *owner) const;

private:
    struct Impl;
    struct Job;
    struct MainCall;
    friend class JobToken;
    void fire(const std::shared_ptr<Job> &job);
    void finish(const std::shared_ptr<Job> &job);
    // Queues fn for the main thread; with a call, the caller waits for it.
    void enqueueMain(const JobToken &token, std::function<void()> fn, const std::shared_ptr<MainCall> &call);
    void drainMainQueue();
    std::unique_ptr<Impl> d;
};

} // namespace qv
