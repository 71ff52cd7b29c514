// RotateBy: turns its node by an angle (degrees, clockwise) over a duration.
//
// Bad input: a negative duration counts as 0.
#pragma once

#include "engine/action/Action.h"

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    bool init(float duration, float degrees);

    RotateBy* clone() const override;
    // The opposite angle over the same duration.
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float mAngle = 0.0f;
    float mStart = 0.0f;
};
