// FadeTo: changes its node's opacity to a fixed value over a duration.
//
// Opacity is rounded to the nearest step and kept within 0..255, also when an
// overshooting ease pushes progress past the end.
//
// Bad input: a negative duration counts as 0; an opacity outside 0..255 is clamped. There
// is no reverse (null): the way back depends on the opacity the node had.
#pragma once

#include "engine/action/Action.h"

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, int opacity);
    bool init(float duration, int opacity);

    FadeTo* clone() const override;
    FadeTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

    int getEndOpacity() const { return mEnd; }

protected:
    int mEnd = 255;
    int mStart = 255;
};
