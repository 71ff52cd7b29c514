/*
 * Bends an inner action's progress along a decaying sine wave whose period is checked and stored
 * at creation.
 */
#include "engine/action/EaseElasticOut.h"

#include <cmath>

namespace {
constexpr double kTwoPi = 6.28318530717958647692;
}

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period) {
    return createAutoreleased<EaseElasticOut>(action, period);
}

bool EaseElasticOut::init(ActionInterval* action, float period) {
    // Written as a negation so that NaN is refused along with zero and below; curve divides by the
    // period.
    if (!(period > 0.0f)) {
        return false;
    }
    mPeriod = period;
    return initWithAction(action);
}

float EaseElasticOut::curve(float t, float period) {
    // The formula ends near 1, not on it (2^-10 of a swing remains): pin both ends.
    if (t <= 0.0f || t >= 1.0f) {
        return t <= 0.0f ? 0.0f : 1.0f;
    }
    const double time = t;
    const double shift = period / 4.0;
    // With period 0.3 the shift is 0.075, so at t = 0.15 the sine is at its peak of 1 and the
    // result is 2^-1.5 + 1, about 1.354.
    const double swing = std::sin((time - shift) * kTwoPi / period);
    return static_cast<float>(std::pow(2.0, -10.0 * time) * swing + 1.0);
}
