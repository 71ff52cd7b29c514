/*
 * Bends an inner action's progress so that it passes 1 and then settles back.
 */
#include "engine/action/EaseBackOut.h"

EaseBackOut* EaseBackOut::create(ActionInterval* action) {
    return createAutoreleased<EaseBackOut>(action);
}

float EaseBackOut::curve(float t) {
    const double u = static_cast<double>(t) - 1.0;
    // At t = 0.5, u is -0.5 and the result is 0.25 * (-1.35079 + 1.70158) + 1, about 1.088.
    return static_cast<float>(u * u * ((OVERSHOOT + 1.0) * u + OVERSHOOT) + 1.0);
}
