/*
 * Turns elapsed seconds into progress and decides when an action has ended. A timed action's step
 * adds dt to a running total, and updateAtTime converts that total to 0..1 for update. Instants
 * skip the clock and apply progress 1 at once. startWithTarget has to come before the first step
 * of a run, since it resets the elapsed time or the done flag.
 */
#include "engine/action/Action.h"

#include <algorithm>

void Action::startWithTarget(Node* target) {
    mTarget = target;
    mOriginalTarget = target;
}

void Action::stop() {
    mTarget = nullptr;
}

void Action::update(float) {}

bool Action::isDone() const {
    return true;
}

void FiniteTimeAction::updateAtTime(double seconds) {
    const double duration = mDuration;
    float t = 1.0f;
    // For 0.4 s, 0.1 s gives t = 0.25 and 0.399995 s already gives 1. A zero duration skips the
    // division and also gives 1.
    if (duration > 0.0 && seconds + TIME_EPSILON < duration) {
        t = static_cast<float>(std::max(seconds / duration, 0.0));
    }
    update(t);
}

bool ActionInterval::initWithDuration(float duration) {
    mDuration = std::max(duration, 0.0f);
    mElapsed = 0.0;
    mFirstTick = true;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    mElapsed = 0.0;
    mFirstTick = true;
}

void ActionInterval::step(float dt) {
    if (mFirstTick) {
        mFirstTick = false;
        mElapsed = 0.0;
    }
    mElapsed += dt;
    updateAtTime(mElapsed);
}

bool ActionInterval::isDone() const {
    // Without the mFirstTick test a zero-length action would count as done before its only update.
    return !mFirstTick && mElapsed + TIME_EPSILON >= mDuration;
}

double ActionInterval::getOverflow() const {
    return isDone() ? std::max(mElapsed - static_cast<double>(mDuration), 0.0) : 0.0;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    mDone = false;
}

void ActionInstant::step(float) {
    updateAtTime(0.0);
}

void ActionInstant::updateAtTime(double) {
    update(1.0f);
    mDone = true;
}
