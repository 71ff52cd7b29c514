/*
 * The short turn is worked out once at the start, from the node's rotation at that moment, and
 * update then blends between two fixed angles.
 */
#include "engine/action/RotateTo.h"

#include "engine/scene/Node.h"

#include <cmath>

RotateTo* RotateTo::create(float duration, float degrees) {
    return createAutoreleased<RotateTo>(duration, degrees);
}

bool RotateTo::init(float duration, float degrees) {
    mEnd = degrees;
    return initWithDuration(duration);
}

RotateTo* RotateTo::clone() const {
    return create(mDuration, mEnd);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The turn still to make, folded into [-180, 180).
    float turn = std::fmod(mEnd - target->getRotation(), 360.0f);
    // fmod keeps the sign of its first argument: from 350 to 10 it gives -340, which becomes 20,
    // so mStart is -10. A turn of exactly 180 becomes -180.
    if (turn >= 180.0f) {
        turn -= 360.0f;
    } else if (turn < -180.0f) {
        turn += 360.0f;
    }
    mStart = mEnd - turn;
}

void RotateTo::update(float t) {
    if (mTarget) {
        mTarget->setRotation(mStart * (1.0f - t) + mEnd * t);
    }
}
