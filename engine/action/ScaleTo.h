// ScaleTo: scales its node to a fixed scale, uniform or per axis, over a duration.
//
// Bad input: a negative duration counts as 0. There is no reverse (null): the way back
// depends on the scale the node had.
#pragma once

#include "engine/action/Action.h"

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);

    ScaleTo* clone() const override;
    ScaleTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float mEndX = 1.0f;
    float mEndY = 1.0f;
    float mStartX = 1.0f;
    float mStartY = 1.0f;
};
