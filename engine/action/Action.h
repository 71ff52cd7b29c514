// Action: something a node does over time (move, fade, a sequence of those, a call).
//
// Actions form the engine's only notion of delayed work: nothing waits, every effect is a
// chain of actions stepped once per frame by the ActionManager.
//
// - Action: the base; `startWithTarget` binds it to a node, `step(dt)` advances it,
//   `update(t)` applies progress t (0..1 for timed actions), `isDone` ends it.
// - FiniteTimeAction: an action with a duration (0 for instants).
// - ActionInterval: a timed action; subclass it and override `startWithTarget` and
//   `update(t)` to make a curve of your own.
// - ActionInstant: done in the step it starts.
//
// Timing is exact at a fixed step: elapsed time is kept in double precision and an action
// whose end lies within TIME_EPSILON of the elapsed time is done, so 24 steps of 1/60 s
// complete a 0.4 s action. Leftover time past an action's end is reported by
// `getOverflow()`. Composite actions (sequence, spawn, repeat) drive their parts with
// `updateAtTime(seconds)`, which keeps the double-precision time down the tree; a leaf
// turns it into the progress its `update(t)` expects.
//
// Ownership: the ActionManager retains a running action and its target; `clone()` and
// `reverse()` return new autoreleased actions (reverse gives null for actions that have
// no meaningful reverse).
#pragma once

#include "engine/core/RefCounted.h"

class Node;

class Action : public RefCounted {
public:
    static constexpr int INVALID_TAG = -1;
    // Steps closer than this to an action's end count as reaching it.
    static constexpr double TIME_EPSILON = 1e-5;

    virtual Action* clone() const = 0;
    // A new action that undoes this one, or null when there is none.
    virtual Action* reverse() const = 0;

    virtual void startWithTarget(Node* target);
    // Called once when the action is removed from its target, finished or not.
    virtual void stop();
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    // Applies progress t (0 at start, 1 at the end for timed actions).
    virtual void update(float t);
    virtual bool isDone() const;

    Node* getTarget() const { return mTarget; }
    Node* getOriginalTarget() const { return mOriginalTarget; }
    void setTarget(Node* target) { mTarget = target; }

    int getTag() const { return mTag; }
    void setTag(int tag) { mTag = tag; }

protected:
    Action() = default;

    Node* mTarget = nullptr;         // not retained: the ActionManager retains it
    Node* mOriginalTarget = nullptr; // the node the action was run on
    int mTag = INVALID_TAG;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return mDuration; }
    void setDuration(float duration) { mDuration = duration; }

    // Applies the state `seconds` into the action: update(seconds / duration), or update(1)
    // once the end is within TIME_EPSILON. Composites override it to pass exact time on.
    virtual void updateAtTime(double seconds);

    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override = 0;

protected:
    float mDuration = 0.0f;
};

class ActionInterval : public FiniteTimeAction {
public:
    // A negative duration counts as 0 (the action completes on its first step).
    bool initWithDuration(float duration);

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;

    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override = 0;

    double getElapsed() const { return mElapsed; }
    // Seconds run past the end in the step that finished the action (0 before then).
    double getOverflow() const;

protected:
    double mElapsed = 0.0;
    bool mFirstTick = true;
};

class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    // An instant has no time inside it: any time applies it whole.
    void updateAtTime(double seconds) override;
    bool isDone() const override { return mDone; }

    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override = 0;

protected:
    bool mDone = false;
};
