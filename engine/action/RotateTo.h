// RotateTo: turns its node to an angle (degrees, clockwise) the short way round.
//
// From 350 to 10 it turns 20 degrees, not 340: the start is taken as the equivalent
// angle nearest the end, so the node may briefly report -10 instead of 350 (the same
// orientation), and ends on the angle asked for exactly.
//
// Bad input: a negative duration counts as 0. There is no reverse (null).
#pragma once

#include "engine/action/Action.h"

class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    bool init(float duration, float degrees);

    RotateTo* clone() const override;
    RotateTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float mEnd = 0.0f;
    float mStart = 0.0f;
};
