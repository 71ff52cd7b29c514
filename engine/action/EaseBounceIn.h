// EaseBounceIn: bounces three times, each higher, before leaving for the end: the bounce
// out curve run backwards.
//
// Bad input: a null inner action makes create return null.
#pragma once

#include "engine/action/ActionEase.h"

class EaseBounceIn : public ActionEase {
public:
    static EaseBounceIn* create(ActionInterval* action);
    bool init(ActionInterval* action) { return initWithAction(action); }

    // 1 - EaseBounceOut::curve(1 - t).
    static float curve(float t);
    float ease(float t) const override { return curve(t); }

protected:
    ActionEase* withInner(ActionInterval* inner) const override { return create(inner); }
};
