/*
 * Moves a node along a straight offset with parabolic hops added to y, re-basing the start on each
 * update so that outside moves are kept.
 */
#include "engine/action/JumpBy.h"

#include "engine/scene/Node.h"

#include <cmath>

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return createAutoreleased<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, const Vec2& delta, float height, int jumps) {
    if (jumps < 0) {
        return false;
    }
    mDelta = delta;
    mHeight = height;
    mJumps = jumps;
    return initWithDuration(duration);
}

JumpBy* JumpBy::clone() const {
    return create(mDuration, mDelta, mHeight, mJumps);
}

JumpBy* JumpBy::reverse() const {
    // The height keeps its sign, so the way back hops in the same direction as the way out.
    return create(mDuration, -mDelta, mHeight, mJumps);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    mStart = target->getPosition();
    mPrevious = mStart;
}

void JumpBy::update(float t) {
    if (!mTarget) {
        return;
    }
    // Progress through the current hop, 0..1; at t = 1 every hop has landed.
    const float hop = std::fmod(t * static_cast<float>(mJumps), 1.0f);
    // The factor 4 makes the peak equal mHeight, since hop * (1 - hop) is at most 0.25. With 2
    // jumps, t = 0.25 gives hop 0.5, the top of the first hop.
    const float lift = mHeight * 4.0f * hop * (1.0f - hop);
    // Must run before mPrevious is overwritten, as the difference is what others moved the node
    // since the last update.
    mStart += mTarget->getPosition() - mPrevious;
    mPrevious = mStart + mDelta * t + Vec2(0.0f, lift);
    mTarget->setPosition(mPrevious);
}
