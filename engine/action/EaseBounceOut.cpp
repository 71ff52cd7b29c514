#include "engine/action/EaseBounceOut.h"

EaseBounceOut* EaseBounceOut::create(ActionInterval* action) {
    return createAutoreleased<EaseBounceOut>(action);
}

float EaseBounceOut::curve(float t) {
    // The fall takes 1/2.75 of the time; the bounces take 1, 0.5 and 0.25 of that, their
    // heights falling to a quarter each time.
    constexpr double kSteepness = 7.5625;
    constexpr double kSpan = 2.75;
    double time = t;
    double lift = 0.0;
    if (time < 1.0 / kSpan) {
        lift = 0.0;
    } else if (time < 2.0 / kSpan) {
        time -= 1.5 / kSpan;
        lift = 0.75;
    } else if (time < 2.5 / kSpan) {
        time -= 2.25 / kSpan;
        lift = 0.9375;
    } else {
        time -= 2.625 / kSpan;
        lift = 0.984375;
    }
    return static_cast<float>(kSteepness * time * time + lift);
}
