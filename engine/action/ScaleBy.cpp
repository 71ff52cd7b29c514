/*
 * Both create forms lead to one init with a factor per axis. The factors apply to the scale the
 * node has when the action starts, so a second run multiplies the result of the first.
 */
#include "engine/action/ScaleBy.h"

#include "engine/scene/Node.h"

ScaleBy* ScaleBy::create(float duration, float factor) {
    return createAutoreleased<ScaleBy>(duration, factor, factor);
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return createAutoreleased<ScaleBy>(duration, factorX, factorY);
}

bool ScaleBy::init(float duration, float factorX, float factorY) {
    mFactorX = factorX;
    mFactorY = factorY;
    return initWithDuration(duration);
}

ScaleBy* ScaleBy::clone() const {
    return create(mDuration, mFactorX, mFactorY);
}

ScaleBy* ScaleBy::reverse() const {
    // Tested before the divisions below; a zero on either axis rules out the whole reverse.
    if (mFactorX == 0.0f || mFactorY == 0.0f) {
        return nullptr;
    }
    return create(mDuration, 1.0f / mFactorX, 1.0f / mFactorY);
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    mStartX = target->getScaleX();
    mStartY = target->getScaleY();
}

void ScaleBy::update(float t) {
    if (!mTarget) {
        return;
    }
    const float endX = mStartX * mFactorX;
    const float endY = mStartY * mFactorY;
    // From a scale of 1.5 with a factor of 2, the end is 3 and t = 0.5 gives 2.25.
    mTarget->setScale(mStartX * (1.0f - t) + endX * t, mStartY * (1.0f - t) + endY * t);
}
