/*
 * Moves a node by an offset, working from a start point that follows outside changes to the
 * position.
 */
#include "engine/action/MoveBy.h"

#include "engine/scene/Node.h"

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return createAutoreleased<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta) {
    mDelta = delta;
    return initWithDuration(duration);
}

MoveBy* MoveBy::clone() const {
    return create(mDuration, mDelta);
}

MoveBy* MoveBy::reverse() const {
    return create(mDuration, -mDelta);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    mStart = target->getPosition();
    // Equal to the start, so the first update sees no outside change unless something moves the
    // node in between.
    mPrevious = mStart;
}

void MoveBy::update(float t) {
    if (!mTarget) {
        return;
    }
    // Say x starts at 0 with a delta of 100: t = 0.5 sets 50, something else moves the node to 60,
    // the start becomes 10 and t = 0.6 sets 70.
    mStart += mTarget->getPosition() - mPrevious;
    mPrevious = mStart + mDelta * t;
    mTarget->setPosition(mPrevious);
}
