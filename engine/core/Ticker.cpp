/*
 * Calls per-target updates and keyed timers once a frame, and runs functions queued by other
 * threads. Removing an entry only marks it; compact() erases marked entries and merges waiting
 * updates once no pass is running, which lets callbacks schedule and unschedule freely during
 * update(). mLiveCount holds the number of unmarked entries for each target, so every add and
 * every mark has to be counted. Only the queue has a mutex; the lists, counts and paused set
 * belong to a single thread.
 */
#include "engine/core/Ticker.h"

#include <algorithm>
#include <functional>

// Looks through the waiting updates too, so one scheduled earlier in the same pass can still be
// found and cancelled. The pointer holds only until the lists next change.
Ticker::Update* Ticker::findUpdate(const void* target) {
    for (auto* list : {&mUpdates, &mPendingUpdates}) {
        for (Update& u : *list) {
            if (u.target == target && !u.removed) {
                return &u;
            }
        }
    }
    return nullptr;
}

Ticker::Timer* Ticker::findTimer(const void* target, const std::string& key) {
    return findTimer(target, key, std::hash<std::string>{}(key));
}

Ticker::Timer* Ticker::findTimer(const void* target, const std::string& key, size_t keyHash) {
    for (Timer& t : mTimers) {
        // The hash rules out most other keys cheaply; the strings are still compared because two
        // keys can share a hash.
        if (t.target == target && t.keyHash == keyHash && !t.removed && t.key == key) {
            return &t;
        }
    }
    return nullptr;
}

void Ticker::countAdded(const void* target) {
    ++mLiveCount[target];
}

// Call it exactly once for each entry marked removed. It also tells compact() that there is
// something to erase.
void Ticker::countRemoved(const void* target) {
    mRemovedWaiting = true;
    auto it = mLiveCount.find(target);
    if (it != mLiveCount.end() && --it->second == 0) {
        mLiveCount.erase(it);
    }
}

void Ticker::scheduleUpdate(const void* target, int priority, TickCallback callback) {
    if (!callback) {
        return;
    }
    // A target has at most one update. Scheduling again replaces it, and the new order number puts
    // it behind others of the same priority.
    unscheduleUpdate(target);
    countAdded(target);
    Update entry{target, priority, mNextOrder++, std::move(callback), false};
    // While the updates run, a new one waits aside so the running pass keeps its indices;
    // it joins (and first runs) next frame.
    if (mRunning > 0) {
        mPendingUpdates.push_back(std::move(entry));
        return;
    }
    insertUpdate(std::move(entry));
}

void Ticker::insertUpdate(Update entry) {
    // Lower priorities run first and equal ones in the order they were scheduled: with priorities
    // 0, 0, 5 in the list, a new 0 goes in at index 2.
    auto at = std::upper_bound(
        mUpdates.begin(), mUpdates.end(), entry, [](const Update& a, const Update& b) {
            return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
        });
    mUpdates.insert(at, std::move(entry));
}

void Ticker::unscheduleUpdate(const void* target) {
    if (Update* u = findUpdate(target)) {
        u->removed = true;
        countRemoved(target);
        compact();
    }
}

bool Ticker::isUpdateScheduled(const void* target) const {
    return const_cast<Ticker*>(this)->findUpdate(target) != nullptr;
}

void Ticker::schedule(const void* target, const std::string& key, float interval, unsigned repeat,
                      float delay, TickCallback callback) {
    if (!callback) {
        return;
    }
    interval = std::max(interval, 0.0f);
    delay = std::max(delay, 0.0f);
    const size_t keyHash = std::hash<std::string>{}(key);
    // Rescheduling a live timer keeps its elapsed time and any delay still running; the new delay
    // is ignored. If 0.7 s have elapsed and the interval drops from 1 to 0.5, it fires on the next
    // update.
    if (Timer* t = findTimer(target, key, keyHash)) {
        t->interval = interval;
        t->repeatsLeft = repeat;
        t->callback = std::move(callback);
        return;
    }
    // Without a delay the first fire comes one interval from now, like every later one.
    countAdded(target);
    mTimers.push_back({target, key, keyHash, interval, repeat, delay, 0.0f, delay <= 0.0f,
                       std::move(callback), false});
}

void Ticker::scheduleOnce(const void* target, const std::string& key, float delay,
                          TickCallback callback) {
    // Zero repeats make the first fire the last. Without a delay, the zero interval makes that
    // fire come at the next update that reaches the timer.
    schedule(target, key, 0.0f, 0, delay, std::move(callback));
}

void Ticker::unschedule(const void* target, const std::string& key) {
    if (Timer* t = findTimer(target, key)) {
        t->removed = true;
        countRemoved(target);
        compact();
    }
}

bool Ticker::isScheduled(const void* target, const std::string& key) const {
    return const_cast<Ticker*>(this)->findTimer(target, key) != nullptr;
}

void Ticker::unscheduleAllForTarget(const void* target) {
    mPaused.erase(target);
    // Targets with nothing scheduled leave here without a scan of the lists.
    if (mLiveCount.find(target) == mLiveCount.end()) {
        return;
    }
    for (auto* list : {&mUpdates, &mPendingUpdates}) {
        for (Update& u : *list) {
            if (u.target == target && !u.removed) {
                u.removed = true;
                countRemoved(target);
            }
        }
    }
    for (Timer& t : mTimers) {
        if (t.target == target && !t.removed) {
            t.removed = true;
            countRemoved(target);
        }
    }
    compact();
}

void Ticker::unscheduleAll() {
    for (auto* list : {&mUpdates, &mPendingUpdates}) {
        for (Update& u : *list) {
            u.removed = true;
        }
    }
    for (Timer& t : mTimers) {
        t.removed = true;
    }
    mPaused.clear();
    mLiveCount.clear();
    // Set by hand, because the entries above were marked without countRemoved and compact() would
    // otherwise return early.
    mRemovedWaiting = true;
    compact();
    std::lock_guard<std::mutex> lock(mQueueMutex);
    mQueue.clear();
}

void Ticker::pauseTarget(const void* target) {
    mPaused.insert(target);
}

void Ticker::resumeTarget(const void* target) {
    mPaused.erase(target);
}

bool Ticker::isTargetPaused(const void* target) const {
    return mPaused.count(target) != 0;
}

void Ticker::runOnMainThread(std::function<void()> function) {
    if (!function) {
        return;
    }
    std::lock_guard<std::mutex> lock(mQueueMutex);
    mQueue.push_back(std::move(function));
}

void Ticker::runMainThreadQueue() {
    // The functions run after the lock is released, so they may call runOnMainThread themselves;
    // what they add waits for the next call.
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mQueueMutex);
        batch.swap(mQueue);
    }
    for (auto& function : batch) {
        function();
    }
}

void Ticker::compact() {
    // Erasing or inserting during a pass would shift the entries that update() is indexing, so the
    // work waits until mRunning is back to zero.
    if (mRunning > 0 || mCompacting || (!mRemovedWaiting && mPendingUpdates.empty())) {
        return;
    }
    mCompacting = true;
    mRemovedWaiting = false;
    // A callback may hold the last reference to a node, whose destructor unschedules
    // itself and so comes back here: the callbacks of removed entries are moved out and
    // destroyed only once the lists are whole again.
    std::vector<TickCallback> dying;
    for (Update& u : mUpdates) {
        if (u.removed) {
            dying.push_back(std::move(u.callback));
        }
    }
    for (Timer& t : mTimers) {
        if (t.removed) {
            dying.push_back(std::move(t.callback));
        }
    }
    mUpdates.erase(
        std::remove_if(mUpdates.begin(), mUpdates.end(), [](const Update& u) { return u.removed; }),
        mUpdates.end());
    mTimers.erase(
        std::remove_if(mTimers.begin(), mTimers.end(), [](const Timer& t) { return t.removed; }),
        mTimers.end());
    std::vector<Update> pending;
    pending.swap(mPendingUpdates);
    for (Update& u : pending) {
        if (u.removed) {
            dying.push_back(std::move(u.callback));
        } else {
            insertUpdate(std::move(u));
        }
    }
    mCompacting = false;
    // Destroyed after mCompacting is cleared, so that a destructor which unschedules something
    // gets a full compaction of its own.
    dying.clear();
}

void Ticker::update(float dt) {
    // A counter rather than a flag, so a nested update() does not let compact() run before the
    // outer pass ends.
    ++mRunning;

    // Updates added during this pass wait in mPendingUpdates and removed ones are only
    // marked, so the list and every callback in it stay where they are: each is called in
    // place, even one that unschedules itself.
    for (size_t i = 0; i < mUpdates.size(); ++i) {
        const Update& u = mUpdates[i];
        if (u.removed || (!mPaused.empty() && mPaused.count(u.target))) {
            continue;
        }
        u.callback(dt);
    }

    // Timers added during this pass are appended: they first count from the next frame.
    const size_t timerCount = mTimers.size();
    for (size_t i = 0; i < timerCount && i < mTimers.size(); ++i) {
        if (mTimers[i].removed || (!mPaused.empty() && mPaused.count(mTimers[i].target))) {
            continue;
        }
        Timer& t = mTimers[i];
        float fireDt = 0.0f;
        if (!t.firstFired) {
            // With a delay of 0.1 and frames of 0.04, the third frame leaves -0.02: the timer
            // fires with 0.02, the time past the delay and not the whole wait.
            t.delay -= dt;
            // The small tolerance keeps float rounding from putting off a fire by a whole frame.
            if (t.delay > 1e-6f) {
                continue;
            }
            // What the frame ran past the delay counts toward the next interval.
            t.elapsed = -t.delay;
            fireDt = t.elapsed;
            t.firstFired = true;
        } else {
            t.elapsed += dt;
            if (t.elapsed + 1e-6f < t.interval) {
                continue;
            }
            fireDt = t.elapsed;
            // The surplus is carried over so the average rate holds: an interval of 0.1 with
            // frames of 0.04 fires at 0.12 and keeps 0.02. A timer fires at most once per update,
            // so after a long frame the backlog is worked off one fire per frame.
            t.elapsed -= t.interval;
            // With no interval nothing was subtracted above; without this reset each fire would
            // report the sum of all frames so far.
            if (t.interval <= 0.0f) {
                t.elapsed = 0.0f;
            }
        }
        // repeatsLeft counts the fires still to come after this one, so a repeat of 2 gives three
        // fires in all.
        const bool last = t.repeatsLeft == 0;
        if (!last && t.repeatsLeft != REPEAT_FOREVER) {
            --t.repeatsLeft;
        }
        if (last) {
            // Marked before the call, so the callback can schedule the same key again: findTimer
            // skips this entry and a new timer is made.
            t.removed = true;
            countRemoved(t.target);
        }
        // Copied because the callback may add timers, which can reallocate mTimers, or replace
        // this very callback by rescheduling its key. For the same reason t must not be used after
        // the call.
        TickCallback callback = t.callback;
        callback(fireDt);
    }

    --mRunning;
    compact();
}
