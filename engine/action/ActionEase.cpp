/*
 * Bends the progress of an inner interval action. The ease keeps the time itself and is the one
 * being stepped; its update passes curved progress straight to the inner action's update. Starting
 * and stopping are forwarded, and initWithAction must have succeeded first because mInner is used
 * unchecked.
 */
#include "engine/action/ActionEase.h"

ActionEase::~ActionEase() {
    if (mInner) {
        mInner->release();
    }
}

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) {
        return false;
    }
    action->retain();
    mInner = action;
    return initWithDuration(action->getDuration());
}

ActionEase* ActionEase::clone() const {
    ActionEase* copy = withInner(mInner->clone());
    if (copy) {
        // withInner knows nothing of the mirroring, so the flag is carried over separately.
        copy->mMirrored = mMirrored;
    }
    return copy;
}

ActionEase* ActionEase::reverse() const {
    ActionInterval* back = mInner->reverse();
    ActionEase* reversed = back ? withInner(back) : nullptr;
    if (reversed) {
        // Flipped rather than set, so reversing twice gives the plain curve again.
        reversed->mMirrored = !mMirrored;
    }
    return reversed;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    mInner->startWithTarget(target);
}

void ActionEase::stop() {
    mInner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // The ends are pinned so that rounding in a curve never leaves the inner action short.
    float eased = t;
    if (t != 0.0f && t != 1.0f) {
        // For a curve t * t, t = 0.25 gives 0.0625 plain and 1 - 0.75 * 0.75 = 0.4375 mirrored.
        eased = mMirrored ? 1.0f - ease(1.0f - t) : ease(t);
    }
    mInner->update(eased);
}
