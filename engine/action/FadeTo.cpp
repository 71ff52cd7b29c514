/*
 * Blends a node's opacity from the value read at start to an end value clamped at creation.
 */
#include "engine/action/FadeTo.h"

#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

FadeTo* FadeTo::create(float duration, int opacity) {
    return createAutoreleased<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, int opacity) {
    mEnd = std::clamp(opacity, 0, 255);
    return initWithDuration(duration);
}

FadeTo* FadeTo::clone() const {
    return create(mDuration, mEnd);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    mStart = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!mTarget) {
        return;
    }
    const float opacity = static_cast<float>(mStart) + static_cast<float>(mEnd - mStart) * t;
    // The clamp must come before the narrowing cast: fading 0 to 255 with an eased t of 1.2 gives
    // 306, which would wrap to 50 in a uint8_t. The long limits match what lround returns.
    mTarget->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(opacity), 0L, 255L)));
}
