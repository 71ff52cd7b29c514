// Repeat: runs an action a number of times in a row.
//
// Rounds are cut from the repeat's double-precision time, so the time that overruns the
// end of one round goes into the next one in the same step: a 0.125 s move repeated
// four times ends after exactly 30 steps of 1/60 s, never drifting by a step per round.
// Each round restarts the inner action (startWithTarget) and ends it with update(1) and
// stop(), so a call inside it runs once a round. Rounds only move forward and the last
// one stays current until the repeat stops, as the parts of a Sequence do.
//
// Ownership: the repeat retains its inner action.
//
// Bad input: a null inner action makes create return null; zero times is an action that
// ends at once without running the inner one.
#pragma once

#include "engine/action/Action.h"

class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);

    Repeat* clone() const override;
    // The inner action reversed, the same number of times; null when it has no reverse.
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void updateAtTime(double seconds) override;

    FiniteTimeAction* getInnerAction() const { return mInner; }
    unsigned getTimes() const { return mTimes; }

protected:
    ~Repeat() override;

private:
    // Moves to `seconds`; with `overshoot`, time past the end swings the last round on.
    void advance(double seconds, bool overshoot);

    FiniteTimeAction* mInner = nullptr; // retained
    unsigned mTimes = 0;
    double mRoundDuration = 0.0;
    unsigned mRound = 0; // the first round not finished
    bool mRoundStarted = false;
    bool mLastApplied = false; // the last round of an inner action without duration has run
};
