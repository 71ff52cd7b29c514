// WorkQueue: a few worker threads for the engine's background work (decoding images and
// sounds), with one rule that keeps the main thread from ever waiting in line: finishing a
// task that no worker has started runs it right there, on the caller's thread.
//
// Decisions a reader must know:
// - A task is a plain function that touches no game or engine object (it reads a file,
//   decodes bytes); what it makes goes back to the main thread through whoever finishes
//   the task, or through Ticker::runOnMainThread. That is the engine's threading rule.
// - Workers start with the first task, one per queued task up to the worker count: a run
//   that never queues (headless) starts no thread. With a count of 0 (or a platform
//   without threads) tasks run when finished.
// - Tasks run in the order they were queued.
//
// Ownership: a Task is shared by its submitter and the queue; dropping it unfinished is
// fine (a worker that runs it completes it, and the result is the submitter's to ignore).
// The destructor stops and joins the workers; tasks that never started are dropped.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class WorkQueue {
public:
    class Task;

    static constexpr unsigned MAX_WORKERS = 4;

    // `workers`: how many threads at most (clamped to MAX_WORKERS).
    explicit WorkQueue(unsigned workers);
    ~WorkQueue();
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    // The machine's processors less one (the main thread's), at most MAX_WORKERS.
    static unsigned defaultWorkerCount();

    std::shared_ptr<Task> submit(std::function<void()> work);
    // Returns once the task has run: here, when no worker has started it; else after the
    // worker that runs it is done.
    void finish(Task& task);
    // Whether the task has run (a worker may have finished it while nobody waited).
    bool isDone(const Task& task);

private:
    void run();

    std::mutex mMutex;
    std::condition_variable mWake;
    std::condition_variable mDone;
    std::deque<std::shared_ptr<Task>> mQueue;
    std::vector<std::thread> mWorkers;
    unsigned mWorkerCount = 0;
    bool mStopping = false;
};
