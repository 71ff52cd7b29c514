// EaseBounceOut: falls onto the end and bounces on it three times, each bounce lower,
// like a dropped ball.
//
// Bad input: a null inner action makes create return null.
#pragma once

#include "engine/action/ActionEase.h"

class EaseBounceOut : public ActionEase {
public:
    static EaseBounceOut* create(ActionInterval* action);
    bool init(ActionInterval* action) { return initWithAction(action); }

    // Four parabolic arcs of 7.5625 (t - c)^2 + h touching 1 at the bounces.
    static float curve(float t);
    float ease(float t) const override { return curve(t); }

protected:
    ActionEase* withInner(ActionInterval* inner) const override { return create(inner); }
};
