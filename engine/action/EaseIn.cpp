/*
 * Bends an inner action's progress along a power curve with a rate fixed at creation.
 */
#include "engine/action/EaseIn.h"

#include <cmath>

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    return createAutoreleased<EaseIn>(action, rate);
}

bool EaseIn::init(ActionInterval* action, float rate) {
    if (!(rate > 0.0f)) {
        return false;
    }
    mRate = rate;
    return initWithAction(action);
}

float EaseIn::curve(float t, float rate) {
    // A negative base with a fractional exponent would give NaN, so the power is taken of the
    // magnitude and the sign put back: t = -0.5 at rate 2 gives -0.25.
    const double power = std::pow(std::fabs(static_cast<double>(t)), static_cast<double>(rate));
    return static_cast<float>(t < 0.0f ? -power : power);
}
