/*
 * Runs functions on a few threads, or on the caller's own when no thread has got to them. submit()
 * queues a task, run() is the loop of each worker, and finish() either takes a task out of the
 * queue or waits for its worker. mMutex guards the queue, the stop flag and the task states; the
 * work itself runs with the mutex released.
 */
#include "engine/core/WorkQueue.h"

#include <algorithm>

class WorkQueue::Task {
public:
    enum class State { Queued, Running, Done };

    std::function<void()> mWork;
    State mState = State::Queued;
};

WorkQueue::WorkQueue(unsigned workers) : mWorkerCount(std::min(workers, MAX_WORKERS)) {}

WorkQueue::~WorkQueue() {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Set under the lock, so a worker cannot miss it between testing its condition and going
        // to sleep.
        mStopping = true;
        mQueue.clear();
    }
    mWake.notify_all();
    for (std::thread& worker : mWorkers) {
        worker.join();
    }
}

unsigned WorkQueue::defaultWorkerCount() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return 0; // a browser build without threads: every task runs where it is finished
#else
    const unsigned processors = std::thread::hardware_concurrency();
    // With 8 processors this is min(7, 4) = 4. A count the platform cannot tell reads as 0 and
    // gives no workers.
    return std::min(processors > 1 ? processors - 1 : 0u, MAX_WORKERS);
#endif
}

std::shared_ptr<WorkQueue::Task> WorkQueue::submit(std::function<void()> work) {
    auto task = std::make_shared<Task>();
    task->mWork = std::move(work);
    if (mWorkerCount == 0) {
        return task; // runs when finished
    }
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mQueue.push_back(task);
        if (mWorkers.size() < mWorkerCount && mWorkers.size() < mQueue.size()) {
            mWorkers.emplace_back(&WorkQueue::run, this);
        }
    }
    mWake.notify_one();
    return task;
}

void WorkQueue::finish(Task& task) {
    std::unique_lock<std::mutex> lock(mMutex);
    if (task.mState == Task::State::Queued) {
        // Nobody has started it: run it here rather than wait in line.
        const auto queued =
            std::find_if(mQueue.begin(), mQueue.end(),
                         [&](const std::shared_ptr<Task>& t) { return t.get() == &task; });
        // With a worker count of 0 the task was never put in the queue.
        if (queued != mQueue.end()) {
            mQueue.erase(queued);
        }
        task.mState = Task::State::Running;
        lock.unlock();
        task.mWork();
        lock.lock();
        task.mState = Task::State::Done;
        // Frees what the function captured, even while the submitter keeps the task.
        task.mWork = nullptr;
        return;
    }
    mDone.wait(lock, [&] { return task.mState == Task::State::Done; });
}

bool WorkQueue::isDone(const Task& task) {
    std::lock_guard<std::mutex> lock(mMutex);
    return task.mState == Task::State::Done;
}

void WorkQueue::run() {
    for (;;) {
        std::shared_ptr<Task> task;
        {
            std::unique_lock<std::mutex> lock(mMutex);
            mWake.wait(lock, [&] { return mStopping || !mQueue.empty(); });
            if (mStopping) {
                return;
            }
            task = std::move(mQueue.front());
            mQueue.pop_front();
            task->mState = Task::State::Running;
        }
        task->mWork();
        {
            std::lock_guard<std::mutex> lock(mMutex);
            task->mState = Task::State::Done;
            task->mWork = nullptr;
        }
        // Finishers of different tasks share this condition, so all wake and each checks its own
        // task.
        mDone.notify_all();
    }
}
