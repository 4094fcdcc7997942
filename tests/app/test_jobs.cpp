// The job registry: order of posting, repeats, cancel and wait, hand-overs to the main thread while
// the main thread waits.
#include "Ujobs.h"

#include <QCoreApplication>
#include <QTest>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

using namespace qv;

TEST(JobPoolTest, MainThreadJobsRunInTheOrderPosted) {
    JobPool pool;
    // The address of this variable identifies the owner of the jobs; its value is not used. Two
    // variables therefore stand for two owners.
    int owner = 0;
    QStringList order;
    pool.post(&owner, JobPool::Where::MainThread, [&](const JobToken &) { order << "a"; });
    pool.post(&owner, JobPool::Where::MainThread, [&](const JobToken &) { order << "b"; });
    EXPECT_TRUE(order.isEmpty()) << "posted jobs wait for the event loop";
    EXPECT_EQ(pool.activeCount(&owner), 2);
    // One pass of the event loop runs both jobs. As they do not repeat, the active count then
    // falls from 2 to 0.
    QCoreApplication::processEvents();
    EXPECT_EQ(order, (QStringList{"a", "b"}));
    EXPECT_EQ(pool.activeCount(&owner), 0);
}

TEST(JobPoolTest, CancelAndWaitStopsRepeatsAndWaitsForTheRunningTurn) {
    JobPool pool;
    int owner = 0, other = 0;
    std::atomic<int> turns{0};
    std::atomic<bool> sawCancel{false};
    std::atomic<bool> running{false};
    // The last two arguments are the delay, 0, and the repeat interval, 20.
    pool.post(
        &owner, JobPool::Where::Worker,
        [&](const JobToken &t) {
            running = true;
            ++turns;
            // A long turn that notices the cancel.
            for (int i = 0; i < 200 && !t.cancelled(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            sawCancel = t.cancelled();
            running = false;
        },
        0, 20);
    std::atomic<int> otherRuns{0};
    pool.post(&other, JobPool::Where::Worker, [&](const JobToken &) { ++otherRuns; });
    // The cancel must meet a turn in progress. Without this wait it could come before the first
    // turn, and sawCancel would stay false.
    ASSERT_TRUE(QTest::qWaitFor([&] { return running.load(); }, 2000));
    pool.cancelAndWait(&owner);
    EXPECT_FALSE(running) << "wait returns only when the running turn has ended";
    EXPECT_TRUE(sawCancel);
    const int after = turns;
    // Five intervals of 20 ms, time enough for a repeat that was not stopped to show up.
    QTest::qWait(100);
    EXPECT_EQ(turns, after) << "no further turn after the cancel";
    EXPECT_EQ(pool.activeCount(&owner), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return otherRuns == 1; }, 2000)) << "other owners are not touched";
}

TEST(JobPoolTest, RepeatingWorkerSkipsATurnWhileThePreviousRuns) {
    JobPool pool;
    int owner = 0;
    std::atomic<int> concurrent{0}, maxConcurrent{0}, turns{0};
    pool.post(
        &owner, JobPool::Where::Worker,
        [&](const JobToken &) {
            const int now = ++concurrent;
            maxConcurrent = std::max(maxConcurrent.load(), now);
            // A turn of 60 ms at an interval of 10 lets several due times pass while it runs. If
            // these started turns of their own, concurrent would rise to 2.
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            ++turns;
            --concurrent;
        },
        0, 10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return turns >= 3; }, 3000));
    pool.cancelAndWait(&owner);
    EXPECT_GE(turns, 3);
    EXPECT_EQ(maxConcurrent, 1);
}

TEST(JobPoolTest, WaitServesHandOversAndSkipsThoseOfCancelledJobs) {
    JobPool pool;
    int owner = 0;
    // Both start with the opposite of the expected result, so the test passes only if the job has
    // set them.
    std::atomic<bool> first{false}, second{true};
    std::atomic<bool> handedOver{false};
    pool.post(&owner, JobPool::Where::Worker, [&](const JobToken &t) {
        first = t.runOnMain([&] { handedOver = true; });
        // Gives the main thread time to see handedOver and to cancel before the second hand-over
        // is tried.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        second = t.runOnMain([] {});
    });
    // The worker's first hand-over is served while the main thread waits; after the cancel the
    // second is skipped instead of dead-locking the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return handedOver.load(); }, 2000));
    pool.cancelAndWait(&owner);
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
}

TEST(JobPoolTest, DelayedJobRunsAfterItsDelay) {
    JobPool pool;
    int owner = 0;
    bool ran = false;
    pool.post(
        &owner, JobPool::Where::MainThread, [&](const JobToken &) { ran = true; }, 80);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
    // The wait keeps the event loop running, which a main-thread job needs in order to run at all.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran; }, 2000));
}
