/*
 * The end scale is fixed at creation, while the start scale is read from the node at each start,
 * so a clone or a later run sets out from whatever scale it finds.
 */
#include "engine/action/ScaleTo.h"

#include "engine/scene/Node.h"

ScaleTo* ScaleTo::create(float duration, float scale) {
    return createAutoreleased<ScaleTo>(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    mEndX = scaleX;
    mEndY = scaleY;
    return initWithDuration(duration);
}

ScaleTo* ScaleTo::clone() const {
    return create(mDuration, mEndX, mEndY);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    mStartX = target->getScaleX();
    mStartY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!mTarget) {
        return;
    }
    // Weighted sums so that t = 1 lands on the scale exactly.
    mTarget->setScale(mStartX * (1.0f - t) + mEndX * t, mStartY * (1.0f - t) + mEndY * t);
}
