// EaseIn: starts slowly and speeds up as a power of time, t^rate (rate 2 is quadratic).
//
// Bad input: a null inner action, or a rate that is not above 0, makes create return
// null.
#pragma once

#include "engine/action/ActionEase.h"

class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    bool init(ActionInterval* action, float rate);

    // t^rate, extended to negative t as -(-t)^rate so nested overshoots stay finite.
    static float curve(float t, float rate);
    float ease(float t) const override { return curve(t, mRate); }

    float getRate() const { return mRate; }

protected:
    ActionEase* withInner(ActionInterval* inner) const override { return create(inner, mRate); }

private:
    float mRate = 1.0f;
};
