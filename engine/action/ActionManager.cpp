/*
 * Keeps one entry per target node, steps its actions on each update and drops those that are done.
 * mEntries holds the stepping order and mByTarget finds an entry by node. Removal has two stages:
 * detach empties an action's slot at once, and compact erases empty slots and entries when
 * mUpdating is back at 0. This lets a step or stop add and remove actions while a loop is still
 * walking the lists.
 */
#include "engine/action/ActionManager.h"

#include "engine/action/Action.h"
#include "engine/scene/Node.h"

#include <algorithm>

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = mByTarget.find(target);
    return it == mByTarget.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        return;
    }
    Entry* entry = find(target);
    if (!entry) {
        // The paused argument counts only when the entry is created; a target that already has one
        // keeps its current state.
        entry = new Entry{target, {}, paused};
        target->retain();
        mEntries.push_back(entry);
        mByTarget[target] = entry;
    }
    action->retain();
    entry->actions.push_back(action);
    // Started last, when the action is retained and listed, so start code that looks it up through
    // the manager finds it.
    action->startWithTarget(target);
}

void ActionManager::detach(Entry& entry, size_t index) {
    Action* action = entry.actions[index];
    if (!action) {
        return;
    }
    // The slot is emptied rather than erased, so indices held by running loops stay valid. Doing
    // it before stop means a removal made from inside stop cannot find the action and release it
    // twice.
    entry.actions[index] = nullptr;
    mDetachedWaiting = true;
    action->stop();
    action->release();
    // Outside a pass this may delete the entry, so a caller that goes on using it must raise
    // mUpdating first.
    compact();
}

void ActionManager::removeAction(Action* action) {
    if (!action) {
        return;
    }
    // Looked up by the original target, because setTarget can point the action at another node
    // while its entry stays under the first.
    Node* target = action->getOriginalTarget();
    Entry* entry = find(target);
    if (!entry) {
        return;
    }
    auto it = std::find(entry->actions.begin(), entry->actions.end(), action);
    if (it != entry->actions.end()) {
        detach(*entry, static_cast<size_t>(it - entry->actions.begin()));
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* entry = find(target);
    // INVALID_TAG is what untagged actions carry, so matching it would remove an arbitrary one of
    // them.
    if (!entry || tag == Action::INVALID_TAG) {
        return;
    }
    for (size_t i = 0; i < entry->actions.size(); ++i) {
        if (entry->actions[i] && entry->actions[i]->getTag() == tag) {
            detach(*entry, i);
            // Leaves at once, as entry may have been deleted by the detach.
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Entry* entry = find(target);
    if (!entry || tag == Action::INVALID_TAG) {
        return;
    }
    ++mUpdating; // keep the entry alive until the loop ends
    for (size_t i = 0; i < entry->actions.size(); ++i) {
        if (entry->actions[i] && entry->actions[i]->getTag() == tag) {
            detach(*entry, i);
        }
    }
    --mUpdating;
    compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* entry = find(target);
    if (!entry) {
        return;
    }
    ++mUpdating;
    // The size is read again on each turn, so actions that a stop adds to this target are removed
    // too.
    for (size_t i = 0; i < entry->actions.size(); ++i) {
        detach(*entry, i);
    }
    --mUpdating;
    compact();
}

void ActionManager::removeAllActions() {
    ++mUpdating;
    for (size_t e = 0; e < mEntries.size(); ++e) {
        for (size_t i = 0; i < mEntries[e]->actions.size(); ++i) {
            detach(*mEntries[e], i);
        }
    }
    --mUpdating;
    compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Entry* entry = find(target);
    if (!entry || tag == Action::INVALID_TAG) {
        return nullptr;
    }
    for (Action* action : entry->actions) {
        if (action && action->getTag() == tag) {
            return action;
        }
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Entry* entry = find(target);
    if (!entry) {
        return 0;
    }
    // Slots emptied during a pass are still in the list and must not be counted.
    return static_cast<size_t>(std::count_if(entry->actions.begin(), entry->actions.end(),
                                             [](const Action* a) { return a != nullptr; }));
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t count = 0;
    for (const Entry* entry : mEntries) {
        count += getNumberOfRunningActionsInTarget(entry->target);
    }
    return count;
}

// Has no effect on a target without an entry, and the request is not remembered for actions added
// later.
void ActionManager::pauseTarget(Node* target) {
    if (Entry* entry = find(target)) {
        entry->paused = true;
    }
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* entry = find(target)) {
        entry->paused = false;
    }
}

void ActionManager::update(float dt) {
    ++mUpdating;
    // Entries and actions added during the pass are appended; they start stepping next
    // frame because the loop bounds are read once.
    const size_t entryCount = mEntries.size();
    for (size_t e = 0; e < entryCount; ++e) {
        // Fetched by index because a step may add a target and reallocate mEntries; the entry
        // itself stays put, as compact waits for the pass to end.
        Entry* entry = mEntries[e];
        if (entry->paused) {
            continue;
        }
        const size_t actionCount = entry->actions.size();
        for (size_t i = 0; i < actionCount; ++i) {
            Action* action = entry->actions[i];
            if (!action) {
                continue;
            }
            action->retain(); // the step may remove the action
            action->step(dt);
            // If the step removed its own action, the slot is already empty and must not be
            // detached again.
            if (entry->actions[i] == action && action->isDone()) {
                detach(*entry, i);
            }
            action->release();
            if (entry->paused) {
                break; // the step paused its own target
            }
        }
    }
    --mUpdating;
    compact();
}

void ActionManager::compact() {
    // mUpdating is a count because passes nest, as when a step calls removeAllActions; only the
    // outermost one cleans up.
    if (mUpdating > 0 || !mDetachedWaiting) {
        return;
    }
    mDetachedWaiting = false;
    std::vector<Node*> released;
    auto keep = mEntries.begin();
    for (Entry* entry : mEntries) {
        entry->actions.erase(std::remove(entry->actions.begin(), entry->actions.end(), nullptr),
                             entry->actions.end());
        // With entries A, B and C where A and C are empty, B moves to the front, A and C are
        // deleted, and their targets wait in released until both containers are consistent.
        if (entry->actions.empty()) {
            mByTarget.erase(entry->target);
            released.push_back(entry->target);
            delete entry;
        } else {
            *keep++ = entry;
        }
    }
    mEntries.erase(keep, mEntries.end());
    // Release last: a target's destructor may itself stop actions.
    for (Node* target : released) {
        target->release();
    }
}
