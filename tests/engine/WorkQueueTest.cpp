// The background workers: every task runs exactly once, finishing one nobody started runs
// it on the caller, and a queue with no workers still gets everything done.
#include "engine/core/WorkQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

TEST(WorkQueueTest, EveryTaskRunsOnceWhoeverFinishesIt) {
    for (const unsigned workers : {0u, 1u, 3u}) {
        SCOPED_TRACE(workers);
        WorkQueue queue(workers);
        std::vector<std::atomic<int>> runs(200);
        std::vector<std::shared_ptr<WorkQueue::Task>> tasks;
        for (size_t i = 0; i < runs.size(); ++i) {
            tasks.push_back(queue.submit([&runs, i] { ++runs[i]; }));
        }
        // Finished from the end: most of those are still queued and run right here.
        for (auto it = tasks.rbegin(); it != tasks.rend(); ++it) {
            queue.finish(**it);
            EXPECT_TRUE(queue.isDone(**it));
        }
        for (const std::atomic<int>& r : runs) {
            EXPECT_EQ(r.load(), 1);
        }
    }
}

TEST(WorkQueueTest, ATaskNobodyStartedRunsOnTheFinishingThread) {
    WorkQueue queue(1);
    std::atomic<bool> release{false};
    // The one worker is kept busy, so the second task can only run where it is finished.
    auto busy = queue.submit([&release] {
        while (!release) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::thread::id ranOn;
    auto waiting = queue.submit([&ranOn] { ranOn = std::this_thread::get_id(); });
    queue.finish(*waiting);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    release = true;
    queue.finish(*busy);
}

TEST(WorkQueueTest, DroppingUnfinishedTasksAndTheQueueIsSafe) {
    std::atomic<int> ran{0};
    {
        WorkQueue queue(2);
        for (int i = 0; i < 50; ++i) {
            queue.submit([&ran] { ++ran; });
        }
    } // tasks not started yet are dropped; those running complete before the join
    EXPECT_LE(ran.load(), 50);
}

} // namespace
