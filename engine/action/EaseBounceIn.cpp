/*
 * Flips the bounce-out curve in both time and value, so 0 still maps to 0 and 1 to 1.
 */
#include "engine/action/EaseBounceIn.h"

#include "engine/action/EaseBounceOut.h"

EaseBounceIn* EaseBounceIn::create(ActionInterval* action) {
    return createAutoreleased<EaseBounceIn>(action);
}

float EaseBounceIn::curve(float t) {
    return 1.0f - EaseBounceOut::curve(1.0f - t);
}
