/*
 * Both update and updateAtTime turn their input into seconds for advance, which walks the inner
 * action through as many rounds as that time covers. mRound and mRoundStarted keep the place
 * between steps, and startWithTarget resets them for a fresh run. The walk ends early once mTarget
 * is gone.
 */
#include "engine/action/Repeat.h"

#include <algorithm>

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return createAutoreleased<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        return false;
    }
    action->retain();
    mInner = action;
    mTimes = times;
    mRoundDuration = std::max(action->getDuration(), 0.0f);
    return initWithDuration(static_cast<float>(mRoundDuration * times));
}

Repeat::~Repeat() {
    if (mInner) {
        mInner->release();
    }
}

Repeat* Repeat::clone() const {
    return create(mInner->clone(), mTimes);
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* back = mInner->reverse();
    return back ? create(back, mTimes) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    mRound = 0;
    mRoundStarted = false;
    mLastApplied = false;
}

void Repeat::stop() {
    if (mRoundStarted) {
        // Cleared before the call, so a stop that comes back here from the inner action does not
        // stop it twice.
        mRoundStarted = false;
        mInner->stop();
    }
    ActionInterval::stop();
}

void Repeat::update(float t) {
    advance(static_cast<double>(t) * mDuration, t > 1.0f);
}

void Repeat::updateAtTime(double seconds) {
    advance(seconds, false);
}

void Repeat::advance(double seconds, bool overshoot) {
    if (!overshoot && seconds + TIME_EPSILON >= mDuration) {
        // The float mDuration can differ slightly from the double product; snapping to the product
        // gives the last round its full time.
        seconds = mRoundDuration * mTimes;
    }
    while (mTarget && mRound < mTimes) {
        if (!mRoundStarted) {
            mRoundStarted = true;
            mInner->startWithTarget(mTarget);
        }
        const double start = mRoundDuration * mRound;
        const double local = std::max(seconds - start, 0.0);
        // The last round stays current until the repeat stops, as a sequence's last part.
        if (mRound + 1 == mTimes) {
            if (mRoundDuration <= 0.0) {
                if (!mLastApplied) {
                    mLastApplied = true;
                    mInner->updateAtTime(0.0);
                }
            } else if (overshoot) {
                // With three rounds of 0.5 s, t = 1.1 gives 1.65 s; the last round starts at 1.0,
                // so local is 0.65 and the inner action gets 1.3.
                mInner->update(static_cast<float>(local / mRoundDuration));
            } else {
                mInner->updateAtTime(local);
            }
            return;
        }
        // With rounds of 0.5 s, 0.7 s ends round 0 here and leaves round 1 a local time of 0.2.
        if (seconds + TIME_EPSILON < start + mRoundDuration) {
            mInner->updateAtTime(local);
            return;
        }
        mInner->updateAtTime(mRoundDuration);
        // The round may have stopped this repeat, which then stopped the inner action.
        if (!mTarget) {
            return;
        }
        mRoundStarted = false;
        ++mRound;
        mInner->stop();
    }
}
