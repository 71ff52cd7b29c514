// ScaleBy: multiplies its node's scale by a factor, uniform or per axis, over a duration.
//
// Bad input: a negative duration counts as 0. A factor of 0 has no reverse (null), since
// nothing scales a node back from 0.
#pragma once

#include "engine/action/Action.h"

class ScaleBy : public ActionInterval {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    bool init(float duration, float factorX, float factorY);

    ScaleBy* clone() const override;
    // The inverse factors over the same duration.
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float mFactorX = 1.0f;
    float mFactorY = 1.0f;
    float mStartX = 1.0f;
    float mStartY = 1.0f;
};
