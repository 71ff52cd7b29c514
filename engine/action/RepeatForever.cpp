/*
 * Each step adds its time to mRoundTime, then plays out as many inner rounds as that time covers
 * and keeps the rest for the next step. With rounds of 0.1 s, 0.25 s ends two rounds and leaves
 * the third at 0.05.
 */
#include "engine/action/RepeatForever.h"

#include <algorithm>

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    return createAutoreleased<RepeatForever>(action);
}

bool RepeatForever::init(FiniteTimeAction* action) {
    if (!action) {
        return false;
    }
    action->retain();
    mInner = action;
    mRoundDuration = std::max(action->getDuration(), 0.0f);
    return true;
}

RepeatForever::~RepeatForever() {
    if (mInner) {
        mInner->release();
    }
}

RepeatForever* RepeatForever::clone() const {
    return create(mInner->clone());
}

RepeatForever* RepeatForever::reverse() const {
    FiniteTimeAction* back = mInner->reverse();
    return back ? create(back) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    mRoundTime = 0.0;
    mRoundStarted = false;
}

void RepeatForever::stop() {
    if (mRoundStarted) {
        mRoundStarted = false;
        mInner->stop();
    }
    Action::stop();
}

void RepeatForever::step(float dt) {
    mRoundTime += dt;
    // Taking off a duration of 0 would never shrink mRoundTime, so such rounds must leave the loop
    // by the return below.
    const bool oncePerStep = mRoundDuration <= TIME_EPSILON;
    while (mTarget) {
        if (!mRoundStarted) {
            mRoundStarted = true;
            mInner->startWithTarget(mTarget);
        }
        if (mRoundTime + TIME_EPSILON < mRoundDuration) {
            // A round may end up to TIME_EPSILON early, which leaves mRoundTime a hair below 0
            // after the subtraction; the inner action must not see that.
            mInner->updateAtTime(std::max(mRoundTime, 0.0));
            return;
        }
        mInner->updateAtTime(mRoundDuration);
        // The round may have stopped this action, which then stopped the inner one.
        if (!mTarget) {
            return;
        }
        mRoundStarted = false;
        mInner->stop();
        if (oncePerStep) {
            mRoundTime = 0.0;
            return;
        }
        mRoundTime -= mRoundDuration;
    }
}
