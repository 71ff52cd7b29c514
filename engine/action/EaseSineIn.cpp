/*
 * Bends progress along a curve that is flat at the start and steepest at the end: t = 0.5 gives
 * about 0.293.
 */
#include "engine/action/EaseSineIn.h"

#include <cmath>

namespace {
constexpr double kHalfPi = 1.57079632679489661923;
}

EaseSineIn* EaseSineIn::create(ActionInterval* action) {
    return createAutoreleased<EaseSineIn>(action);
}

float EaseSineIn::curve(float t) {
    return static_cast<float>(1.0 - std::cos(t * kHalfPi));
}
