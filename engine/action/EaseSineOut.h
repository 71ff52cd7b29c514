// EaseSineOut: starts fast and slows down along a quarter sine wave.
//
// Bad input: a null inner action makes create return null.
#pragma once

#include "engine/action/ActionEase.h"

class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* action);
    bool init(ActionInterval* action) { return initWithAction(action); }

    // sin(t * pi / 2).
    static float curve(float t);
    float ease(float t) const override { return curve(t); }

protected:
    ActionEase* withInner(ActionInterval* inner) const override { return create(inner); }
};
