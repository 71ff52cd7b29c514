/*
 * Keeps one list of refresh callbacks for the whole program, keyed by owner address, and runs them
 * when the balance changes.
 */
#include "meta/BalanceWatchers.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

struct Watcher {
    const void* owner;
    std::function<void()> refresh;
};

std::vector<Watcher>& watchers() {
    static std::vector<Watcher> list;
    return list;
}

} // namespace

void BalanceWatchers::add(const void* owner, std::function<void()> refresh) {
    // Removing first also moves an owner that is added again to the end of the call order.
    remove(owner);
    watchers().push_back({owner, std::move(refresh)});
}

void BalanceWatchers::remove(const void* owner) {
    std::vector<Watcher>& list = watchers();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [owner](const Watcher& watcher) { return watcher.owner == owner; }),
               list.end());
}

void BalanceWatchers::notifyChanged() {
    // By owner, looked up again before each call: a watcher may remove others.
    std::vector<const void*> owners;
    // Owners added during the pass are not in this snapshot and wait for the next change.
    for (const Watcher& watcher : watchers()) {
        owners.push_back(watcher.owner);
    }
    for (const void* owner : owners) {
        const std::vector<Watcher>& list = watchers();
        const auto found = std::find_if(list.begin(), list.end(), [owner](const Watcher& watcher) {
            return watcher.owner == owner;
        });
        if (found != list.end()) {
            // The copy keeps the callback alive while it runs, since it may erase its own entry or
            // make the vector reallocate.
            const std::function<void()> refresh = found->refresh;
            refresh();
        }
    }
}
