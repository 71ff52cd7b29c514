/*
 * Bends progress along a curve that is steepest at the start and flat at the end: t = 0.5 gives
 * about 0.707.
 */
#include "engine/action/EaseSineOut.h"

#include <cmath>

namespace {
constexpr double kHalfPi = 1.57079632679489661923;
}

EaseSineOut* EaseSineOut::create(ActionInterval* action) {
    return createAutoreleased<EaseSineOut>(action);
}

float EaseSineOut::curve(float t) {
    return static_cast<float>(std::sin(t * kHalfPi));
}
