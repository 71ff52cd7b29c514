// RepeatForever: runs an action again and again until it is stopped.
//
// The time that overruns one round goes into the next in the same step, so a 0.1 s move
// repeated for 60 steps of 1/60 s has moved exactly ten times, with no drift however long
// it runs. An inner action of no measurable duration (an instant, a zero delay) runs once
// a step instead of without end. It never finishes on its own: stop it, or its node, by
// tag or by pointer.
//
// It has no duration, so it is an Action and not a FiniteTimeAction: it cannot be a part
// of a sequence, a spawn or a repeat.
//
// Ownership: retains its inner action.
//
// Bad input: a null inner action makes create return null.
#pragma once

#include "engine/action/Action.h"

class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    bool init(FiniteTimeAction* action);

    RepeatForever* clone() const override;
    // The inner action reversed, for ever; null when it has no reverse.
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

    FiniteTimeAction* getInnerAction() const { return mInner; }

protected:
    ~RepeatForever() override;

private:
    FiniteTimeAction* mInner = nullptr; // retained
    double mRoundDuration = 0.0;
    double mRoundTime = 0.0; // time into the current round
    bool mRoundStarted = false;
};
