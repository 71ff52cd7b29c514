/*
 * The rotation is read when the action starts, and each update sets an absolute angle from it, so
 * rounding does not add up over steps. From 30 with an angle of 90, t = 0.5 gives 75.
 */
#include "engine/action/RotateBy.h"

#include "engine/scene/Node.h"

RotateBy* RotateBy::create(float duration, float degrees) {
    return createAutoreleased<RotateBy>(duration, degrees);
}

bool RotateBy::init(float duration, float degrees) {
    mAngle = degrees;
    return initWithDuration(duration);
}

RotateBy* RotateBy::clone() const {
    return create(mDuration, mAngle);
}

RotateBy* RotateBy::reverse() const {
    return create(mDuration, -mAngle);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    mStart = target->getRotation();
}

void RotateBy::update(float t) {
    if (mTarget) {
        mTarget->setRotation(mStart + mAngle * t);
    }
}
