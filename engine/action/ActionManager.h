// ActionManager: steps every running action once per frame (frame step 3).
//
// Targets are stepped in the order they first received an action, and each target's
// actions in the order they were run, so the same inputs always give the same frame.
// A paused target keeps its actions but they do not advance.
//
// Ownership: a running action is retained until it finishes or is removed; its target is
// retained while it has at least one action (so a node removed without cleanup lives on
// until its actions end). Adding or removing actions from inside an action's step is safe.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

class Action;
class Node;

class ActionManager {
public:
    ActionManager() = default;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;
    ~ActionManager();

    // Starts `action` on `target`; a null action or target is ignored.
    void addAction(Action* action, Node* target, bool paused);

    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();

    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // Advances every action of every unpaused target by dt.
    void update(float dt);

private:
    struct Entry {
        Node* target;
        std::vector<Action*> actions; // retained; null marks one removed during update
        bool paused = false;
    };

    Entry* find(const Node* target) const;
    void detach(Entry& entry, size_t index);
    void compact();

    std::vector<Entry*> mEntries; // in order of the target's first action
    std::unordered_map<const Node*, Entry*> mByTarget;
    int mUpdating = 0;
    bool mDetachedWaiting = false; // an action was detached and its slot not yet erased
};
