// Ticker: everything that runs on a schedule, once per frame.
//
// - Updates: a per-frame callback per target, run in ascending priority (ties: order of
//   scheduling). The game's main loop is such an update.
// - Timers: a callback by key per target, every `interval` seconds (0 = every frame),
//   `repeat` extra times after the first (REPEAT_FOREVER for ever), first after `delay`.
//   A timer that falls behind fires at most once per frame and carries the rest over, so
//   a 0.1 s timer fires 6 times in 0.6 s at 1/60 s steps without drifting.
// - The main-thread queue: `runOnMainThread` may be called from any thread; the function
//   runs on the main thread at the start of the next frame. It is the only door through
//   which another thread may reach game objects.
//
// Targets are opaque pointers (a node, usually); the ticker never dereferences them. A
// paused target keeps its schedules but they do not run. Scheduling and cancelling from
// inside a callback is safe: changes take effect at once, and a removed entry never runs
// again in the same frame.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using TickCallback = std::function<void(float dt)>;

class Ticker {
public:
    static constexpr unsigned REPEAT_FOREVER = 0xffffffffu;

    // Per-frame update of `target`; a second call replaces the first.
    void scheduleUpdate(const void* target, int priority, TickCallback callback);
    void unscheduleUpdate(const void* target);
    bool isUpdateScheduled(const void* target) const;

    // Timer `key` of `target`; scheduling an existing key replaces its interval and callback.
    void schedule(const void* target, const std::string& key, float interval, unsigned repeat,
                  float delay, TickCallback callback);
    void scheduleOnce(const void* target, const std::string& key, float delay,
                      TickCallback callback);
    void unschedule(const void* target, const std::string& key);
    bool isScheduled(const void* target, const std::string& key) const;

    // Drops the update and every timer of `target`.
    void unscheduleAllForTarget(const void* target);
    // Drops everything, including the main-thread queue.
    void unscheduleAll();

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Thread-safe: queues `function` for the start of the next frame.
    void runOnMainThread(std::function<void()> function);
    // Runs what the queue held when the call began (frame step 1). Functions queued while
    // it runs wait for the next frame.
    void runMainThreadQueue();

    // Frame step 2: updates by priority, then timers.
    void update(float dt);

private:
    struct Update {
        const void* target;
        int priority;
        uint64_t order;
        TickCallback callback;
        bool removed;
    };
    struct Timer {
        const void* target;
        std::string key;
        size_t keyHash; // compared before the key: a board's timers differ in their last digits
        float interval;
        unsigned repeatsLeft; // REPEAT_FOREVER or the count of fires still owed after the next
        float delay;          // time still to wait before the first fire
        float elapsed;        // time since the last fire
        bool firstFired;
        TickCallback callback;
        bool removed;
    };

    Update* findUpdate(const void* target);
    void insertUpdate(Update entry);
    Timer* findTimer(const void* target, const std::string& key);
    Timer* findTimer(const void* target, const std::string& key, size_t keyHash);
    // Book-keeping of live entries per target, so that dropping a target without any (most
    // nodes, when they go) costs one lookup instead of a walk of every schedule.
    void countAdded(const void* target);
    void countRemoved(const void* target);
    void compact();

    std::vector<Update> mUpdates;        // kept sorted by (priority, order)
    std::vector<Update> mPendingUpdates; // scheduled while the updates run
    std::vector<Timer> mTimers;          // in order of scheduling
    std::unordered_set<const void*> mPaused;
    std::unordered_map<const void*, unsigned> mLiveCount; // entries not removed, per target
    bool mRemovedWaiting = false; // an entry is marked removed and not yet erased
    uint64_t mNextOrder = 0;
    int mRunning = 0; // >0 while update() walks the lists: removals are marked, not erased
    bool mCompacting = false;

    std::mutex mQueueMutex;
    std::vector<std::function<void()>> mQueue;
};
