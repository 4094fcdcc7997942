/*
 * Runs jobs on the main thread or on a small thread pool and counts the runs under way for each
 * owner. post() registers a job and fire() starts each run, handing the function a JobToken;
 * finish() closes the run and wakes waiters. Workers reach the main thread through a queue that
 * drainMainQueue empties, either from the event loop or from inside wait(). One mutex guards the
 * job map, the run counts and that queue, and is released whenever a job or hand-over function
 * runs.
 */
#include "Ujobs.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

namespace qv {

// Shared by the map, the queued calls and the timer connections, so it outlives its removal from
// the map while one of them still holds it. The cancel flag has its own shared pointer because
// tokens in queued hand-overs can outlast the job.
struct JobPool::Job {
    int id = 0;
    const void *owner = nullptr;
    Where where = Where::MainThread;
    JobFn fn;
    int interval = 0;
    QTimer *timer = nullptr; // main thread only
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
    bool running = false; // under Impl::mutex
};

// The answer to one blocked runOnMain; both fields are written and read under Impl::mutex.
struct JobPool::MainCall {
    bool done = false;
    bool ran = false;
};

struct JobPool::Impl {
    QThreadPool threads;
    mutable std::mutex mutex;
    std::condition_variable cv;
    int nextId = 1;
    std::map<int, std::shared_ptr<Job>> jobs; // posted and not finished
    std::map<const void *, int> running;      // runs under way per owner
    struct MainItem {
        JobToken token;
        std::function<void()> fn;
        std::shared_ptr<MainCall> call;
    };
    // Hand-overs of all owners in order of arrival. drainPosted is true while a drain is already
    // on its way, so a burst of hand-overs posts one event rather than many.
    std::deque<MainItem> mainQueue;
    bool drainPosted = false;
};

namespace {
bool onMainThread() {
    QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}
} // namespace

bool JobToken::runOnMain(const std::function<void()> &fn) const {
    if (cancelled())
        return false;
    // The main thread must not queue and wait here, since it would be waiting for itself. A token
    // without a pool has no queue to use and runs fn in the calling thread.
    if (onMainThread() || !m_pool) {
        fn();
        return true;
    }
    auto call = std::make_shared<JobPool::MainCall>();
    m_pool->enqueueMain(*this, fn, call);
    std::unique_lock lock(m_pool->d->mutex);
    // Cancelling does not end this wait by itself: the drain has to reach the item, skip it and
    // set done, with ran left false.
    m_pool->d->cv.wait(lock, [&] { return call->done; });
    return call->ran;
}

void JobToken::postToMain(std::function<void()> fn) const {
    if (cancelled())
        return;
    if (!m_pool) {
        fn();
        return;
    }
    m_pool->enqueueMain(*this, std::move(fn), nullptr);
}

JobPool &JobPool::instance() {
    static JobPool *pool = new JobPool(QCoreApplication::instance());
    return *pool;
}

JobPool::JobPool(QObject *parent) : QObject(parent), d(std::make_unique<Impl>()) {
    // At most four worker runs go on at once; a worker blocked in runOnMain keeps its place among
    // them.
    d->threads.setMaxThreadCount(4);
}

JobPool::~JobPool() {
    {
        std::lock_guard lock(d->mutex);
        for (auto &[id, job] : d->jobs)
            job->cancelled->store(true);
    }
    // Workers blocked in runOnMain are released by the drain (their calls are skipped).
    do
        drainMainQueue();
    while (!d->threads.waitForDone(10));
    drainMainQueue();
}

int JobPool::post(const void *owner, Where where, JobFn fn, int delayMs, int intervalMs) {
    auto job = std::make_shared<Job>();
    job->owner = owner;
    job->where = where;
    job->fn = std::move(fn);
    job->interval = intervalMs > 0 ? intervalMs : 0;
    {
        std::lock_guard lock(d->mutex);
        job->id = d->nextId++;
        d->jobs[job->id] = job;
    }
    if (delayMs <= 0) {
        // Queued calls keep the order of posting.
        QMetaObject::invokeMethod(
            this, [this, job] { fire(job); }, Qt::QueuedConnection);
    } else {
        // With a delay of 1000 and an interval of 5000 the runs fall at about 1, 6 and 11 seconds:
        // fire() turns this single-shot timer into the repeating one.
        job->timer = new QTimer(this);
        job->timer->setSingleShot(true);
        connect(job->timer, &QTimer::timeout, this, [this, job] { fire(job); });
        job->timer->start(delayMs);
    }
    return job->id;
}

void JobPool::fire(const std::shared_ptr<Job> &job) {
    // A queued call cannot be taken back by cancel(), so it is stopped here when it arrives.
    if (job->cancelled->load())
        return;
    if (job->interval > 0) {
        if (!job->timer) {
            job->timer = new QTimer(this);
            connect(job->timer, &QTimer::timeout, this, [this, job] { fire(job); });
        }
        // True on the first turn only; afterwards the timer is left to run at its own pace.
        // Starting it before the job makes the interval count from the start of a run, not from
        // its end.
        if (job->timer->isSingleShot() || !job->timer->isActive()) {
            job->timer->setSingleShot(false);
            job->timer->start(job->interval);
        }
    } else if (job->timer) {
        // deleteLater, because this code runs inside the timer's own signal, and deleting the
        // timer at once would destroy the sender and the connection's copy of job.
        job->timer->deleteLater();
        job->timer = nullptr;
    }

    JobToken token;
    token.m_pool = this;
    token.m_cancelled = job->cancelled;
    token.m_owner = job->owner;
    {
        std::lock_guard lock(d->mutex);
        // This also stops a main-thread job from entering itself when its function spins an event
        // loop and the timer fires again.
        if (job->running)
            return; // the previous turn of a repeating worker job is still under way
        job->running = true;
        // A worker job counts as running from here, even while it waits for a free thread, so
        // wait() covers that time too.
        ++d->running[job->owner];
    }
    if (job->where == Where::MainThread) {
        try {
            job->fn(token);
        } catch (...) {
        }
        // Reached after an exception as well; without it the count would never fall and wait()
        // would not return.
        finish(job);
        return;
    }
    d->threads.start([this, job, token] {
        try {
            job->fn(token);
        } catch (...) {
            // A failing job ends its own run; the others go on.
        }
        finish(job);
    });
}

void JobPool::finish(const std::shared_ptr<Job> &job) {
    std::lock_guard lock(d->mutex);
    job->running = false;
    // The entry is removed at zero because wait() and runningCount() take its presence as the sign
    // of a run under way.
    if (--d->running[job->owner] <= 0)
        d->running.erase(job->owner);
    if (job->interval == 0 || job->cancelled->load())
        d->jobs.erase(job->id);
    d->cv.notify_all();
}

void JobPool::cancel(const void *owner) {
    std::lock_guard lock(d->mutex);
    for (auto it = d->jobs.begin(); it != d->jobs.end();) {
        const std::shared_ptr<Job> &job = it->second;
        if (job->owner != owner) {
            ++it;
            continue;
        }
        job->cancelled->store(true);
        // Timers belong to the main thread, so cancel() has to be called there. Only the timer is
        // dropped for a running job; its map entry stays for finish() to erase.
        if (job->timer) {
            job->timer->stop();
            job->timer->deleteLater();
            job->timer = nullptr;
        }
        if (job->running)
            ++it; // erased when the run ends
        else
            it = d->jobs.erase(it);
    }
    // A job that has ended may still have hand-overs queued: they must not reach an owner that is
    // going away.
    for (Impl::MainItem &item : d->mainQueue)
        if (item.token.m_owner == owner && item.token.m_cancelled)
            item.token.m_cancelled->store(true);
    d->cv.notify_all();
}

void JobPool::wait(const void *owner) {
    // Serves the hand-overs of every owner, since the queue is shared. It must not be called from
    // inside a job of the same owner: that run is itself counted, so the loop would not end.
    for (;;) {
        {
            std::unique_lock lock(d->mutex);
            // enqueueMain does not signal cv, so the 5 ms limit is what lets a new hand-over be
            // noticed. The lock ends with the inner block because drainMainQueue takes the same
            // mutex.
            d->cv.wait_for(lock, std::chrono::milliseconds(5),
                           [&] { return !d->running.count(owner) || !d->mainQueue.empty(); });
            if (!d->running.count(owner))
                return;
        }
        drainMainQueue();
    }
}

int JobPool::activeCount(const void *owner) const {
    // A repeating job between two turns is included here, while runningCount() leaves it out.
    std::lock_guard lock(d->mutex);
    int n = 0;
    for (const auto &[id, job] : d->jobs)
        if (job->owner == owner && !job->cancelled->load())
            ++n;
    return n;
}

int JobPool::runningCount(const void *owner) const {
    std::lock_guard lock(d->mutex);
    auto it = d->running.find(owner);
    return it == d->running.end() ? 0 : it->second;
}

void JobPool::enqueueMain(const JobToken &token, std::function<void()> fn,
                          const std::shared_ptr<MainCall> &call) {
    bool postDrain = false;
    {
        std::lock_guard lock(d->mutex);
        d->mainQueue.push_back({token, std::move(fn), call});
        if (!d->drainPosted) {
            d->drainPosted = true;
            postDrain = true;
        }
    }
    if (postDrain)
        QMetaObject::invokeMethod(
            this, [this] { drainMainQueue(); }, Qt::QueuedConnection);
}

void JobPool::drainMainQueue() {
    for (;;) {
        Impl::MainItem item;
        {
            std::lock_guard lock(d->mutex);
            if (d->mainQueue.empty()) {
                // Cleared under the same lock that found the queue empty, so an item added right
                // afterwards sees false and posts a new drain; otherwise it could be left in the
                // queue.
                d->drainPosted = false;
                return;
            }
            item = std::move(d->mainQueue.front());
            d->mainQueue.pop_front();
        }
        bool ran = false;
        if (!item.token.cancelled()) {
            try {
                item.fn();
            } catch (...) {
            }
            // True even if fn threw: ran tells runOnMain that the function was started, not that
            // it succeeded.
            ran = true;
        }
        if (item.call) {
            std::lock_guard lock(d->mutex);
            item.call->done = true;
            item.call->ran = ran;
            d->cv.notify_all();
        }
    }
}

} // namespace qv
