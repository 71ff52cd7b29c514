// EaseElasticOut: shoots past the end and settles on it in shrinking swings, like a
// spring; `period` is the length of one swing as a fraction of the duration.
//
// Bad input: a null inner action, or a period that is not above 0, makes create return
// null.
#pragma once

#include "engine/action/ActionEase.h"

class EaseElasticOut : public ActionEase {
public:
    static constexpr float DEFAULT_PERIOD = 0.3f;

    static EaseElasticOut* create(ActionInterval* action, float period = DEFAULT_PERIOD);
    bool init(ActionInterval* action, float period);

    // 2^(-10 t) * sin((t - period / 4) * 2 pi / period) + 1, and exactly 0 and 1 at the ends.
    static float curve(float t, float period);
    float ease(float t) const override { return curve(t, mPeriod); }

    float getPeriod() const { return mPeriod; }

protected:
    ActionEase* withInner(ActionInterval* inner) const override { return create(inner, mPeriod); }

private:
    float mPeriod = DEFAULT_PERIOD;
};
