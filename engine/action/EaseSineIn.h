// EaseSineIn: starts slowly and speeds up along a quarter sine wave.
//
// Bad input: a null inner action makes create return null.
#pragma once

#include "engine/action/ActionEase.h"

class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* action);
    bool init(ActionInterval* action) { return initWithAction(action); }

    // 1 - cos(t * pi / 2).
    static float curve(float t);
    float ease(float t) const override { return curve(t); }

protected:
    ActionEase* withInner(ActionInterval* inner) const override { return create(inner); }
};
