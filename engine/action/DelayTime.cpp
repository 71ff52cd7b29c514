/*
 * Builds a timed action that changes nothing on its node; clone and reverse each give a fresh
 * delay of equal length.
 */
#include "engine/action/DelayTime.h"

DelayTime* DelayTime::create(float duration) {
    return createAutoreleased<DelayTime>(duration);
}

bool DelayTime::init(float duration) {
    return initWithDuration(duration);
}

DelayTime* DelayTime::clone() const {
    return create(mDuration);
}

DelayTime* DelayTime::reverse() const {
    return create(mDuration);
}
