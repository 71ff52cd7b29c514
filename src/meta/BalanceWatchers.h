// BalanceWatchers: the screens that show the coin balance, told when it changes.
//
// The coin shop, the booster purchase, the out-of-moves offer and the level map each show
// the balance; whoever changes it (a purchase, an advert offer, the daily bonus) calls
// notifyChanged() once after the change, and every screen still open rewrites its label.
// So the one who pays needs to know none of the screens, and a screen opened in between
// reads the new balance anyway.
//
// Ownership: a watcher is kept by value under its owner's address; an owner removes its
// watcher before it goes (a dialog when it closes). Main thread only.
//
// Usage:
//   BalanceWatchers::add(this, [this] { mGoldLabel->setString(...); });
//   BalanceWatchers::remove(this);
#pragma once

#include <functional>

class BalanceWatchers {
public:
    // One watcher per owner: a second add replaces the first.
    static void add(const void* owner, std::function<void()> refresh);
    static void remove(const void* owner);
    // Calls every watcher, in the order they were added. A watcher may add or remove
    // watchers; the ones removed meanwhile are not called.
    static void notifyChanged();

    BalanceWatchers() = delete;
};
