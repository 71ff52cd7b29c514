// EaseBackOut: runs a little past the end (about 10 %) and comes back to it.
//
// Bad input: a null inner action makes create return null.
#pragma once

#include "engine/action/ActionEase.h"

class EaseBackOut : public ActionEase {
public:
    // How far the curve pulls past the end; this value gives a 10 % overshoot.
    static constexpr double OVERSHOOT = 1.70158;

    static EaseBackOut* create(ActionInterval* action);
    bool init(ActionInterval* action) { return initWithAction(action); }

    // u^2 ((s + 1) u + s) + 1 with u = t - 1 and s = OVERSHOOT.
    static float curve(float t);
    float ease(float t) const override { return curve(t); }

protected:
    ActionEase* withInner(ActionInterval* inner) const override { return create(inner); }
};
